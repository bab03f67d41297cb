#include "bench/TBoardGenerator.h"

#include "model/TTavlin.h"

#include <algorithm>
#include <cmath>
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
} // namespace

void TBoardGenerator::Fill(TTavlin& t) const {
  TRandom rnd(FOptions.Seed);
  const std::vector<TSkupina*> groups = MakeGroups(t, std::max<int64_t>(FOptions.Groups, 0), rnd);
  auto anyGroup = [&]() -> TSkupina* {
    return groups.empty() ? nullptr : groups[rnd.Below(groups.size())];
  };

  // Parts of 2 to 40 pads (21 on average) in a two-row footprint, placed on a coarse grid of
  // sites 30 by 8 pitches; about as many sites across as the board is tall, so that the board
  // comes out roughly square and a whole view of it stays readable.
  const int64_t n = std::max<int64_t>(FOptions.Points, 0);
  const int64_t sitesPerRow =
      std::max<int64_t>(1, int64_t(std::sqrt(double(n) / 21.0 * 8.0 / 30.0)) + 1);
  std::vector<TBod*> pads;
  pads.reserve(n);
  struct TPart {
    long double x, y, w, h;
    TSkupina* group;
  };
  std::vector<TPart> parts;
  for (int64_t site = 0; int64_t(pads.size()) < n; ++site) {
    const int64_t size = std::min<int64_t>(2 + rnd.Below(39), n - pads.size());
    const long double x0 = (site % sitesPerRow) * 30 * Pitch;
    const long double y0 = (site / sitesPerRow) * 8 * Pitch;
    TSkupina* g = anyGroup();
    const int64_t perRow = (size + 1) / 2;
    for (int64_t k = 0; k < size; ++k) {
      TBod* b = t.AddBod(g, x0 + (k % perRow) * Pitch, y0 + (k / perRow) * 3 * Pitch,
                         static_cast<uint16_t>(pads.size() + 1));
      b->HoleIn = 800.0L;
      b->HoleOut = rnd.Chance(10) ? 2000.0L : 1000.0L;
      pads.push_back(b);
    }
    parts.push_back({x0, y0, perRow * Pitch, 4 * Pitch, g});
  }
  if (pads.empty())
    return;

  // Nets: a supply net taking a quarter of the tracks as one daisy chain through neighbouring
  // pads, and signal nets of 1 to 8 tracks between pads close to each other in the pad order.
  const int64_t m = std::max<int64_t>(FOptions.Connections, 0);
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

  // Outlines: rectangles (and a few irregular polygons) around parts.
  for (int64_t i = 0; i < std::max<int64_t>(FOptions.Outlines, 0); ++i) {
    const TPart& p = parts[rnd.Below(parts.size())];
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
