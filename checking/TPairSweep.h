#pragma once

#include "checking/TCellGrid.h"
#include "checking/TDrcGeometry.h"
#include "checking/TParallel.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Finds the pairs of shapes that come closer than a reach, each pair once, in time that grows
// with the shapes and the pairs found rather than with all pairs.
//
// Every shape is grown by half the reach and filed in a grid (TCellGrid); two shapes closer
// than the reach then share a cell, and in particular the cell of the place where they come
// closest (TDrcGeometry::Closest keeps that place within the grown reach of both). Each cell
// compares the shapes it holds, and a pair is kept only by the cell that holds its place, so no
// pair is found twice. Cells are shared out among the workers.
//
// judge(a, b) decides about one pair whose grown boxes meet: the place where they come closest
// when the pair is to be kept, else nothing. It is called from several threads at once.
class TPairSweep {
public:
  struct TPair {
    uint32_t A, B;
    TClosest At;
  };

  // plain: compare every pair with every other instead, for comparisons.
  explicit TPairSweep(int workers, bool plain = false) : FWorkers(workers), FPlain(plain) {}

  // Pairs of one set, A < B, judged as judge(A, B).
  template <typename Judge>
  std::vector<TPair> Within(std::span<const TCapsule> shapes, double reach, Judge&& judge) const;
  // Pairs of a shape of `first` (A) and one of `second` (B), judged as judge(A, B).
  template <typename Judge>
  std::vector<TPair> Across(std::span<const TCapsule> first, std::span<const TCapsule> second,
                            double reach, Judge&& judge) const;

private:
  static constexpr size_t Grain = 4096;

  struct TBox {
    double Left, Top, Right, Bottom;
    bool Meets(const TBox& o) const {
      return Left <= o.Right && o.Left <= Right && Top <= o.Bottom && o.Top <= Bottom;
    }
  };
  static TBox BoxOf(const TCapsule& s, double grow) {
    const double reach = s.R + grow;
    return {std::min(s.X1, s.X2) - reach, std::min(s.Y1, s.Y2) - reach,
            std::max(s.X1, s.X2) + reach, std::max(s.Y1, s.Y2) + reach};
  }
  static std::vector<TPair> Joined(std::vector<std::vector<TPair>>& parts);

  // f(i, found) for every i of [0, n) on the workers, found being the list of the range that
  // holds i; the lists are joined in the order of their ranges.
  template <typename F> std::vector<TPair> Collect(size_t n, F&& f) const {
    std::vector<std::vector<TPair>> parts((n + Grain - 1) / Grain);
    TParallel::For(n, FWorkers, Grain, [&](size_t begin, size_t end, int) {
      std::vector<TPair>& found = parts[begin / Grain];
      for (size_t i = begin; i < end; ++i)
        f(i, found);
    });
    return Joined(parts);
  }

  template <typename Judge>
  void CompareCell(std::span<const TCellGrid::TEntry> cell, std::span<const TCapsule> shapes,
                   const TCellGrid& grid, Judge& judge, std::vector<TBox>& boxes,
                   std::vector<TPair>& found) const;

  int FWorkers;
  bool FPlain;
};

template <typename Judge>
void TPairSweep::CompareCell(std::span<const TCellGrid::TEntry> cell,
                             std::span<const TCapsule> shapes, const TCellGrid& grid, Judge& judge,
                             std::vector<TBox>& boxes, std::vector<TPair>& found) const {
  boxes.clear();
  for (const TCellGrid::TEntry& e : cell)
    boxes.push_back(BoxOf(shapes[e.Shape], grid.Grow()));
  const uint32_t column = cell.front().Column, row = cell.front().Row;
  for (size_t i = 0; i < cell.size(); ++i)
    for (size_t j = i + 1; j < cell.size(); ++j) {
      if (!boxes[i].Meets(boxes[j]))
        continue;
      const std::optional<TClosest> at = judge(cell[i].Shape, cell[j].Shape);
      if (at && grid.ColumnOf(at->X) == column && grid.RowOf(at->Y) == row)
        found.push_back({cell[i].Shape, cell[j].Shape, *at});
    }
}

template <typename Judge>
std::vector<TPairSweep::TPair> TPairSweep::Within(std::span<const TCapsule> shapes, double reach,
                                                  Judge&& judge) const {
  const double grow = reach / 2;
  const auto compare = [&](uint32_t a, uint32_t b, std::vector<TPair>& found) {
    if (!BoxOf(shapes[a], grow).Meets(BoxOf(shapes[b], grow)))
      return;
    if (const std::optional<TClosest> at = a < b ? judge(a, b) : judge(b, a))
      found.push_back({std::min(a, b), std::max(a, b), *at});
  };
  if (FPlain)
    return Collect(shapes.size(), [&](size_t a, std::vector<TPair>& found) {
      for (size_t b = a + 1; b < shapes.size(); ++b)
        compare(uint32_t(a), uint32_t(b), found);
    });

  const TCellGrid grid(shapes, grow, FWorkers);
  std::vector<TPair> pairs = Collect(grid.BucketCount(), [&](size_t b, std::vector<TPair>& found) {
    thread_local std::vector<TBox> boxes;
    const std::span<const TCellGrid::TEntry> bucket = grid.Bucket(b);
    for (size_t first = 0; first < bucket.size();) {
      size_t last = first + 1;
      while (last < bucket.size() && bucket[last].Row == bucket[first].Row &&
             bucket[last].Column == bucket[first].Column)
        ++last;
      CompareCell(bucket.subspan(first, last - first), shapes, grid, judge, boxes, found);
      first = last;
    }
  });
  // The large shapes against every other; a pair of two large ones by the first of them.
  const std::vector<uint32_t>& large = grid.Large();
  std::vector<uint8_t> isLarge(large.empty() ? 0 : shapes.size(), 0);
  for (uint32_t l : large)
    isLarge[l] = 1;
  for (uint32_t l : large) {
    std::vector<TPair> more = Collect(shapes.size(), [&](size_t other, std::vector<TPair>& found) {
      if (other != l && !(isLarge[other] && other < l))
        compare(l, uint32_t(other), found);
    });
    pairs.insert(pairs.end(), more.begin(), more.end());
  }
  return pairs;
}

template <typename Judge>
std::vector<TPairSweep::TPair> TPairSweep::Across(std::span<const TCapsule> first,
                                                  std::span<const TCapsule> second, double reach,
                                                  Judge&& judge) const {
  const double grow = reach / 2;
  const auto compare = [&](uint32_t a, uint32_t b, std::vector<TPair>& found) {
    if (!BoxOf(first[a], grow).Meets(BoxOf(second[b], grow)))
      return;
    if (const std::optional<TClosest> at = judge(a, b))
      found.push_back({a, b, *at});
  };
  if (FPlain || second.empty())
    return Collect(first.size(), [&](size_t a, std::vector<TPair>& found) {
      for (size_t b = 0; b < second.size(); ++b)
        compare(uint32_t(a), uint32_t(b), found);
    });

  const TCellGrid grid(second, grow, FWorkers);
  std::vector<uint8_t> isLarge(second.size(), 0);
  for (uint32_t l : grid.Large())
    isLarge[l] = 1;
  std::vector<TPair> pairs = Collect(first.size(), [&](size_t a, std::vector<TPair>& found) {
    const TCapsule& shape = first[a];
    if (grid.ForCells(shape, TCellGrid::MaxCells, [](uint32_t, uint32_t) {}) >
        TCellGrid::MaxCells) {
      // Too large to look at cell by cell: against every shape that is in the grid.
      for (size_t b = 0; b < second.size(); ++b)
        if (!isLarge[b])
          compare(uint32_t(a), uint32_t(b), found);
      return;
    }
    const TBox box = BoxOf(shape, grow);
    grid.ForCells(shape, TCellGrid::MaxCells, [&](uint32_t column, uint32_t row) {
      for (const TCellGrid::TEntry& e : grid.Cell(column, row)) {
        if (!box.Meets(BoxOf(second[e.Shape], grow)))
          continue;
        const std::optional<TClosest> at = judge(uint32_t(a), e.Shape);
        if (at && grid.ColumnOf(at->X) == column && grid.RowOf(at->Y) == row)
          found.push_back({uint32_t(a), e.Shape, *at});
      }
    });
  });
  for (uint32_t l : grid.Large()) {
    std::vector<TPair> more = Collect(
        first.size(), [&](size_t a, std::vector<TPair>& found) { compare(uint32_t(a), l, found); });
    pairs.insert(pairs.end(), more.begin(), more.end());
  }
  return pairs;
}
