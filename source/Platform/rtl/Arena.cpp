#include "Platform/rtl/Arena.h"

#include <functional>
#include <new>
#include <thread>

namespace qz {
namespace {

constexpr size_t FirstChunk = 4 << 10;
// Below the size that the heap maps afresh each time, which would cost a page fault every 4 KiB.
constexpr size_t LargestChunk = 64 << 10;

// The heap gives back to the system what a free leaves at its top beyond a limit, and the next load must then fault
// it in again, page by page. So each thread keeps the highest chunk that a dying arena had: the chunks freed below it
// stay in the heap for reuse. It is never handed out again, so that a tree's memory is all its own.
//
// Plain data, so that an arena that goes while the thread's objects are destroyed may still look at it.
struct Barrier {
  void* Chunk = nullptr;
  bool Gone = false;
};
thread_local Barrier tBarrier;
struct BarrierOwner {
  bool Used = false;
  ~BarrierOwner() {
    ::operator delete (tBarrier.Chunk, std::align_val_t{TArena::PageSize});
    tBarrier = {nullptr, true};
  }
};
thread_local BarrierOwner tBarrierOwner;

}  // namespace

// The arena comes first, as the mark of the chunk's first page.
struct TArena::Chunk {
  TArena* Arena;
  Chunk* Next;
  size_t Size;

  static constexpr size_t Start =
      (sizeof(TArena*) + sizeof(Chunk*) + sizeof(size_t) + HeaderSize - 1) & ~(HeaderSize - 1);
  static Chunk* Create(TArena* arena, Chunk* next, size_t size) {
    return new (::operator new (size, std::align_val_t{PageSize})) Chunk{arena, next, size};
  }
  // What fits in the first page, after these fields.
  static constexpr size_t LargestBlock = PageSize - Start;

  static void Free(void* chunk) noexcept { ::operator delete (chunk, std::align_val_t{PageSize}); }
  char* Begin() { return reinterpret_cast<char*>(this) + Start; }
  char* End() { return reinterpret_cast<char*>(this) + Size; }
};

TArena* TArena::Create() { return new TArena; }

void* TArena::AllocateOnHeap(size_t size) {
  return Stamp(static_cast<char*>(::operator new(size + HeaderSize)), nullptr);
}

void TArena::FreeOnHeap(void* block) noexcept { ::operator delete(static_cast<char*>(block) - HeaderSize); }

void* TArena::CutElsewhere(size_t size) {
  if (FNext && size <= Chunk::LargestBlock) {
    const auto next = reinterpret_cast<uintptr_t>(FNext);
    char* const page = FNext + (((next + PageSize - 1) & ~(PageSize - 1)) - next);
    if (page < FEnd && static_cast<size_t>(FEnd - page) >= HeaderSize + size) {
      Spare(FNext, FPageEnd);
      *reinterpret_cast<TArena**>(page) = this;
      FNext = page + HeaderSize + size;
      FPageEnd = std::min(page + PageSize, FEnd);
      ++FCut;
      return page + HeaderSize;
    }
  }
  // Counted once the heap has given the chunk: a block that it refuses must not keep the arena.
  void* const block = Grow(size, true);
  ++FCut;
  return block;
}

void* TArena::Grow(size_t size, bool forBlock) {
  // Each chunk twice the last, so that a large tree needs few and a small one wastes little.
  const size_t chunkSize = std::min(2 * (FChunks ? FChunks->Size : FirstChunk / 2), LargestChunk);
  // A large piece, or one that the next chunk is too small for, gets a chunk of its own, which leaves the present one
  // in use.
  if (size > (forBlock ? Chunk::LargestBlock : std::min(LargestChunk / 4, chunkSize - Chunk::Start))) {
    Chunk* const chunk = Chunk::Create(this, nullptr, Chunk::Start + size);
    if (FChunks) {
      chunk->Next = std::exchange(FChunks->Next, chunk);
    } else {
      FChunks = chunk;
    }
    return chunk->Begin();
  }
  if (FChunks) Spare(FNext, FEnd);
  FChunks = Chunk::Create(this, FChunks, chunkSize);
  FNext = FChunks->Begin();
  FEnd = FChunks->End();
  FPageEnd = reinterpret_cast<char*>(FChunks) + PageSize;
  return forBlock ? std::exchange(FNext, FNext + size) : TakeFromEnd(size);
}

void* TArena::AllocateUnmarkedLate(size_t size) {
  // Held for a few stores, unless a chunk is wanted: a thread that finds it taken yields, and its holder need not wake
  // anyone, which would cost a call each time.
  while (FLateCut.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  // Also when the heap has no chunk to give.
  const struct Unlock {
    std::atomic_flag& Lock;
    ~Unlock() { Lock.clear(std::memory_order_release); }
  } unlock{FLateCut};
  void* const block = Cut(size);
  // Once the holder has let go, the count is of the blocks themselves, and takes this one at once; before, every
  // block cut is added when the holder lets go. The caller's own block keeps the count above zero meanwhile.
  if (FHolders.load(std::memory_order_relaxed) < Held / 2) FHolders.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void TArena::Release() noexcept {
  Unpin();
  if (FHolders.fetch_add(FCut - Held, std::memory_order_acq_rel) + FCut - Held == 0) Destroy();
}

void TArena::Destroy() noexcept {
  if (FFinalize) FFinalize(FFinalizeData);
  // Only a large tree leaves enough at the top of the heap for it to be given back.
  void* highest = nullptr;
  if (!tBarrier.Gone) {
    tBarrierOwner.Used = true;  // So that the thread frees the barrier when it ends.
    highest = tBarrier.Chunk;
    for (Chunk* chunk = FChunks; chunk; chunk = chunk->Next) {
      if (chunk->Size == LargestChunk && std::greater<>()(chunk, highest)) highest = chunk;
    }
    if (highest != tBarrier.Chunk) Chunk::Free(std::exchange(tBarrier.Chunk, highest));
  }
  for (Chunk* chunk = FChunks; chunk;) {
    Chunk* const next = chunk->Next;
    if (chunk != highest) Chunk::Free(chunk);
    chunk = next;
  }
  delete this;
}

}  // namespace qz
