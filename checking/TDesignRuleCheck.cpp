#include "checking/TDesignRuleCheck.h"

#include "checking/TBoardNets.h"
#include "checking/TDrcGeometry.h"
#include "checking/TPairSweep.h"
#include "checking/TParallel.h"
#include "fabrication/TProfileGroup.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

double Value(Real48 r) {
  return double(static_cast<long double>(r));
}

// One run of the check over one board.
class TCheckRun {
public:
  TCheckRun(const TTavlin& tavlin, const TDesignRules& rules, int workers, bool plain)
      : FTavlin(tavlin), FRules(rules), FWorkers(workers), FSweep(workers, plain),
        FNets(tavlin, workers) {
    FResult.Rules = rules;
  }

  TDrcResult Run() {
    CollectCopper();
    CheckObjects();
    CheckCopperPairs();
    CheckHoles();
    CheckEdge();
    return Finish();
  }

private:
  // A violation with the positions of its objects in the lists, which order violations that
  // share a place.
  struct TRanked {
    TDrcViolation V;
    uint64_t RankA = 0, RankB = 0;
  };

  double Units(double mm) const { return mm * 1e6 / double(FRules.NmPerUnit); }
  double Mm(double units) const { return FResult.Millimetres(units); }

  TDrcObject PointObject(size_t point) const { return TDrcObject::Of(FNets.Points()[point]); }
  TDrcObject ConnectionObject(size_t c) const { return TDrcObject::Of(FNets.Connections()[c]); }
  uint64_t ConnectionRank(size_t c) const { return FNets.Points().size() + c; }

  // The copper object of a shape and its rank.
  TDrcObject CopperObject(uint32_t shape) const {
    return shape < FPads ? PointObject(FCopperRecord[shape])
                         : ConnectionObject(FCopperRecord[shape]);
  }
  uint64_t CopperRank(uint32_t shape) const {
    return shape < FPads ? FCopperRecord[shape] : ConnectionRank(FCopperRecord[shape]);
  }

  void Add(TDrcRule rule, double measured, double required, double x, double y, TDrcObject a,
           uint64_t rankA) {
    TRanked r;
    r.V = {rule, 1, Mm(measured), Mm(required), x, y, {a, {}}};
    r.RankA = rankA;
    FFound.push_back(r);
  }
  void Add(TDrcRule rule, double measured, double required, const TClosest& at, TDrcObject a,
           uint64_t rankA, TDrcObject b, uint64_t rankB) {
    TRanked r;
    r.V = {rule, 2, Mm(measured), Mm(required), at.X, at.Y, {a, b}};
    r.RankA = rankA;
    r.RankB = rankB;
    FFound.push_back(r);
  }

  // Pads with copper first, then tracks; connections of no thickness are the jumpers.
  void CollectCopper() {
    const std::vector<TBod*>& points = FNets.Points();
    for (size_t i = 0; i < points.size(); ++i) {
      const TBod* b = points[i];
      const double out = Value(b->HoleOut);
      if (out > 0)
        AddCopper({Value(b->X), Value(b->Y), Value(b->X), Value(b->Y), out}, i,
                  FNets.NetOfPoint(i));
    }
    FPads = uint32_t(FCopper.size());
    const std::vector<TSpoj*>& connections = FNets.Connections();
    for (size_t c = 0; c < connections.size(); ++c) {
      TSpoj* s = connections[c];
      const double thickness = Value(s->Thickness);
      if (!(thickness > 0)) {
        FResult.Jumpers.push_back(s);
        continue;
      }
      AddCopper({Value(s->Bod1->X), Value(s->Bod1->Y), Value(s->Bod2->X), Value(s->Bod2->Y),
                 thickness / 2},
                c, FNets.NetOfConnection(c));
    }
  }
  void AddCopper(const TCapsule& shape, size_t record, uint32_t net) {
    FCopper.push_back(shape);
    FCopperRecord.push_back(uint32_t(record));
    FCopperNet.push_back(net);
  }

  // The rules of single objects: track width, ring, drill, no ring.
  void CheckObjects() {
    const double width = Units(FRules.MinWidth), ring = Units(FRules.MinRing);
    const double drill = Units(FRules.MinDrill);
    const std::vector<TBod*>& points = FNets.Points();
    for (size_t i = 0; i < points.size(); ++i) {
      const TBod* b = points[i];
      const double in = Value(b->HoleIn), out = Value(b->HoleOut);
      const double x = Value(b->X), y = Value(b->Y);
      if (!(in > 0))
        continue;
      if (in >= out)
        Add(TDrcRule::NoRing, out - in, ring, x, y, PointObject(i), i);
      else if (out - in < ring)
        Add(TDrcRule::Ring, out - in, ring, x, y, PointObject(i), i);
      if (2 * in < drill)
        Add(TDrcRule::Drill, 2 * in, drill, x, y, PointObject(i), i);
    }
    for (uint32_t shape = FPads; shape < FCopper.size(); ++shape) {
      const TCapsule& t = FCopper[shape];
      if (2 * t.R < width)
        Add(TDrcRule::Width, 2 * t.R, width, (t.X1 + t.X2) / 2, (t.Y1 + t.Y2) / 2,
            CopperObject(shape), CopperRank(shape));
    }
  }

  // Shorts and clearances between the copper of different nets.
  void CheckCopperPairs() {
    const double clearance = std::max(0.0, Units(FRules.Clearance));
    const auto judge = [&](uint32_t a, uint32_t b) -> std::optional<TClosest> {
      if (FCopperNet[a] == FCopperNet[b])
        return std::nullopt;
      const TClosest at = TDrcGeometry::Closest(FCopper[a], FCopper[b]);
      if (at.Gap <= 0 || at.Gap < clearance)
        return at;
      return std::nullopt;
    };
    for (const TPairSweep::TPair& p : FSweep.Within(FCopper, clearance, judge))
      Add(p.At.Gap <= 0 ? TDrcRule::Short : TDrcRule::Clearance, p.At.Gap, clearance, p.At,
          CopperObject(p.A), CopperRank(p.A), CopperObject(p.B), CopperRank(p.B));
  }

  // Holes of any nets too close to each other.
  void CheckHoles() {
    std::vector<TCapsule> holes;
    std::vector<uint32_t> point;
    const std::vector<TBod*>& points = FNets.Points();
    for (size_t i = 0; i < points.size(); ++i)
      if (const double in = Value(points[i]->HoleIn); in > 0) {
        const double x = Value(points[i]->X), y = Value(points[i]->Y);
        holes.push_back({x, y, x, y, in});
        point.push_back(uint32_t(i));
      }
    const double gap = std::max(0.0, Units(FRules.HoleGap));
    const auto judge = [&](uint32_t a, uint32_t b) -> std::optional<TClosest> {
      const TClosest at = TDrcGeometry::Closest(holes[a], holes[b]);
      if (at.Gap < gap)
        return at;
      return std::nullopt;
    };
    for (const TPairSweep::TPair& p : FSweep.Within(holes, gap, judge))
      Add(TDrcRule::HoleGap, p.At.Gap, gap, p.At, PointObject(point[p.A]), point[p.A],
          PointObject(point[p.B]), point[p.B]);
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
    struct TEdgeOf {
      TObrysBod* Vertex; // where the edge starts
      uint32_t Outline;
    };
    std::vector<TCapsule> edges;
    std::vector<TEdgeOf> edgeOf;
    std::vector<uint64_t> vertexRank;
    uint64_t rank = FNets.Points().size() + FNets.Connections().size();
    uint32_t outline = 0;
    for (const TObrys* o = FTavlin.GetObrysy(); o; o = o->Next, ++outline) {
      const bool inProfile = profile.Holds(o);
      for (TObrysBod* v = o->FirstBod; v; v = v->Next, ++rank) {
        if (!inProfile)
          continue;
        // Closed: the last vertex joins the first; two vertices make one edge, not two.
        const TObrysBod* next = v->Next ? v->Next : o->FirstBod;
        if (!v->Next && v != o->FirstBod && o->FirstBod->Next == v)
          continue;
        edges.push_back({Value(v->X), Value(v->Y), Value(next->X), Value(next->Y), 0});
        edgeOf.push_back({v, outline});
        vertexRank.push_back(rank);
      }
    }
    if (edges.empty()) {
      FResult.Edge = TDrcResult::TEdge::NoOutlines;
      return;
    }
    FResult.Edge = TDrcResult::TEdge::Checked;
    const double edge = std::max(0.0, Units(FRules.Edge));
    const auto judge = [&](uint32_t a, uint32_t e) -> std::optional<TClosest> {
      const TClosest at = TDrcGeometry::Closest(FCopper[a], edges[e]);
      if (at.Gap < edge)
        return at;
      return std::nullopt;
    };
    std::vector<TPairSweep::TPair> pairs = FSweep.Across(FCopper, edges, edge, judge);
    std::sort(pairs.begin(), pairs.end(), [&](const auto& p, const auto& q) {
      return std::tuple(p.A, edgeOf[p.B].Outline, p.At.Gap, p.B) <
             std::tuple(q.A, edgeOf[q.B].Outline, q.At.Gap, q.B);
    });
    for (size_t i = 0; i < pairs.size(); ++i) {
      const TPairSweep::TPair& p = pairs[i];
      if (i > 0 && pairs[i - 1].A == p.A && edgeOf[pairs[i - 1].B].Outline == edgeOf[p.B].Outline)
        continue;
      Add(TDrcRule::Edge, p.At.Gap, edge, p.At, CopperObject(p.A), CopperRank(p.A),
          TDrcObject::Of(edgeOf[p.B].Vertex), vertexRank[p.B]);
    }
  }

  TDrcResult Finish() {
    std::sort(FFound.begin(), FFound.end(), [](const TRanked& p, const TRanked& q) {
      return std::tie(p.V.Rule, p.V.Y, p.V.X, p.RankA, p.RankB) <
             std::tie(q.V.Rule, q.V.Y, q.V.X, q.RankA, q.RankB);
    });
    FResult.Violations.reserve(FFound.size());
    for (const TRanked& r : FFound) {
      FResult.Violations.push_back(r.V);
      ++FResult.Counts[size_t(r.V.Rule)];
    }
    FFound = {};
    FResult.Nets = FNets.Count();
    return std::move(FResult);
  }

  const TTavlin& FTavlin;
  const TDesignRules& FRules;
  int FWorkers;
  TPairSweep FSweep;
  TBoardNets FNets;
  std::vector<TCapsule> FCopper;
  std::vector<uint32_t> FCopperRecord; // the point of a pad, the connection of a track
  std::vector<uint32_t> FCopperNet;
  uint32_t FPads = 0; // the shapes before this are pads
  std::vector<TRanked> FFound;
  TDrcResult FResult;
};

} // namespace

TDesignRuleCheck::TDesignRuleCheck(int workers, bool plain)
    : FWorkers(workers > 0 ? workers : TParallel::DefaultWorkers()), FPlain(plain) {}

TDrcResult TDesignRuleCheck::Run(const TTavlin& tavlin, const TDesignRules& rules) const {
  return TCheckRun(tavlin, rules, FWorkers, FPlain).Run();
}
