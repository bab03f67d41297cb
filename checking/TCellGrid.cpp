#include "checking/TCellGrid.h"

#include "checking/TParallel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <tuple>

namespace {

constexpr size_t Grain = 16384;

// The box of a shape grown by `reach`.
struct TBox {
  double Left, Top, Right, Bottom;
};
TBox BoxOf(const TCapsule& s, double reach) {
  return {std::min(s.X1, s.X2) - reach, std::min(s.Y1, s.Y2) - reach, std::max(s.X1, s.X2) + reach,
          std::max(s.Y1, s.Y2) + reach};
}

} // namespace

TCellGrid::TCellGrid(std::span<const TCapsule> shapes, double grow, int workers) : FGrow(grow) {
  Layout(shapes);
  File(shapes, workers);
}

int64_t TCellGrid::Index(double v, double origin, int64_t count) const {
  const double i = std::floor((v - origin) * FPerSize);
  if (!(i >= 0))
    return -1;
  if (i >= double(count))
    return count;
  return int64_t(i);
}

std::pair<int64_t, int64_t> TCellGrid::Rows(const TCapsule& shape) const {
  const double reach = shape.R + FGrow + FMargin;
  const int64_t first = Index(std::min(shape.Y1, shape.Y2) - reach, FOriginY, FRows);
  const int64_t last = Index(std::max(shape.Y1, shape.Y2) + reach, FOriginY, FRows);
  return {std::max<int64_t>(first, 0), std::min(last, FRows - 1)};
}

// The part of the axis within reach of the row's band, and so its columns.
std::pair<int64_t, int64_t> TCellGrid::Columns(const TCapsule& shape, int64_t row) const {
  const double reach = shape.R + FGrow + FMargin;
  double left = std::min(shape.X1, shape.X2), right = std::max(shape.X1, shape.X2);
  if (const double dy = shape.Y2 - shape.Y1; dy != 0) {
    const double bandTop = FOriginY + double(row) * FSize - reach;
    const double bandBottom = FOriginY + double(row + 1) * FSize + reach;
    const double perDy = 1 / dy;
    double t0 = (bandTop - shape.Y1) * perDy, t1 = (bandBottom - shape.Y1) * perDy;
    if (t0 > t1)
      std::swap(t0, t1);
    t0 = std::clamp(t0, 0.0, 1.0);
    t1 = std::clamp(t1, 0.0, 1.0);
    const double xa = shape.X1 + t0 * (shape.X2 - shape.X1);
    const double xb = shape.X1 + t1 * (shape.X2 - shape.X1);
    left = std::max(left, std::min(xa, xb) - FMargin);
    right = std::min(right, std::max(xa, xb) + FMargin);
  }
  return {std::max<int64_t>(Index(left - reach, FOriginX, FColumns), 0),
          std::min(Index(right + reach, FOriginX, FColumns), FColumns - 1)};
}

bool TCellGrid::FirstShared(const TCapsule& a, const TCapsule& b, TCell& cell) const {
  const auto [firstA, lastA] = Rows(a);
  const auto [firstB, lastB] = Rows(b);
  for (int64_t row = std::max(firstA, firstB); row <= std::min(lastA, lastB); ++row) {
    const auto [leftA, rightA] = Columns(a, row);
    const auto [leftB, rightB] = Columns(b, row);
    if (std::max(leftA, leftB) <= std::min(rightA, rightB)) {
      cell = {uint32_t(std::max(leftA, leftB)), uint32_t(row)};
      return true;
    }
  }
  return false;
}

// The extent of everything and a cell size of about twice the median grown shape: typical
// shapes then take one to four cells, and a cell holds a handful of them.
void TCellGrid::Layout(std::span<const TCapsule> shapes) {
  if (shapes.empty())
    return;
  TBox extent = BoxOf(shapes[0], 0);
  double largestR = 0;
  for (const TCapsule& s : shapes) {
    const TBox b = BoxOf(s, s.R);
    extent = {std::min(extent.Left, b.Left), std::min(extent.Top, b.Top),
              std::max(extent.Right, b.Right), std::max(extent.Bottom, b.Bottom)};
    largestR = std::max(largestR, s.R);
  }
  // Rounding of coordinates of this size, and of the arithmetic that places shapes in cells.
  const double magnitude = std::max({std::abs(extent.Left), std::abs(extent.Right),
                                     std::abs(extent.Top), std::abs(extent.Bottom)});
  FMargin = (magnitude + largestR + FGrow) * 0x1p-36;
  const double grown = FGrow + FMargin;
  extent = {extent.Left - grown, extent.Top - grown, extent.Right + grown, extent.Bottom + grown};

  // The median size of a sample of the shapes.
  std::vector<double> sizes;
  const size_t step = std::max<size_t>(1, shapes.size() / 65536);
  for (size_t i = 0; i < shapes.size(); i += step) {
    const TBox b = BoxOf(shapes[i], shapes[i].R + grown);
    sizes.push_back(std::max(b.Right - b.Left, b.Bottom - b.Top));
  }
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  const double span = std::max(extent.Right - extent.Left, extent.Bottom - extent.Top);
  double size = 2 * sizes[sizes.size() / 2];
  // Points of no size at all: cells a little larger than the share of each.
  if (!(size > 0))
    size = span / std::sqrt(double(shapes.size()));
  // Cells must be countable in 32 bits each way, and larger than the coordinates' rounding.
  size = std::max({size, span * 0x1p-30, FMargin * 1024, std::numeric_limits<double>::min()});
  FSize = size;
  FPerSize = 1 / size;
  FOriginX = extent.Left;
  FOriginY = extent.Top;
  FColumns = std::max<int64_t>(1, int64_t((extent.Right - extent.Left) / size) + 1);
  FRows = std::max<int64_t>(1, int64_t((extent.Bottom - extent.Top) / size) + 1);
}

// Two walks over the shapes' cells: the first counts the entries of each bucket, the second
// puts every entry into its bucket's place; then each bucket is sorted.
void TCellGrid::File(std::span<const TCapsule> shapes, int workers) {
  // Which shapes are too large to file: their box takes more than MaxCells cells, and then
  // also their capsule, counted cell by cell.
  std::vector<uint8_t> large(shapes.size(), 0);
  FFirstRow.resize(shapes.size());
  TParallel::For(shapes.size(), workers, Grain, [&](size_t begin, size_t end, int) {
    for (size_t i = begin; i < end; ++i) {
      const TCapsule& s = shapes[i];
      const auto [firstRow, lastRow] = Rows(s);
      const double reach = s.R + FGrow + FMargin;
      const int64_t left = Index(std::min(s.X1, s.X2) - reach, FOriginX, FColumns);
      const int64_t right = Index(std::max(s.X1, s.X2) + reach, FOriginX, FColumns);
      if (double(lastRow - firstRow + 1) * double(right - left + 1) > double(MaxCells))
        large[i] = ForCells(s, MaxCells, [](TCell, uint32_t) {}) > MaxCells;
      FFirstRow[i] = uint32_t(firstRow);
    }
  });
  for (size_t i = 0; i < shapes.size(); ++i)
    if (large[i])
      FLarge.push_back(uint32_t(i));

  // A bucket for each cell when there are not many more cells than shapes, else hashed cells.
  size_t buckets;
  if (double(FColumns) * double(FRows) <= 4 * double(shapes.size()) + 1024) {
    FDense = true;
    buckets = size_t(FColumns * FRows);
  } else {
    const int bits = std::max(1, int(std::bit_width(shapes.size())));
    FBucketShift = 64 - bits;
    buckets = size_t(1) << bits;
  }
  std::vector<std::atomic<uint32_t>> cursor(buckets + 1);
  const auto eachEntry = [&](auto&& f) {
    TParallel::For(shapes.size(), workers, Grain, [&](size_t begin, size_t end, int) {
      for (size_t i = begin; i < end; ++i)
        if (!large[i])
          ForCells(shapes[i], MaxCells,
                   [&](TCell c, uint32_t rowStart) { f(c, rowStart, uint32_t(i)); });
    });
  };
  eachEntry([&](TCell c, uint32_t, uint32_t) {
    cursor[BucketOf(c.Column, c.Row) + 1].fetch_add(1, std::memory_order_relaxed);
  });
  FBucketStart.resize(buckets + 1);
  uint64_t total = 0;
  for (size_t b = 0; b <= buckets; ++b) {
    total += cursor[b].load(std::memory_order_relaxed);
    if (total >= std::numeric_limits<uint32_t>::max())
      throw std::bad_alloc(); // more than the entries' offsets can count
    FBucketStart[b] = uint32_t(total);
    cursor[b].store(uint32_t(total), std::memory_order_relaxed);
  }
  FEntries.resize(total);
  eachEntry([&](TCell c, uint32_t rowStart, uint32_t shape) {
    const uint32_t at = cursor[BucketOf(c.Column, c.Row)].fetch_add(1, std::memory_order_relaxed);
    FEntries[at] = {c.Column, c.Row, shape, rowStart};
  });
  // Entries arrive in any order from the workers; sorted, the grid is the same every time.
  TParallel::For(buckets, workers, Grain, [&](size_t begin, size_t end, int) {
    for (size_t b = begin; b < end; ++b)
      std::sort(FEntries.begin() + FBucketStart[b], FEntries.begin() + FBucketStart[b + 1],
                [](const TEntry& p, const TEntry& q) {
                  return std::tie(p.Row, p.Column, p.Shape) < std::tie(q.Row, q.Column, q.Shape);
                });
  });
}

std::span<const TCellGrid::TEntry> TCellGrid::Cell(TCell cell) const {
  if (FEntries.empty())
    return {};
  const std::span<const TEntry> bucket = Bucket(BucketOf(cell.Column, cell.Row));
  if (FDense)
    return bucket;
  const auto first =
      std::lower_bound(bucket.begin(), bucket.end(), std::pair(cell.Row, cell.Column),
                       [](const TEntry& e, std::pair<uint32_t, uint32_t> at) {
                         return std::pair(e.Row, e.Column) < at;
                       });
  auto last = first;
  while (last != bucket.end() && last->Row == cell.Row && last->Column == cell.Column)
    ++last;
  return {first, last};
}
