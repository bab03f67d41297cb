/*
 * Reads the options of a gerber command and has the board's fabrication files written into a
 * folder. It runs in the same steps as the gcode command: shared arguments first, then its own
 * sizes, then the copy of the shared values into the options that the writer receives. Status 2
 * stands for bad arguments, 1 for an unreadable board, and otherwise the result of the writing
 * decides.
 */
#include "tools/GerberCommand.h"

#include "fabrication/TFabricationOutput.h"
#include "fabrication/TFabricationScale.h"
#include "model/TTavlin.h"
#include "tools/TFabricationArguments.h"
#include "tools/TToolBoard.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace {

struct TGerberArguments {
  TFabricationArguments Common;
  TFabricationOptions Options;
};

// Applies one option; returns the message for a value not understood, or "" when taken.
std::string ApplyOption(TGerberArguments& a, std::string_view name, std::string_view value) {
  if (const auto common = a.Common.Apply(name, value))
    return *common;
  if (name == "--legend-width") {
    // The limit of 10'000'000 nanometres is the 10 mm of the message; "0.15" becomes 150000.
    const auto nm = TFabricationScale::ParseDecimal(value, 6, 10'000'000);
    if (!nm)
      return "--legend-width must be a positive number of millimetres with at most 6 decimals, "
             "up to 10";
    a.Options.LegendWidth = *nm;
    return "";
  }
  if (name == "--fill-clearance" || name == "--compensate") {
    const auto nm = TFabricationScale::ParseDecimal(value, 6, 10'000'000);
    if (!nm)
      return std::string(name) +
             " must be a positive number of millimetres with at most 6 decimals, up to 10";
    (name == "--compensate" ? a.Options.Compensation : a.Options.FillClearance) = *nm;
    return "";
  }
  // Reached only when neither the shared arguments nor the sizes above know the name.
  return "unknown option " + std::string(name);
}

std::optional<TGerberArguments> ParseArguments(const std::vector<std::string>& args,
                                               std::ostream& err) {
  TGerberArguments a;
  const auto apply = [&](std::string_view name, std::string_view value) {
    return ApplyOption(a, name, value);
  };
  if (!a.Common.Split(TToolArguments("gerber", {}), args, apply, err))
    return std::nullopt;
  // Comes after Split because the shared options are complete only then.
  a.Common.CopyInto(a.Options);
  return a;
}

} // namespace

int RunGerber(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<TGerberArguments> a = ParseArguments(args, err);
  if (!a)
    return 2;
  const TToolBoard board(a->Common.In, err);
  TTavlin* const tavlin = board.Get();
  if (!tavlin)
    return 1;
  return TFabricationArguments::Report(TFabricationOutput::Write(*tavlin, a->Options), out, err);
}
