/*
 * Grows the board area by the tool's radius with Clipper to get the loops the tool follows, and
 * splits a loop into cut and tab stretches by measuring along its length. The splitting is static
 * and needs only the points, so it works on any loop. Coordinates stay integers, and points placed
 * within an edge are rounded.
 */
#include "fabrication/TOutlinePaths.h"

#include "fabrication/TCopperShapes.h"

#include <cmath>

namespace {

double Length(TFabPoint a, TFabPoint b) {
  return std::hypot(double(b.X - a.X), double(b.Y - a.Y));
}

TFabPoint Between(TFabPoint a, TFabPoint b, double t) {
  return {a.X + std::llround(t * double(b.X - a.X)), a.Y + std::llround(t * double(b.Y - a.Y))};
}

} // namespace

TOutlinePaths::TOutlinePaths(const TFabricationPlan& plan, int64_t radius) {
  const ClipperLib::Paths board = TCopperShapes::BoardArea(plan);
  // The miter limit of 2 has no effect on round joins; the second value is how far the arcs'
  // chords may stray from the true curve.
  ClipperLib::ClipperOffset offset(2, static_cast<double>(TCopperShapes::ChordError));
  offset.AddPaths(board, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths grown;
  offset.Execute(grown, static_cast<double>(radius));
  for (const ClipperLib::Path& path : grown) {
    TLoop loop;
    // Clipper gives outer contours and holes opposite orientations, which tells the two kinds of
    // loop apart.
    loop.Outer = ClipperLib::Orientation(path);
    for (const auto& p : path)
      loop.Points.push_back({p.X, p.Y});
    FLoops.push_back(std::move(loop));
  }
}

std::vector<TOutlinePaths::TRun> TOutlinePaths::WithTabs(const std::vector<TFabPoint>& loop,
                                                         int tabs, int64_t length) {
  std::vector<TFabPoint> closed = loop;
  if (!loop.empty())
    closed.push_back(loop.front());
  double total = 0;
  for (size_t i = 1; i < closed.size(); ++i)
    total += Length(closed[i - 1], closed[i]);
  // An empty loop has total 0 and also leaves here, so front() below has a point to return.
  if (tabs <= 0 || double(tabs) * double(length) >= total)
    return {{closed, false}};
  // The ends of the stretches along the loop: cut, tab, cut, tab, ..., cut.
  std::vector<double> ends;
  for (int i = 0; i < tabs; ++i) {
    // Each tab sits in the middle of its equal share: a loop of 100 with 2 tabs of 10 has middles
    // 25 and 75 and ends 20, 30, 70, 80. The check above keeps the ends ascending and within the
    // loop.
    const double middle = (i + 0.5) * total / tabs;
    ends.push_back(middle - double(length) / 2);
    ends.push_back(middle + double(length) / 2);
  }
  std::vector<TRun> runs(1);
  runs.back().Points.push_back(closed.front());
  size_t next = 0;
  double at = 0;
  for (size_t i = 1; i < closed.size(); ++i) {
    const double edge = Length(closed[i - 1], closed[i]);
    // One edge may hold several ends. Each cut point closes one run and opens the next, and the
    // ends with even index open a tab.
    while (next < ends.size() && ends[next] <= at + edge) {
      const TFabPoint cut =
          Between(closed[i - 1], closed[i], edge > 0 ? (ends[next] - at) / edge : 0);
      runs.back().Points.push_back(cut);
      runs.push_back({{cut}, next % 2 == 0});
      ++next;
    }
    runs.back().Points.push_back(closed[i]);
    at += edge;
  }
  return runs;
}
