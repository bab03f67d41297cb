/*
 * Generates a board once, saves it and hands out documents read back from that file, with views
 * computed from the extent of its points. Of makes each board on first request and keeps it until
 * the program ends. Shared, Scratch and Joined load their document on first use and then return
 * the same one, so a change made by one benchmark is seen by the next; Load gives the caller a
 * fresh one. Nets are found by union-find over the positions of points in the document's list.
 */
#include "bench/TBenchBoard.h"

#include "drawing/TCanvasWriter.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {
constexpr int Width = 1920, Height = 1080, Margin = 5;

// Union-find over the points, for the sizes of the nets.
class TNets {
public:
  // Halves the path while climbing: with parents 0→1→2→3, Root(0) points 0 at 2 and returns 3, so
  // later searches are shorter.
  int64_t Root(int64_t i) {
    while (FParent[i] != i)
      i = FParent[i] = FParent[FParent[i]];
    return i;
  }
  void Join(int64_t a, int64_t b) { FParent[Root(a)] = Root(b); }
  void Resize(size_t n) {
    FParent.resize(n);
    std::iota(FParent.begin(), FParent.end(), 0);
  }

private:
  std::vector<int64_t> FParent;
};
} // namespace

TBenchBoard& TBenchBoard::Of(int64_t objects, TStyle style) {
  static std::map<std::pair<int64_t, TStyle>, std::unique_ptr<TBenchBoard>> boards;
  auto& board = boards[{objects, style}];
  if (!board)
    board.reset(new TBenchBoard(objects, style));
  return *board;
}

TBenchBoard::TBenchBoard(int64_t objects, TStyle style) {
  FOptions.Points = objects;
  FOptions.Connections = objects;
  FOptions.Groups = 100;
  FOptions.Outlines = objects / 100;
  FOptions.Seed = 1;
  FOptions.Style = style;
  const char* dir = std::getenv("TAVLIN_BENCH_DIR");
  // An empty variable counts as unset. All boards of one process share this folder, so the file
  // name has to carry both style and size.
  FFolder = std::filesystem::path(dir && *dir ? dir : std::filesystem::temp_directory_path()) /
            ("tavlin-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(FFolder);
  const std::string name = style == TStyle::Routed ? "routed-" : "board-";
  FFileName = (FFolder / (name + std::to_string(objects) + ".tvl")).string();
  {
    // The generated document lives only in this block; benchmarks work on documents read from the
    // file.
    TTavlin board("");
    TBoardGenerator(FOptions).Fill(board);
    board.SaveToFile(FFileName);
    FBaseUnit = board.GetBaseUnit();
    bool first = true;
    for (const TBod* b = board.GetBody(); b; b = b->Next) {
      const long double x = b->X, y = b->Y;
      FLeft = first ? x : std::min(FLeft, x);
      FRight = first ? x : std::max(FRight, x);
      FTop = first ? y : std::min(FTop, y);
      FBottom = first ? y : std::max(FBottom, y);
      first = false;
    }
  }
  FFileSize = std::filesystem::file_size(FFileName);
}

TBenchBoard::~TBenchBoard() {
  FShared.reset();
  FScratch.reset();
  FJoined.reset();
  // The first board destroyed removes the shared folder; the error code keeps a failed removal
  // from throwing in a destructor.
  std::error_code ec;
  std::filesystem::remove_all(FFolder, ec);
}

TTavlin& TBenchBoard::Shared() {
  if (!FShared)
    FShared = Load();
  return *FShared;
}

TTavlin& TBenchBoard::Scratch() {
  if (!FScratch)
    FScratch = Load();
  return *FScratch;
}

TTavlin& TBenchBoard::Joined() {
  if (FJoined)
    return *FJoined;
  FJoined = Load();
  TTavlin& t = *FJoined;
  std::unordered_map<const TBod*, int64_t> index;
  std::vector<TBod*> points;
  for (TBod* b = t.GetBody(); b; b = b->Next) {
    index.emplace(b, int64_t(points.size()));
    points.push_back(b);
  }
  TNets nets;
  nets.Resize(points.size());
  for (const TSpoj* s = t.GetSpoje(); s; s = s->Next)
    nets.Join(index[s->Bod1], index[s->Bod2]);
  TSpoj* largest = InLargestNet(t);
  TBod* anchor = largest ? largest->Bod1 : nullptr;
  std::vector<bool> joined(points.size());
  for (TSpoj* s = t.GetSpoje(); s; s = s->Next) {
    const int64_t root = nets.Root(index[s->Bod1]);
    // The roots date from before any joining, so each net gets at most one new connection. The
    // test against the anchor avoids connecting a point to itself. Points without connections stay
    // apart.
    if (!joined[size_t(root)] && anchor && s->Bod1 != anchor) {
      joined[size_t(root)] = true;
      t.AddSpoj(anchor, s->Bod1);
    }
  }
  return t;
}

std::unique_ptr<TTavlin> TBenchBoard::Load() const {
  return std::make_unique<TTavlin>(FFileName);
}

TPohled TBenchBoard::ViewAt(long double centerX, long double centerY, uint16_t zoom) const {
  TPohled p = DefaultPohled();
  p.BaseUnit = FBaseUnit;
  p.Zoom = zoom;
  p.CenterX = centerX;
  p.CenterY = centerY;
  TCanvasWriter(nullptr).SetViewport(p, Margin, Margin, Width - Margin, Height - Margin);
  return p;
}

TPohled TBenchBoard::WholeView() const {
  const long double unitsPerPercent = FBaseUnit * 100.0L; // board units per pixel at zoom 1
  const long double w = std::max<long double>(FRight - FLeft, 1);
  const long double h = std::max<long double>(FBottom - FTop, 1);
  // Zoom is in percent: at base unit 1000, a board 1,890,000 units wide gives 1890 * 100000 /
  // 1890000 = 100. The extent covers only point centres, hence the 20 spare pixels.
  const long double fit = std::min((Width - 2 * Margin - 20) * unitsPerPercent / w,
                                   (Height - 2 * Margin - 20) * unitsPerPercent / h);
  // The cast rounds down, so the board still fits unless the lower limit of 11 applies.
  const auto zoom = static_cast<uint16_t>(std::clamp<long double>(fit, 11, 1000));
  return ViewAt(std::round((FLeft + FRight) / 2), std::round((FTop + FBottom) / 2), zoom);
}

TPohled TBenchBoard::CornerView() const {
  const long double unitsPerPixel = FBaseUnit * 100.0L / 1000;
  // Puts the leftmost point on the view's left edge: at base unit 1000 a pixel is 100 units, so
  // the centre lies 955 * 100 = 95,500 units to its right.
  return ViewAt(std::round(FLeft + (Width / 2 - Margin) * unitsPerPixel),
                std::round(FTop + (Height / 2 - Margin) * unitsPerPixel), 1000);
}

TPohled TBenchBoard::MiddleView() const {
  return ViewAt(std::round((FLeft + FRight) / 2), std::round((FTop + FBottom) / 2), 100);
}

// Size counts connections, not points. On a tie the net met first in the list wins; without
// connections the result is null and the size 0.
TSpoj* TBenchBoard::InLargestNet(TTavlin& tavlin, int64_t* netSize) {
  std::unordered_map<const TBod*, int64_t> index;
  for (const TBod* b = tavlin.GetBody(); b; b = b->Next)
    index.emplace(b, int64_t(index.size()));
  TNets nets;
  nets.Resize(index.size());
  for (const TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    nets.Join(index[s->Bod1], index[s->Bod2]);
  std::unordered_map<int64_t, int64_t> sizes;
  for (const TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    ++sizes[nets.Root(index[s->Bod1])];
  TSpoj* best = nullptr;
  int64_t bestSize = 0;
  for (TSpoj* s = tavlin.GetSpoje(); s; s = s->Next) {
    const int64_t size = sizes[nets.Root(index[s->Bod1])];
    if (size > bestSize)
      best = s, bestSize = size;
  }
  if (netSize)
    *netSize = bestSize;
  return best;
}
