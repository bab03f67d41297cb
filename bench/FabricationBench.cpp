// How long the fabrication files of a big board take: the whole output as `tavlin-tool gerber`
// and the dialog write it (plan, five files, the move into the folder).

#include "bench/TBenchBoard.h"
#include "fabrication/TFabricationOutput.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

void BM_FabricationOutput(benchmark::State& state) {
  TTavlin& tavlin = TBenchBoard::Of(state.range(0)).Shared();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavlin-bench-fab-" + std::to_string(::getpid()));
  TFabricationOptions options;
  options.OutDir = folder.string();
  options.BaseName = "deska";
  for (auto _ : state) {
    const TFabricationOutput::TResult result = TFabricationOutput::Write(tavlin, options);
    if (!result.Written)
      state.SkipWithError(result.Error.c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_FabricationOutput)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
