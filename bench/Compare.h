#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A benchmark is a program whose main calls these. Each prints our figure beside its peers', with a ratio that is above
// 1 where we do better.

namespace qz::bench {

struct Contender {
  std::string Name;
  std::function<void()> Run;
};

/// Times one job done by us (the first contender) and by each peer: the least processor time of several rounds, taken
/// in turns so that all meet the same machine. With `bytes`, also prints the throughput.
void Compare(std::string_view job, const std::vector<Contender>& contenders, size_t bytes = 0);

struct Figure {
  std::string Name;
  double Value;
};

/// Prints figures measured some other way, ours first.
void Report(std::string_view job, std::string_view unit, bool higherIsBetter, const std::vector<Figure>& figures);

size_t HeapInUse();

/// The heap that the result of `build` keeps alive, in MiB.
double HeapOf(const auto& build) {
  const size_t before = HeapInUse();
  const auto result = build();
  benchmark::DoNotOptimize(&result);
  return (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / (1 << 20);
}

}  // namespace qz::bench
