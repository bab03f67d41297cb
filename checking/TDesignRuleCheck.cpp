/*
 * Checks one board for design rule violations and returns them sorted and counted. Each run builds
 * a temporary object that turns pads and tracks into one numbered list of capsules, measures
 * single objects, then hands capsules to a pair sweep with a judge callback that decides which
 * close pairs break a rule. Limits are converted from millimetres to board units before comparing,
 * and measures are converted back when a violation is recorded. Workers write to separate lists or
 * slots, which are joined afterwards, so the checks need no locks; a final sort fixes the order.
 */
#include "checking/TDesignRuleCheck.h"

#include "checking/TBoardNets.h"
#include "checking/TDrcGeometry.h"
#include "checking/TPairSweep.h"
#include "checking/TParallel.h"
#include "fabrication/TProfileGroup.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <deque>
#include <tuple>

namespace {

// Objects per parallel range. Dividing a range's begin by it gives the slot for that range's
// results, so the code relies on ranges starting at multiples of it.
constexpr size_t Grain = 16384;

double Value(Real48 r) {
  return double(static_cast<long double>(r));
}

// Keeps the items i of [0, n) for which keep(i) holds, in order, on the workers: counts them
// range by range, then calls put(i, k) for the k-th kept item. Returns how many were kept.
template <typename Keep, typename Put>
size_t Compact(size_t n, int workers, Keep keep, Put put, std::vector<size_t>& counts) {
  // One slot more than there are ranges: slot r + 1 takes the count of range r, leaving slot 0 at
  // zero. 40000 items make 3 ranges and 4 slots; no items make one slot and a result of 0.
  counts.assign((n + Grain - 1) / Grain + 1, 0);
  TParallel::For(n, workers, Grain, [&](size_t begin, size_t end, int) {
    size_t kept = 0;
    for (size_t i = begin; i < end; ++i)
      kept += keep(i) ? 1 : 0;
    counts[begin / Grain + 1] = kept;
  });
  // Running sums turn counts into start positions: ranges keeping 5, 0 and 7 items give 0, 5, 5,
  // 12, so the third range writes from 5 and the total is 12.
  for (size_t r = 1; r < counts.size(); ++r)
    counts[r] += counts[r - 1];
  // The second pass asks keep again, so it must answer as before or positions would overlap. Calls
  // to put may run at the same time, each with its own k.
  TParallel::For(n, workers, Grain, [&](size_t begin, size_t end, int) {
    size_t at = counts[begin / Grain];
    for (size_t i = begin; i < end; ++i)
      if (keep(i))
        put(i, at++);
  });
  return counts.back();
}

// Moves what the lists hold to the end of `to`, giving each list's memory back at once.
template <typename To, typename T> void Append(To& to, std::vector<std::vector<T>>& lists) {
  for (std::vector<T>& l : lists) {
    to.insert(to.end(), l.begin(), l.end());
    l = {};
  }
}

// The order of objects at the same place: by kind, then by their coordinates.
std::tuple<int, double, double, double, double> KeyOf(const TDrcObject& o) {
  if (const TBod* b = o.Bod())
    return {0, Value(b->X), Value(b->Y), 0, 0};
  if (const TSpoj* s = o.Spoj())
    return {1, Value(s->Bod1->X), Value(s->Bod1->Y), Value(s->Bod2->X), Value(s->Bod2->Y)};
  if (const TObrysBod* v = o.Vertex())
    return {2, Value(v->X), Value(v->Y), 0, 0};
  // An empty object sorts after the other kinds; two empty ones compare equal, which lets
  // single-object violations fall through to the measure.
  return {3, 0, 0, 0, 0};
}

// By rule, then top to bottom and left to right; violations that share a place by their
// objects and measures, so that the order does not depend on how they were found.
bool Before(const TDrcViolation& p, const TDrcViolation& q) {
  if (p.Rule != q.Rule)
    return p.Rule < q.Rule;
  if (p.Y != q.Y)
    return p.Y < q.Y;
  if (p.X != q.X)
    return p.X < q.X;
  // Objects are compared by coordinates rather than by address, since addresses differ from one
  // load of the board to the next.
  for (int i = 0; i < 2; ++i)
    if (KeyOf(p.Objects[i]) != KeyOf(q.Objects[i]))
      return KeyOf(p.Objects[i]) < KeyOf(q.Objects[i]);
  return p.Measured < q.Measured;
}

// One run of the check over one board.
class TCheckRun {
public:
  // The board and the rules are held by reference and must outlive the run. The rules are also
  // copied into the result, because Mm reads the board unit from there.
  TCheckRun(const TTavlin& tavlin, const TDesignRules& rules, int workers, bool plain)
      : FTavlin(tavlin), FRules(rules), FWorkers(workers), FSweep(workers, plain),
        FNets(tavlin, workers) {
    FResult.Rules = rules;
  }

  // Copper has to be collected first, as the object, pair and edge checks read it. Finish moves
  // the result out, so an object serves for one run.
  TDrcResult Run() {
    CollectCopper();
    CheckObjects();
    CheckCopperPairs();
    CheckHoles();
    CheckEdge();
    return Finish();
  }

private:
  using TFound = TPairSweep::TFound<TDrcViolation>;

  // With 1000 nm per unit, 0.3 mm becomes 300 units. A negative size becomes 0, so it acts like a
  // rule that is turned off.
  double Units(double mm) const { return std::max(0.0, mm * 1e6 / double(FRules.NmPerUnit)); }
  double Mm(double units) const { return FResult.Millimetres(units); }

  TDrcObject PointObject(size_t point) const { return TDrcObject::Of(FNets.Points()[point]); }
  // The copper object of a shape.
  TDrcObject CopperObject(uint32_t shape) const {
    // The record number indexes the points for a pad but the connections for a track, so it means
    // nothing without this test.
    return shape < FPads ? PointObject(FCopperRecord[shape])
                         : TDrcObject::Of(FNets.Connections()[FCopperRecord[shape]]);
  }

  static TDrcViolation One(TDrcRule rule, double measured, double x, double y, TDrcObject o) {
    return {rule, 1, measured, x, y, {o, {}}};
  }
  // The gap arrives in board units and is stored in millimetres; the place stays in board units.
  TDrcViolation Two(TDrcRule rule, double gap, const TClosest& at, TDrcObject a,
                    TDrcObject b) const {
    return {rule, 2, Mm(gap), at.X, at.Y, {a, b}};
  }

  // Pads with copper first, then tracks; connections of no thickness are the jumpers.
  void CollectCopper() {
    const std::vector<TBod*>& points = FNets.Points();
    const std::vector<TSpoj*>& connections = FNets.Connections();
    std::vector<size_t> counts;
    const auto pad = [&](size_t i) { return Value(points[i]->HoleOut) > 0; };
    const auto track = [&](size_t c) { return Value(connections[c]->Thickness) > 0; };
    // These first calls only count, with a put that does nothing, so the arrays get their final
    // size before workers fill them. FPads must be set by then, as tracks are written after the
    // pads.
    FPads = uint32_t(Compact(
        points.size(), FWorkers, pad, [](size_t, size_t) {}, counts));
    const size_t tracks = Compact(
        connections.size(), FWorkers, track, [](size_t, size_t) {}, counts);
    FCopper.resize(FPads + tracks);
    FCopperRecord.resize(FCopper.size());
    FCopperNet.resize(FCopper.size());
    Compact(
        points.size(), FWorkers, pad,
        [&](size_t i, size_t k) {
          const TBod* b = points[i];
          // Both ends are the centre, which makes the capsule a disc.
          FCopper[k] = {Value(b->X), Value(b->Y), Value(b->X), Value(b->Y), Value(b->HoleOut)};
          FCopperRecord[k] = uint32_t(i);
          FCopperNet[k] = FNets.NetOfPoint(i);
        },
        counts);
    Compact(
        connections.size(), FWorkers, track,
        [&](size_t c, size_t k) {
          const TSpoj* s = connections[c];
          FCopper[FPads + k] = {Value(s->Bod1->X), Value(s->Bod1->Y), Value(s->Bod2->X),
                                Value(s->Bod2->Y), Value(s->Thickness) / 2};
          FCopperRecord[FPads + k] = uint32_t(c);
          FCopperNet[FPads + k] = FNets.NetOfConnection(c);
        },
        counts);
    // The exact opposite of the track test, so a connection is either a track or a jumper. A plain
    // loop keeps the jumpers in list order.
    for (TSpoj* s : connections)
      if (!(Value(s->Thickness) > 0))
        FResult.Jumpers.push_back(s);
  }

  // The rules of single objects: track width, ring, drill, no ring.
  void CheckObjects() {
    const double width = Units(FRules.MinWidth), ring = Units(FRules.MinRing);
    const double drill = Units(FRules.MinDrill);
    const std::vector<TBod*>& points = FNets.Points();
    // One list per range, those of the points first and those of the tracks after them. The track
    // part is sized by all copper, which is at least enough.
    TFound found((points.size() + Grain - 1) / Grain + (FCopper.size() + Grain - 1) / Grain);
    TParallel::For(points.size(), FWorkers, Grain, [&](size_t begin, size_t end, int) {
      std::vector<TDrcViolation>& list = found[begin / Grain];
      for (size_t i = begin; i < end; ++i) {
        const TBod* b = points[i];
        const double in = Value(b->HoleIn), out = Value(b->HoleOut);
        // A point without a hole has neither ring nor drill to measure.
        if (!(in > 0))
          continue;
        const double x = Value(b->X), y = Value(b->Y);
        // A hole as wide as its pad or wider is reported as having no ring even when the ring rule
        // is 0, with a measure of 0 or below; it is not reported as a narrow ring too.
        if (in >= out)
          list.push_back(One(TDrcRule::NoRing, Mm(out - in), x, y, PointObject(i)));
        else if (out - in < ring)
          list.push_back(One(TDrcRule::Ring, Mm(out - in), x, y, PointObject(i)));
        // Judged apart from the ring, so one pad can break both rules. HoleIn is a radius: 250
        // units give a drill of 500, which fails a limit of 600.
        if (2 * in < drill)
          list.push_back(One(TDrcRule::Drill, Mm(2 * in), x, y, PointObject(i)));
      }
    });
    // Track lists start after those of the points: with 20000 points that is list 2, and the track
    // range beginning at 16384 writes to list 3.
    const size_t tracksFirst = (points.size() + Grain - 1) / Grain;
    TParallel::For(FCopper.size() - FPads, FWorkers, Grain, [&](size_t begin, size_t end, int) {
      std::vector<TDrcViolation>& list = found[tracksFirst + begin / Grain];
      for (size_t i = begin; i < end; ++i) {
        const uint32_t shape = uint32_t(FPads + i);
        const TCapsule& t = FCopper[shape];
        // R is half the thickness, hence the doubling. The violation is placed at the middle of
        // the track.
        if (2 * t.R < width)
          list.push_back(One(TDrcRule::Width, Mm(2 * t.R), (t.X1 + t.X2) / 2, (t.Y1 + t.Y2) / 2,
                             CopperObject(shape)));
      }
    });
    Append(FResult.Violations, found);
  }

  // Shorts, clearances and gaps too narrow for the isolation mill between the copper of
  // different nets; a pair is reported by the strictest rule it breaks.
  void CheckCopperPairs() {
    const double clearance = Units(FRules.Clearance);
    const double tool = Units(FRules.IsolationTool);
    const auto judge = [&](uint32_t a, uint32_t b, std::vector<TDrcViolation>& found) {
      const TClosest at = TDrcGeometry::Closest(FCopper[a], FCopper[b]);
      // With clearance 150 and tool 200, a gap of 0 is a short, 100 breaks the clearance and 180
      // only the isolation. A gap of 250 also gets the last name here, but the test below drops
      // it.
      const TDrcRule rule = at.Gap <= 0          ? TDrcRule::Short
                            : at.Gap < clearance ? TDrcRule::Clearance
                                                 : TDrcRule::Isolation;
      if (at.Gap <= 0 || at.Gap < clearance || at.Gap < tool)
        found.push_back(Two(rule, at.Gap, at, CopperObject(a), CopperObject(b)));
    };
    // The reach is the larger limit, so that pairs breaking only the wider rule are still judged.
    // The judge does not compare nets itself; the sweep is given them for that.
    TFound found =
        FSweep.Within<TDrcViolation>(FCopper, std::max(clearance, tool), FCopperNet, judge);
    Append(FResult.Violations, found);
  }

  // Holes of any nets too close to each other.
  void CheckHoles() {
    const std::vector<TBod*>& points = FNets.Points();
    std::vector<size_t> counts;
    const auto hole = [&](size_t i) { return Value(points[i]->HoleIn) > 0; };
    std::vector<TCapsule> holes(Compact(
        points.size(), FWorkers, hole, [](size_t, size_t) {}, counts));
    // Holes have their own numbering, apart from the copper shapes, because a point may have a
    // hole without copper; this leads back to the point.
    std::vector<uint32_t> point(holes.size());
    Compact(
        points.size(), FWorkers, hole,
        [&](size_t i, size_t k) {
          const TBod* b = points[i];
          holes[k] = {Value(b->X), Value(b->Y), Value(b->X), Value(b->Y), Value(b->HoleIn)};
          point[k] = uint32_t(i);
        },
        counts);
    const double gap = Units(FRules.HoleGap);
    const auto judge = [&](uint32_t a, uint32_t b, std::vector<TDrcViolation>& found) {
      const TClosest at = TDrcGeometry::Closest(holes[a], holes[b]);
      // Overlapping holes have a negative gap, so they pass this test even when the limit is 0.
      if (at.Gap < gap)
        found.push_back(
            Two(TDrcRule::HoleGap, at.Gap, at, PointObject(point[a]), PointObject(point[b])));
    };
    TFound found = FSweep.Within<TDrcViolation>(holes, gap, {}, judge);
    Append(FResult.Violations, found);
  }

  // Copper too close to the edges of the profile group's outlines; of the edges of one outline
  // the nearest counts.
  void CheckEdge() {
    const TProfileGroup profile(FTavlin, FRules.ProfileGroup);
    if (FRules.ProfileGroup.empty()) {
      FResult.Edge = TDrcResult::TEdge::NoGroup;
      return;
    }
    if (!profile.Group()) {
      FResult.Edge = TDrcResult::TEdge::Missing;
      return;
    }
    std::vector<TCapsule> edges;
    std::vector<TObrysBod*> edgeStart;
    std::vector<uint32_t> edgeOutline;
    // Counts skipped outlines as well; the number only has to tell one outline from another.
    uint32_t outline = 0;
    for (const TObrys* o = FTavlin.GetObrysy(); o; o = o->Next, ++outline) {
      if (!profile.Holds(o))
        continue;
      for (TObrysBod* v = o->FirstBod; v; v = v->Next) {
        // Closed: the last vertex joins the first; two vertices make one edge, not two.
        const TObrysBod* next = v->Next ? v->Next : o->FirstBod;
        // Vertices A, B, C give edges AB, BC and CA; A and B give AB alone; a single vertex gives
        // an edge of no length, still measured as a point.
        if (!v->Next && v != o->FirstBod && o->FirstBod->Next == v)
          continue;
        edges.push_back({Value(v->X), Value(v->Y), Value(next->X), Value(next->Y), 0});
        edgeStart.push_back(v);
        edgeOutline.push_back(outline);
      }
    }
    if (edges.empty()) {
      FResult.Edge = TDrcResult::TEdge::NoOutlines;
      return;
    }
    FResult.Edge = TDrcResult::TEdge::Checked;
    struct TNear {
      uint32_t Copper, Edge;
      TClosest At;
    };
    const double reach = Units(FRules.Edge);
    const auto judge = [&](uint32_t a, uint32_t e, std::vector<TNear>& found) {
      const TClosest at = TDrcGeometry::Closest(FCopper[a], edges[e]);
      if (at.Gap < reach)
        found.push_back({a, e, at});
    };
    TPairSweep::TFound<TNear> lists = FSweep.Across<TNear>(FCopper, edges, reach, judge);
    std::vector<TNear> near;
    Append(near, lists);
    // Sorting by this key puts the edges of one outline near one copper shape side by side,
    // nearest first; equal gaps go to the lower edge number, so the choice is repeatable.
    const auto key = [&](const TNear& n) {
      return std::tuple(n.Copper, edgeOutline[n.Edge], n.At.Gap, n.Edge);
    };
    std::sort(near.begin(), near.end(),
              [&](const TNear& p, const TNear& q) { return key(p) < key(q); });
    for (size_t i = 0; i < near.size(); ++i) {
      const TNear& n = near[i];
      // Only the first of each run is kept: gaps of 80 and 120 from one track to the same outline
      // leave the 80. Copper near two outlines is reported once for each.
      if (i > 0 && near[i - 1].Copper == n.Copper &&
          edgeOutline[near[i - 1].Edge] == edgeOutline[n.Edge])
        continue;
      FResult.Violations.push_back(Two(TDrcRule::Edge, n.At.Gap, n.At, CopperObject(n.Copper),
                                       TDrcObject::Of(edgeStart[n.Edge])));
    }
  }

  TDrcResult Finish() {
    // The checks append in their own order, so only this sort gives the order the result promises.
    TParallel::Sort(FResult.Violations.begin(), FResult.Violations.end(), Before, FWorkers);
    for (const TDrcViolation& v : FResult.Violations)
      ++FResult.Counts[size_t(v.Rule)];
    FResult.Nets = FNets.Count();
    // A member is not moved implicitly on return; without the move all violations would be copied.
    return std::move(FResult);
  }

  const TTavlin& FTavlin;
  const TDesignRules& FRules;
  int FWorkers;
  TPairSweep FSweep;
  TBoardNets FNets;
  // These three arrays run in parallel, indexed by shape number.
  std::vector<TCapsule> FCopper;
  std::vector<uint32_t> FCopperRecord; // the point of a pad, the connection of a track
  std::vector<uint32_t> FCopperNet;
  uint32_t FPads = 0; // the shapes before this are pads
  TDrcResult FResult;
};

} // namespace

// Zero or a negative number of workers selects the default.
TDesignRuleCheck::TDesignRuleCheck(int workers, bool plain)
    : FWorkers(workers > 0 ? workers : TParallel::DefaultWorkers()), FPlain(plain) {}

TDrcResult TDesignRuleCheck::Run(const TTavlin& tavlin, const TDesignRules& rules) const {
  return TCheckRun(tavlin, rules, FWorkers, FPlain).Run();
}
