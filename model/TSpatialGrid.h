#pragma once

#include "model/TBoardBox.h"
#include "model/THugePageAllocator.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Records filed by their boxes in a hierarchy of uniform grids, packed into one array.
//
// Level k cuts the board into square cells of Size0 * 2^k; a record goes to the lowest level
// whose cells are at least as large as its box, into the cell that holds the box's top left
// corner, so its box never reaches further than the next cell to the right and below. The
// top level is a single cell, and the cell counts are fitted to the number of records when
// the grid is built; far outliers are filed in the border cells. A search for a box looks at
// the cells of each level that can hold a record meeting it, so it finds every such record
// (and some near it). Records are not moved afterwards: one can only be taken out (its entry
// is emptied), and the grid is built anew when too much has changed.
class TSpatialGrid {
public:
  struct TEntry {
    void* Record; // nil once taken out
    int32_t Rank; // the record's position in its list when the grid was built
    // The record's box, widened as TBoardBox::MeetsLoosely widens it and rounded outward to
    // floats: a search skips records that cannot meet it without touching them.
    float Left, Top, Right, Bottom;
    bool Meets(const TBoardBox& box) const {
      return Left <= box.Right && box.Left <= Right && Top <= box.Bottom && box.Top <= Bottom;
    }
  };

  // Files the records, given in list order (the rank is the position), under their boxes.
  // fetch(record) is called some records before boxOf(record), to ask for its memory.
  template <typename BoxOf, typename Fetch>
  void Build(const THugeVector<void*>& records, BoxOf boxOf, Fetch fetch);
  template <typename BoxOf> void Build(const THugeVector<void*>& records, BoxOf boxOf) {
    Build(records, boxOf, [](void*) {});
  }
  void Clear();

  // Empties the entry of a record filed under `box` (which must be the box it was filed
  // under) and gives its rank; nothing when the record is not there.
  std::optional<int64_t> Remove(const void* record, const TBoardBox& box);

  // Calls f(record, rank) for every record still filed whose box meets `box` loosely (and
  // perhaps for a few more).
  template <typename F> void Visit(const TBoardBox& box, F&& f) const;
  // How many entries such a visit walks.
  size_t Estimate(const TBoardBox& box) const;

private:
  struct TLevel {
    double Size;
    int64_t Columns, Rows;
    size_t FirstCell;
  };
  struct TSpan {
    int64_t FirstColumn, LastColumn, FirstRow, LastRow;
  };

  void Layout(const THugeVector<TBoardBox>& boxes);
  void Place(const THugeVector<void*>& records, const THugeVector<TBoardBox>& boxes);
  size_t LevelOf(const TBoardBox& box) const;
  size_t CellOf(const TBoardBox& box) const;
  int64_t Column(const TLevel& level, double x) const;
  int64_t Row(const TLevel& level, double y) const;
  TSpan SpanOf(const TLevel& level, const TBoardBox& box) const;

  double FOriginX = 0, FOriginY = 0;
  std::vector<TLevel> FLevels;
  THugeVector<uint32_t> FCellStart; // entries of cell c: [FCellStart[c], FCellStart[c + 1])
  THugeVector<TEntry> FEntries;
};

template <typename BoxOf, typename Fetch>
void TSpatialGrid::Build(const THugeVector<void*>& records, BoxOf boxOf, Fetch fetch) {
  constexpr size_t FetchDistance = 16;
  THugeVector<TBoardBox> boxes;
  boxes.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (i + FetchDistance < records.size())
      fetch(records[i + FetchDistance]);
    boxes.push_back(boxOf(records[i]));
  }
  Layout(boxes);
  Place(records, boxes);
}

template <typename F> void TSpatialGrid::Visit(const TBoardBox& box, F&& f) const {
  for (const TLevel& level : FLevels) {
    const TSpan span = SpanOf(level, box);
    for (int64_t row = span.FirstRow; row <= span.LastRow; ++row) {
      const size_t first = level.FirstCell + size_t(row * level.Columns + span.FirstColumn);
      const size_t last = level.FirstCell + size_t(row * level.Columns + span.LastColumn);
      for (uint32_t i = FCellStart[first]; i < FCellStart[last + 1]; ++i)
        if (const TEntry& e = FEntries[i]; e.Record && e.Meets(box))
          f(e.Record, e.Rank);
    }
  }
}
