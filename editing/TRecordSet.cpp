/*
 * Picks records of a document into lists of pointers by mark, by group or all of them, and marks
 * or measures what was picked. The selections walk the document's lists from the head, so each set
 * keeps their order. They also take both end points of every connection they take, which Box
 * relies on.
 */
#include "editing/TRecordSet.h"

#include "drawing/TPohled.h"
#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"

#include <unordered_set>

namespace {

bool IsMarked(uint8_t flags) {
  return flags & MarkFlag;
}

} // namespace

// A point is taken once however many marked connections end at it; the set keeps the list
// order by walking the list again.
TRecordSet TRecordSet::Marked(const TTavlin& tavlin, uint8_t editMode) {
  TRecordSet set;
  if (editMode == EditObrysy) {
    for (TObrys* o = tavlin.GetObrysy(); o; o = o->Next)
      if (IsMarked(o->Flags))
        set.Obrysy.push_back(o);
    return set;
  }
  // Modes other than outlines and connections have nothing to pick.
  if (editMode != EditSpoje)
    return set;
  std::unordered_set<const TBod*> ends;
  for (TSpoj* s = tavlin.GetSpoje(); s; s = s->Next) {
    // An unmarked connection is taken too when both its ends are marked; a marked one brings its
    // ends along even if they are not.
    const bool between = IsMarked(s->Bod1->Flags) && IsMarked(s->Bod2->Flags);
    if (IsMarked(s->Flags) || between) {
      set.Spoje.push_back(s);
      ends.insert(s->Bod1);
      ends.insert(s->Bod2);
    }
  }
  for (TBod* b = tavlin.GetBody(); b; b = b->Next)
    if (IsMarked(b->Flags) || ends.count(b))
      set.Body.push_back(b);
  return set;
}

// Needs no look at connections between marked points, as Marked does, because the marked points
// already give true.
bool TRecordSet::AnyMarked(const TTavlin& tavlin, uint8_t editMode) {
  const auto any = [](auto* head) {
    for (auto* r = head; r; r = r->Next)
      if (IsMarked(r->Flags))
        return true;
    return false;
  };
  if (editMode == EditObrysy)
    return any(tavlin.GetObrysy());
  return editMode == EditSpoje && (any(tavlin.GetBody()) || any(tavlin.GetSpoje()));
}

TRecordSet TRecordSet::InGroup(const TTavlin& tavlin, const TSkupina* group) {
  std::unordered_set<const TSkupina*> groups;
  // A null group adds nothing to the groups, so the result is empty; it does not mean the records
  // of no group.
  for (auto w = TSkupinaWalker::Subtree(const_cast<TSkupina*>(group)); group && w.Next();)
    groups.insert(w.Group());
  TRecordSet set;
  std::unordered_set<const TBod*> points;
  for (TBod* b = tavlin.GetBody(); b; b = b->Next)
    if (groups.count(b->Skupina)) {
      set.Body.push_back(b);
      points.insert(b);
    }
  // A connection has to have both ends in the subtree; one that leads out of it is left behind.
  for (TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    if (points.count(s->Bod1) && points.count(s->Bod2))
      set.Spoje.push_back(s);
  for (TObrys* o = tavlin.GetObrysy(); o; o = o->Next)
    if (groups.count(o->Skupina))
      set.Obrysy.push_back(o);
  return set;
}

TRecordSet TRecordSet::All(const TTavlin& tavlin) {
  TRecordSet set;
  for (TBod* b = tavlin.GetBody(); b; b = b->Next)
    set.Body.push_back(b);
  for (TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    set.Spoje.push_back(s);
  for (TObrys* o = tavlin.GetObrysy(); o; o = o->Next)
    set.Obrysy.push_back(o);
  return set;
}

// Only adds marks; records outside the set that are already marked stay so.
void TRecordSet::Mark() const {
  for (TBod* b : Body)
    b->Flags |= MarkFlag;
  for (TSpoj* s : Spoje)
    s->Flags |= MarkFlag;
  for (TObrys* o : Obrysy)
    o->Flags |= MarkFlag;
}

// Measures the centres of points and the vertices, without pad sizes or line widths. Connections
// add nothing, since their ends are among the points.
TBoardBox TRecordSet::Box() const {
  TBoardBox box;
  for (const TBod* b : Body)
    box.Include(static_cast<long double>(b->X), static_cast<long double>(b->Y));
  for (const TObrys* o : Obrysy)
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
      box.Include(static_cast<long double>(v->X), static_cast<long double>(v->Y));
  return box;
}
