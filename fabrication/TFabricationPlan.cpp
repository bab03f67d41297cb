/*
 * Converts a board's linked lists into flat vectors in nanometres, with y negated so that it grows
 * upward. The constructor does the work in a fixed order: pads, tracks, outlines, nets, then the
 * board edge and its extent. Fail records the first problem and planning stops there with the
 * vectors partly filled, so Error must be checked before the rest is read. Outlines and the edge
 * rectangle share FPoints, and a TLine is an index range into it.
 */
#include "fabrication/TFabricationPlan.h"

#include "fabrication/TFabricationScale.h"
#include "fabrication/TProfileGroup.h"
#include "fabrication/TavlinUtf8.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace {

constexpr int64_t EdgeMargin = 1'000'000; // 1 mm round everything when no outline is the edge

std::string BoardValue(long double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.10Lg", value);
  return text;
}

std::string OutOfRange(const std::string& what) {
  return what + " lezi mimo rozsah souradnic Gerberu (+-9999.999999 mm)";
}

std::string PointName(const TBod* b) {
  return "Bod " + std::to_string(b->Number) + " (X " + BoardValue(b->X) + ", Y " +
         BoardValue(b->Y) + ")";
}

// Both ends must be set; CollectTracks skips connections without them before it can call this.
std::string SpojName(const TSpoj* s) {
  return "Spoj " + std::to_string(s->Bod1->Number) + "-" + std::to_string(s->Bod2->Number);
}

std::string GroupName(const TSkupina* g) {
  return g ? "skupiny \"" + NameToUtf8(g->Name.View()) + "\"" : "bez skupiny";
}

} // namespace

// The reach of everything drawn, for the edge rectangle.
class TFabricationPlan::TExtent {
public:
  // Reach is half the size drawn at p, so the box makes room for it on all four sides.
  void Include(TFabPoint p, int64_t reach) {
    FLeft = std::min(FLeft, p.X - reach);
    FRight = std::max(FRight, p.X + reach);
    FBottom = std::min(FBottom, p.Y - reach);
    FTop = std::max(FTop, p.Y + reach);
  }
  bool Empty() const { return FLeft > FRight; }
  int64_t Left() const { return FLeft; }
  int64_t Right() const { return FRight; }
  int64_t Bottom() const { return FBottom; }
  int64_t Top() const { return FTop; }

private:
  static constexpr int64_t Max = std::numeric_limits<int64_t>::max();
  // Starts inside out, so the first Include sets all four sides, and left beyond right means
  // nothing was included.
  int64_t FLeft = Max, FRight = -Max, FBottom = Max, FTop = -Max;
};

TFabricationPlan::TFabricationPlan(const TTavlin& tavlin, const TFabricationOptions& options)
    : FOptions(options) {
  const TProfileGroup profile(tavlin, FOptions.ProfileGroup);
  const TSkupina* const profileGroup = profile.Group();
  if (!FOptions.ProfileGroup.empty() && !profileGroup) {
    Fail("Skupina \"" + FOptions.ProfileGroup + "\" pro okraj desky neexistuje");
    return;
  }
  // CollectPads must come first, since CollectTracks converts the ends again without checking the
  // results.
  if (!CollectPads(tavlin) || !CollectTracks(tavlin) || !CollectOutlines(tavlin, profile))
    return;
  CollectNets(tavlin);
  if (profileGroup && FProfile.empty()) {
    Fail("Skupina \"" + FOptions.ProfileGroup + "\" nemá žádný obrys pro okraj desky");
    return;
  }
  if (profileGroup && IsFlat(FProfile)) {
    // A dot or a line encloses no board: the rectangle makes the edge, and the user is told.
    FProfile.clear();
    FFlatProfile = true;
  }
  // The points of a flat profile stay in FPoints, but no line refers to them, so they do not widen
  // the rectangle.
  if (!profileGroup || FFlatProfile) {
    TExtent extent;
    // The larger of the two counts because a hole may be wider than its copper.
    for (const TPad& p : FPads)
      extent.Include(p.At, std::max(p.Diameter, p.Hole) / 2);
    for (const TTrack& t : FTracks) {
      extent.Include(t.From, t.Width / 2);
      extent.Include(t.To, t.Width / 2);
    }
    for (const TLine& line : FLegend)
      for (size_t i = 0; i < line.Count; ++i)
        extent.Include(FPoints[line.First + i], FOptions.LegendWidth / 2);
    if (!CollectEdgeRectangle(extent))
      return;
  }
  MeasureProfile();
}

// Returning false lets a collecting step end with return Fail(...). The closing note is added
// here, so messages come without it.
bool TFabricationPlan::Fail(std::string message) {
  FError = std::move(message) + "; nic nebylo zapsáno.";
  return false;
}

bool TFabricationPlan::CollectPads(const TTavlin& tavlin) {
  const TFabricationScale scale(FOptions.NmPerUnit);
  FPads.reserve(static_cast<size_t>(std::max(0, tavlin.GetBodCount())));
  for (const TBod* b = tavlin.GetBody(); b; b = b->Next) {
    const auto x = scale.ToNm(b->X), y = scale.ToNm(b->Y);
    if (!x || !y)
      return Fail(OutOfRange(PointName(b)));
    const long double out = b->HoleOut, in = b->HoleIn;
    // HoleOut is a radius: 750 units at 1000 nm each give 1'500'000 nm. A positive radius can
    // still round to 0, which counts as no copper.
    const auto diameter = out > 0 ? scale.ToNm(2 * out) : std::optional<int64_t>(0);
    const auto hole = in > 0 ? scale.ToNm(2 * in) : std::optional<int64_t>(0);
    if (!diameter || !hole)
      return Fail(PointName(b) + " má velikost mimo rozsah Gerberu (+-9999.999999 mm)");
    if (*diameter == 0)
      ++FSkippedPads;
    // Pads without copper are kept too, so that an index in FPads equals the position in the
    // board's list, which CollectNets relies on.
    FPads.push_back({{*x, -*y}, *diameter, *hole});
  }
  return true;
}

bool TFabricationPlan::CollectTracks(const TTavlin& tavlin) {
  const TFabricationScale scale(FOptions.NmPerUnit);
  FTracks.reserve(static_cast<size_t>(std::max(0, tavlin.GetSpojCount())));
  for (const TSpoj* s = tavlin.GetSpoje(); s; s = s->Next) {
    if (!s->Bod1 || !s->Bod2)
      continue;
    const long double thickness = s->Thickness;
    const auto width = thickness > 0 ? scale.ToNm(thickness) : std::optional<int64_t>(0);
    if (!width)
      return Fail(SpojName(s) + " má tloušťku mimo rozsah Gerberu (+-9999.999999 mm)");
    // Dropped from the copper alone: CollectNets walks the board's list again, so the connection
    // still joins its ends.
    if (*width == 0) {
      ++FSkippedTracks;
      continue;
    }
    // The ends are points, all of which are in range by now.
    const TFabPoint from{*scale.ToNm(s->Bod1->X), -*scale.ToNm(s->Bod1->Y)};
    const TFabPoint to{*scale.ToNm(s->Bod2->X), -*scale.ToNm(s->Bod2->Y)};
    FTracks.push_back({from, to, *width});
    // Pushed together with the track, because CollectNets matches the two vectors by index.
    FTrackEnds.emplace_back(s->Bod1, s->Bod2);
  }
  return true;
}

// Gives every pad a net number and links the tracks to their pads. With pads 0, 1, 2 and one
// connection 0-2, the roots are 2, 1, 2, and numbering them in pad order gives nets 0, 1, 0 and an
// FNetCount of 2.
void TFabricationPlan::CollectNets(const TTavlin& tavlin) {
  // Union-find over the pads in list order; every connection joins, a jumper too.
  std::unordered_map<const TBod*, uint32_t> index;
  index.reserve(FPads.size());
  uint32_t i = 0;
  for (const TBod* b = tavlin.GetBody(); b; b = b->Next)
    index.emplace(b, i++);
  std::vector<uint32_t> parent(FPads.size());
  std::iota(parent.begin(), parent.end(), 0u);
  // Finds the representative, pointing visited entries at their grandparent on the way, which
  // shortens later searches.
  const auto root = [&](uint32_t x) {
    while (parent[x] != x)
      x = parent[x] = parent[parent[x]];
    return x;
  };
  for (const TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    if (s->Bod1 && s->Bod2)
      parent[root(index.at(s->Bod1))] = root(index.at(s->Bod2));
  // Maps a root to its net number; UINT32_MAX marks a root not met yet.
  std::vector<uint32_t> dense(FPads.size(), UINT32_MAX);
  for (uint32_t p = 0; p < FPads.size(); ++p) {
    uint32_t& net = dense[root(p)];
    if (net == UINT32_MAX)
      net = FNetCount++;
    FPads[p].Net = net;
  }
  for (size_t t = 0; t < FTracks.size(); ++t) {
    FTracks[t].FromPad = index.at(FTrackEnds[t].first);
    FTracks[t].ToPad = index.at(FTrackEnds[t].second);
    // Either end would do, as the connection has already joined them.
    FTracks[t].Net = FPads[FTracks[t].FromPad].Net;
  }
  FTrackEnds = {};
}

std::vector<std::string> TFabricationPlan::Warnings() const {
  std::vector<std::string> warnings;
  if (FSkippedTracks > 0)
    warnings.push_back("Vynechané spoje s nulovou nebo zápornou tloušťkou: " +
                       std::to_string(FSkippedTracks));
  if (FSkippedPads > 0)
    warnings.push_back("Body s nulovou nebo zápornou velikostí (bez mědi): " +
                       std::to_string(FSkippedPads));
  if (FFlatProfile)
    warnings.push_back("Obrysy skupiny \"" + FOptions.ProfileGroup +
                       "\" pro okraj desky nemají plochu (jediný bod nebo úsečka); okrajem desky "
                       "je obdélník kolem všeho nakresleného");
  return warnings;
}

bool TFabricationPlan::CollectOutlines(const TTavlin& tavlin, const TProfileGroup& profile) {
  const TFabricationScale scale(FOptions.NmPerUnit);
  int position = 0;
  for (const TObrys* o = tavlin.GetObrysy(); o; o = o->Next) {
    ++position;
    const size_t first = FPoints.size();
    int vertex = 0;
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next) {
      ++vertex;
      const auto x = scale.ToNm(v->X), y = scale.ToNm(v->Y);
      if (!x || !y)
        return Fail(OutOfRange("Vrchol " + std::to_string(vertex) + " obrysu " +
                               std::to_string(position) + " " + GroupName(o->Skupina) + " (X " +
                               BoardValue(v->X) + ", Y " + BoardValue(v->Y) + ")"));
      FPoints.push_back({*x, -*y});
    }
    // An outline without vertices makes no line, so an empty FProfile means the group gave no
    // vertex at all.
    if (FPoints.size() == first)
      continue;
    (profile.Holds(o) ? FProfile : FLegend).push_back({first, FPoints.size() - first});
  }
  return true;
}

bool TFabricationPlan::CollectEdgeRectangle(const TExtent& extent) {
  if (extent.Empty())
    return Fail("Deska je prázdná, není z čeho vyrobit podklady");
  const int64_t left = extent.Left() - EdgeMargin, right = extent.Right() + EdgeMargin;
  const int64_t bottom = extent.Bottom() - EdgeMargin, top = extent.Top() + EdgeMargin;
  // Points in range can still leave it with the margin: 9'999'500'000 + 1'000'000 exceeds
  // 9'999'999'999.
  for (int64_t v : {left, right, bottom, top})
    if (v < -TFabricationScale::MaxNm || v > TFabricationScale::MaxNm)
      return Fail(OutOfRange("Okraj desky (vše s okrajem 1 mm)"));
  const size_t first = FPoints.size();
  // Counterclockwise from the lower left; the first corner is not repeated, as a TLine is closed.
  FPoints.insert(FPoints.end(), {{left, bottom}, {right, bottom}, {right, top}, {left, top}});
  FProfile.push_back({first, 4});
  return true;
}

// The first two distinct points set a direction, and a point off that line shows as a nonzero
// cross product: (0,0), (10,0), (5,3) gives 10*3 - 0*5 = 30.
bool TFabricationPlan::IsFlat(const std::vector<TLine>& lines) const {
  std::optional<TFabPoint> first, second;
  for (const TLine& line : lines)
    for (size_t i = 0; i < line.Count; ++i) {
      const TFabPoint p = FPoints[line.First + i];
      if (!first) {
        first = p;
      } else if (!second) {
        if (!(p == *first))
          second = p;
      } else {
        // Differences reach about 2*10^10 nm, so their products, up to 4*10^20, would overflow 64
        // bits.
        const __int128 cross = __int128(second->X - first->X) * (p.Y - first->Y) -
                               __int128(second->Y - first->Y) * (p.X - first->X);
        if (cross != 0)
          return false;
      }
    }
  return true;
}

// Reach 0 measures the edge line itself, without the width of the pen that draws it.
void TFabricationPlan::MeasureProfile() {
  TExtent extent;
  for (const TLine& line : FProfile)
    for (size_t i = 0; i < line.Count; ++i)
      extent.Include(FPoints[line.First + i], 0);
  if (extent.Empty())
    return;
  FLeft = extent.Left();
  FRight = extent.Right();
  FBottom = extent.Bottom();
  FTop = extent.Top();
}
