#include "checking/TDrcGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

struct TPoint {
  double X, Y;
};

// The sign of the turn from a to b to c: above 0 to the left (y down: clockwise on screen).
double Cross(TPoint a, TPoint b, TPoint c) {
  return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

// The point of segment a-b nearest to p.
TPoint Nearest(TPoint a, TPoint b, TPoint p) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0)
    return a;
  const double t = std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2, 0.0, 1.0);
  if (t == 1)
    return b; // exactly, not a + (b - a) rounded
  return {a.X + t * dx, a.Y + t * dy};
}

double Distance2(TPoint a, TPoint b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

// Whether segments a-b and c-d cross or touch away from their ends' own distances: both
// pairs of ends lie strictly on opposite sides, so the nearest points are the crossing.
bool CrossProperly(TPoint a, TPoint b, TPoint c, TPoint d, TPoint& at) {
  const double c1 = Cross(a, b, c), c2 = Cross(a, b, d);
  const double c3 = Cross(c, d, a), c4 = Cross(c, d, b);
  if (!((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)))
    return false;
  if (!((c3 > 0 && c4 < 0) || (c3 < 0 && c4 > 0)))
    return false;
  const double t = c3 / (c3 - c4);
  at = {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
  return true;
}

} // namespace

double TDrcGeometry::AxisDistance(const TCapsule& a, const TCapsule& b, double& ax, double& ay,
                                  double& bx, double& by) {
  const TPoint a1{a.X1, a.Y1}, a2{a.X2, a.Y2}, b1{b.X1, b.Y1}, b2{b.X2, b.Y2};
  TPoint at;
  if (CrossProperly(a1, a2, b1, b2, at)) {
    ax = bx = at.X;
    ay = by = at.Y;
    return 0;
  }
  // Otherwise the nearest points include an end of one of the segments.
  struct TCandidate {
    TPoint OnA, OnB;
  };
  const TCandidate candidates[] = {
      {a1, Nearest(b1, b2, a1)},
      {a2, Nearest(b1, b2, a2)},
      {Nearest(a1, a2, b1), b1},
      {Nearest(a1, a2, b2), b2},
  };
  double best = Distance2(candidates[0].OnA, candidates[0].OnB);
  TCandidate nearest = candidates[0];
  for (int i = 1; i < 4; ++i) {
    const double d = Distance2(candidates[i].OnA, candidates[i].OnB);
    if (d < best) {
      best = d;
      nearest = candidates[i];
    }
  }
  ax = nearest.OnA.X;
  ay = nearest.OnA.Y;
  bx = nearest.OnB.X;
  by = nearest.OnB.Y;
  return std::sqrt(best);
}

TClosest TDrcGeometry::Closest(const TCapsule& a, const TCapsule& b) {
  double ax, ay, bx, by;
  const double axis = AxisDistance(a, b, ax, ay, bx, by);
  TClosest c;
  c.Gap = axis - a.R - b.R;
  if (axis == 0) {
    c.X = ax;
    c.Y = ay;
    return c;
  }
  // The middle of the gap, kept between the two axis points so that it lies within reach of
  // both shapes: a grid cell that holds it holds both.
  const double t = std::clamp((a.R + c.Gap / 2) / axis, 0.0, 1.0);
  c.X = ax + t * (bx - ax);
  c.Y = ay + t * (by - ay);
  return c;
}
