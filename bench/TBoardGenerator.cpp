#include "bench/TBoardGenerator.h"

#include "model/TTavlin.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace {
constexpr long double Pitch = 2540.0L; // 0.1 inch in board units (1 unit = 1/1000 mm)

class TRandom {
public:
  explicit TRandom(uint64_t seed) : FEngine(seed) {}
  // Uniform in [0, n); plain modulo keeps the sequence the same on every standard library.
  int64_t Below(int64_t n) { return n <= 1 ? 0 : static_cast<int64_t>(FEngine() % uint64_t(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

private:
  std::mt19937_64 FEngine;
};

std::vector<TSkupina*> MakeGroups(TTavlin& t, int64_t count, TRandom& rnd) {
  std::vector<TSkupina*> groups;
  for (int64_t i = 0; i < count; ++i) {
    // A third of the groups are top-level blocks; the rest nest under an earlier group.
    TSkupina* parent =
        (groups.empty() || rnd.Chance(33)) ? nullptr : groups[rnd.Below(groups.size())];
    TSkupina* g = t.AddSkupina(parent);
    g->Name = (parent ? "Blok " : "Deska ") + std::to_string(i + 1);
    if (rnd.Chance(50))
      g->Flags |= ExpandedFlag;
    groups.push_back(g);
  }
  return groups;
}

TSkupina* AnyOf(const std::vector<TSkupina*>& groups, TRandom& rnd) {
  return groups.empty() ? nullptr : groups[rnd.Below(groups.size())];
}
} // namespace

namespace {
struct TPart {
  long double x, y, w, h;
  TSkupina* group;
};

struct TPads {
  std::vector<TBod*> Pads;
  std::vector<TPart> Parts; // what outlines go round
};

// Parts of 2 to 40 pads (21 on average) in a two-row footprint, placed on a coarse grid of
// sites 30 by 8 pitches; about as many sites across as the board is tall, so that the board
// comes out roughly square and a whole view of it stays readable.
TPads PartPads(TTavlin& t, int64_t n, TRandom& rnd, const std::vector<TSkupina*>& groups) {
  TPads result;
  const int64_t sitesPerRow =
      std::max<int64_t>(1, int64_t(std::sqrt(double(n) / 21.0 * 8.0 / 30.0)) + 1);
  result.Pads.reserve(n);
  for (int64_t site = 0; int64_t(result.Pads.size()) < n; ++site) {
    const int64_t size = std::min<int64_t>(2 + rnd.Below(39), n - result.Pads.size());
    const long double x0 = (site % sitesPerRow) * 30 * Pitch;
    const long double y0 = (site / sitesPerRow) * 8 * Pitch;
    TSkupina* g = AnyOf(groups, rnd);
    const int64_t perRow = (size + 1) / 2;
    for (int64_t k = 0; k < size; ++k) {
      TBod* b = t.AddBod(g, x0 + (k % perRow) * Pitch, y0 + (k / perRow) * 3 * Pitch,
                         static_cast<uint16_t>(result.Pads.size() + 1));
      b->HoleIn = 800.0L;
      b->HoleOut = rnd.Chance(10) ? 2000.0L : 1000.0L;
      result.Pads.push_back(b);
    }
    result.Parts.push_back({x0, y0, perRow * Pitch, 4 * Pitch, g});
  }
  return result;
}

// Nets: a supply net taking a quarter of the tracks as one daisy chain through neighbouring
// pads, and signal nets of 1 to 8 tracks between pads close to each other in the pad order.
void PartTracks(TTavlin& t, int64_t m, TRandom& rnd, const std::vector<TBod*>& pads) {
  const int64_t supply = m / 4;
  int64_t made = 0;
  TBod* from = pads[0];
  for (; made < supply; ++made) {
    TBod* to = pads[(made + 1) % pads.size()];
    TSpoj* s = t.AddSpoj(from, to);
    s->Thickness = 2500.0L;
    from = to;
  }
  while (made < m) {
    const int64_t length = 1 + rnd.Below(8);
    int64_t at = rnd.Below(pads.size());
    for (int64_t k = 0; k < length && made < m; ++k, ++made) {
      const int64_t next = std::clamp<int64_t>(at + rnd.Below(61) - 30, 0, pads.size() - 1);
      TSpoj* s = t.AddSpoj(pads[at], pads[next]);
      s->Thickness = rnd.Chance(20) ? 800.0L : 1500.0L;
      at = next;
    }
  }
}

// The pads of a routed board in cells of a square grid, one pad a cell on average, for
// finding a pad's near neighbours.
class TRoutedGrid {
public:
  static constexpr long double Cell = 3 * Pitch;

  explicit TRoutedGrid(int64_t n) : FSide(std::max<int64_t>(1, int64_t(std::sqrt(double(n))))) {
    FCells.resize(size_t(FSide * FSide));
  }
  int64_t Side() const { return FSide; }
  void Add(TBod* b, int64_t cx, int64_t cy) { FCells[size_t(cy * FSide + cx)].push_back(b); }
  // A pad in the 5 x 5 cells round the pad's own, other than the pad, or nullptr.
  TBod* NearTo(const TBod* b, TRandom& rnd) const {
    const int64_t cx = CellOf(b->X), cy = CellOf(b->Y);
    for (int attempt = 0; attempt < 8; ++attempt) {
      const int64_t x = cx + rnd.Below(5) - 2, y = cy + rnd.Below(5) - 2;
      if (x < 0 || y < 0 || x >= FSide || y >= FSide)
        continue;
      const std::vector<TBod*>& cell = FCells[size_t(y * FSide + x)];
      if (cell.empty())
        continue;
      TBod* other = cell[size_t(rnd.Below(int64_t(cell.size())))];
      if (other != b)
        return other;
    }
    return nullptr;
  }

private:
  int64_t CellOf(long double v) const {
    return std::clamp<int64_t>(int64_t(v / Cell), 0, FSide - 1);
  }
  int64_t FSide;
  std::vector<std::vector<TBod*>> FCells;
};

// Pads anywhere on a square board of one cell per pad, of a few sizes, in groups of blocks of
// 4 x 4 cells; outlines go round such blocks.
TPads RoutedPads(TTavlin& t, int64_t n, TRandom& rnd, const std::vector<TSkupina*>& groups,
                 TRoutedGrid& grid) {
  TPads result;
  const int64_t side = grid.Side();
  const int64_t units = int64_t(side * TRoutedGrid::Cell);
  const int64_t blocks = (side + 3) / 4;
  std::vector<TSkupina*> blockGroups(size_t(blocks * blocks));
  for (TSkupina*& g : blockGroups)
    g = AnyOf(groups, rnd);
  constexpr long double Sizes[] = {600, 800, 1000, 1000, 1300, 1600, 2000};
  result.Pads.reserve(n);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t x = rnd.Below(units), y = rnd.Below(units);
    const int64_t cx = std::min<int64_t>(int64_t(x / TRoutedGrid::Cell), side - 1);
    const int64_t cy = std::min<int64_t>(int64_t(y / TRoutedGrid::Cell), side - 1);
    TBod* b =
        t.AddBod(blockGroups[size_t(cy / 4 * blocks + cx / 4)], x, y, static_cast<uint16_t>(i + 1));
    b->HoleOut = Sizes[rnd.Below(std::size(Sizes))];
    b->HoleIn = b->HoleOut * 0.4L;
    grid.Add(b, cx, cy);
    result.Pads.push_back(b);
  }
  const long double block = 4 * TRoutedGrid::Cell;
  for (int64_t by = 0; by < blocks; ++by)
    for (int64_t bx = 0; bx < blocks; ++bx)
      result.Parts.push_back(
          {bx * block, by * block, block, block, blockGroups[size_t(by * blocks + bx)]});
  return result;
}

// Nets of 1 to 8 tracks, each track from the last pad of the net to a near neighbour.
// A board of one pad has no tracks.
void RoutedTracks(TTavlin& t, int64_t m, TRandom& rnd, const std::vector<TBod*>& pads,
                  const TRoutedGrid& grid) {
  constexpr long double Widths[] = {300, 500, 800, 800, 1000, 1500, 2500};
  int64_t made = 0, lonely = 0;
  while (made < m && pads.size() > 1) {
    const int64_t length = 1 + rnd.Below(8);
    TBod* at = pads[size_t(rnd.Below(int64_t(pads.size())))];
    for (int64_t k = 0; k < length && made < m; ++k, ++made) {
      TBod* next = grid.NearTo(at, rnd);
      if (!next && ++lonely < 64)
        break;                    // alone among empty cells: the net ends here
      while (!next || next == at) // a sparse board takes any other pad at last
        next = pads[size_t(rnd.Below(int64_t(pads.size())))];
      lonely = 0;
      TSpoj* s = t.AddSpoj(at, next);
      s->Thickness = Widths[rnd.Below(std::size(Widths))];
      at = next;
    }
  }
}
} // namespace

void TBoardGenerator::Fill(TTavlin& t) const {
  TRandom rnd(FOptions.Seed);
  const std::vector<TSkupina*> groups = MakeGroups(t, std::max<int64_t>(FOptions.Groups, 0), rnd);
  const int64_t n = std::max<int64_t>(FOptions.Points, 0);
  const int64_t m = std::max<int64_t>(FOptions.Connections, 0);
  const bool routed = FOptions.Style == TStyle::Routed;
  TRoutedGrid grid(routed ? n : 1);
  const TPads pads = routed ? RoutedPads(t, n, rnd, groups, grid) : PartPads(t, n, rnd, groups);
  if (pads.Pads.empty())
    return;
  if (routed)
    RoutedTracks(t, m, rnd, pads.Pads, grid);
  else
    PartTracks(t, m, rnd, pads.Pads);

  // Outlines: rectangles (and a few irregular polygons) around parts.
  for (int64_t i = 0; i < std::max<int64_t>(FOptions.Outlines, 0); ++i) {
    const TPart& p = pads.Parts[rnd.Below(pads.Parts.size())];
    TObrys* o = t.AddObrys(p.group);
    const long double m2 = Pitch / 2;
    const long double xs[] = {p.x - m2, p.x + p.w + m2, p.x + p.w + m2, p.x - m2};
    const long double ys[] = {p.y - m2, p.y - m2, p.y + p.h + m2, p.y + p.h + m2};
    for (int v = 0; v < 4; ++v)
      t.AddObrysBod(o, xs[v], ys[v]);
    if (rnd.Chance(20))
      t.AddObrysBod(o, p.x + p.w / 2, p.y - 2 * Pitch);
  }
}
