#include "tools/GcodeCommand.h"

#include "fabrication/TFabricationOutput.h"
#include "fabrication/TFabricationScale.h"
#include "fabrication/TMillingOutput.h"
#include "model/TTavlin.h"
#include "tools/TToolArguments.h"
#include "tools/TToolBoard.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

struct TGcodeArguments {
  std::string In;
  TMillingOptions Options;
  bool NameGiven = false;
};

// A length or a feed: millimetres (per minute) with up to 6 decimals, as nanometres.
struct TLengthOption {
  std::string_view Name;
  int64_t TMillingOptions::*Field;
  int64_t Max; // nm
  bool ZeroAllowed;
};

const TLengthOption Lengths[] = {
    {"--tool", &TMillingOptions::ToolDiameter, 10'000'000, false},
    {"--depth", &TMillingOptions::Depth, 10'000'000, false},
    {"--safe-z", &TMillingOptions::SafeZ, 100'000'000, false},
    {"--feed", &TMillingOptions::Feed, 100'000'000'000, false},
    {"--plunge", &TMillingOptions::Plunge, 100'000'000'000, false},
    {"--drill-depth", &TMillingOptions::DrillDepth, 20'000'000, false},
    {"--outline-tool", &TMillingOptions::OutlineTool, 20'000'000, false},
    {"--outline-depth", &TMillingOptions::OutlineDepth, 20'000'000, false},
    {"--step-down", &TMillingOptions::StepDown, 20'000'000, false},
    {"--tab-width", &TMillingOptions::TabWidth, 100'000'000, false},
};

std::optional<int64_t> ParseWhole(std::string_view text, int64_t min, int64_t max) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return std::nullopt;
  return value;
}

std::string ApplyWhole(std::string_view name, std::string_view value, int64_t min, int64_t max,
                       int64_t& field) {
  const auto parsed = ParseWhole(value, min, max);
  if (!parsed)
    return std::string(name) + " must be a whole number from " + std::to_string(min) + " to " +
           std::to_string(max);
  field = *parsed;
  return "";
}

std::string ApplyOption(TGcodeArguments& a, std::string_view name, std::string_view value) {
  TMillingOptions& o = a.Options;
  for (const TLengthOption& length : Lengths)
    if (name == length.Name) {
      const auto nm = TFabricationScale::ParseDecimal(value, 6, length.Max);
      if (!nm)
        return std::string(name) + " must be a positive number of millimetres with at most 6 " +
               "decimals, up to " + TFabricationScale::ShortMillimetres(length.Max);
      o.*length.Field = *nm;
      return "";
    }
  if (name == "--dialect") {
    if (value == "grbl")
      o.Dialect = TGcodeDialect::Grbl;
    else if (value == "linuxcnc")
      o.Dialect = TGcodeDialect::LinuxCnc;
    else
      return "--dialect must be grbl or linuxcnc";
  } else if (name == "--passes") {
    int64_t passes = 0;
    if (std::string problem = ApplyWhole(name, value, 1, 20, passes); !problem.empty())
      return problem;
    o.Passes = static_cast<int>(passes);
  } else if (name == "--tabs") {
    int64_t tabs = 0;
    if (std::string problem = ApplyWhole(name, value, 0, 64, tabs); !problem.empty())
      return problem;
    o.Tabs = static_cast<int>(tabs);
  } else if (name == "--spindle") {
    return ApplyWhole(name, value, 1, 200'000, o.Spindle);
  } else if (name == "--overlap") {
    // Thousandths from 0 to 0.9: a pass that moves out by nothing would never end.
    const auto thousandths =
        value == "0" ? std::optional<int64_t>(0) : TFabricationScale::ParseDecimal(value, 3, 900);
    if (!thousandths)
      return "--overlap must be a fraction of the tool's width from 0 to 0.9, at most 3 decimals";
    o.Overlap = static_cast<double>(*thousandths) / 1000;
  } else if (name == "--mirror") {
    o.Mirror = true;
  } else if (name == "--unit-um") {
    const auto nm = TFabricationScale::ParseDecimal(value, 3, TFabricationScale::MaxNmPerUnit);
    if (!nm)
      return "--unit-um must be a positive number of micrometres with at most 3 decimals, "
             "up to 1000000";
    o.NmPerUnit = *nm;
  } else if (name == "--name") {
    if (value.empty())
      return "--name must not be empty";
    o.BaseName = value;
    a.NameGiven = true;
  } else if (name == "--profile-group") {
    if (value.empty())
      return "--profile-group must not be empty";
    o.ProfileGroup = value;
  } else {
    return "unknown option " + std::string(name);
  }
  return "";
}

std::optional<TGcodeArguments> ParseArguments(const std::vector<std::string>& args,
                                              std::ostream& err) {
  TGcodeArguments a;
  const auto apply = [&](std::string_view name, std::string_view value) {
    return ApplyOption(a, name, value);
  };
  const auto files = TToolArguments("gcode", {"--mirror"})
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

int RunGcode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<TGcodeArguments> a = ParseArguments(args, err);
  if (!a)
    return 2;
  const TToolBoard board(a->In, err);
  TTavlin* const tavlin = board.Get();
  if (!tavlin)
    return 1;
  const TMillingOutput::TResult result = TMillingOutput::Write(*tavlin, a->Options);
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
