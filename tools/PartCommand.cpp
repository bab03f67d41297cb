/*
 * Turns a command's arguments into one built-in part saved as a board file, or lists the part
 * families. Options are gathered first, through a callback handed to the argument splitter; only
 * then is the family looked up, the part built and its board saved. Status 2 means the arguments
 * or the build were refused, 1 that saving failed.
 */
#include "tools/PartCommand.h"

#include "editing/TPartFamily.h"
#include "model/TTavlin.h"
#include "tools/TToolArguments.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace {

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "2.54mm" stops at the "mm" and is refused. from_chars also
  // accepts "inf" and "nan", hence the finite check.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

int List(std::ostream& out) {
  for (const TPartFamily& f : TPartFamily::All())
    out << f.Name() << " (" << f.Prefix() << "): " << f.Description() << "; " << f.ParameterText()
        << '\n';
  return 0;
}

} // namespace

int RunPart(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Listing needs --list as the sole argument; with anything beside it, the splitter gets them
  // all.
  if (args.size() == 1 && args[0] == "--list")
    return List(out);
  TPartParameters parameters;
  double unitUm = 1;
  const auto apply = [&](std::string_view name, std::string_view value) -> std::string {
    if (name == "--pins") {
      int pins = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pins);
      if (error != std::errc() || end != value.data() + value.size())
        return "--pins must be a whole number";
      parameters.Pins = pins;
      return "";
    }
    const std::optional<double> number = ParseNumber(value);
    if (name == "--unit-um") {
      if (!number || *number <= 0 || *number > 1000000)
        return "--unit-um must be a positive number of micrometres, up to 1000000";
      unitUm = *number;
      return "";
    }
    // The name is checked before the number, so an unknown option is reported as unknown even when
    // its value is malformed too.
    std::optional<double>* field = name == "--pitch"  ? &parameters.Pitch
                                   : name == "--row"  ? &parameters.Row
                                   : name == "--pad"  ? &parameters.Pad
                                   : name == "--hole" ? &parameters.Hole
                                                      : nullptr;
    if (!field)
      return "unknown option " + std::string(name);
    if (!number)
      return std::string(name) + " must be a number of millimetres";
    *field = *number;
    return "";
  };
  const auto files =
      TToolArguments("part", {}).Split(args, 2, "the family and the output file", apply, err);
  if (!files)
    return 2;
  const TPartFamily* family = TPartFamily::Find((*files)[0]);
  if (!family) {
    err << "part: no family " << (*files)[0] << " (tavlin-tool part --list names them)\n";
    return 2;
  }
  TPart part;
  std::string error;
  if (!family->Build(parameters, part, error)) {
    err << "part: " << error << '\n';
    return 2;
  }
  // The unit matters only here; Build has already worked from the millimetre parameters. A prefix
  // "R" would give the name "R1".
  const TSaveOutcome saved =
      part.Board(family->Prefix() + "1", unitUm)->SaveCopyToFile((*files)[1]);
  if (!saved.Saved()) {
    err << "part: " << saved.Reason << '\n';
    return 1;
  }
  return 0;
}
