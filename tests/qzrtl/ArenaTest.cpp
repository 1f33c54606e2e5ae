#include "Platform/rtl/Arena.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "support/Testing.h"

namespace {

// Set, the heap refuses the next chunk that an arena asks for.
std::atomic<bool> gRefuseChunk = false;

}  // namespace

// Chunks are the only memory aligned beyond the usual that the arena takes.
void* operator new(size_t size, std::align_val_t alignment) {
  void* block = nullptr;
  if (gRefuseChunk.exchange(false) ||
      posix_memalign(&block, std::max(static_cast<size_t>(alignment), sizeof(void*)), size) != 0) {
    throw std::bad_alloc();
  }
  return block;
}
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }

namespace qz {
namespace {

// Under the address sanitizer, a block used after its chunk went, or a chunk that never goes, fails this test.
TEST(Arena, KeepsItsChunksUntilTheHolderAndEveryBlockHaveGone) {
  enum Kind { OnHeap, Marked, Unmarked };
  struct Block {
    char* Start;
    size_t Size;
    Kind From;
  };
  std::mt19937 random(7);
  for (const bool freeSomeWhileHeld : {false, true}) {
    TArena* arena = TArena::Create();
    std::vector<Block> blocks;
    for (int i = 0; i < 5000; ++i) {
      // Mostly node-sized, now and then larger than a page or a chunk, among kept memory and texts.
      const size_t size = i % 997 == 0 ? 300'000 : i % 101 == 0 ? 5000 : 1 + random() % 200;
      const auto from = static_cast<Kind>(i % 3);
      auto* block = static_cast<char*>(from == Unmarked ? arena->AllocateUnmarked(size)
                                                        : TArena::Allocate(from == Marked ? arena : nullptr, size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(void*), 0u);
      if (from == Unmarked) {
        ASSERT_EQ(TArena::Of(block), arena);
      }
      std::memset(block, i, size);
      blocks.push_back({block, size, from});
      // Kept memory that overlapped a block would change some of its bytes.
      const size_t textSize = random() % 40, keptSize = 8 + random() % 40;
      std::memset(arena->KeepText(textSize), 0x5A, textSize);
      void* const kept = arena->Keep(keptSize);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(kept) % alignof(void*), 0u);
      std::memset(kept, 0x5A, keptSize);
    }
    std::shuffle(blocks.begin(), blocks.end(), random);
    const auto freeBlock = [](const Block& block) {
      for (size_t i = 0; i < block.Size; ++i) ASSERT_EQ(block.Start[i], block.Start[0]);
      if (block.From == Unmarked) return TArena::FreeUnmarked(block.Start);
      TArena::Free(block.Start);
    };
    const size_t early = freeSomeWhileHeld ? blocks.size() / 2 : 0;
    for (size_t i = 0; i < early; ++i) freeBlock(blocks[i]);
    arena->Release();
    for (size_t i = early; i < blocks.size(); ++i) freeBlock(blocks[i]);
  }
}

// Kept memory and texts of every size, from an arena's first piece on and after each size of chunk, must lie inside
// the arena apart from each other: under the address sanitizer one outside its chunk fails this test.
TEST(Arena, KeepsLargePiecesWithinItsChunks) {
  for (const int blocksFirst : {0, 1, 100, 400, 1000}) {
    for (const size_t size : {4000, 4090, 6000, 8200, 9000, 12'000, 16'370, 16'384, 16'400, 40'000}) {
      for (const bool text : {false, true}) {
        TArena* arena = TArena::Create();
        std::vector<void*> blocks;
        for (int i = 0; i < blocksFirst; ++i) blocks.push_back(arena->AllocateUnmarked(64));
        std::vector<std::pair<char*, size_t>> kept;
        for (int i = 0; i < 3; ++i) {
          const size_t each = size + static_cast<size_t>(i);
          auto* piece = text ? arena->KeepText(each) : static_cast<char*>(arena->Keep(each));
          std::memset(piece, i + 1, each);
          kept.emplace_back(piece, each);
        }
        for (size_t i = 0; i < kept.size(); ++i) {
          const auto [piece, each] = kept[i];
          ASSERT_EQ(std::count(piece, piece + each, static_cast<char>(i + 1)), static_cast<ptrdiff_t>(each))
              << blocksFirst << " blocks, then " << size;
        }
        arena->Release();
        for (void* block : blocks) TArena::FreeUnmarked(block);
      }
    }
  }
}

// A thread keeps a chunk of the last large arena that went on it, which the leak check finds if the thread's end
// does not free it.
TEST(Arena, FreesWhatAThreadKeptWhenTheThreadEnds) {
  for (int round = 0; round < 2; ++round) {
    TArena* arena = TArena::Create();
    std::vector<void*> blocks;
    for (int i = 0; i < 20'000; ++i) blocks.push_back(arena->AllocateUnmarked(64));
    arena->Release();
    std::thread([&] {
      for (void* block : blocks) TArena::FreeUnmarked(block);
    }).join();
  }
}

// What a block leaves at the end of a page, or of a chunk, takes the texts that fit, apart from every block.
TEST(Arena, KeepsTextsWhereBlocksLeftRoom) {
  TArena* arena = TArena::Create();
  std::vector<char*> blocks;
  size_t inRoomLeft = 0;
  for (int i = 0; i < 3000; ++i) {
    auto* const block = static_cast<char*>(arena->AllocateUnmarked(72));
    std::memset(block, 0x11, 72);
    const auto page = [](const char* at) { return reinterpret_cast<uintptr_t>(at) / TArena::PageSize; };
    if (!blocks.empty() && page(block) != page(blocks.back())) {
      char* const text = arena->KeepText(20);
      std::memset(text, 0x22, 20);
      inRoomLeft += text >= blocks.back() + 72 && page(text) == page(blocks.back());
    }
    blocks.push_back(block);
  }
  for (char* block : blocks) {
    ASSERT_EQ(std::count(block, block + 72, 0x11), 72);
  }
  // Most pages hold 56 blocks and 56 bytes more, which a chunk's first page lacks.
  EXPECT_GT(inRoomLeft, 40u);
  arena->Release();
  for (char* block : blocks) TArena::FreeUnmarked(block);
}

// Blocks, kept memory and texts of every size, cut in a mixed order, never share a byte with each other nor with the
// arena's mark at the start of each page that a block starts in.
TEST(Arena, NoTwoPiecesOverlap) {
  TArena* arena = TArena::Create();
  std::vector<std::pair<uintptr_t, uintptr_t>> pieces;
  std::vector<void*> blocks;
  const auto add = [&](const void* start, size_t size) {
    pieces.emplace_back(reinterpret_cast<uintptr_t>(start), reinterpret_cast<uintptr_t>(start) + size);
  };
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    switch (random() % 4) {
      case 0:
      case 1: {
        const size_t size = 8 + random() % 120;
        blocks.push_back(arena->AllocateUnmarked(size));
        add(blocks.back(), size);
        add(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(blocks.back()) & ~(TArena::PageSize - 1)),
            sizeof(void*));
        break;
      }
      case 2: {
        // Now and then one that needs a chunk of its own, or none at all.
        const size_t size = random() % 7 ? 1 + random() % 200 : random() % 30000;
        add(arena->KeepText(size), size);
        break;
      }
      case 3: add(arena->Keep(24), 24); break;
    }
  }
  std::sort(pieces.begin(), pieces.end());
  // A page's mark is added once for each block that starts in it.
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  for (size_t i = 1; i < pieces.size(); ++i) {
    ASSERT_LE(pieces[i - 1].second, pieces[i].first) << i;
  }
  arena->Release();
  for (void* block : blocks) TArena::FreeUnmarked(block);
}

// A block for which the heap has no chunk must leave the arena as it was, while the holder holds on and, for a late
// block, after: the next block is cut, on another thread too, and the arena goes with the last block.
TEST(Arena, StaysSoundWhenABlockFindsNoMemory) {
  for (const bool late : {false, true}) {
    bool gone = false;
    TArena* arena = TArena::Create();
    arena->OnDestroy([](void* flag) { *static_cast<bool*>(flag) = true; }, &gone);
    std::vector<void*> blocks{arena->AllocateUnmarked(64)};
    if (late) arena->Release();
    const auto cut = [&] { return late ? arena->AllocateUnmarkedLate(64) : arena->AllocateUnmarked(64); };
    gRefuseChunk = true;
    while (blocks.size() < 1000) {
      try {
        blocks.push_back(cut());
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    ASSERT_FALSE(gRefuseChunk) << "The first chunk never filled";
    if (late) {
      std::promise<void*> next;
      std::thread([&] { next.set_value(cut()); }).detach();
      auto cutThere = next.get_future();
      ASSERT_EQ(cutThere.wait_for(std::chrono::seconds(10)), std::future_status::ready)
          << "The late blocks stay locked";
      blocks.push_back(cutThere.get());
    } else {
      blocks.push_back(cut());
      arena->Release();
    }
    for (void* block : blocks) {
      EXPECT_FALSE(gone) << late;
      TArena::FreeUnmarked(block);
    }
    EXPECT_TRUE(gone) << late;
  }
}

TEST(Arena, GoesWithItsHolderWhenNothingWasCut) {
  TArena::Create()->Release();
  TArena::Free(nullptr);
}

}  // namespace
}  // namespace qz
