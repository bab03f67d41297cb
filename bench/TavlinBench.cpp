// tavlin-bench: how the document, the file format and the views keep up with big boards.
//
// Every benchmark runs on generated boards of 10k, 100k and 1M points with as many
// connections (see TBenchBoard). Run with --benchmark_repetitions=5 and read the medians; see
// the Performance section of the README.

#include "bench/TBenchBoard.h"
#include "bench/TBenchMessageHandler.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TPohledGuard.h"
#include "model/TTavlin.h"
#include "model/TTavlinIndex.h"
#include "platform/qt/TQtBandCanvases.h"
#include "platform/qt/TQtCanvas.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void BM_Load(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  for (auto _ : state) {
    std::unique_ptr<TTavlin> tavlin = board.Load();
    state.PauseTiming();
    tavlin.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(board.FileSize()));
}
BENCHMARK(BM_Load)->Apply(Sizes)->UseRealTime();

void BM_Save(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  TTavlin& tavlin = board.Shared();
  const std::string out = board.FileName() + ".saved.tvl";
  for (auto _ : state)
    tavlin.SaveToFile(out);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(board.FileSize()));
}
BENCHMARK(BM_Save)->Apply(Sizes)->UseRealTime();

// What the work box paints under the pass of a 1920 x 1080 view: the white area, its red frame.
void Frame(TCanvas& canvas) {
  canvas.SetPenColor({255, 0, 0});
  canvas.SetBrushColor({255, 255, 255});
  canvas.Rectangle(1, 1, 1919, 1079);
}

// A full repaint as the work box does it: the white area with its red frame, then the pass, in
// bands on every core; or all on one thread, as it was done before.
enum class TThreads { Bands, One };
void Paint(benchmark::State& state, TBenchBoard& board, TPohled pohled, uint8_t editMode,
           TThreads threads = TThreads::Bands) {
  TCanvasWriter writer(&board.Shared());
  pohled.EditMode = editMode;
  pohled.PointMode = PointOne;
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    if (threads == TThreads::Bands) {
      TQtBandCanvases bands(image, Qt::white);
      writer.DrawViewInBands(bands, pohled, Frame);
    } else {
      QPainter painter(&image);
      TQtCanvas canvas(painter);
      Frame(canvas);
      writer.DrawView(&canvas, pohled);
    }
  }
}

void BM_PaintWhole(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  Paint(state, board, board.WholeView(), EditSpoje);
}
BENCHMARK(BM_PaintWhole)->Apply(Sizes);

void BM_PaintWholeOneThread(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  Paint(state, board, board.WholeView(), EditSpoje, TThreads::One);
}
BENCHMARK(BM_PaintWholeOneThread)->Apply(Sizes);

// The same on a routed board: tracks of many lengths and directions between pads anywhere.
void BM_PaintWholeRouted(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0), TBenchBoard::TStyle::Routed);
  Paint(state, board, board.WholeView(), EditSpoje);
}
BENCHMARK(BM_PaintWholeRouted)->Apply(Sizes);

// The positions of a mouse gesture across a view: 60 moves of up to 12 pixels, there and back.
std::vector<std::pair<int, int>> Gesture(const TPohled& p) {
  std::vector<std::pair<int, int>> moves;
  const int x0 = (p.ViewLeft + p.ViewRight) / 2, y0 = (p.ViewTop + p.ViewBottom) / 2;
  for (int i = 0; i < 60; ++i) {
    const int k = i < 30 ? i : 59 - i;
    moves.emplace_back(x0 + 12 * k, y0 + 7 * k);
  }
  return moves;
}

// One frame of a gesture over a whole view, as the work box makes it: the view (or the point
// held) follows the mouse, the hit test runs, and the whole view is painted again in bands.
// Each iteration is one frame; frame_max_ms is the slowest of them.
template <typename Step>
void GestureFrames(benchmark::State& state, TTavlin& tavlin, TPohled pohled, Step&& step) {
  TCanvasWriter writer(&tavlin);
  pohled.EditMode = EditSpoje;
  pohled.PointMode = PointOne;
  QImage image(1920, 1080, QImage::Format_RGB32);
  const auto moves = Gesture(pohled);
  writer.FindActive(pohled, moves[0].first, moves[0].second);
  {
    TQtBandCanvases bands(image, Qt::white);
    writer.DrawViewInBands(bands, pohled, Frame); // the picture before the gesture
  }
  step(writer, pohled, moves[0], true);
  size_t next = 0;
  double slowest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto [x, y] = moves[next++ % moves.size()];
    step(writer, pohled, std::pair{x, y}, false);
    writer.FindActive(pohled, x, y);
    TQtBandCanvases bands(image, Qt::white);
    writer.DrawViewInBands(bands, pohled, Frame);
    slowest = std::max(
        slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  state.counters["frame_max_ms"] = slowest;
}

// The middle button held and moved: the board point under the mouse at the press stays under it.
void BM_PanWhole(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  long double anchorX = 0, anchorY = 0;
  GestureFrames(state, board.Shared(), board.WholeView(),
                [&](TCanvasWriter& writer, TPohled& p, std::pair<int, int> at, bool press) {
                  if (press) {
                    anchorX = writer.ScreenToBoardX(p, at.first);
                    anchorY = writer.ScreenToBoardY(p, at.second);
                  } else {
                    writer.PlaceUnder(p, anchorX, anchorY, at.first, at.second);
                  }
                });
}
BENCHMARK(BM_PanWhole)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pad held with the left button and moved, its tracks with it.
void BM_DragWhole(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  TTavlin& tavlin = board.Scratch();
  TBod* held = nullptr;
  Real48 oldX, oldY;
  GestureFrames(state, tavlin, board.WholeView(),
                [&](TCanvasWriter& writer, TPohled& p, std::pair<int, int> at, bool press) {
                  if (press) {
                    // The pad at the head of the list, with its tracks.
                    held = tavlin.GetBody();
                    oldX = held->X, oldY = held->Y;
                    p.DragX = &held->X;
                    p.DragY = &held->Y;
                    p.DragBod = held;
                  }
                  writer.DragTo(p, at.first, at.second);
                });
  if (held)
    tavlin.MoveBod(held, oldX, oldY);
}
BENCHMARK(BM_DragWhole)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first paint of a board just read, fitted to the whole board, in bands as the work box
// paints: the bands search the index, which is built first.
void BM_FirstPaintWhole(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TTavlin> tavlin = board.Load();
    TCanvasWriter writer(tavlin.get());
    TPohled pohled = board.WholeView();
    pohled.EditMode = EditSpoje;
    pohled.PointMode = PointOne;
    state.ResumeTiming();
    {
      TQtBandCanvases bands(image, Qt::white);
      writer.DrawViewInBands(bands, pohled, [](TCanvas&) {});
    }
    state.PauseTiming();
    tavlin.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaintWhole)->Apply(Sizes)->UseRealTime();

// The fit to a small board (a 50 x 30 mm outline and a pad) tries every zoom from the deepest
// down to the one that fits.
void BM_ZoomToFitSmall(benchmark::State& state) {
  TTavlin tavlin;
  TObrys* o = tavlin.AddObrys(nullptr);
  TObrysBod* v = tavlin.AddObrysBod(o, 0.0L, 0.0L);
  v = tavlin.InsertObrysBodAfter(v, 50000.0L, 0.0L);
  v = tavlin.InsertObrysBodAfter(v, 50000.0L, 30000.0L);
  tavlin.InsertObrysBodAfter(v, 0.0L, 30000.0L);
  tavlin.AddBod(nullptr, 25000.0L, 15000.0L, 0);
  const TCanvasWriter writer(&tavlin);
  TPohled pohled = DefaultPohled();
  writer.SetViewport(pohled, 5, 5, 1915, 1075);
  for (auto _ : state) {
    TPohled fitted = pohled;
    benchmark::DoNotOptimize(writer.ZoomToFit(fitted));
  }
}
BENCHMARK(BM_ZoomToFitSmall)->Unit(benchmark::kMicrosecond);

void BM_PaintCorner(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  Paint(state, board, board.CornerView(), EditSpoje);
}
BENCHMARK(BM_PaintCorner)->Apply(Sizes);

std::vector<std::pair<int, int>> MousePositions(const TPohled& p);

// Hover feedback as the work box gives it over a painted view: the mouse goes back and forth
// between two spots over two different connections, each move a hit test that makes the other
// one active, then the partial pass that repaints what the change touched.
void Hover(benchmark::State& state, TPohled pohled) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  TCanvasWriter writer(&board.Shared());
  pohled.EditMode = EditSpoje;
  pohled.PointMode = PointOne;
  QImage image(1920, 1080, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    writer.DrawView(&canvas, pohled);
  }
  std::vector<std::pair<int, int>> spots;
  const TSpoj* first = nullptr;
  for (const auto& [x, y] : MousePositions(pohled)) {
    writer.FindActive(pohled, x, y);
    if (pohled.ActiveSpoj && pohled.ActiveSpoj != first) {
      first = first ? first : pohled.ActiveSpoj;
      spots.emplace_back(x, y);
      if (spots.size() == 2)
        break;
    }
  }
  if (spots.size() < 2) {
    state.SkipWithError("no two spots over different connections");
    return;
  }
  size_t next = 0;
  for (auto _ : state) {
    const auto [x, y] = spots[next++ % 2];
    writer.FindActive(pohled, x, y);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    writer.DrawChanges(&canvas, pohled);
  }
}

void BM_HoverWhole(benchmark::State& state) {
  Hover(state, TBenchBoard::Of(state.range(0)).WholeView());
}
BENCHMARK(BM_HoverWhole)->Apply(Sizes);

void BM_HoverCorner(benchmark::State& state) {
  Hover(state, TBenchBoard::Of(state.range(0)).CornerView());
}
BENCHMARK(BM_HoverCorner)->Apply(Sizes);

// tavlin-tool painting the whole board into a PNG file, timed as a whole process: start-up,
// reading, painting, compressing and writing, as a script that renders many boards sees it.
void RenderTool(benchmark::State& state, const TBenchBoard& board) {
  const TPohled whole = board.WholeView();
  const std::string out = board.FileName() + ".png";
  const std::string zoom = std::to_string(whole.Zoom);
  const std::string center = std::to_string(int64_t(static_cast<long double>(whole.CenterX))) +
                             "," + std::to_string(int64_t(static_cast<long double>(whole.CenterY)));
  std::vector<std::string> args = {TAVLIN_TOOL, "render",    board.FileName(), out,
                                   "--size",    "1920x1080", "--zoom",         zoom,
                                   "--center",  center};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, TAVLIN_TOOL, nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tavlin-tool render failed");
      return;
    }
  }
}

void BM_RenderTool(benchmark::State& state) {
  RenderTool(state, TBenchBoard::Of(state.range(0)));
}
BENCHMARK(BM_RenderTool)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderToolRouted(benchmark::State& state) {
  RenderTool(state, TBenchBoard::Of(state.range(0), TBenchBoard::TStyle::Routed));
}
BENCHMARK(BM_RenderToolRouted)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Mouse positions spread over a view at 100 % in the middle of the board.
std::vector<std::pair<int, int>> MousePositions(const TPohled& p) {
  std::mt19937 random(7);
  std::vector<std::pair<int, int>> positions;
  for (int i = 0; i < 1024; ++i)
    positions.emplace_back(p.ViewLeft + int(random() % uint32_t(p.ViewRight - p.ViewLeft)),
                           p.ViewTop + int(random() % uint32_t(p.ViewBottom - p.ViewTop)));
  return positions;
}

void FindActive(benchmark::State& state, uint8_t editMode) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  TCanvasWriter writer(&board.Shared());
  TPohled pohled = board.MiddleView();
  pohled.EditMode = editMode;
  const auto positions = MousePositions(pohled);
  size_t next = 0;
  int64_t found = 0;
  for (auto _ : state) {
    const auto [x, y] = positions[next++ % positions.size()];
    writer.FindActive(pohled, x, y);
    found += pohled.ActiveBod || pohled.ActiveSpoj || pohled.ActiveObrysBod || pohled.ActiveObrys;
  }
  state.counters["hits"] = double(found) / double(std::max<int64_t>(state.iterations(), 1));
}

void BM_FindActiveSpoje(benchmark::State& state) {
  FindActive(state, EditSpoje);
}
BENCHMARK(BM_FindActiveSpoje)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_FindActiveObrysy(benchmark::State& state) {
  FindActive(state, EditObrysy);
}
BENCHMARK(BM_FindActiveObrysy)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The first mouse move over a board just read builds the index of its points, connections
// and outlines, which later searches and paints use.
void BM_IndexBuild(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  TTavlin& tavlin = board.Shared();
  TCanvasWriter writer(&tavlin);
  TPohled pohled = board.MiddleView();
  for (auto _ : state) {
    tavlin.GetIndex().Forget();
    pohled.EditMode = EditSpoje;
    writer.FindActive(pohled, 100, 100);
    pohled.EditMode = EditObrysy;
    writer.FindActive(pohled, 100, 100);
  }
}
BENCHMARK(BM_IndexBuild)->Apply(Sizes);

// A point dragged across the view, as the work box does it: a hit test, then the move.
void BM_Drag(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  TTavlin& tavlin = board.Scratch();
  TCanvasWriter writer(&tavlin);
  TPohled pohled = board.MiddleView();
  pohled.EditMode = EditSpoje;
  const auto positions = MousePositions(pohled);
  writer.FindActive(pohled, positions[0].first, positions[0].second);
  TBod* held = tavlin.GetBody();
  const Real48 oldX = held->X, oldY = held->Y;
  pohled.DragX = &held->X;
  pohled.DragY = &held->Y;
  pohled.DragBod = held;
  size_t next = 0;
  for (auto _ : state) {
    const auto [x, y] = positions[next++ % positions.size()];
    writer.FindActive(pohled, x, y);
    writer.DragTo(pohled, x, y);
  }
  tavlin.MoveBod(held, oldX, oldY);
}
BENCHMARK(BM_Drag)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_MarkNet(benchmark::State& state) {
  TTavlin& tavlin = TBenchBoard::Of(state.range(0)).Shared();
  int64_t netSize = 0;
  TSpoj* start = TBenchBoard::InLargestNet(tavlin, &netSize);
  for (auto _ : state)
    tavlin.MarkNet(start);
  tavlin.MarkNet(nullptr);
  state.counters["net"] = double(netSize);
}
BENCHMARK(BM_MarkNet)->Apply(Sizes);

// The same on a board whose nets are all joined into one: every connection is marked.
void BM_MarkNetWhole(benchmark::State& state) {
  TTavlin& tavlin = TBenchBoard::Of(state.range(0)).Joined();
  int64_t netSize = 0;
  TSpoj* start = TBenchBoard::InLargestNet(tavlin, &netSize);
  for (auto _ : state)
    tavlin.MarkNet(start);
  tavlin.MarkNet(nullptr);
  state.counters["net"] = double(netSize);
}
BENCHMARK(BM_MarkNetWhole)->Apply(Sizes);

// A new root group holding every second point of the list (so half the points, spread over
// the whole board).
TSkupina* HalfTheBoard(TTavlin& tavlin) {
  TSkupina* half = tavlin.AddSkupina(nullptr);
  bool take = true;
  for (TBod* b = tavlin.GetBody(); b; b = b->Next, take = !take)
    if (take)
      b->Skupina = half;
  return half;
}

// As in the program: a view watches the document, and its index is in use.
void BM_DeleteSkupina(benchmark::State& state) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TTavlin> tavlin = board.Load();
    TCanvasWriter writer(tavlin.get());
    TPohled pohled = board.MiddleView();
    TPohledGuard guard(tavlin.get(), pohled);
    pohled.EditMode = EditSpoje;
    writer.FindActive(pohled, 100, 100);
    pohled.EditMode = EditObrysy;
    writer.FindActive(pohled, 100, 100);
    TSkupina* half = HalfTheBoard(*tavlin);
    state.ResumeTiming();
    tavlin->DeleteSkupina(half);
    state.PauseTiming();
    tavlin.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteSkupina)->Apply(Sizes)->UseRealTime();

// Taking back the deletion of half the board, and making it again, with a view watching and
// its index in use as in the program; each iteration times one undo (or one redo).
void UndoRedoDeleteSkupina(benchmark::State& state, bool redo) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TTavlin> tavlin = board.Load();
    tavlin->EnableHistory();
    TCanvasWriter writer(tavlin.get());
    TPohled pohled = board.MiddleView();
    TPohledGuard guard(tavlin.get(), pohled);
    pohled.EditMode = EditSpoje;
    writer.FindActive(pohled, 100, 100);
    TSkupina* half = HalfTheBoard(*tavlin);
    tavlin->BeginStep("zrušení skupiny");
    tavlin->DeleteSkupina(half);
    tavlin->EndStep();
    if (redo)
      tavlin->Undo();
    state.ResumeTiming();
    redo ? tavlin->Redo() : tavlin->Undo();
    state.PauseTiming();
    tavlin.reset();
    state.ResumeTiming();
  }
}

void BM_UndoDeleteSkupina(benchmark::State& state) {
  UndoRedoDeleteSkupina(state, false);
}
BENCHMARK(BM_UndoDeleteSkupina)->Apply(Sizes)->UseRealTime();

void BM_RedoDeleteSkupina(benchmark::State& state) {
  UndoRedoDeleteSkupina(state, true);
}
BENCHMARK(BM_RedoDeleteSkupina)->Apply(Sizes)->UseRealTime();

void BM_DissolveSkupina(benchmark::State& state) {
  TTavlin& tavlin = TBenchBoard::Of(state.range(0)).Scratch();
  for (auto _ : state) {
    state.PauseTiming();
    TSkupina* half = HalfTheBoard(tavlin);
    state.ResumeTiming();
    tavlin.DissolveSkupina(half);
  }
}
BENCHMARK(BM_DissolveSkupina)->Apply(Sizes)->UseRealTime();

// Splits connections picked at random over the board at their middles; the two halves join
// the connections to pick from, and the board grows by a point and a connection each time.
void BM_SplitSpoj(benchmark::State& state) {
  TTavlin& tavlin = TBenchBoard::Of(state.range(0)).Scratch();
  TCanvasWriter writer(&tavlin);
  TPohled pohled = TBenchBoard::Of(state.range(0)).MiddleView();
  pohled.EditMode = EditSpoje;
  writer.FindActive(pohled, 100, 100); // the index is in use, as with a view open
  std::vector<TSpoj*> victims;
  for (TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    victims.push_back(s);
  std::mt19937_64 random(3);
  for (auto _ : state) {
    const size_t i = random() % victims.size();
    TSpoj* s = victims[i];
    const long double x = ((long double)s->Bod1->X + s->Bod2->X) / 2;
    const long double y = ((long double)s->Bod1->Y + s->Bod2->Y) / 2;
    tavlin.SplitSpoj(s, nullptr, x, y);
    victims[i] = tavlin.GetSpoje();
    victims.push_back(tavlin.GetSpoje()->Next);
  }
}
BENCHMARK(BM_SplitSpoj)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  TBenchMessageHandler quiet;
  TMessageHandlerScope scope(quiet);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
