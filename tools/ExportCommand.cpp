/*
 * Parses an export command line into print settings and two paths, loads the board and has it
 * drawn into the output file. The drawing's format follows from the output name, and an unknown
 * ending is refused with the other argument errors, before the board is read. A profile group can
 * be looked up only in the loaded board, so that test comes later, just before the writer is made.
 * Argument errors give status 2, later failures 1.
 */
#include "tools/ExportCommand.h"

#include "fabrication/TProfileGroup.h"
#include "model/TTavlin.h"
#include "platform/qt/TBoardExport.h"
#include "tools/TToolArguments.h"
#include "tools/TToolBoard.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

struct TExportOptions {
  std::string In, Out;
  // ParseArguments replaces this default with the format of the output name before it returns the
  // options.
  TBoardExport::TFormat Format = TBoardExport::TFormat::Pdf;
  TPrintSettings Settings;
};

// Accepts a minus sign and an exponent, so "1e-1" is 0.1, but refuses inf and nan, which
// from_chars reads as numbers. The range is left to the caller.
std::optional<long double> ParseNumber(std::string_view text) {
  long double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// "tracks", "outlines" or both, separated by commas.
bool ParseLayers(std::string_view text, TPrintSettings& s) {
  // Both are cleared first because the list replaces the defaults: "outlines" alone turns the
  // tracks off. After a refusal the settings stay half changed, which does no harm as the command
  // ends there.
  s.Tracks = s.Outlines = false;
  while (true) {
    // For "tracks,outlines" the comma is at 6, the name is "tracks" and "outlines" remains; then
    // no comma is found, substr takes the whole rest and the loop ends. An empty name, as in
    // "tracks,", is refused, while a repeated one is accepted.
    const size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    if (name == "tracks")
      s.Tracks = true;
    else if (name == "outlines")
      s.Outlines = true;
    else
      return false;
    if (comma == std::string_view::npos)
      return true;
    text.remove_prefix(comma + 1);
  }
}

// Applies one option with a value; returns the message for a value not understood, or "".
std::string ApplyOption(TPrintSettings& s, std::string_view name, std::string_view value) {
  if (name == "--scale") {
    const auto scale = ParseNumber(value);
    // The value is stored before it is judged because ScaleInRange looks at the settings
    // themselves. A text that is no number leaves 0 here and is refused by its own test, whatever
    // the range says.
    s.Scale = scale.value_or(0);
    if (!scale || !s.ScaleInRange())
      return "--scale must be a number from 0.01 to 100 (2 prints twice as large)";
  } else if (name == "--unit-um") {
    const auto unit = ParseNumber(value);
    s.UnitUm = unit.value_or(0);
    if (!unit || !s.UnitInRange())
      return "--unit-um must be a number from 0.001 to 1000000 (micrometres per board unit)";
  } else if (name == "--layers") {
    if (!ParseLayers(value, s))
      return "--layers must be tracks, outlines or tracks,outlines";
  } else if (name == "--holes") {
    if (value != "yes" && value != "no")
      return "--holes must be yes or no";
    s.Holes = value == "yes";
  } else if (name == "--colors") {
    if (value != "print" && value != "view")
      return "--colors must be print or view";
    s.Colors = value == "view" ? TPrintColors::View : TPrintColors::Print;
  } else if (name == "--fill-clearance" || name == "--compensate") {
    const auto mm = ParseNumber(value);
    // The range is open at 0 and closed at 10: 10 is taken, 0 is not.
    if (!mm || *mm <= 0 || *mm > 10)
      return std::string(name) + " must be a number of millimetres above 0, up to 10";
    (name == "--compensate" ? s.CompensationMm : s.FillClearanceMm) = *mm;
  } else if (name == "--profile-group") {
    // In the settings an empty name stands for no group given, so RunExport would skip its test
    // and the option would be lost without a word.
    if (value.empty())
      return "--profile-group must not be empty";
    s.ProfileGroup = value;
  } else {
    return "unknown option " + std::string(name);
  }
  return "";
}

std::optional<TExportOptions> ParseArguments(const std::vector<std::string>& args,
                                             std::ostream& err) {
  TExportOptions o;
  // The return type is spelled out because the branches return both a std::string and string
  // literals, from which none could be deduced.
  const auto apply = [&](std::string_view name, std::string_view value) -> std::string {
    if (name != "--mirror")
      return ApplyOption(o.Settings, name, value);
    if (!value.empty())
      return "--mirror takes no value";
    o.Settings.Mirror = true;
    return "";
  };
  const auto files = TToolArguments("export", {"--mirror"})
                         .Split(args, 2, "the board file and the drawing file", apply, err);
  if (!files)
    return std::nullopt;
  o.In = (*files)[0];
  o.Out = (*files)[1];
  // The ending can be judged only now that Split has told the files from the options.
  const auto format = TBoardExport::FormatOf(o.Out);
  if (!format) {
    err << "export: the drawing file must end in .pdf, .svg or .png (given '" << o.Out << "')\n";
    return std::nullopt;
  }
  o.Format = *format;
  return o;
}

} // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<TExportOptions> options = ParseArguments(args, err);
  if (!options)
    return 2;
  const TToolBoard board(options->In, err);
  TTavlin* const tavlin = board.Get();
  if (!tavlin)
    return 1;
  // The group is looked up here so that a mistyped name ends with a message before anything is
  // drawn.
  if (const std::string& edge = options->Settings.ProfileGroup;
      !edge.empty() && !TProfileGroup(*tavlin, edge).Group()) {
    err << "error: the board has no group \"" << edge << "\" for its edge\n";
    return 1;
  }
  TBoardExport writer(*tavlin, options->Settings);
  switch (writer.Write(options->Out, options->Format)) {
  case TBoardExport::TResult::Done:
    return 0;
  case TBoardExport::TResult::TooLarge:
    err << "error: " << options->Out << ": at this scale a side of the page would exceed "
        << TBoardExport::MaxSideOf(options->Format) / 1000
        << " m, more than its readers take; choose a smaller --scale\n";
    return 1;
  // Leaves the switch for the message below, which adds the writer's own account of the failure.
  case TBoardExport::TResult::CannotWrite:
    break;
  }
  err << "error: " << options->Out << ": the drawing could not be written: " << writer.ErrorText()
      << "\n";
  return 1;
}
