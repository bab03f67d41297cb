/*
 * Writes three G-code programs for one board: isolation, drilling and outline. Write checks the
 * base name, builds the plan and the isolation paths, and hands TOutputFolder one callback per
 * file; each callback builds its program's text when called. Positions stay in the plan's
 * coordinates while the visits are ordered, and TMachine converts them just as they go to the
 * writer. The outline callback also adds to the warnings, so Write takes these over only after
 * WriteAll has returned.
 */
#include "fabrication/TMillingOutput.h"

#include "fabrication/TFabricationOutput.h"
#include "fabrication/TFabricationPlan.h"
#include "fabrication/TFabricationScale.h"
#include "fabrication/TIsolationPaths.h"
#include "fabrication/TNearestOrder.h"
#include "fabrication/TOutlinePaths.h"
#include "fabrication/TOutputFolder.h"
#include "fabrication/TavlinUtf8.h"
#include "model/TTavlin.h"

#include <cmath>
#include <cstdio>
#include <map>

#ifndef TAVLIN_VERSION
#define TAVLIN_VERSION "0"
#endif

namespace {

// From the board's nanometres (y upward) to the mill's: the origin at the lower left corner of
// the board edge, x mirrored about the board's middle if asked.
class TMachine {
public:
  TMachine(const TFabricationPlan& plan, bool mirror)
      : FLeft(plan.Left()), FRight(plan.Left() + plan.Width()), FBottom(plan.Bottom()),
        FMirror(mirror) {}
  TFabPoint operator()(TFabPoint p) const {
    // With the left edge at 0 and a width of 50 mm, x = 10 mm becomes 40 mm when mirrored. Point
    // order is kept, so a mirrored loop runs round the other way.
    return {FMirror ? FRight - p.X : p.X - FLeft, p.Y - FBottom};
  }
  // Where the origin is on the board.
  TFabPoint Origin() const { return {FMirror ? FRight : FLeft, FBottom}; }

private:
  int64_t FLeft, FRight, FBottom;
  bool FMirror;
};

std::string Mm(int64_t nm) {
  return TGcodeWriter::Mm(nm);
}

// A share with up to three decimals, no zeros at the end: "0.5", "0.125".
std::string Fraction(double value) {
  // The share is passed off as a length: 0.125 becomes 125000 nm, which Mm prints as 0.125.
  return TGcodeWriter::Mm(std::llround(value * 1000) * 1000);
}

void Header(TGcodeWriter& g, const char* what, const std::string& board, const TMillingOptions& o,
            const TFabricationPlan& plan) {
  g.Comment("Tavlin " TAVLIN_VERSION ": " + std::string(what));
  g.Comment("Deska: " + board);
  g.Comment(std::string("Dialekt: ") + (o.Dialect == TGcodeDialect::Grbl ? "GRBL" : "LinuxCNC") +
            ", milimetry, absolutni souradnice");
  g.Comment("Rozmer okraje desky: " + Mm(plan.Width()) + " x " + Mm(plan.Height()) + " mm");
  g.Comment("Pocatek X0 Y0: levy dolni roh okraje desky; Z0: povrch medi");
  g.Comment(o.Mirror ? "Zrcadleno: ano (vlevo a vpravo prohozeno, pohled ze strany medi)"
                     : "Zrcadleno: ne");
  g.Comment("Bezpecna vyska: " + Mm(o.SafeZ) + " mm, otacky vretena: " + std::to_string(o.Spindle) +
            " /min");
}

// The drill program does not use this, as ChangeTool is given the spindle speed for each drill.
void Start(TGcodeWriter& g, const TMillingOptions& o) {
  g.Begin();
  g.Spindle(o.Spindle);
}

// Turns a closed path to start at its point nearest `at`.
std::vector<TFabPoint> StartingNear(const std::vector<TFabPoint>& loop, TFabPoint at) {
  size_t best = 0;
  // Negative means no distance measured yet. Doubles hold the squares because int64_t may not: 4 m
  // is 4e9 nm, and its square, 1.6e19, is past the limit.
  double bestDistance = -1;
  for (size_t i = 0; i < loop.size(); ++i) {
    const double dx = double(loop[i].X - at.X), dy = double(loop[i].Y - at.Y);
    if (const double d = dx * dx + dy * dy; bestDistance < 0 || d < bestDistance)
      bestDistance = d, best = i;
  }
  // Rotates the loop without changing its direction: A B C D with C nearest becomes C D A B.
  std::vector<TFabPoint> turned(loop.begin() + best, loop.end());
  turned.insert(turned.end(), loop.begin(), loop.begin() + best);
  return turned;
}

struct TVisit {
  // Needed after the reordering, as OutlineProgram looks up the loop's Outer flag by it.
  size_t Loop;                   // which of the loops
  std::vector<TFabPoint> Points; // turned to start near the tool
};

// The loops in the order of the visits from `from`.
std::vector<TVisit> Visits(const std::vector<std::vector<TFabPoint>>& loops, TFabPoint from) {
  std::vector<TFabPoint> places;
  for (const auto& loop : loops)
    places.push_back(loop.front());
  std::vector<TVisit> ordered;
  for (size_t i : TNearestOrder::From(from, places)) {
    ordered.push_back({i, StartingNear(loops[i], from)});
    // A closed loop ends where it starts, so this is where the tool will be when the next loop is
    // turned.
    from = ordered.back().Points.front();
  }
  return ordered;
}

std::string IsolationProgram(const TIsolationPaths& paths, const std::string& board,
                             const TMillingOptions& o, const TFabricationPlan& plan) {
  const TMachine machine(plan, o.Mirror);
  TGcodeWriter g(o.Dialect, o.SafeZ);
  Header(g, "izolacni frezovani", board, o, plan);
  g.Comment("Nastroj: sirka " + Mm(o.ToolDiameter) + " mm, hloubka " + Mm(o.Depth) +
            " mm, prechodu " + std::to_string(o.Passes) + ", prekryv " + Fraction(o.Overlap));
  g.Comment("Posuv " + Mm(o.Feed) + " mm/min, zanoreni " + Mm(o.Plunge) + " mm/min");
  g.Comment("Drah: " + std::to_string(paths.Paths().size()));
  Start(g, o);
  std::vector<std::vector<TFabPoint>> loops;
  // Visits takes the front of each loop, which an empty one does not have.
  for (const auto& path : paths.Paths())
    if (!path.Points.empty())
      loops.push_back(path.Points);
  for (const auto& [index, loop] : Visits(loops, machine.Origin())) {
    // The tool goes up before it travels, or it would cut across the board at depth.
    g.RapidZ(o.SafeZ);
    g.Rapid(machine(loop.front()));
    g.FeedZ(-o.Depth, o.Plunge);
    for (size_t i = 1; i < loop.size(); ++i)
      g.Feed(machine(loop[i]), o.Feed);
    // The path does not repeat its first point, so this last move closes the cut.
    g.Feed(machine(loop.front()), o.Feed);
  }
  g.End();
  return g.Text();
}

std::string DrillProgram(const TFabricationPlan& plan, const std::string& board,
                         const TMillingOptions& o) {
  const TMachine machine(plan, o.Mirror);
  // A map keeps the diameters ascending, so T1 is the smallest drill, and pads of one size share
  // one tool change.
  std::map<int64_t, std::vector<TFabPoint>> bySize;
  for (const auto& pad : plan.Pads())
    if (pad.Hole > 0)
      bySize[pad.Hole].push_back(pad.At);
  TGcodeWriter g(o.Dialect, o.SafeZ);
  Header(g, "vrtani", board, o, plan);
  g.Comment("Hloubka vrtani " + Mm(o.DrillDepth) + " mm, posuv " + Mm(o.Plunge) +
            " mm/min; vrtaku: " + std::to_string(bySize.size()));
  g.Begin();
  int tool = 0;
  // Kept in the plan's coordinates like the places; it carries over from one drill size to the
  // next, so each order starts at the last hole drilled.
  TFabPoint at = machine.Origin();
  for (const auto& [hole, places] : bySize) {
    ++tool;
    g.ChangeTool(tool,
                 "Vrtak T" + std::to_string(tool) + ": prumer " + Mm(hole) + " mm, der " +
                     std::to_string(places.size()),
                 o.Spindle);
    for (size_t i : TNearestOrder::From(at, places)) {
      g.Drill(machine(places[i]), -o.DrillDepth, o.Plunge);
      at = places[i];
    }
  }
  g.End();
  return g.Text();
}

// The depths of the outline's steps, the last the whole depth.
std::vector<int64_t> Steps(const TMillingOptions& o) {
  std::vector<int64_t> depths;
  // Steps of 0.6 mm to 1.8 mm give 0.6, 1.2 and 1.8; the strict comparison keeps the full depth
  // from appearing twice. A step of zero or less would never end the loop, so it means one cut at
  // full depth.
  if (o.StepDown > 0)
    for (int64_t d = o.StepDown; d < o.OutlineDepth; d += o.StepDown)
      depths.push_back(d);
  depths.push_back(o.OutlineDepth);
  return depths;
}

std::string OutlineProgram(const TFabricationPlan& plan, const std::string& board,
                           const TMillingOptions& o, std::vector<std::string>& warnings) {
  const TMachine machine(plan, o.Mirror);
  const TOutlinePaths outline(plan, o.OutlineTool / 2);
  const std::vector<int64_t> depths = Steps(o);
  TGcodeWriter g(o.Dialect, o.SafeZ);
  Header(g, "obrys desky", board, o, plan);
  g.Comment("Nastroj: prumer " + Mm(o.OutlineTool) + " mm, hloubka " + Mm(o.OutlineDepth) +
            " mm po " + Mm(o.StepDown) + " mm (" + std::to_string(depths.size()) + " kroku)");
  g.Comment("Mustku: " + std::to_string(o.Tabs) + " sirky " + Mm(o.TabWidth) +
            " mm v poslednim kroku na kazdem vnejsim obrysu");
  g.Comment("Posuv " + Mm(o.Feed) + " mm/min, zanoreni " + Mm(o.Plunge) + " mm/min");
  Start(g, o);
  // No loop is left out here, unlike in IsolationProgram: each index must still match
  // outline.Loops(), which is read for Outer below.
  std::vector<std::vector<TFabPoint>> loops;
  for (const auto& loop : outline.Loops())
    loops.push_back(loop.Points);
  for (const auto& [index, loop] : Visits(loops, machine.Origin())) {
    g.RapidZ(o.SafeZ);
    g.Rapid(machine(loop.front()));
    const bool isOuter = outline.Loops()[index].Outer;
    for (size_t step = 0; step < depths.size(); ++step) {
      const int64_t z = -depths[step];
      g.FeedZ(z, o.Plunge);
      const bool last = step + 1 == depths.size();
      // Tabs are wanted only at full depth on outer loops. The tool cuts half its diameter into
      // each end, so a 2 mm tab with a 2 mm tool needs a raised run of 4 mm.
      std::vector<TOutlinePaths::TRun> runs =
          last && isOuter && o.Tabs > 0
              ? TOutlinePaths::WithTabs(loop, o.Tabs, o.TabWidth + o.OutlineTool)
              : TOutlinePaths::WithTabs(loop, 0, 0);
      if (last && isOuter && o.Tabs > 0 && runs.size() == 1)
        warnings.push_back("Obrys desky je na " + std::to_string(o.Tabs) +
                           " můstků příliš krátký, je vyříznut bez nich");
      // Tabs are passed at the previous step's depth: cutting to 1.8 mm after 1.2 mm leaves them
      // up to 0.6 mm thick. With a single step the tool rises to the copper surface.
      const int64_t tabTop = step == 0 ? 0 : -depths[step - 1];
      for (const auto& run : runs) {
        if (run.Tab)
          g.FeedZ(tabTop, o.Plunge);
        // The first point of a run is not written, so each run must begin where the one before it
        // ended.
        for (size_t i = 1; i < run.Points.size(); ++i)
          g.Feed(machine(run.Points[i]), o.Feed);
        if (run.Tab)
          g.FeedZ(z, o.Plunge);
      }
    }
  }
  g.End();
  return g.Text();
}

std::string BoardValue(long double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.10Lg", value);
  return text;
}

std::vector<std::string> GapWarnings(const TIsolationPaths& paths, const TMillingOptions& o) {
  std::vector<std::string> warnings;
  // Given in the board's units, where y grows downward: at 1000 nm per unit, a y of 3000000 nm
  // reads -3000. The cast comes before the division to keep fractions.
  for (const TFabPoint& p : paths.NarrowGaps())
    warnings.push_back("Izolační mezera užší než nástroj (" + Mm(o.ToolDiameter) + " mm) u X " +
                       BoardValue((long double)p.X / o.NmPerUnit) + ", Y " +
                       BoardValue(-(long double)p.Y / o.NmPerUnit));
  return warnings;
}

} // namespace

TMillingOutput::TResult TMillingOutput::Write(const TTavlin& tavlin,
                                              const TMillingOptions& options) {
  TResult result;
  if (std::string problem = TFabricationOutput::BaseNameProblem(options.BaseName);
      !problem.empty()) {
    result.Error = problem + "; nic nebylo zapsáno.";
    return result;
  }
  TFabricationOptions planned;
  planned.NmPerUnit = options.NmPerUnit;
  planned.ProfileGroup = options.ProfileGroup;
  const TFabricationPlan plan(tavlin, planned);
  if (!plan.Error().empty()) {
    result.Error = plan.Error();
    return result;
  }
  const TIsolationPaths paths(
      plan, {options.ToolDiameter, options.Passes, options.Overlap, options.Threads});
  const std::string name = NameToUtf8(tavlin.GetName());
  const std::string board = name.empty() ? options.BaseName : name;
  std::vector<std::string> warnings = plan.Warnings();
  const std::vector<std::string> gaps = GapWarnings(paths, options);
  warnings.insert(warnings.end(), gaps.begin(), gaps.end());
  const std::string& base = options.BaseName;
  // The callbacks hold references to the locals above, so they may run only while this function
  // does.
  const std::vector<TOutputFolder::TFile> files = {
      {base + "-isolation.nc",
       [&](const TOutputFolder::TSink& w) { w(IsolationProgram(paths, board, options, plan)); }},
      {base + "-drill.nc",
       [&](const TOutputFolder::TSink& w) { w(DrillProgram(plan, board, options)); }},
      {base + "-outline.nc",
       [&](const TOutputFolder::TSink& w) { w(OutlineProgram(plan, board, options, warnings)); }},
  };
  if (std::string error = TOutputFolder::WriteAll(files, options.OutDir); !error.empty()) {
    result.Error = error + "; nic nebylo zapsáno.";
    return result;
  }
  result.Written = true;
  for (const auto& f : files)
    result.Files.push_back(f.Name);
  result.Warnings = std::move(warnings);
  return result;
}
