/*
 * Times contenders with Google Benchmark in repeated rounds, keeps the least time of each in a
 * shared vector of figures, and prints a table with ratios to the first row. Compare registers the
 * jobs, lets LeastTime lower the figures round by round, clears the registry for the next call and
 * passes the figures to Report. Report also takes figures measured elsewhere, such as the
 * difference between two readings of HeapInUse.
 */
#include "Compare.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Platform/rtl/Format.h"

namespace qz::bench {
namespace {

constexpr int Rounds = 7;
constexpr double SecondsPerRound = 0.1;

class LeastTime : public benchmark::BenchmarkReporter {
 public:
  explicit LeastTime(std::vector<Figure>& figures) : FFigures(figures) {}

  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // family_index follows the order of registration, so it matches the order of figures as long
      // as the registry was empty when Compare began.
      double& least = FFigures.at(run.family_index).Value;
      least = std::min(least, run.GetAdjustedCPUTime());
    }
  }

 private:
  std::vector<Figure>& FFigures;
};

}  // namespace

void Compare(std::string_view job, const std::vector<Contender>& contenders, size_t bytes) {
  std::vector<Figure> figures;
  for (const Contender& contender : contenders) {
    figures.push_back({contender.Name, std::numeric_limits<double>::infinity()});
    const auto measure = [&contender](benchmark::State& state) {
      for (auto _ : state) contender.Run();
    };
    benchmark::RegisterBenchmark(contender.Name.c_str(), measure)
        ->MinTime(SecondsPerRound)
        ->Unit(benchmark::kMillisecond);
  }
  LeastTime reporter(figures);
  for (int round = 0; round < Rounds; ++round) benchmark::RunSpecifiedBenchmarks(&reporter, "all");
  benchmark::ClearRegisteredBenchmarks();

  if (bytes == 0) return Report(job, "ms", false, figures);
  // Bytes / 1000 / milliseconds is MB/s: 67,108,864 bytes in 50 ms give 67,108.864 / 50, about
  // 1342.
  for (Figure& figure : figures) figure.Value = static_cast<double>(bytes) / 1000 / figure.Value;
  Report(job, "MB/s", true, figures);
}

void Report(std::string_view job, std::string_view unit, bool higherIsBetter, const std::vector<Figure>& figures) {
  std::string text = Format("%s\n", job);
  for (const Figure& figure : figures) {
    text += Format("  %-32s %12.3f %s", figure.Name, figure.Value, unit);
    // For times the ratio is turned over: our 50 ms against a peer's 75 give 1 / (50 / 75) = 1.50.
    const double ratio = figures.front().Value / figure.Value;
    text += &figure == &figures.front() ? "\n" : Format("   ratio %.2f\n", higherIsBetter ? ratio : 1 / ratio);
  }
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks are mapped outside the arenas and are counted in hblkhd alone.
  return heap.uordblks + heap.hblkhd;
}

}  // namespace qz::bench
