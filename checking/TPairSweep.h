#pragma once

#include "checking/TCellGrid.h"
#include "checking/TDrcGeometry.h"
#include "checking/TParallel.h"

#include <cstdint>
#include <span>
#include <vector>

// Finds the pairs of shapes whose reaches meet, each pair once, in time that grows with the
// shapes and the pairs near each other rather than with all pairs.
//
// Every shape is grown by half the reach and filed in a grid (TCellGrid); two shapes closer
// than the reach then share a cell. Each cell compares the shapes it holds, and a pair is
// judged only in the first cell the two share, so no pair is judged twice. Cells are shared out
// among the workers.
//
// judge(a, b, found) decides about one pair whose grown boxes meet, adding what it finds to
// `found`, a list of its own worker. What the judges found comes back as lists in a fixed order
// (the same for any number of workers); the caller joins them.
class TPairSweep {
public:
  template <typename T> using TFound = std::vector<std::vector<T>>;

  // plain: compare every pair with every other instead, for comparisons.
  explicit TPairSweep(int workers, bool plain = false) : FWorkers(workers), FPlain(plain) {}

  // Pairs of one set, judged as judge(A, B, found) with A < B, except pairs of the same group
  // (groups, when given, has one for each shape).
  template <typename T, typename Judge>
  TFound<T> Within(std::span<const TCapsule> shapes, double reach, std::span<const uint32_t> groups,
                   Judge&& judge) const;
  // Pairs of a shape of `first` (A) and one of `second` (B), judged as judge(A, B, found).
  template <typename T, typename Judge>
  TFound<T> Across(std::span<const TCapsule> first, std::span<const TCapsule> second, double reach,
                   Judge&& judge) const;

private:
  static constexpr size_t Grain = 1024;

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

  // f(i, found) for every i of [0, n) on the workers, `found` being the list of the range that
  // holds i.
  template <typename T, typename F> void Collect(size_t n, TFound<T>& found, F&& f) const {
    const size_t first = found.size();
    found.resize(first + (n + Grain - 1) / Grain);
    TParallel::For(n, FWorkers, Grain, [&](size_t begin, size_t end, int) {
      std::vector<T>& list = found[first + begin / Grain];
      for (size_t i = begin; i < end; ++i)
        f(i, list);
    });
  }

  int FWorkers;
  bool FPlain;
};

template <typename T, typename Judge>
TPairSweep::TFound<T> TPairSweep::Within(std::span<const TCapsule> shapes, double reach,
                                         std::span<const uint32_t> groups, Judge&& judge) const {
  const double grow = reach / 2;
  const auto apart = [&](uint32_t a, uint32_t b) {
    return groups.empty() || groups[a] != groups[b];
  };
  const auto compare = [&](uint32_t a, uint32_t b, std::vector<T>& found) {
    if (apart(a, b) && BoxOf(shapes[a], grow).Meets(BoxOf(shapes[b], grow)))
      judge(std::min(a, b), std::max(a, b), found);
  };
  TFound<T> found;
  if (FPlain) {
    Collect<T>(shapes.size(), found, [&](size_t a, std::vector<T>& list) {
      for (size_t b = a + 1; b < shapes.size(); ++b)
        compare(uint32_t(a), uint32_t(b), list);
    });
    return found;
  }

  const TCellGrid grid(shapes, grow, FWorkers);
  struct TLocal {
    TBox Box;
    uint32_t Group;
    const TCellGrid::TEntry* Entry;
  };
  Collect<T>(grid.BucketCount(), found, [&](size_t b, std::vector<T>& list) {
    thread_local std::vector<TLocal> cell;
    const std::span<const TCellGrid::TEntry> bucket = grid.Bucket(b);
    for (size_t first = 0; first < bucket.size();) {
      const TCellGrid::TCell at{bucket[first].Column, bucket[first].Row};
      cell.clear();
      size_t last = first;
      for (; last < bucket.size() && bucket[last].Row == at.Row && bucket[last].Column == at.Column;
           ++last) {
        const uint32_t s = bucket[last].Shape;
        cell.push_back({BoxOf(shapes[s], grow), groups.empty() ? s : groups[s], &bucket[last]});
      }
      first = last;
      for (size_t i = 0; i < cell.size(); ++i)
        for (size_t j = i + 1; j < cell.size(); ++j) {
          if (cell[i].Group == cell[j].Group || !cell[i].Box.Meets(cell[j].Box))
            continue;
          if (grid.IsFirstShared(shapes, *cell[i].Entry, *cell[j].Entry))
            judge(cell[i].Entry->Shape, cell[j].Entry->Shape, list);
        }
    }
  });
  // The large shapes against every other; a pair of two large ones by the first of them.
  const std::vector<uint32_t>& large = grid.Large();
  std::vector<uint8_t> isLarge(large.empty() ? 0 : shapes.size(), 0);
  for (uint32_t l : large)
    isLarge[l] = 1;
  for (uint32_t l : large)
    Collect<T>(shapes.size(), found, [&](size_t other, std::vector<T>& list) {
      if (other != l && !(isLarge[other] && other < l))
        compare(l, uint32_t(other), list);
    });
  return found;
}

template <typename T, typename Judge>
TPairSweep::TFound<T> TPairSweep::Across(std::span<const TCapsule> first,
                                         std::span<const TCapsule> second, double reach,
                                         Judge&& judge) const {
  const double grow = reach / 2;
  const auto compare = [&](uint32_t a, uint32_t b, std::vector<T>& found) {
    if (BoxOf(first[a], grow).Meets(BoxOf(second[b], grow)))
      judge(a, b, found);
  };
  TFound<T> found;
  if (FPlain || second.empty()) {
    Collect<T>(first.size(), found, [&](size_t a, std::vector<T>& list) {
      for (size_t b = 0; b < second.size(); ++b)
        compare(uint32_t(a), uint32_t(b), list);
    });
    return found;
  }

  const TCellGrid grid(second, grow, FWorkers);
  std::vector<uint8_t> isLarge(second.size(), 0);
  for (uint32_t l : grid.Large())
    isLarge[l] = 1;
  Collect<T>(first.size(), found, [&](size_t a, std::vector<T>& list) {
    const TCapsule& shape = first[a];
    if (grid.ForCells(shape, TCellGrid::MaxCells, [](TCellGrid::TCell, uint32_t) {}) >
        TCellGrid::MaxCells) {
      // Too large to look at cell by cell: against every shape that is in the grid.
      for (size_t b = 0; b < second.size(); ++b)
        if (!isLarge[b])
          compare(uint32_t(a), uint32_t(b), list);
      return;
    }
    const TBox box = BoxOf(shape, grow);
    grid.ForCells(shape, TCellGrid::MaxCells, [&](TCellGrid::TCell at, uint32_t) {
      for (const TCellGrid::TEntry& e : grid.Cell(at)) {
        TCellGrid::TCell shared;
        if (box.Meets(BoxOf(second[e.Shape], grow)) &&
            grid.FirstShared(shape, second[e.Shape], shared) && shared.Column == at.Column &&
            shared.Row == at.Row)
          judge(uint32_t(a), e.Shape, list);
      }
    });
  });
  for (uint32_t l : grid.Large())
    Collect<T>(first.size(), found,
               [&](size_t a, std::vector<T>& list) { compare(uint32_t(a), l, list); });
  return found;
}
