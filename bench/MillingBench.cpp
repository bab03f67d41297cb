// How long the isolation paths of a big board take (every net's copper united and grown, the
// further passes, the places too narrow for the tool), and the whole G-code output.

#include "bench/TBenchBoard.h"
#include "fabrication/TFabricationPlan.h"
#include "fabrication/TIsolationPaths.h"
#include "fabrication/TMillingOutput.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Argument 1: the threads (0: as many as the machine has).
void BM_IsolationPaths(benchmark::State& state) {
  const TTavlin& tavlin = TBenchBoard::Of(state.range(0)).Shared();
  const TFabricationPlan plan(tavlin, TFabricationOptions{});
  TIsolationPaths::TSettings settings;
  settings.Passes = 2;
  settings.Threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    const TIsolationPaths paths(plan, settings);
    benchmark::DoNotOptimize(paths.Paths().data());
    state.counters["paths"] = double(paths.Paths().size());
    state.counters["narrow"] = double(paths.NarrowGaps().size());
  }
}
BENCHMARK(BM_IsolationPaths)
    ->Args({10000, 0})
    ->Args({10000, 2})
    ->Args({100000, 0})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MillingOutput(benchmark::State& state) {
  const TTavlin& tavlin = TBenchBoard::Of(state.range(0)).Shared();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavlin-bench-nc-" + std::to_string(::getpid()));
  TMillingOptions options;
  options.OutDir = folder.string();
  options.BaseName = "deska";
  options.Passes = 2;
  for (auto _ : state) {
    const TMillingOutput::TResult result = TMillingOutput::Write(tavlin, options);
    if (!result.Written)
      state.SkipWithError(result.Error.c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_MillingOutput)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
