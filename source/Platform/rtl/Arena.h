#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace qz {

/// Memory for the nodes of one loaded tree: blocks cut in turn from a few large chunks, and given back all at once when
/// the last of them is freed, so that loading and freeing a tree cost a fraction of one heap call a node.
///
/// Every block remembers where it came from, so that a class whose operator new and delete call Allocate and Free can
/// be made in an arena or on the heap, and freed by whoever holds it last: a node that outlives its tree keeps that
/// tree's chunks until it goes. A block freed early is not reused.
class TArena {
 public:
  /// A new arena, held by the caller until it calls Release. Only the holder's thread allocates from it; blocks may
  /// be freed on any thread.
  static TArena* Create();
  /// The holder lets go; the arena goes once its blocks have gone too.
  void Release() noexcept;

  // These are inline for the usual case, which a loaded tree meets once a node.

  /// `size` bytes aligned for a pointer, from `arena` or, where it is null, from the heap. The block is marked with
  /// where it came from.
  static void* Allocate(TArena* arena, size_t size) {
    if (!arena) return AllocateOnHeap(size);
    return Stamp(static_cast<char*>(arena->Cut(size + HeaderSize)), arena);
  }
  /// Gives back a block that Allocate made.
  static void Free(void* block) noexcept {
    if (!block) return;
    TArena* arena = Owner(block);
    if (!arena) return FreeOnHeap(block);
    arena->Free(1);
  }

  /// The memory that Of looks at: every page in which an unmarked block starts begins with its arena.
  static constexpr size_t PageSize = 4096;

  /// A block without that mark, for a class that knows by itself whether its objects come from an arena.
  void* AllocateUnmarked(size_t size) { return Cut(size); }
  /// The same after the holder has let go, on any thread that holds one of the arena's blocks, or on the holder's.
  void* AllocateUnmarkedLate(size_t size);
  /// The arena of an unmarked block, which it finds from the block's address.
  static TArena* Of(const void* block) {
    return *reinterpret_cast<TArena* const*>(reinterpret_cast<uintptr_t>(block) & ~(PageSize - 1));
  }
  static void FreeUnmarked(void* block) noexcept { Of(block)->Free(1); }
  /// Destroys an object and gives its memory back to its arena or else the heap, for the destroying operator delete
  /// of a class that knows by `inArena`, read before the destructor runs, where its objects came from.
  template <class T>
  static void Delete(T* object, bool inArena) noexcept {
    void* const memory = dynamic_cast<void*>(object);
    object->~T();
    if (inArena) return FreeUnmarked(memory);
    ::operator delete(memory);
  }
  /// Gives back unmarked blocks that are freed in a row, with one locked instruction for each run of one arena's
  /// blocks rather than one a block. Count a block once nothing more is read through it: its arena may go at the next
  /// Count or at the end.
  class Batch {
   public:
    Batch() = default;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() { Flush(); }

    void Count(const void* block) {
      if (TArena* const arena = Of(block); arena != FArena) {
        Flush();
        FArena = arena;
      }
      ++FCount;
    }

   private:
    void Flush() noexcept {
      if (FCount) FArena->Free(std::exchange(FCount, 0));
    }

    TArena* FArena = nullptr;
    size_t FCount = 0;
  };
  /// Gives back `count` blocks of this arena at once, as that many calls of Free would.
  void Free(size_t count) noexcept {
    if (FHolders.fetch_sub(count, std::memory_order_acq_rel) == count) Destroy();
  }

  /// Where the blocks form one tree, `root` heads it, and FreeAll takes the whole arena back at once while nothing pins
  /// it: nothing beyond the tree holds one of its blocks, and nothing that the tree holds needs more than a block's
  /// memory back. The holder pins the arena until it lets go.
  /// A second root leaves more than one tree, which pins the arena.
  void AddRoot(const void* root) {
    if (FRoot) return Pin();
    FRoot = root;
  }
  bool IsRoot(const void* block) const { return block == FRoot; }
  void Pin() noexcept { FPins.fetch_add(1, std::memory_order_relaxed); }
  void Unpin() noexcept { FPins.fetch_sub(1, std::memory_order_release); }
  bool IsPinned() const { return FPins.load(std::memory_order_acquire) != 0; }
  /// Gives back every block that is left, which only the root's tree may hold.
  void FreeAll() noexcept { Free(FHolders.load(std::memory_order_acquire)); }

  /// Has the arena call `finalize` with `data` as it goes, for what its blocks share that needs more than memory back.
  /// One at most.
  void OnDestroy(void (*finalize)(void*), void* data) {
    FFinalize = finalize;
    FFinalizeData = data;
  }

  /// `size` bytes aligned for a pointer that are no block: they last as long as the arena, and nothing frees them.
  /// Only for what needs no destructor.
  void* Keep(size_t size) {
    size = (size + HeaderSize - 1) & ~(HeaderSize - 1);
    const size_t unaligned = reinterpret_cast<uintptr_t>(FEnd) & (HeaderSize - 1);
    if (static_cast<size_t>(FEnd - FNext) < size + unaligned) return Grow(size, false);
    return TakeFromEnd(size + unaligned);
  }
  /// The same for text, which needs no alignment. It goes first where a block did not fit.
  char* KeepText(size_t size) {
    if (FSpare && static_cast<size_t>(FSpareEnd - FSpare) >= size) return std::exchange(FSpare, FSpare + size);
    if (static_cast<size_t>(FEnd - FNext) < size) return static_cast<char*>(Grow(size, false));
    return TakeFromEnd(size);
  }

 private:
  struct Chunk;

  // Blocks are cut from the start of a chunk, beginning each page with the arena, and kept memory from its end. A
  // marked block also starts with the arena, or with null for the heap.
  static constexpr size_t HeaderSize = sizeof(void*);
  static TArena*& Owner(void* block) { return *reinterpret_cast<TArena**>(static_cast<char*>(block) - HeaderSize); }
  static void* Stamp(char* start, TArena* arena) {
    void* block = start + HeaderSize;
    Owner(block) = arena;
    return block;
  }

  TArena() = default;
  static void* AllocateOnHeap(size_t size);
  static void FreeOnHeap(void* block) noexcept;
  void* Cut(size_t size) {
    size = (size + HeaderSize - 1) & ~(HeaderSize - 1);
    if (static_cast<size_t>(FPageEnd - FNext) < size) return CutElsewhere(size);
    ++FCut;
    return std::exchange(FNext, FNext + size);
  }
  // In the next page, or else a new chunk.
  void* CutElsewhere(size_t size);
  // Room for `size` more bytes in a new chunk, cut from its start for a block or else from its end.
  void* Grow(size_t size, bool forBlock);
  char* TakeFromEnd(size_t size) {
    FEnd -= size;
    FPageEnd = std::min(FPageEnd, FEnd);
    return FEnd;
  }
  void Destroy() noexcept;
  // Keeps the larger of `begin` to `end` and what is left of the spare room, for texts.
  void Spare(char* begin, char* end) {
    if (end - begin > FSpareEnd - FSpare) {
      FSpare = begin;
      FSpareEnd = end;
    }
  }

  // While the holder holds on, the count starts from Held, which no block count reaches, and the blocks cut are only
  // added when it lets go: the loader's thread counts them without a locked instruction.
  static constexpr size_t Held = size_t{1} << 62;
  std::atomic<size_t> FHolders{Held};
  std::atomic<size_t> FPins{1};
  const void* FRoot = nullptr;
  size_t FCut = 0;
  Chunk* FChunks = nullptr;
  char* FNext = nullptr;
  // The end of the page of FNext, and the start of what was kept.
  char* FPageEnd = nullptr;
  char* FEnd = nullptr;
  // Room that the blocks left behind at the end of a page or a chunk.
  char* FSpare = nullptr;
  char* FSpareEnd = nullptr;
  void (*FFinalize)(void*) = nullptr;
  void* FFinalizeData = nullptr;
  // Taken by late blocks alone: nodes of one load that have been parted may be used by two threads.
  std::atomic_flag FLateCut;
};

}  // namespace qz
