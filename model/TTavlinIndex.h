#pragma once

#include "model/TBoardBox.h"
#include "model/TIndexLayer.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Where the records of a document lie: a spatial index of its points, connections and
// outlines, kept beside the lists so that the hit test and the painting of a view look only at
// what lies near the mouse or inside the view. The document owns it and tells it of every
// record it adds or removes and of every point or vertex it moves; the index never changes
// the document.
//
// The searches hand out records in ways that give exactly what a walk of the whole list
// gives: either every record that may meet the box with its rank (lower ranks come first in
// the list), or every such record in list order. Lists whose walk measures fewer than
// MinimumRecords records (outlines count with their vertices) are simply walked, and so is a
// list that the box would cover mostly anyway.
class TTavlinIndex {
public:
  static constexpr int32_t MinimumRecords = 1024;

  explicit TTavlinIndex(const TTavlin& tavlin) : FTavlin(tavlin) {}
  TTavlinIndex(const TTavlinIndex&) = delete;
  TTavlinIndex& operator=(const TTavlinIndex&) = delete;

  // Told by the document: after a record is added, before one goes, before a point or an
  // outline vertex moves (and before an outline gains a vertex).
  void BodAdded(TBod* bod) { FBody.Added(bod); }
  void BodMoving(TBod* bod);
  void BodRemoving(TBod* bod) { FBody.Removing(bod); }
  void SpojAdded(TSpoj* spoj) { FSpoje.Added(spoj); }
  void SpojRemoving(TSpoj* spoj) { FSpoje.Removing(spoj); }
  void ObrysAdded(TObrys* obrys) { FObrysy.Added(obrys); }
  void ObrysChanging(TObrys* obrys) { FObrysy.Changing(obrys); }
  void ObrysRemoving(TObrys* obrys) { FObrysy.Removing(obrys); }
  // A record put back into its list where it was before (an undo). At the head it ranks first,
  // as an added record does; anywhere else no rank would tell its place, and the layer starts
  // over.
  void BodRelinked(TBod* bod) { bod->Prev ? FBody.Forget() : FBody.Added(bod); }
  void SpojRelinked(TSpoj* spoj) { spoj->Prev ? FSpoje.Forget() : FSpoje.Added(spoj); }
  void ObrysRelinked(TObrys* obrys) { obrys->Prev ? FObrysy.Forget() : FObrysy.Added(obrys); }
  // Coordinates changed in ways the index was not told of: it starts over.
  void Forget();

  // Builds every layer that a search would build and measures what a search would measure, so
  // that the searches after it only read and may run on several threads at once, until the
  // document changes; false when a layer could not be built for want of memory. Until
  // EndSharedSearches, a search that walks a list hands out only the records that may meet its
  // box: the searches shared out are the bands of one picture, and a band that walks the list
  // must not draw all of it.
  bool ReadyForSharedSearches();
  // As ReadyForSharedSearches, except that a list a view of `view` covers mostly is not indexed
  // but walked by every search. Building an index costs far more than the walks of the bands of
  // a picture painted once.
  bool ReadyForSharedWalks(const TBoardBox& view);
  void EndSharedSearches() { FShared = FWalkUnbuilt = false; }

  // About how many points and connections a search of the box looks at: those the grids hold
  // there, or every one of a list that is walked.
  int64_t EstimateBodySpoje(const TBoardBox& box) const {
    const auto of = [&box](const auto& layer, int64_t count) {
      return layer.IsBuilt() ? std::min<int64_t>(int64_t(layer.Estimate(box)), count) : count;
    };
    return of(FBody, FTavlin.GetBodCount()) + of(FSpoje, FTavlin.GetSpojCount());
  }

  // A disabled index hands out every record, as a walk of the lists does: for comparisons.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return FEnabled; }
  // Whether any list is indexed now (and the memory of its grid taken).
  bool IsBuilt() const { return FBody.IsBuilt() || FSpoje.IsBuilt() || FObrysy.IsBuilt(); }

  // f(record, rank) for every record whose box may meet `box` (and perhaps some others), in
  // no particular order.
  template <typename F> void VisitBody(const TBoardBox& box, F&& f) {
    Visit(FBody, FTavlin.GetBody(), FTavlin.GetBodCount(), FTavlin.GetBodCount(), box, f);
  }
  template <typename F> void VisitSpoje(const TBoardBox& box, F&& f) {
    Visit(FSpoje, FTavlin.GetSpoje(), FTavlin.GetSpojCount(), FTavlin.GetSpojCount(), box, f);
  }
  template <typename F> void VisitObrysy(const TBoardBox& box, F&& f) {
    Visit(FObrysy, FTavlin.GetObrysy(), FTavlin.GetObrysCount(), ObrysWork(), box, f);
  }

  // f(record) for every record whose box may meet `box` (and perhaps some others), in list
  // order.
  template <typename F> void ForBodyIn(const TBoardBox& box, F&& f) {
    InListOrder(FBody, FTavlin.GetBody(), FTavlin.GetBodCount(), FTavlin.GetBodCount(), box, f);
  }
  template <typename F> void ForSpojeIn(const TBoardBox& box, F&& f) {
    InListOrder(FSpoje, FTavlin.GetSpoje(), FTavlin.GetSpojCount(), FTavlin.GetSpojCount(), box, f);
  }
  template <typename F> void ForObrysyIn(const TBoardBox& box, F&& f) {
    InListOrder(FObrysy, FTavlin.GetObrysy(), FTavlin.GetObrysCount(), ObrysWork(), box, f);
  }

private:
  // What a walk of the outlines costs: every vertex is measured, not only every outline.
  int64_t ObrysWork() const {
    return int64_t{FTavlin.GetObrysCount()} + FTavlin.GetObrysBodCount();
  }

  template <typename T> bool Indexed(TIndexLayer<T>& layer, T* head, int64_t work) {
    if (FEnabled && work >= MinimumRecords)
      return layer.Ready(head);
    if (layer.IsBuilt())
      layer.Forget(); // the list has shrunk: the memory goes back
    return false;
  }

  template <typename T, typename F>
  void Visit(TIndexLayer<T>& layer, T* head, int32_t count, int64_t work, const TBoardBox& box,
             F& f) {
    if (Indexed(layer, head, work)) {
      layer.Visit(box, f);
      return;
    }
    int64_t rank = 0;
    for (T* r = head; r; r = r->Next)
      f(r, rank++);
  }

  template <typename T>
  bool ReadyForSharedWalks(TIndexLayer<T>& layer, T* head, int64_t work, const TBoardBox& view) {
    if (layer.IsBuilt() || !layer.CoversMost(head, view))
      return ReadyForSharedSearches(layer, head, work);
    return true;
  }

  template <typename T> bool ReadyForSharedSearches(TIndexLayer<T>& layer, T* head, int64_t work) {
    const bool worth = FEnabled && work >= MinimumRecords;
    Indexed(layer, head, work);
    if (!layer.IsBuilt())
      layer.CoversMost(head, TBoardBox{}); // the walk measures the extent once
    return !worth || layer.IsBuilt();
  }

  // How many records ahead a walk asks for what the visitor will read (PrefetchBoxOf).
  static constexpr int FetchDistance = 8;

  // A view of most of the board walks the list without building its layer first. The visitor
  // must not remove records: the walk looks a few records ahead.
  template <typename T, typename F>
  void InListOrder(TIndexLayer<T>& layer, T* head, int32_t count, int64_t work,
                   const TBoardBox& box, F& f) {
    std::vector<T*> records;
    const bool walk = !layer.IsBuilt() && (FWalkUnbuilt || layer.CoversMost(head, box));
    if (!walk && Indexed(layer, head, work) && layer.Collect(size_t(count), box, records)) {
      // The records found lie scattered over the list's memory: each is asked for further
      // ahead than what it points to, which is asked for once it has come.
      for (size_t i = 0; i < records.size(); ++i) {
        if (i + 2 * FetchDistance < records.size())
          __builtin_prefetch(records[i + 2 * FetchDistance]);
        if (i + FetchDistance < records.size())
          PrefetchBoxOf(records[i + FetchDistance]);
        f(records[i]);
      }
      return;
    }
    T* ahead = head;
    for (int i = 0; i < FetchDistance && ahead; ++i)
      ahead = ahead->Next;
    for (T* r = head; r; r = r->Next) {
      if (ahead) {
        PrefetchBoxOf(ahead);
        ahead = ahead->Next;
      }
      if (!FShared || BoxOf(r).MeetsLoosely(box))
        f(r);
    }
  }

  const TTavlin& FTavlin;
  bool FEnabled = true;
  bool FShared = false;      // see ReadyForSharedSearches
  bool FWalkUnbuilt = false; // see ReadyForSharedWalks
  TIndexLayer<TBod> FBody;
  TIndexLayer<TSpoj> FSpoje;
  TIndexLayer<TObrys> FObrysy;
};
