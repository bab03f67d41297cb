/*
 * Checks a document from its groups outward and stops at the first broken rule, whose text becomes
 * the result. The order matters: the group walk fills the set in which points and outlines look up
 * their group, and the point walk starts the tally that connections are checked against and
 * counted into. Points, connections, outlines and vertices are first walked under a limit, so the
 * plain loops after those walks are known to end.
 */
#include "model/TavlinInvariants.h"

#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"

#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace {
// Walks a list from its head and checks the Prev links; stops after `limit` records so that a
// cycle is reported instead of looping. Returns the number of records, or -1 on a fault.
template <typename T>
long long WalkList(T* head, long long limit, std::string& error, const char* what) {
  long long n = 0;
  T* prev = nullptr;
  for (T* r = head; r; r = r->Next) {
    if (r->Prev != prev) {
      error = std::string(what) + ": broken Prev link";
      return -1;
    }
    // With a limit of 3 the fourth record is a fault. A shorter list passes here, so callers
    // compare the returned length themselves.
    if (++n > limit) {
      error = std::string(what) + ": list longer than its count (cycle?)";
      return -1;
    }
    prev = r;
  }
  return n;
}

// The walk stops at the first group beyond the count, so that a cycle is reported instead of
// walked for ever.
std::string CheckGroups(const TTavlin& t, std::unordered_set<const TSkupina*>& groups) {
  const long long limit = t.GetSkupinaCount();
  // The group entered last at each depth: the one before the next group there, unless that
  // group starts a new list.
  std::vector<const TSkupina*> previous;
  for (TConstSkupinaWalker w(t.GetSkupiny()); w.Next();) {
    if (!w.Entering())
      continue;
    const TSkupina* g = w.Group();
    // A group met twice fails the insertion, so a cycle ends here even before the count is
    // exceeded.
    if (!groups.insert(g).second || (long long)groups.size() > limit)
      return "group tree larger than its count";
    if (g->Parent != w.Parent())
      return "group with a wrong Parent";
    const size_t depth = w.Depth();
    // Coming back up drops the deeper entries, and a depth reached anew starts with nullptr.
    previous.resize(depth + 1);
    // The entry at this depth may belong to another parent's list, so the head of a list is
    // recognised by its parent's FirstChild and must have no Prev.
    const TSkupina* head = w.Parent() ? w.Parent()->FirstChild : t.GetSkupiny();
    if (g->Prev != (g == head ? nullptr : previous[depth]))
      return "groups: broken Prev link";
    previous[depth] = g;
  }
  if ((long long)groups.size() != limit)
    return "group count differs from the tree";
  return "";
}
} // namespace

std::string CheckInvariants(const TTavlin& t) {
  std::string error;
  std::unordered_set<const TSkupina*> groups;
  if (std::string e = CheckGroups(t, groups); !e.empty())
    return e;

  const long long points = WalkList(t.GetBody(), t.GetBodCount(), error, "points");
  if (points < 0)
    return error;
  if (points != t.GetBodCount())
    return "point count differs from the list";
  std::unordered_map<const TBod*, long long> ends;
  for (TBod* b = t.GetBody(); b; b = b->Next) {
    if (b->Skupina && !groups.count(b->Skupina))
      return "point in a group that is not in the tree";
    // Points without connections get an entry too: having a key here is what makes a point known
    // to the document.
    ends[b] = 0;
  }

  const long long spoje = WalkList(t.GetSpoje(), t.GetSpojCount(), error, "connections");
  if (spoje < 0)
    return error;
  if (spoje != t.GetSpojCount())
    return "connection count differs from the list";
  for (TSpoj* s = t.GetSpoje(); s; s = s->Next) {
    // Tested before counting, because operator[] would quietly add an unknown point. A connection
    // from a point to itself adds two.
    if (!ends.count(s->Bod1) || !ends.count(s->Bod2))
      return "connection to a point that is not in the document";
    ++ends[s->Bod1];
    ++ends[s->Bod2];
  }
  for (TBod* b = t.GetBody(); b; b = b->Next) {
    // The field has 16 bits, so the tally is cut to the same width: 65537 ends match a SpojCount
    // of 1.
    if (b->SpojCount != static_cast<uint16_t>(ends[b]))
      return "SpojCount differs from the connection ends at the point";
    long long listed = 0;
    const TSpojEnd* prev = nullptr;
    for (const TSpojEnd* e = b->FirstEnd; e; e = e->Next) {
      // Counting against the tally also ends the loop when the list runs in a circle.
      if (e->Prev != prev || ++listed > ends[b])
        return "broken list of connection ends at a point";
      // The address tells which end this is, so both ends of a connection from a point to itself
      // pass, each by its own test.
      const bool atBod1 = e == &e->Spoj->End[0] && e->Spoj->Bod1 == b;
      const bool atBod2 = e == &e->Spoj->End[1] && e->Spoj->Bod2 == b;
      if (!atBod1 && !atBod2)
        return "connection end listed at the wrong point";
      prev = e;
    }
    if (listed != ends[b])
      return "list of connection ends at a point is incomplete";
  }

  const long long obrysy = WalkList(t.GetObrysy(), t.GetObrysCount(), error, "outlines");
  if (obrysy < 0)
    return error;
  if (obrysy != t.GetObrysCount())
    return "outline count differs from the list";
  long long vertices = 0;
  for (TObrys* o = t.GetObrysy(); o; o = o->Next) {
    if (o->Skupina && !groups.count(o->Skupina))
      return "outline in a group that is not in the tree";
    // One outline may hold at most all the vertices of the document; the exact check is on the
    // sum, after the loop.
    const long long n = WalkList(o->FirstBod, t.GetObrysBodCount(), error, "vertices");
    if (n < 0)
      return error;
    for (TObrysBod* v = o->FirstBod; v; v = v->Next)
      if (v->Obrys != o)
        return "vertex owned by another outline";
    vertices += n;
  }
  if (vertices != t.GetObrysBodCount())
    return "vertex count differs from the outlines";
  return "";
}
