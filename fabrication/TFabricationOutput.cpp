/*
 * Plans a board's geometry and turns it into five files, stopping at the first error. Write checks
 * the base name, builds the plan, pairs every file name with a function that generates the
 * content, and hands the pairs to TOutputFolder::WriteAll. Those functions hold references to
 * Write's local plan and header and to the caller's options, so these must stay alive until
 * WriteAll returns. The drawing helpers do not look at the plan's Error; it must be empty before
 * they run.
 */
#include "fabrication/TFabricationOutput.h"

#include "fabrication/TCopperFill.h"
#include "fabrication/TExcellonWriter.h"
#include "fabrication/TFabricationPlan.h"
#include "fabrication/TGerberJobWriter.h"
#include "fabrication/TGerberWriter.h"
#include "fabrication/TOutputFolder.h"
#include "fabrication/TavlinUtf8.h"
#include "model/TTavlin.h"

#include <ctime>
#include <filesystem>
#include <functional>

#ifndef TAVLIN_VERSION
// Must be a string literal: HeaderOf joins it to the literal before it at compile time.
#define TAVLIN_VERSION "0"
#endif

namespace fs = std::filesystem;

namespace {

using TSink = TOutputFolder::TSink;

struct TOutputFile {
  std::string Name;
  std::string FileFunction;
  std::function<void(const TSink&)> Write; // made only when it is written, one file at a time
};

// gmtime_r gives UTC, which makes the fixed +00:00 right: time 0 becomes
// 1970-01-01T00:00:00+00:00, 25 characters, within the 32 reserved.
std::string IsoDate(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &utc);
  return text;
}

// The fill's contours level by level: copper, its holes cleared, copper inside those, ...
void Fill(const TFabricationPlan& plan, const TFabricationOptions& options, TGerberWriter& gerber) {
  const TCopperFill fill(plan, options.FillClearance, options.Compensation);
  // Deeper contours paint over shallower ones, so the depths must go out in rising order; scanning
  // the whole list per depth lets the contours come in any order.
  for (int depth = 0; depth <= fill.MaxDepth(); ++depth) {
    gerber.Polarity(depth % 2 == 0);
    for (const TCopperFill::TContour& c : fill.Contours())
      if (c.Depth == depth)
        gerber.Region(depth % 2 == 0 ? "NonConductor" : "", c.Points);
  }
  // After an odd deepest level the polarity is still clear, and the tracks and pads that follow
  // would erase copper.
  gerber.Polarity(true);
}

void Copper(const TFabricationPlan& plan, const TFabricationOptions& options,
            const TFabHeader& header, const TSink& write) {
  TGerberWriter gerber("Copper,L1,Top", header);
  gerber.Reserve(plan.Pads().size(), plan.Tracks().size());
  // The fill comes first because its clear regions would wipe out tracks and pads drawn before
  // them.
  if (options.FillClearance > 0)
    Fill(plan, options, gerber);
  // Compensation applies on both sides: 50'000 nm turns a 200'000 nm track into 300'000.
  const int64_t grow = 2 * options.Compensation;
  // Tracks first, pads over their ends.
  for (const auto& t : plan.Tracks())
    gerber.Draw(gerber.Aperture("Conductor", t.Width + grow), t.From, t.To);
  // A pad of diameter 0 has to be skipped here, or compensation would give it a flash of its own.
  for (const auto& p : plan.Pads())
    if (p.Diameter > 0)
      gerber.Flash(gerber.Aperture(p.Hole > 0 ? "ComponentPad" : "SMDPad,CuDef", p.Diameter + grow),
                   p.At);
  gerber.WriteTo(write);
}

void Lines(const TFabricationPlan& plan, const std::vector<TFabricationPlan::TLine>& lines,
           const char* function, const char* apertureFunction, int64_t width,
           const TFabHeader& header, const TSink& write) {
  TGerberWriter gerber(function, header);
  const int aperture = gerber.Aperture(apertureFunction, width);
  for (const auto& line : lines)
    gerber.ClosedLine(aperture, std::span(plan.Points()).subspan(line.First, line.Count));
  gerber.WriteTo(write);
}

// Copper plays no part here: a pad of diameter 0 with a hole is still drilled.
void Drill(const TFabricationPlan& plan, const TFabHeader& header, const TSink& write) {
  TExcellonWriter drill("NonPlated,1,1,NPTH", header);
  drill.Reserve(plan.Pads().size());
  for (const auto& p : plan.Pads())
    if (p.Hole > 0)
      drill.Hit(p.Hole, p.At);
  write(drill.Text());
}

// Called once per Write, so the writers share one creation date even if the clock moves on between
// files.
TFabHeader HeaderOf(const TFabricationOptions& options) {
  TFabHeader header;
  header.Software =
      options.Software.empty() ? std::string("Tavlin,Tavlin," TAVLIN_VERSION) : options.Software;
  header.CreationDate = IsoDate(options.CreationTime ? options.CreationTime : std::time(nullptr));
  return header;
}

// The five files; each writer refers to the plan, the header and the options, which must
// outlive the writing.
std::vector<TOutputFile> OutputFiles(const TTavlin& tavlin, const TFabricationPlan& plan,
                                     const TFabricationOptions& options, const TFabHeader& header) {
  const std::string& base = options.BaseName;
  std::vector<TOutputFile> files = {
      {base + "-copper.gbr", "Copper,L1,Top",
       [&](const TSink& w) { Copper(plan, options, header, w); }},
      {base + "-legend.gbr", "Legend,Top",
       [&](const TSink& w) {
         Lines(plan, plan.Legend(), "Legend,Top", "", options.LegendWidth, header, w);
       }},
      {base + "-profile.gbr", "Profile,NP",
       [&](const TSink& w) {
         Lines(plan, plan.Profile(), "Profile,NP", "Profile", 100'000, header, w);
       }},
      {base + ".drl", "NonPlated,1,1,NPTH", [&](const TSink& w) { Drill(plan, header, w); }},
  };
  // Taken before the job file joins the list, so the job file names the other four and not itself.
  std::vector<TGerberJobWriter::TFile> named;
  for (const TOutputFile& f : files)
    named.push_back({f.Name, f.FileFunction});
  const std::string name = NameToUtf8(tavlin.GetName());
  // named and project are captured by value because they come from locals that are gone once this
  // function returns.
  files.push_back({base + "-job.gbrjob", "",
                   [&plan, &header, named, project = name.empty() ? base : name](const TSink& w) {
                     TGerberJobWriter job(header, project);
                     job.SetSize(plan.Width(), plan.Height());
                     for (const auto& f : named)
                       job.AddFile(f);
                     w(job.Text());
                   }});
  return files;
}

} // namespace

// Drops just the last suffix: "boards/a.b.c" gives "a.b".
std::string TFabricationOutput::BaseNameOf(const std::string& boardFile) {
  return fs::path(boardFile).stem().string();
}

std::string TFabricationOutput::BaseNameProblem(const std::string& base) {
  if (base.empty() || base == "." || base == ".." || base.find('/') != std::string::npos ||
      base.find('\0') != std::string::npos)
    return "Jméno souboru \"" + base + "\" není platné (prázdné nebo se znakem /)";
  if (!IsUtf8(base))
    return "Jméno souboru není platný text UTF-8";
  return "";
}

TFabricationOutput::TResult TFabricationOutput::Write(const TTavlin& tavlin,
                                                      const TFabricationOptions& options) {
  TResult result;
  if (std::string problem = BaseNameProblem(options.BaseName); !problem.empty()) {
    result.Error = problem + "; nic nebylo zapsáno.";
    return result;
  }
  const TFabricationPlan plan(tavlin, options);
  if (!plan.Error().empty()) {
    // The plan's message already ends with the note that nothing was written, so it is passed on
    // unchanged.
    result.Error = plan.Error();
    return result;
  }
  const TFabHeader header = HeaderOf(options);
  const std::vector<TOutputFile> files = OutputFiles(tavlin, plan, options, header);
  std::vector<TOutputFolder::TFile> written;
  for (const TOutputFile& f : files)
    written.push_back({f.Name, f.Write});
  if (std::string error = TOutputFolder::WriteAll(written, options.OutDir); !error.empty()) {
    result.Error = error + "; nic nebylo zapsáno.";
    return result;
  }
  result.Written = true;
  for (const TOutputFile& f : files)
    result.Files.push_back(f.Name);
  result.Warnings = plan.Warnings();
  return result;
}
