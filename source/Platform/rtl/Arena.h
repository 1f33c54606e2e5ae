#pragma once

#include <atomic>
#include <cstddef>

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

  /// `size` bytes aligned for a pointer, from `arena` or, where it is null, from the heap.
  static void* Allocate(TArena* arena, size_t size);
  /// Gives back a block that Allocate made.
  static void Free(void* block) noexcept;
  /// `size` bytes aligned for a pointer that are no block: they last as long as the arena, and nothing frees them.
  /// Only for what needs no destructor.
  void* Keep(size_t size);

 private:
  struct Chunk;

  TArena() = default;
  void* Cut(size_t size);
  void Leave() noexcept;
  void Destroy() noexcept;

  // While the holder holds on, the count starts from Held, which no block count reaches, and the blocks cut are only
  // added when it lets go: the loader's thread counts them without a locked instruction.
  static constexpr size_t Held = size_t{1} << 62;
  std::atomic<size_t> FHolders{Held};
  size_t FCut = 0;
  Chunk* FChunks = nullptr;
  char* FNext = nullptr;
  char* FEnd = nullptr;
};

}  // namespace qz
