#include "fabrication/TFabricationOutput.h"

#include "fabrication/TExcellonWriter.h"
#include "fabrication/TFabricationPlan.h"
#include "fabrication/TGerberJobWriter.h"
#include "fabrication/TGerberWriter.h"
#include "fabrication/TavlinUtf8.h"
#include "format/TSafeFileWriter.h"
#include "model/TTavlin.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TAVLIN_VERSION
#define TAVLIN_VERSION "0"
#endif

namespace fs = std::filesystem;

namespace {

using TSink = std::function<void(std::string_view)>;

struct TOutputFile {
  std::string Name;
  std::string FileFunction;
  std::function<void(const TSink&)> Write; // made only when it is written, one file at a time
};

std::string IsoDate(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &utc);
  return text;
}

std::string CheckBaseName(const std::string& base) {
  if (base.empty() || base == "." || base == ".." || base.find('/') != std::string::npos ||
      base.find('\0') != std::string::npos)
    return "Jmeno souboru \"" + base + "\" neni platne (prazdne nebo se znakem /)";
  if (!IsUtf8(base))
    return "Jmeno souboru neni platny text UTF-8";
  return "";
}

void Copper(const TFabricationPlan& plan, const TFabHeader& header, const TSink& write) {
  TGerberWriter gerber("Copper,L1,Top", header);
  gerber.Reserve(plan.Pads().size(), plan.Tracks().size());
  // Tracks first, pads over their ends.
  for (const auto& t : plan.Tracks())
    gerber.Draw(gerber.Aperture("Conductor", t.Width), t.From, t.To);
  for (const auto& p : plan.Pads())
    if (p.Diameter > 0)
      gerber.Flash(gerber.Aperture(p.Hole > 0 ? "ComponentPad" : "SMDPad,CuDef", p.Diameter), p.At);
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

void Drill(const TFabricationPlan& plan, const TFabHeader& header, const TSink& write) {
  TExcellonWriter drill("NonPlated,1,1,NPTH", header);
  drill.Reserve(plan.Pads().size());
  for (const auto& p : plan.Pads())
    if (p.Hole > 0)
      drill.Hit(p.Hole, p.At);
  write(drill.Text());
}

// Moves the files from the temporary folder into an existing output folder. A file already
// there is kept as a hard link in the temporary folder until every move has succeeded, so a
// failed move can put the old one back.
std::string MoveInto(const fs::path& temp, const fs::path& outDir,
                     const std::vector<std::string>& names) {
  struct TMoved {
    fs::path Target;
    fs::path Backup; // empty: there was no file
  };
  std::vector<TMoved> moved;
  std::string error;
  for (const std::string& name : names) {
    const fs::path target = outDir / name;
    fs::path backup;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
      backup = temp / (".old-" + name);
      if (::link(target.c_str(), backup.c_str()) != 0) {
        error = "Soubor " + target.string() + " nelze nahradit: " + std::strerror(errno);
        break;
      }
    }
    if (::rename((temp / name).c_str(), target.c_str()) != 0) {
      error = "Soubor " + target.string() + " nelze zapsat: " + std::strerror(errno);
      if (!backup.empty())
        ::unlink(backup.c_str());
      break;
    }
    moved.push_back({target, backup});
  }
  if (error.empty())
    return "";
  for (auto m = moved.rbegin(); m != moved.rend(); ++m)
    if (m->Backup.empty())
      ::unlink(m->Target.c_str());
    else
      ::rename(m->Backup.c_str(), m->Target.c_str());
  return error;
}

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
      {base + "-copper.gbr", "Copper,L1,Top", [&](const TSink& w) { Copper(plan, header, w); }},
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
  std::vector<TGerberJobWriter::TFile> named;
  for (const TOutputFile& f : files)
    named.push_back({f.Name, f.FileFunction});
  const std::string name = NameToUtf8(tavlin.GetName());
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

// Writes every file into the folder; the first failure, or "".
std::string WriteFiles(const std::vector<TOutputFile>& files, const fs::path& folder) {
  for (const TOutputFile& f : files) {
    TSafeFileWriter writer((folder / f.Name).string());
    if (!writer.Open())
      return "Soubor " + f.Name + " nelze vytvorit";
    f.Write([&](std::string_view piece) { writer.Write(piece); });
    if (!writer.Commit())
      return "Soubor " + f.Name + " nelze zapsat";
  }
  return "";
}

// A new output folder appears whole, in one rename, with the mode a new folder gets.
std::string RenameInto(const fs::path& temp, const fs::path& outDir) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temp.c_str(), 0777 & ~mask);
  if (::rename(temp.c_str(), outDir.c_str()) != 0)
    return "Slozku " + outDir.string() + " nelze vytvorit: " + std::strerror(errno);
  return "";
}

// The files go into a temporary folder beside the output folder, then into it; the first
// failure, or "". The temporary folder goes in any case.
std::string WriteAllOrNothing(const std::vector<TOutputFile>& files, const fs::path& outDir) {
  std::error_code ec;
  const bool outExists = fs::exists(outDir, ec);
  if (outExists && !fs::is_directory(outDir, ec))
    return outDir.string() + " neni slozka";
  // What a board save refuses (a device, a pipe, a link to one) is left as it is.
  if (outExists)
    for (const TOutputFile& f : files)
      if (!TSafeFileWriter::CanSaveTo((outDir / f.Name).string()))
        return TSafeFileWriter::CannotCreateText((outDir / f.Name).string());
  std::string pattern =
      (outDir.parent_path() / ("." + outDir.filename().string() + ".tavlin-XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    return "Vedle slozky " + outDir.string() +
           " nelze vytvorit docasnou slozku: " + std::strerror(errno);
  const fs::path temp(pattern);
  std::vector<std::string> names;
  for (const TOutputFile& f : files)
    names.push_back(f.Name);
  std::string error = WriteFiles(files, temp);
  if (error.empty())
    error = outExists ? MoveInto(temp, outDir, names) : RenameInto(temp, outDir);
  fs::remove_all(temp, ec);
  return error;
}

fs::path OutDirOf(const std::string& outDir) {
  fs::path path = fs::absolute(fs::path(outDir)).lexically_normal();
  return path.has_filename() ? path : path.parent_path();
}

std::vector<std::string> WarningsOf(const TFabricationPlan& plan) {
  std::vector<std::string> warnings;
  if (plan.SkippedTracks() > 0)
    warnings.push_back("Vynechane spoje s nulovou nebo zapornou tloustkou: " +
                       std::to_string(plan.SkippedTracks()));
  if (plan.SkippedPads() > 0)
    warnings.push_back("Body s nulovou nebo zapornou velikosti (bez medi): " +
                       std::to_string(plan.SkippedPads()));
  return warnings;
}

} // namespace

std::string TFabricationOutput::BaseNameOf(const std::string& boardFile) {
  return fs::path(boardFile).stem().string();
}

TFabricationOutput::TResult TFabricationOutput::Write(const TTavlin& tavlin,
                                                      const TFabricationOptions& options) {
  TResult result;
  if (std::string problem = CheckBaseName(options.BaseName); !problem.empty()) {
    result.Error = problem + "; nic nebylo zapsano.";
    return result;
  }
  const TFabricationPlan plan(tavlin, options);
  if (!plan.Error().empty()) {
    result.Error = plan.Error();
    return result;
  }
  const TFabHeader header = HeaderOf(options);
  const std::vector<TOutputFile> files = OutputFiles(tavlin, plan, options, header);
  if (std::string error = WriteAllOrNothing(files, OutDirOf(options.OutDir)); !error.empty()) {
    result.Error = error + "; nic nebylo zapsano.";
    return result;
  }
  result.Written = true;
  for (const TOutputFile& f : files)
    result.Files.push_back(f.Name);
  result.Warnings = WarningsOf(plan);
  return result;
}
