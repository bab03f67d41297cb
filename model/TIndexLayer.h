#pragma once

#include "model/TBoardBox.h"
#include "model/TSpatialGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// The spatial index of one record list (points, connections or outlines), kept exact through
// every change of the list and of the records' boxes, and built only when first searched.
//
// Records are ranked by their position in the list. The list only ever grows at its head, so
// a record added after the grid was built ranks before all others, and removals keep the order
// of the rest: the rank alone tells which of two records comes first in the list.
//
// The grid itself never moves a record. A record that is added, or whose box is about to
// change, is taken out of the grid (if it is there) into a short list of loose records whose
// boxes are looked at on every search; a removed record is only emptied out. When the loose
// records or the emptied entries grow too many, the layer forgets everything and is built
// anew at the next search, so upkeep costs no more than a constant per change on average.
template <typename T> class TIndexLayer {
public:
  bool IsBuilt() const { return FBuilt; }

  void Added(T* record) {
    if (FExtentKnown)
      FExtent.Include(BoxOf(record));
    if (FBuilt)
      Guarded([&] { AddLoose(record, --FHeadRank); });
  }

  // Before the record's box changes (a point moves, an outline gains or moves a vertex).
  void Changing(T* record) {
    FExtentKnown = false; // its new box is not known yet
    if (!FBuilt || FLooseAt.count(record))
      return;
    Guarded([&] {
      const auto rank = FGrid.Remove(record, BoxOf(record));
      if (!rank)
        return Forget(); // not where the grid filed it: its box changed unannounced
      ++FEmptied;
      AddLoose(record, *rank);
    });
  }

  // Before the record leaves its list.
  void Removing(T* record) {
    if (!FBuilt)
      return;
    if (const auto at = FLooseAt.find(record); at != FLooseAt.end()) {
      const size_t i = at->second;
      FLooseAt.erase(at);
      if (i + 1 != FLoose.size()) {
        FLoose[i] = FLoose.back();
        FLooseAt[FLoose[i].first] = i;
      }
      FLoose.pop_back();
      return;
    }
    if (!FGrid.Remove(record, BoxOf(record)))
      return Forget();
    if (++FEmptied > Slack + FGridSize / 2)
      Forget();
  }

  void Forget() {
    FExtentKnown = false;
    FBuilt = false;
    FGrid.Clear();
    FLoose = {};
    FLooseAt = {};
    FEmptied = 0;
    FGridSize = 0;
  }

  // Builds the layer from the list that starts at `head` unless it is built; false when that
  // fails for want of memory (the list is then walked instead).
  bool Ready(T* head) {
    if (!FBuilt)
      Guarded([&] { Build(head); });
    return FBuilt;
  }

  // Whether `box` covers at least half of the part of the board where the list's records lie:
  // a search that large walks the list anyway, so a layer that is not built is not built for
  // it. That part is measured by a walk of the list when it is not known, and kept while records
  // are only added or removed; after a removal it may be larger than needed, which errs towards
  // building the layer.
  bool CoversMost(T* head, const TBoardBox& box) {
    if (!FExtentKnown) {
      FExtent = {};
      for (T* r = head; r; r = r->Next)
        FExtent.Include(BoxOf(r));
      FExtentKnown = true;
    }
    return FExtent.ShareCoveredBy(box) >= 0.5;
  }

  // Calls f(record, rank) for every record whose box may meet `box`, in no particular order.
  // Only on a layer that is Ready.
  template <typename F> void Visit(const TBoardBox& box, F&& f) const {
    FGrid.Visit(box, [&](void* r, int64_t rank) { f(static_cast<T*>(r), rank); });
    for (const auto& [record, rank] : FLoose)
      if (BoxOf(record).MeetsLoosely(box))
        f(record, rank);
  }

  // About how many records a search of `box` looks at, on a layer that is built.
  size_t Estimate(const TBoardBox& box) const { return FGrid.Estimate(box) + FLoose.size(); }

  // The records whose boxes may meet `box`, in list order, from a layer that is Ready; false
  // without any when that would be most of the list anyway and a walk of it is cheaper.
  bool Collect(size_t count, const TBoardBox& box, std::vector<T*>& records) const {
    if (FGrid.Estimate(box) + FLoose.size() > count / 2)
      return false;
    std::vector<std::pair<int64_t, T*>> ranked;
    Visit(box, [&](T* r, int64_t rank) { ranked.emplace_back(rank, r); });
    SortByRank(ranked);
    records.clear();
    for (const auto& [rank, r] : ranked)
      records.push_back(r);
    return true;
  }

private:
  // Ranks are distinct but for a record handed out twice, and lie within a range about the
  // size of the list: a radix sort of a big search's records takes a fraction of a comparison
  // sort's time (the bands of a whole view of a big board each sort tens of thousands).
  static void SortByRank(std::vector<std::pair<int64_t, T*>>& ranked) {
    constexpr size_t Small = 256;
    constexpr int DigitBits = 11;
    constexpr size_t Digits = size_t(1) << DigitBits;
    if (ranked.size() < Small) {
      std::sort(ranked.begin(), ranked.end());
      return;
    }
    const auto [low, high] =
        std::minmax_element(ranked.begin(), ranked.end(),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
    const int64_t base = low->first;
    const uint64_t span = uint64_t(high->first - base);
    std::vector<std::pair<int64_t, T*>> other(ranked.size());
    std::vector<size_t> counts(Digits);
    for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += DigitBits) {
      const auto digit = [&](const std::pair<int64_t, T*>& e) {
        return size_t((uint64_t(e.first - base) >> shift) & (Digits - 1));
      };
      std::fill(counts.begin(), counts.end(), 0);
      for (const auto& e : ranked)
        ++counts[digit(e)];
      size_t at = 0;
      for (size_t& c : counts)
        at += std::exchange(c, at);
      for (const auto& e : ranked)
        other[counts[digit(e)]++] = e;
      ranked.swap(other);
    }
  }

  // Changes tolerated before a rebuild: loose records are looked at on every search, so they
  // stay few; emptied entries only cost memory and a little time.
  static constexpr size_t Slack = 256;

  template <typename F> void Guarded(F&& f) {
    try {
      f();
    } catch (...) {
      Forget(); // out of memory: a layer that missed a change must not be searched
    }
  }

  void AddLoose(T* record, int64_t rank) {
    FLooseAt.emplace(record, FLoose.size());
    FLoose.emplace_back(record, rank);
    if (FLoose.size() > Slack + FGridSize / 64)
      Forget();
  }

  void Build(T* head) {
    THugeVector<void*> records;
    for (T* r = head; r; r = r->Next)
      records.push_back(r);
    FGrid.Build(
        records, [](void* r) { return BoxOf(static_cast<T*>(r)); },
        [](void* r) { PrefetchBoxOf(static_cast<T*>(r)); });
    FGridSize = records.size();
    FHeadRank = 0;
    FBuilt = true;
  }

  bool FBuilt = false;
  bool FExtentKnown = false;
  TBoardBox FExtent; // holds the box of every record of the list while FExtentKnown
  TSpatialGrid FGrid;
  size_t FGridSize = 0;                       // records filed when the grid was built
  size_t FEmptied = 0;                        // entries emptied since
  int64_t FHeadRank = 0;                      // rank of the record at the head, or above it
  std::vector<std::pair<T*, int64_t>> FLoose; // records outside the grid, with their ranks
  std::unordered_map<T*, size_t> FLooseAt;    // where each loose record stands in FLoose
};
