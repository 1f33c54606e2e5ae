#include "Platform/rtl/Arena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/Testing.h"

namespace qz {
namespace {

// Under the address sanitizer, a block used after its chunk went, or a chunk that never goes, fails this test.
TEST(Arena, KeepsItsChunksUntilTheHolderAndEveryBlockHaveGone) {
  std::mt19937 random(7);
  for (const bool freeSomeWhileHeld : {false, true}) {
    TArena* arena = TArena::Create();
    std::vector<std::pair<char*, size_t>> blocks;
    for (int i = 0; i < 5000; ++i) {
      // Mostly node-sized, now and then larger than a chunk.
      const size_t size = i % 997 == 0 ? 300'000 : 1 + random() % 200;
      auto* block = static_cast<char*>(TArena::Allocate(i % 3 ? arena : nullptr, size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(void*), 0u);
      std::memset(block, i, size);
      blocks.emplace_back(block, size);
    }
    std::shuffle(blocks.begin(), blocks.end(), random);
    const auto freeBlock = [](const std::pair<char*, size_t>& block) {
      for (size_t i = 0; i < block.second; ++i) ASSERT_EQ(block.first[i], block.first[0]);
      TArena::Free(block.first);
    };
    const size_t early = freeSomeWhileHeld ? blocks.size() / 2 : 0;
    for (size_t i = 0; i < early; ++i) freeBlock(blocks[i]);
    arena->Release();
    for (size_t i = early; i < blocks.size(); ++i) freeBlock(blocks[i]);
  }
}

TEST(Arena, GoesWithItsHolderWhenNothingWasCut) {
  TArena::Create()->Release();
  TArena::Free(nullptr);
}

}  // namespace
}  // namespace qz
