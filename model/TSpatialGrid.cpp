#include "model/TSpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Far outliers (a stray point a light year away) would stretch the grid until every other
// record shares one cell. The grid spans the middle 98 % of the records' corners, widened by
// half of that on each side, and whatever lies beyond goes to the border cells.
constexpr size_t Samples = 4096;
constexpr double OutlierMargin = 0.5;

struct TRange {
  double Low, High;
};

// The range of the top left corners along one axis, outliers left out.
template <typename Corner> TRange RangeOf(const THugeVector<TBoardBox>& boxes, Corner corner) {
  std::vector<double> sample;
  const size_t step = std::max<size_t>(1, boxes.size() / Samples);
  for (size_t i = 0; i < boxes.size(); i += step)
    if (!boxes[i].IsEmpty())
      sample.push_back(corner(boxes[i]));
  if (sample.empty())
    return {0, 0};
  std::sort(sample.begin(), sample.end());
  const size_t cut = sample.size() / 100;
  const double low = sample[cut], high = sample[sample.size() - 1 - cut];
  const double margin = (high - low) * OutlierMargin;
  TRange range{sample.front(), sample.back()};
  if (cut > 0) {
    range.Low = std::max(range.Low, low - margin);
    range.High = std::min(range.High, high + margin);
  }
  for (const TBoardBox& b : boxes) // the full range, where it stays within the margins
    if (!b.IsEmpty()) {
      const double v = corner(b);
      if (v < range.Low && v >= low - margin)
        range.Low = v;
      if (v > range.High && v <= high + margin)
        range.High = v;
    }
  if (!std::isfinite(range.High - range.Low))
    return {low, high};
  return range;
}

float Below(double v) {
  float f = static_cast<float>(v);
  return f > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float Above(double v) {
  float f = static_cast<float>(v);
  return f < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

int64_t CellsAcross(double extent, double size) {
  const double n = std::floor(extent / size) + 1;
  return n < 1e15 ? static_cast<int64_t>(n) : int64_t{1} << 50;
}
} // namespace

void TSpatialGrid::Clear() {
  FLevels.clear();
  FLevels.shrink_to_fit();
  FCellStart.clear();
  FCellStart.shrink_to_fit();
  FEntries.clear();
  FEntries.shrink_to_fit();
}

// The smallest cells are a power of two large, as small as keeps the number of cells of the
// lowest level at most the number of records; each level above halves the cells across.
void TSpatialGrid::Layout(const THugeVector<TBoardBox>& boxes) {
  Clear();
  const TRange x = RangeOf(boxes, [](const TBoardBox& b) { return b.Left; });
  const TRange y = RangeOf(boxes, [](const TBoardBox& b) { return b.Top; });
  FOriginX = x.Low;
  FOriginY = y.Low;
  const double width = x.High - x.Low, height = y.High - y.Low;
  const double extent = std::max(width, height);
  const double records = double(std::max<size_t>(boxes.size(), 1));
  double size = extent > 0 ? std::exp2(std::ceil(std::log2(extent))) : 1.0;
  if (!(size > extent))
    size *= 2;
  while (extent > 0 &&
         double(CellsAcross(width, size / 2)) * double(CellsAcross(height, size / 2)) <= records)
    size /= 2;
  size_t cells = 0;
  for (;;) {
    const int64_t columns = CellsAcross(width, size), rows = CellsAcross(height, size);
    FLevels.push_back({size, columns, rows, cells});
    cells += size_t(columns * rows);
    if (columns == 1 && rows == 1)
      break;
    size *= 2;
  }
  FCellStart.assign(cells + 1, 0);
}

void TSpatialGrid::Place(const THugeVector<void*>& records, const THugeVector<TBoardBox>& boxes) {
  THugeVector<uint32_t> cellOf(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    cellOf[i] = static_cast<uint32_t>(CellOf(boxes[i]));
    ++FCellStart[cellOf[i] + 1];
  }
  for (size_t c = 1; c < FCellStart.size(); ++c)
    FCellStart[c] += FCellStart[c - 1];
  FEntries.resize(records.size());
  THugeVector<uint32_t> next(FCellStart.begin(), FCellStart.end() - 1);
  for (size_t i = 0; i < records.size(); ++i) {
    const TBoardBox& b = boxes[i];
    TEntry& e = FEntries[next[cellOf[i]]++];
    e.Record = records[i];
    e.Rank = static_cast<int32_t>(i);
    if (b.IsEmpty()) {
      e.Left = e.Top = e.Right = e.Bottom =
          std::numeric_limits<float>::quiet_NaN(); // meets nothing
      continue;
    }
    const double hair = b.Extent() * 0x1p-30;
    e.Left = Below(b.Left - hair);
    e.Top = Below(b.Top - hair);
    e.Right = Above(b.Right + hair);
    e.Bottom = Above(b.Bottom + hair);
  }
}

// An empty box (an outline without vertices) and a box larger than every level's cells go
// to the top level, which every search looks at.
size_t TSpatialGrid::LevelOf(const TBoardBox& box) const {
  const size_t top = FLevels.size() - 1;
  if (box.IsEmpty())
    return top;
  const double extent = box.Extent();
  for (size_t k = 0; k < top; ++k)
    if (extent <= FLevels[k].Size)
      return k;
  return top;
}

size_t TSpatialGrid::CellOf(const TBoardBox& box) const {
  const TLevel& level = FLevels[LevelOf(box)];
  if (box.IsEmpty())
    return level.FirstCell;
  return level.FirstCell + size_t(Row(level, box.Top) * level.Columns + Column(level, box.Left));
}

int64_t TSpatialGrid::Column(const TLevel& level, double x) const {
  const double c = std::floor((x - FOriginX) / level.Size);
  if (!(c > 0))
    return 0; // NaN too
  return c < double(level.Columns - 1) ? static_cast<int64_t>(c) : level.Columns - 1;
}

int64_t TSpatialGrid::Row(const TLevel& level, double y) const {
  const double r = std::floor((y - FOriginY) / level.Size);
  if (!(r > 0))
    return 0;
  return r < double(level.Rows - 1) ? static_cast<int64_t>(r) : level.Rows - 1;
}

// A record filed in column c reaches at most into column c + 1. One more column on either
// side covers rounding in the cell arithmetic and records that meet the box only loosely.
TSpatialGrid::TSpan TSpatialGrid::SpanOf(const TLevel& level, const TBoardBox& box) const {
  return {std::max<int64_t>(Column(level, box.Left) - 2, 0),
          std::min<int64_t>(Column(level, box.Right) + 1, level.Columns - 1),
          std::max<int64_t>(Row(level, box.Top) - 2, 0),
          std::min<int64_t>(Row(level, box.Bottom) + 1, level.Rows - 1)};
}

std::optional<int64_t> TSpatialGrid::Remove(const void* record, const TBoardBox& box) {
  if (FLevels.empty())
    return std::nullopt;
  const size_t cell = CellOf(box);
  for (uint32_t i = FCellStart[cell]; i < FCellStart[cell + 1]; ++i)
    if (FEntries[i].Record == record) {
      FEntries[i].Record = nullptr;
      return FEntries[i].Rank;
    }
  return std::nullopt;
}

size_t TSpatialGrid::Estimate(const TBoardBox& box) const {
  size_t count = 0;
  for (const TLevel& level : FLevels) {
    const TSpan span = SpanOf(level, box);
    for (int64_t row = span.FirstRow; row <= span.LastRow; ++row) {
      const size_t first = level.FirstCell + size_t(row * level.Columns + span.FirstColumn);
      const size_t last = level.FirstCell + size_t(row * level.Columns + span.LastColumn);
      count += FCellStart[last + 1] - FCellStart[first];
    }
  }
  return count;
}
