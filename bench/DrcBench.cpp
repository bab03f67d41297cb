// How long the design rule check of a big board takes, as the dialog and `tavlin-tool drc` run
// it (all rules at their defaults, one thread per core), on boards of both generated styles,
// and on one thread for comparison.

#include "bench/TBenchBoard.h"
#include "checking/TDesignRuleCheck.h"

#include <benchmark/benchmark.h>

namespace {

void Check(benchmark::State& state, int workers,
           TBoardGenerator::TStyle style = TBoardGenerator::TStyle::Parts) {
  TTavlin& tavlin = TBenchBoard::Of(state.range(0), style).Shared();
  const TDesignRuleCheck check(workers);
  size_t violations = 0;
  for (auto _ : state) {
    const TDrcResult result = check.Run(tavlin, TDesignRules());
    violations = result.Violations.size();
    benchmark::DoNotOptimize(violations);
  }
  state.counters["violations"] = double(violations);
}

void BM_Drc(benchmark::State& state) {
  Check(state, 0);
}
BENCHMARK(BM_Drc)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Pads at random places and tracks of every length and direction.
void BM_DrcRouted(benchmark::State& state) {
  Check(state, 0, TBoardGenerator::TStyle::Routed);
}
BENCHMARK(BM_DrcRouted)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrcOneThread(benchmark::State& state) {
  Check(state, 1);
}
BENCHMARK(BM_DrcOneThread)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
