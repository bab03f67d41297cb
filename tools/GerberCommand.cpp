#include "tools/GerberCommand.h"

#include "fabrication/TFabricationOutput.h"
#include "fabrication/TFabricationScale.h"
#include "model/TTavlin.h"
#include "tools/TToolArguments.h"
#include "tools/TToolBoard.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace {

struct TGerberArguments {
  std::string In;
  TFabricationOptions Options;
  bool NameGiven = false;
};

// Applies one option; returns the message for a value not understood, or "" when taken.
std::string ApplyOption(TGerberArguments& a, std::string_view name, std::string_view value) {
  if (name == "--unit-um") {
    // Micrometres with three decimals are whole nanometres.
    const auto nm = TFabricationScale::ParseDecimal(value, 3, TFabricationScale::MaxNmPerUnit);
    if (!nm)
      return "--unit-um must be a positive number of micrometres with at most 3 decimals, "
             "up to 1000000";
    a.Options.NmPerUnit = *nm;
  } else if (name == "--legend-width") {
    const auto nm = TFabricationScale::ParseDecimal(value, 6, 10'000'000);
    if (!nm)
      return "--legend-width must be a positive number of millimetres with at most 6 decimals, "
             "up to 10";
    a.Options.LegendWidth = *nm;
  } else if (name == "--name") {
    if (value.empty())
      return "--name must not be empty";
    a.Options.BaseName = value;
    a.NameGiven = true;
  } else if (name == "--profile-group") {
    if (value.empty())
      return "--profile-group must not be empty";
    a.Options.ProfileGroup = value;
  } else {
    return "unknown option " + std::string(name);
  }
  return "";
}

std::optional<TGerberArguments> ParseArguments(const std::vector<std::string>& args,
                                               std::ostream& err) {
  TGerberArguments a;
  const auto apply = [&](std::string_view name, std::string_view value) {
    return ApplyOption(a, name, value);
  };
  const auto files = TToolArguments("gerber", {})
                         .Split(args, 2, "the board file and the output folder", apply, err);
  if (!files)
    return std::nullopt;
  a.In = (*files)[0];
  a.Options.OutDir = (*files)[1];
  if (!a.NameGiven)
    a.Options.BaseName = TFabricationOutput::BaseNameOf(a.In);
  return a;
}

} // namespace

int RunGerber(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<TGerberArguments> a = ParseArguments(args, err);
  if (!a)
    return 2;
  const TToolBoard board(a->In, err);
  TTavlin* const tavlin = board.Get();
  if (!tavlin)
    return 1;
  const TFabricationOutput::TResult result = TFabricationOutput::Write(*tavlin, a->Options);
  if (!result.Written) {
    err << "error: " << result.Error << '\n';
    return 1;
  }
  for (const std::string& w : result.Warnings)
    err << "warning: " << w << '\n';
  for (const std::string& f : result.Files)
    out << f << '\n';
  return 0;
}
