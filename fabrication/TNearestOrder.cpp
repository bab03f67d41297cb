/*
 * Orders places greedily, going each time to the nearest one left. The indices of the places are
 * sorted into square cells; a search goes outward from the current position ring by ring, stops
 * once a further ring can hold nothing nearer, and takes the place it found out of its cell, so
 * the next search starts there with one fewer. The plain walk gives the same order because both
 * settle equal distances for the lowest index.
 */
#include "fabrication/TNearestOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Distance2(TFabPoint a, TFabPoint b) {
  // Squared distances compare like the distances themselves, so no root is needed; the differences
  // become doubles before they are multiplied, where integers could overflow.
  const double dx = double(a.X - b.X), dy = double(a.Y - b.Y);
  return dx * dx + dy * dy;
}

// The places sorted into square cells, about two to a cell; a visited place leaves its cell.
class TGrid {
public:
  explicit TGrid(const std::vector<TFabPoint>& places) : FPlaces(places) {
    // Needs at least one place: with none, these limits would stay at their extremes and the cell
    // size would divide by zero.
    int64_t left = INT64_MAX, right = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN;
    for (const TFabPoint& p : places) {
      left = std::min(left, p.X);
      right = std::max(right, p.X);
      bottom = std::min(bottom, p.Y);
      top = std::max(top, p.Y);
    }
    FLeft = left;
    FBottom = bottom;
    const double w = double(right - left) + 1, h = double(top - bottom) + 1;
    // For 100 places over 1000 by 500 units a cell is sqrt(500000 * 2 / 100) = 100 wide, which
    // gives 11 columns and 6 rows. The floor of 1 keeps cells from getting smaller than a unit
    // when places crowd or coincide.
    FCell = std::max(1.0, std::sqrt(w * h * 2 / double(places.size())));
    FColumns = static_cast<int64_t>(w / FCell) + 1;
    FRows = static_cast<int64_t>(h / FCell) + 1;
    FCells.resize(static_cast<size_t>(FColumns * FRows));
    for (size_t i = 0; i < places.size(); ++i)
      FCells[CellOf(places[i])].push_back(i);
  }

  // The nearest place left, which then leaves.
  size_t TakeNearest(TFabPoint at) {
    // The position may lie outside the grid, as the start need not be among the places; the search
    // then begins at the closest edge cell.
    const int64_t cx = std::clamp<int64_t>(int64_t(double(at.X - FLeft) / FCell), 0, FColumns - 1);
    const int64_t cy = std::clamp<int64_t>(int64_t(double(at.Y - FBottom) / FCell), 0, FRows - 1);
    size_t best = SIZE_MAX;
    double bestDistance = std::numeric_limits<double>::infinity();
    const int64_t rings = std::max(FColumns, FRows);
    for (int64_t ring = 0; ring <= rings; ++ring) {
      // Every place in a ring further out is at least (ring - 1) cells away.
      const double nearest = std::max<double>(0, double(ring - 1) * FCell);
      // With cells of 100 and a best distance of 120, ring 2 (at least 100 away) is still searched
      // and ring 3 (at least 200) ends it. The comparison is strict so that an equally near place
      // with a lower index is still seen.
      if (best != SIZE_MAX && nearest * nearest > bestDistance)
        break;
      ForRing(cx, cy, ring, [&](std::vector<size_t>& cell) {
        for (size_t i : cell)
          // Of places equally near, the first, as the plain walk takes it.
          if (const double d = Distance2(at, FPlaces[i]);
              d < bestDistance || (d == bestDistance && i < best))
            bestDistance = d, best = i;
      });
    }
    // Some place must be left, or best would still be SIZE_MAX here; From calls this exactly once
    // for each place.
    std::vector<size_t>& cell = FCells[CellOf(FPlaces[best])];
    cell.erase(std::find(cell.begin(), cell.end(), best));
    return best;
  }

private:
  size_t CellOf(TFabPoint p) const {
    const int64_t x = std::min(FColumns - 1, int64_t(double(p.X - FLeft) / FCell));
    const int64_t y = std::min(FRows - 1, int64_t(double(p.Y - FBottom) / FCell));
    return static_cast<size_t>(y * FColumns + x);
  }

  template <typename F> void ForRing(int64_t cx, int64_t cy, int64_t ring, const F& visit) {
    const auto cell = [&](int64_t x, int64_t y) {
      if (x >= 0 && y >= 0 && x < FColumns && y < FRows)
        visit(FCells[static_cast<size_t>(y * FColumns + x)]);
    };
    if (ring == 0) {
      cell(cx, cy);
      return;
    }
    // The rows take the corners and the columns below leave them out, so each cell is visited
    // once: ring 1 has 3 + 3 + 2 = 8. Cells beyond the grid are skipped.
    for (int64_t x = cx - ring; x <= cx + ring; ++x) {
      cell(x, cy - ring);
      cell(x, cy + ring);
    }
    for (int64_t y = cy - ring + 1; y <= cy + ring - 1; ++y) {
      cell(cx - ring, y);
      cell(cx + ring, y);
    }
  }

  // Only a reference, so the vector must outlive the grid and stay unchanged.
  const std::vector<TFabPoint>& FPlaces;
  int64_t FLeft = 0, FBottom = 0, FColumns = 1, FRows = 1;
  double FCell = 1;
  std::vector<std::vector<size_t>> FCells;
};

} // namespace

std::vector<size_t> TNearestOrder::From(TFabPoint start, const std::vector<TFabPoint>& places) {
  std::vector<size_t> order;
  if (places.empty())
    return order;
  order.reserve(places.size());
  TGrid grid(places);
  TFabPoint at = start;
  while (order.size() < places.size()) {
    order.push_back(grid.TakeNearest(at));
    at = places[order.back()];
  }
  return order;
}

std::vector<size_t> TNearestOrder::Plain(TFabPoint start, const std::vector<TFabPoint>& places) {
  std::vector<size_t> order;
  std::vector<bool> visited(places.size());
  TFabPoint at = start;
  while (order.size() < places.size()) {
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < places.size(); ++i)
      if (!visited[i] &&
          (best == SIZE_MAX || Distance2(at, places[i]) < Distance2(at, places[best])))
        best = i;
    // A place is always found, since the loop runs only while fewer places are ordered than exist.
    visited[best] = true;
    order.push_back(best);
    at = places[best];
  }
  return order;
}
