#pragma once

#include "checking/TDrcGeometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Shapes filed in the square cells of a uniform grid by the cells their reach meets: a shape
// grown by Grow (beyond its own R) is filed in every cell that the grown capsule may touch, row
// by row along its axis, so a long track takes cells along its length, not those of its whole
// box. Two shapes whose grown capsules meet share the cell of every point they have in common.
//
// The cell size follows the shapes (a few times the size of a typical one), and only cells
// that hold something take memory: they are kept in hash buckets, each bucket's entries
// sorted by cell and then by shape. A shape that would take more than MaxCells cells is not
// filed; it is one of the Large() shapes, which the caller compares with the others itself.
class TCellGrid {
public:
  static constexpr size_t MaxCells = 4096;

  struct TEntry {
    uint32_t Column, Row, Shape;
  };

  TCellGrid(std::span<const TCapsule> shapes, double grow, int workers);

  double Grow() const { return FGrow; }
  size_t BucketCount() const { return FBucketStart.size() - 1; }
  // The entries of a bucket, sorted by row, column and shape.
  std::span<const TEntry> Bucket(size_t bucket) const {
    return {FEntries.data() + FBucketStart[bucket], FEntries.data() + FBucketStart[bucket + 1]};
  }
  // The entries of one cell (sorted by shape); empty when it holds nothing.
  std::span<const TEntry> Cell(uint32_t column, uint32_t row) const;
  const std::vector<uint32_t>& Large() const { return FLarge; }

  // The cell that holds a point (points beyond the grid: the nearest border cell).
  uint32_t ColumnOf(double x) const;
  uint32_t RowOf(double y) const;

  // Calls f(column, row) once for every cell the shape grown by Grow() may touch, within the
  // grid, and returns how many there were; stops early once there are more than `limit`.
  template <typename F> size_t ForCells(const TCapsule& shape, size_t limit, F&& f) const;

private:
  void Layout(std::span<const TCapsule> shapes);
  void File(std::span<const TCapsule> shapes, int workers);
  size_t BucketOf(uint32_t column, uint32_t row) const {
    const uint64_t key = (uint64_t{column} << 32 | row) * 0x9E3779B97F4A7C15ull;
    return size_t(key >> FBucketShift);
  }
  int64_t Index(double v, double origin, int64_t count) const;

  double FGrow;
  double FMargin = 0; // a hair more reach, so that rounding never drops a cell
  double FOriginX = 0, FOriginY = 0, FSize = 1;
  int64_t FColumns = 1, FRows = 1;
  int FBucketShift = 63;
  std::vector<uint32_t> FBucketStart;
  std::vector<TEntry> FEntries;
  std::vector<uint32_t> FLarge;
};

template <typename F> size_t TCellGrid::ForCells(const TCapsule& shape, size_t limit, F&& f) const {
  const double reach = shape.R + FGrow + FMargin;
  const double top = std::min(shape.Y1, shape.Y2) - reach;
  const double bottom = std::max(shape.Y1, shape.Y2) + reach;
  const int64_t firstRow = Index(top, FOriginY, FRows), lastRow = Index(bottom, FOriginY, FRows);
  const double dy = shape.Y2 - shape.Y1;
  size_t cells = 0;
  for (int64_t row = std::max<int64_t>(firstRow, 0); row <= std::min(lastRow, FRows - 1); ++row) {
    // The part of the axis within reach of this row's band, and so its x range.
    double left = std::min(shape.X1, shape.X2), right = std::max(shape.X1, shape.X2);
    if (dy != 0) {
      const double bandTop = FOriginY + double(row) * FSize - reach;
      const double bandBottom = FOriginY + double(row + 1) * FSize + reach;
      double t0 = (bandTop - shape.Y1) / dy, t1 = (bandBottom - shape.Y1) / dy;
      if (t0 > t1)
        std::swap(t0, t1);
      t0 = std::clamp(t0, 0.0, 1.0);
      t1 = std::clamp(t1, 0.0, 1.0);
      const double xa = shape.X1 + t0 * (shape.X2 - shape.X1);
      const double xb = shape.X1 + t1 * (shape.X2 - shape.X1);
      left = std::max(left, std::min(xa, xb) - FMargin);
      right = std::min(right, std::max(xa, xb) + FMargin);
    }
    const int64_t first = std::max<int64_t>(Index(left - reach, FOriginX, FColumns), 0);
    const int64_t last = std::min(Index(right + reach, FOriginX, FColumns), FColumns - 1);
    for (int64_t column = first; column <= last; ++column) {
      if (++cells > limit)
        return cells;
      f(uint32_t(column), uint32_t(row));
    }
  }
  return cells;
}
