#include "Platform/rtl/Arena.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

namespace qz {
namespace {

constexpr size_t FirstChunk = 4 << 10;
// Below the size that the heap maps afresh each time, which would cost a page fault every 4 KiB.
constexpr size_t LargestChunk = 64 << 10;

// The heap gives back to the system what a free leaves at its top beyond a limit, and the next load must then fault
// it in again, page by page. So each thread keeps the highest chunk that a dying arena had: the chunks freed below it
// stay in the heap for reuse. It is never handed out again, so that a tree's memory is all its own.
struct Barrier {
  void* Chunk = nullptr;
  ~Barrier() { ::operator delete(Chunk); }
};
thread_local Barrier tBarrier;

}  // namespace

struct TArena::Chunk {
  Chunk* Next;
  size_t Size;
};

TArena* TArena::Create() { return new TArena; }

// A block that the present chunk has no room for, or one for the heap.
void* TArena::AllocateElsewhere(TArena* arena, size_t size) {
  return Stamp(arena ? static_cast<char*>(arena->Cut(size)) : static_cast<char*>(::operator new(size)), arena);
}

void TArena::FreeOnHeap(void* block) noexcept { ::operator delete(static_cast<char*>(block) - HeaderSize); }

void* TArena::Cut(size_t size) {
  ++FCut;
  if (static_cast<size_t>(FEnd - FNext) < size) return Grow(size, true);
  return std::exchange(FNext, FNext + size);
}

void* TArena::Grow(size_t size, bool fromStart) {
  constexpr size_t Start = (sizeof(Chunk) + HeaderSize - 1) & ~(HeaderSize - 1);
  // A large piece gets a chunk of its own, which leaves the present one in use.
  if (size > LargestChunk / 4) {
    auto* chunk = static_cast<Chunk*>(::operator new(Start + size));
    *chunk = {nullptr, Start + size};
    if (FChunks) {
      chunk->Next = std::exchange(FChunks->Next, chunk);
    } else {
      FChunks = chunk;
    }
    return reinterpret_cast<char*>(chunk) + Start;
  }
  // Each chunk twice the last, so that a large tree needs few and a small one wastes little.
  const size_t chunkSize = std::min(2 * (FChunks ? FChunks->Size : FirstChunk / 2), LargestChunk);
  auto* chunk = static_cast<Chunk*>(::operator new(chunkSize));
  *chunk = {FChunks, chunkSize};
  FChunks = chunk;
  FNext = reinterpret_cast<char*>(chunk) + Start;
  FEnd = reinterpret_cast<char*>(chunk) + chunkSize;
  return fromStart ? std::exchange(FNext, FNext + size) : FEnd -= size;
}

void* TArena::Keep(size_t size) {
  void* const memory = Cut((size + HeaderSize - 1) & ~(HeaderSize - 1));
  --FCut;
  return memory;
}

void TArena::Release() noexcept {
  if (FHolders.fetch_add(FCut - Held, std::memory_order_acq_rel) + FCut - Held == 0) Destroy();
}

void TArena::Destroy() noexcept {
  // Only a large tree leaves enough at the top of the heap for it to be given back.
  void* highest = tBarrier.Chunk;
  for (Chunk* chunk = FChunks; chunk; chunk = chunk->Next) {
    if (chunk->Size == LargestChunk && std::greater<>()(chunk, highest)) highest = chunk;
  }
  if (highest != tBarrier.Chunk) ::operator delete(std::exchange(tBarrier.Chunk, highest));
  for (Chunk* chunk = FChunks; chunk;) {
    Chunk* const next = chunk->Next;
    if (chunk != highest) ::operator delete(chunk);
    chunk = next;
  }
  delete this;
}

}  // namespace qz
