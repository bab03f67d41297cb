/*
 * Turns a drc command line into design rules, runs the check on the loaded board and prints the
 * report as text or JSON. Arguments are parsed before the board is opened, so a bad option costs
 * no loading. The check's result carries the rules and the state of the board edge, and both the
 * note on the edge and the report are made from it. Notes and errors go to err, so out receives
 * the report alone and stays readable as JSON.
 */
#include "tools/DrcCommand.h"

#include "checking/TDesignRuleCheck.h"
#include "fabrication/TFabricationScale.h"
#include "fabrication/TavlinUtf8.h"
#include "model/TTavlin.h"
#include "tools/TDrcReport.h"
#include "tools/TToolArguments.h"
#include "tools/TToolBoard.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

// What the command line comes to; an option that is not given leaves the default of its field.
struct TDrcArguments {
  std::string In;
  TDesignRules Rules;
  bool Json = false;
};

// A size in millimetres: a plain decimal number from 0 to TDesignRules::MaxSize.
std::optional<double> ParseMm(std::string_view text) {
  // from_chars alone would also take a minus sign, an exponent, inf and nan. With this filter
  // "1e3" is refused rather than read as 1000.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
    return std::nullopt;
  double mm = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mm);
  // The end test refuses text that is read only in part: "1.2.3" stops after 1.2. The comparison
  // is negated so that a NaN would fail it too; 0 passes.
  if (ec != std::errc() || end != text.data() + text.size() || !(mm <= TDesignRules::MaxSize))
    return std::nullopt;
  return mm;
}

// Ties an option to the rule it sets through a member pointer, so a new size needs a row in the
// table and no further branch.
struct TSizeOption {
  std::string_view Name;
  double TDesignRules::*Size;
};
constexpr TSizeOption SizeOptions[] = {
    {"--clearance", &TDesignRules::Clearance},
    {"--min-width", &TDesignRules::MinWidth},
    {"--min-ring", &TDesignRules::MinRing},
    {"--min-drill", &TDesignRules::MinDrill},
    {"--hole-gap", &TDesignRules::HoleGap},
    {"--edge", &TDesignRules::Edge},
    {"--isolation-tool", &TDesignRules::IsolationTool},
};

// Applies one option; returns the message for a value not understood, or "" when taken.
std::string ApplyOption(TDrcArguments& a, std::string_view name, std::string_view value) {
  for (const TSizeOption& o : SizeOptions)
    if (name == o.Name) {
      const std::optional<double> mm = ParseMm(value);
      // The 1000 in the message is typed by hand while ParseMm compares with
      // TDesignRules::MaxSize; change both together.
      if (!mm)
        return std::string(name) + " must be a number of millimetres from 0 to 1000";
      a.Rules.*o.Size = *mm;
      return "";
    }
  if (name == "--unit-um") {
    // Micrometres with three decimals are whole nanometres, as for the fabrication files.
    const auto nm = TFabricationScale::ParseDecimal(value, 3, TFabricationScale::MaxNmPerUnit);
    if (!nm)
      return "--unit-um must be a positive number of micrometres with at most 3 decimals, "
             "up to 1000000";
    // A unit of 2.5 micrometres is stored as 2500.
    a.Rules.NmPerUnit = *nm;
  } else if (name == "--profile-group") {
    if (value.empty())
      return "--profile-group must not be empty";
    a.Rules.ProfileGroup = value;
  } else if (name == "--format") {
    if (value != "text" && value != "json")
      return "--format must be text or json";
    a.Json = value == "json";
  } else {
    return "unknown option " + std::string(name);
  }
  return "";
}

std::optional<TDrcArguments> ParseArguments(const std::vector<std::string>& args,
                                            std::ostream& err) {
  TDrcArguments a;
  const auto apply = [&](std::string_view name, std::string_view value) {
    return ApplyOption(a, name, value);
  };
  const auto files = TToolArguments("drc", {}).Split(args, 1, "the board file", apply, err);
  if (!files)
    return std::nullopt;
  a.In = (*files)[0];
  return a;
}

// Says on err why the board edge was not checked; false when that is an argument's fault.
bool NoteEdge(const TDrcResult& result, std::ostream& err) {
  const std::string& group = result.Rules.ProfileGroup;
  switch (result.Edge) {
  case TDrcResult::TEdge::Checked:
    break;
  case TDrcResult::TEdge::NoGroup:
    err << "note: the board edge was not checked (no --profile-group given)\n";
    break;
  case TDrcResult::TEdge::NoOutlines:
    err << "note: the board edge was not checked (group \"" << group << "\" has no outline)\n";
    break;
  // Of the unchecked cases this alone ends the command: a group was named and the board lacks it.
  // A group that exists without an outline gets a note and the report still follows.
  case TDrcResult::TEdge::Missing:
    err << "drc: the board has no group \"" << group << "\" for its edge\n";
    return false;
  }
  return true;
}

} // namespace

int RunDrc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<TDrcArguments> a = ParseArguments(args, err);
  if (!a)
    return 2;
  const TToolBoard board(a->In, err);
  TTavlin* const tavlin = board.Get();
  if (!tavlin)
    return 3;
  // The null test above does not catch this case: a document exists, but its file held no board.
  // Checking it anyway could find nothing and end with status 0, as if a board had passed.
  if (tavlin->GetLoadResult() == TLoadResult::NotABoard) {
    err << "error: " << a->In << ": not a Tavlin board\n";
    return 3;
  }
  const TDrcResult result = TDesignRuleCheck().Run(*tavlin, a->Rules);
  // The state of the edge is known only after the check, and it is looked at before the report so
  // that a wrong group name leaves out empty.
  if (!NoteEdge(result, err))
    return 2;
  const TDrcReport report(result, NameToUtf8(tavlin->GetName()));
  if (a->Json)
    report.WriteJson(out);
  else
    report.WriteText(out);
  return result.Violations.empty() ? 0 : 1;
}
