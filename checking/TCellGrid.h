#pragma once

#include "checking/TDrcGeometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Shapes filed in the square cells of a uniform grid by the cells their reach meets: a shape
// grown by Grow (beyond its own R) is filed in every cell that the grown capsule may touch, row
// by row along its axis, so a long track takes cells along its length, not those of its whole
// box. Two shapes whose grown capsules meet share a cell, and FirstShared names the first such
// cell of a pair, so that each pair is looked at in one cell only.
//
// The cell size follows the shapes (about twice the size of a typical one). Cells are kept in
// buckets: one per cell where the cells are about as many as the entries (the grid is dense),
// else the cells that hold something are hashed into buckets. A bucket's entries are sorted by
// cell and then by shape. A shape that would take more than MaxCells cells is not filed; it is
// one of the Large() shapes, which the caller compares with the others itself.
class TCellGrid {
public:
  static constexpr size_t MaxCells = 4096;

  struct TEntry {
    uint32_t Column, Row, Shape;
    uint32_t RowStart; // the shape's first column in this row
  };
  struct TCell {
    uint32_t Column, Row;
  };

  TCellGrid(std::span<const TCapsule> shapes, double grow, int workers);

  double Grow() const { return FGrow; }
  size_t BucketCount() const { return FBucketStart.size() - 1; }
  // The entries of a bucket, sorted by row, column and shape.
  std::span<const TEntry> Bucket(size_t bucket) const {
    return {FEntries.data() + FBucketStart[bucket], FEntries.data() + FBucketStart[bucket + 1]};
  }
  // The entries of one cell (sorted by shape); empty when it holds nothing.
  std::span<const TEntry> Cell(TCell cell) const;
  const std::vector<uint32_t>& Large() const { return FLarge; }

  // Calls f(cell, rowStart) once for every cell the shape grown by Grow() may touch, within the
  // grid, with the first column it takes in that cell's row, and returns how many there were;
  // stops early once there are more than `limit`.
  template <typename F> size_t ForCells(const TCapsule& shape, size_t limit, F&& f) const;
  // The first cell, by row and then column, that both shapes are filed in, or false when there
  // is none.
  bool FirstShared(const TCapsule& a, const TCapsule& b, TCell& cell) const;
  // Whether the cell of the entries p and q (of filed shapes) is the first cell they share.
  bool IsFirstShared(std::span<const TCapsule> shapes, const TEntry& p, const TEntry& q) const {
    const TCell at{p.Column, p.Row};
    // Where neither starts above this row, the first cell shared is in it.
    if (std::max(FFirstRow[p.Shape], FFirstRow[q.Shape]) == at.Row)
      return std::max(p.RowStart, q.RowStart) == at.Column;
    TCell first;
    return FirstShared(shapes[p.Shape], shapes[q.Shape], first) && first.Column == at.Column &&
           first.Row == at.Row;
  }

private:
  // The rows a shape takes, and the columns it takes in one of them (empty when first > last).
  std::pair<int64_t, int64_t> Rows(const TCapsule& shape) const;
  std::pair<int64_t, int64_t> Columns(const TCapsule& shape, int64_t row) const;
  void Layout(std::span<const TCapsule> shapes);
  void File(std::span<const TCapsule> shapes, int workers);
  size_t BucketOf(uint32_t column, uint32_t row) const {
    if (FDense)
      return size_t(row) * size_t(FColumns) + column;
    const uint64_t key = (uint64_t{column} << 32 | row) * 0x9E3779B97F4A7C15ull;
    return size_t(key >> FBucketShift);
  }
  int64_t Index(double v, double origin, int64_t count) const;

  double FGrow;
  double FMargin = 0; // a hair more reach, so that rounding never drops a cell
  double FOriginX = 0, FOriginY = 0, FSize = 1, FPerSize = 1;
  int64_t FColumns = 1, FRows = 1;
  bool FDense = false;
  int FBucketShift = 63;
  std::vector<uint32_t> FBucketStart;
  std::vector<TEntry> FEntries;
  std::vector<uint32_t> FLarge;
  std::vector<uint32_t> FFirstRow; // of every shape
};

template <typename F> size_t TCellGrid::ForCells(const TCapsule& shape, size_t limit, F&& f) const {
  size_t cells = 0;
  const auto [firstRow, lastRow] = Rows(shape);
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const auto [first, last] = Columns(shape, row);
    for (int64_t column = first; column <= last; ++column) {
      if (++cells > limit)
        return cells;
      f(TCell{uint32_t(column), uint32_t(row)}, uint32_t(first));
    }
  }
  return cells;
}
