/*
 * Turns the copper of each net into closed milling paths, then looks for places where paths of
 * different nets collide. The constructor does all the work: PathsOfNet runs for the nets in
 * parallel, and once ForEachNet has returned, Overlaps compares the first passes. The results are
 * then flattened net by net and pass by pass, so their order does not depend on the threads.
 */
#include "fabrication/TIsolationPaths.h"

#include "fabrication/TCopperShapes.h"
#include "platform/UsableCores.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

using ClipperLib::Paths;

struct TNetPaths {
  std::vector<Paths> Passes;
};

TNetPaths PathsOfNet(const TCopperShapes& shapes, uint32_t net,
                     const TIsolationPaths::TSettings& settings) {
  TNetPaths result;
  // Each pass from the shapes grown by its distance: exact round ends, nothing inside.
  const double step = (1 - settings.Overlap) * static_cast<double>(settings.ToolDiameter);
  for (int pass = 0; pass < settings.Passes; ++pass) {
    // With a 200000 nm tool and overlap 0.5 the passes grow by 100000, 200000 and 300000.
    // Multiplying by the pass number keeps rounding errors from adding up.
    const int64_t grow = settings.ToolDiameter / 2 + std::llround(pass * step);
    result.Passes.push_back(TCopperShapes::Unite(shapes.NetShapes(net, grow)));
  }
  return result;
}

// Runs work(net) for every net on that many threads.
template <typename F> void ForEachNet(uint32_t nets, unsigned threads, const F& work) {
  if (threads == 0)
    threads = UsableCores();
  threads = std::min<unsigned>(threads, std::max<uint32_t>(nets, 1));
  // The shared counter hands each net to exactly one thread.
  std::atomic<uint32_t> next{0};
  const auto run = [&] {
    for (uint32_t net; (net = next.fetch_add(1)) < nets;)
      work(net);
  };
  // The calling thread does its share too, so only threads - 1 are started. The pool joins when it
  // goes out of scope, before the counter and lambda its threads refer to are destroyed.
  std::vector<std::jthread> pool;
  for (unsigned i = 1; i < threads; ++i)
    pool.emplace_back(run);
  run();
}

// The places covered by the first paths of two nets or more: every net's area counts one, a
// rectangle round all of them counts minus one, and what is left above nought is wanted.
std::vector<TFabPoint> Overlaps(const std::vector<TNetPaths>& nets) {
  ClipperLib::Clipper clipper;
  ClipperLib::cInt left = INT64_MAX, right = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN;
  for (const TNetPaths& net : nets)
    for (const auto& path : net.Passes.front()) {
      for (const auto& p : path) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        bottom = std::min(bottom, p.Y);
        top = std::max(top, p.Y);
      }
      clipper.AddPath(path, ClipperLib::ptSubject, true);
    }
  if (left > right)
    return {};
  // Clockwise with y upward, hence minus one, and one unit wider than the paths on each side.
  // Under one net the sum is 1 - 1 = 0, under two it is 2 - 1 = 1, which pftPositive keeps.
  const ClipperLib::Path against = {
      {left - 1, bottom - 1}, {left - 1, top + 1}, {right + 1, top + 1}, {right + 1, bottom - 1}};
  clipper.AddPath(against, ClipperLib::ptSubject, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftPositive, ClipperLib::pftPositive);
  std::vector<TFabPoint> places;
  for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
    if (node->IsHole())
      continue;
    ClipperLib::cInt l = INT64_MAX, r = INT64_MIN, b = INT64_MAX, t = INT64_MIN;
    for (const auto& p : node->Contour) {
      l = std::min(l, p.X);
      r = std::max(r, p.X);
      b = std::min(b, p.Y);
      t = std::max(t, p.Y);
    }
    places.push_back({l + (r - l) / 2, b + (t - b) / 2});
  }
  std::sort(places.begin(), places.end(),
            [](TFabPoint a, TFabPoint b) { return a.Y != b.Y ? a.Y > b.Y : a.X < b.X; });
  return places;
}

} // namespace

TIsolationPaths::TIsolationPaths(const TFabricationPlan& plan, const TSettings& settings) {
  const TCopperShapes shapes(plan);
  // Sized beforehand, so each thread writes only its own elements and no lock is needed.
  std::vector<TNetPaths> nets(shapes.NetCount());
  ForEachNet(shapes.NetCount(), settings.Threads,
             [&](uint32_t net) { nets[net] = PathsOfNet(shapes, net, settings); });
  FNarrowGaps = Overlaps(nets);
  for (uint32_t net = 0; net < nets.size(); ++net)
    for (int pass = 0; pass < static_cast<int>(nets[net].Passes.size()); ++pass)
      for (const auto& path : nets[net].Passes[pass]) {
        TPath out{net, pass, {}};
        out.Points.reserve(path.size());
        for (const auto& p : path)
          out.Points.push_back({p.X, p.Y});
        FPaths.push_back(std::move(out));
      }
}
