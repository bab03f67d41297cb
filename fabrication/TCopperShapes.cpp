#include "fabrication/TCopperShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// The number of edges of a polygon round a circle of that radius whose corners lie at most
// ChordError outside it.
int Segments(int64_t radius) {
  const double r = static_cast<double>(radius);
  const double e = static_cast<double>(TCopperShapes::ChordError);
  if (r <= e)
    return 8;
  // A corner of a polygon of n edges round the circle lies r / cos(pi / n) from its centre.
  const double n = std::numbers::pi / std::acos(r / (r + e));
  return std::clamp(static_cast<int>(std::ceil(n)), 8, 4096);
}

IntPoint At(double x, double y) {
  return IntPoint(std::llround(x), std::llround(y));
}

// The corners of an arc of the polygon round the circle, from angle `from` over `sweep`
// (counter-clockwise) in `count` edges, the first and last on the circle itself.
void AddArc(ClipperLib::Path& out, TFabPoint c, double r, double from, double sweep, int count) {
  const double step = sweep / count;
  const double corner = r / std::cos(step / 2);
  out.push_back(At(c.X + r * std::cos(from), c.Y + r * std::sin(from)));
  for (int i = 0; i < count; ++i) {
    const double a = from + (i + 0.5) * step;
    out.push_back(At(c.X + corner * std::cos(a), c.Y + corner * std::sin(a)));
  }
  out.push_back(At(c.X + r * std::cos(from + sweep), c.Y + r * std::sin(from + sweep)));
}

} // namespace

TCopperShapes::TCopperShapes(const TFabricationPlan& plan) : FPlan(plan) {
  FNetPads.resize(plan.NetCount());
  FNetTracks.resize(plan.NetCount());
  for (uint32_t i = 0; i < plan.Pads().size(); ++i)
    if (plan.Pads()[i].Diameter > 0)
      FNetPads[plan.Pads()[i].Net].push_back(i);
  for (uint32_t i = 0; i < plan.Tracks().size(); ++i)
    FNetTracks[plan.Tracks()[i].Net].push_back(i);
}

void TCopperShapes::AddDisc(ClipperLib::Paths& out, TFabPoint centre, int64_t radius) {
  const int n = Segments(radius);
  const double corner = radius / std::cos(std::numbers::pi / n);
  ClipperLib::Path disc;
  disc.reserve(n);
  for (int i = 0; i < n; ++i) {
    const double a = (i + 0.5) * 2 * std::numbers::pi / n;
    disc.push_back(At(centre.X + corner * std::cos(a), centre.Y + corner * std::sin(a)));
  }
  out.push_back(std::move(disc));
}

void TCopperShapes::AddBand(ClipperLib::Paths& out, TFabPoint from, TFabPoint to, int64_t radius,
                            bool roundFrom, bool roundTo) {
  if (from == to) {
    AddDisc(out, from, radius);
    return;
  }
  const double r = static_cast<double>(radius);
  const double along = std::atan2(double(to.Y - from.Y), double(to.X - from.X));
  const double right = along - std::numbers::pi / 2, left = along + std::numbers::pi / 2;
  const int half = (Segments(radius) + 1) / 2;
  ClipperLib::Path band;
  // Counter-clockwise: along the right side, round the far end, back along the left side.
  if (roundTo)
    AddArc(band, to, r, right, std::numbers::pi, half);
  else
    band.insert(band.end(), {At(to.X + r * std::cos(right), to.Y + r * std::sin(right)),
                             At(to.X + r * std::cos(left), to.Y + r * std::sin(left))});
  if (roundFrom)
    AddArc(band, from, r, left, std::numbers::pi, half);
  else
    band.insert(band.end(), {At(from.X + r * std::cos(left), from.Y + r * std::sin(left)),
                             At(from.X + r * std::cos(right), from.Y + r * std::sin(right))});
  out.push_back(std::move(band));
}

void TCopperShapes::AddNet(ClipperLib::Paths& out, uint32_t net, int64_t grow) const {
  const auto& pads = FPlan.Pads();
  for (uint32_t i : FNetPads[net])
    AddDisc(out, pads[i].At, pads[i].Diameter / 2 + grow);
  for (uint32_t i : FNetTracks[net]) {
    const TFabricationPlan::TTrack& t = FPlan.Tracks()[i];
    // An end at the centre of a pad at least as wide lies inside the pad's disc, grown as much.
    const auto covered = [&](uint32_t pad) { return pads[pad].Diameter >= t.Width; };
    AddBand(out, t.From, t.To, t.Width / 2 + grow, !covered(t.FromPad), !covered(t.ToPad));
  }
}

ClipperLib::Paths TCopperShapes::NetShapes(uint32_t net, int64_t grow) const {
  ClipperLib::Paths out;
  out.reserve(FNetPads[net].size() + FNetTracks[net].size());
  AddNet(out, net, grow);
  return out;
}

ClipperLib::Paths TCopperShapes::AllShapes(int64_t grow) const {
  ClipperLib::Paths out;
  out.reserve(FPlan.Pads().size() + FPlan.Tracks().size());
  for (uint32_t net = 0; net < NetCount(); ++net)
    AddNet(out, net, grow);
  return out;
}

namespace {

ClipperLib::Paths UniteAtOnce(const ClipperLib::Paths& shapes) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(shapes, ClipperLib::ptSubject, true);
  ClipperLib::Paths united;
  clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return united;
}

// The polygon library sweeps a line over the shapes and keeps every edge the line crosses, so
// one sweep over a net that spans the board costs the square of its size; the halves of a
// split along the wider side are united first, then the two outlines.
ClipperLib::Paths UniteSplit(ClipperLib::Paths shapes) {
  constexpr size_t AtOnce = 256;
  if (shapes.size() <= AtOnce)
    return UniteAtOnce(shapes);
  const auto centre = [](const ClipperLib::Path& p) { return p.empty() ? IntPoint() : p.front(); };
  cInt left = INT64_MAX, right = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN;
  for (const auto& p : shapes) {
    const IntPoint c = centre(p);
    left = std::min(left, c.X), right = std::max(right, c.X);
    bottom = std::min(bottom, c.Y), top = std::max(top, c.Y);
  }
  const bool acrossX = right - left >= top - bottom;
  const auto middle = shapes.begin() + shapes.size() / 2;
  std::nth_element(shapes.begin(), middle, shapes.end(), [&](const auto& a, const auto& b) {
    return acrossX ? centre(a).X < centre(b).X : centre(a).Y < centre(b).Y;
  });
  ClipperLib::Paths low = UniteSplit(ClipperLib::Paths(shapes.begin(), middle));
  ClipperLib::Paths high = UniteSplit(ClipperLib::Paths(middle, shapes.end()));
  low.insert(low.end(), high.begin(), high.end());
  return UniteAtOnce(low);
}

} // namespace

ClipperLib::Paths TCopperShapes::Unite(const ClipperLib::Paths& shapes) {
  return UniteSplit(shapes);
}

ClipperLib::Paths TCopperShapes::BoardArea(const TFabricationPlan& plan) {
  ClipperLib::Paths lines;
  for (const TFabricationPlan::TLine& line : plan.Profile()) {
    ClipperLib::Path path;
    for (size_t i = 0; i < line.Count; ++i) {
      const TFabPoint p = plan.Points()[line.First + i];
      path.emplace_back(p.X, p.Y);
    }
    lines.push_back(std::move(path));
  }
  ClipperLib::Paths area;
  ClipperLib::SimplifyPolygons(lines, area, ClipperLib::pftEvenOdd);
  return area;
}
