// The commands on the marked objects of a big board: a turn by 90 degrees of every point (and
// so every connection), and a copy of them all through the clipboard's text pasted into an
// empty board. As in the program, the history is on and a view watches with its index in use.

#include "bench/TBenchBoard.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TPohledGuard.h"
#include "editing/TBoardFragment.h"
#include "editing/TMarkedEdits.h"
#include "editing/TRecordingToolHost.h"
#include "model/TTavlin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void MarkAll(TTavlin& tavlin) {
  for (TBod* b = tavlin.GetBody(); b; b = b->Next)
    b->Flags |= MarkFlag;
  for (TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    s->Flags |= MarkFlag;
  tavlin.MarksChanged();
}

void BM_TurnMarked(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TTavlin> tavlin = board.Load();
    tavlin->EnableHistory();
    TCanvasWriter writer(tavlin.get());
    TRecordingToolHost host(writer, board.MiddleView(), 1920, 1080);
    TPohledGuard guard(tavlin.get(), host.Pohled());
    host.Pohled().EditMode = EditSpoje;
    writer.FindActive(host.Pohled(), 100, 100); // the index is built
    MarkAll(*tavlin);
    TMarkedEdits edits(host);
    state.ResumeTiming();
    if (!edits.Turn(90))
      state.SkipWithError("nothing turned");
    state.PauseTiming();
    tavlin.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TurnMarked)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Copy, the clipboard's text, its reading and the paste of every point and connection.
void BM_CopyPasteMarked(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  std::unique_ptr<TTavlin> from = board.Load();
  MarkAll(*from);
  TCanvasWriter writer(from.get());
  TRecordingToolHost host(writer, board.MiddleView(), 1920, 1080);
  host.Pohled().EditMode = EditSpoje;
  for (auto _ : state) {
    const std::string text = TMarkedEdits(host).Copy().Text();
    TBoardFragment fragment;
    std::string reason;
    if (!TBoardFragment::Parse(text, fragment, reason))
      state.SkipWithError(reason.c_str());
    TTavlin to;
    to.EnableHistory();
    to.BeginStep("vložení");
    fragment.PasteInto(to, nullptr, TPlaneTransform::Move(2540, 2540));
    to.EndStep();
  }
}
BENCHMARK(BM_CopyPasteMarked)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
