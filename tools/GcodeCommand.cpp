/*
 * Reads the options of a milling run and has the board's G-code written into a folder. An option
 * is offered first to the arguments shared with the gerber command, then to a table of lengths,
 * and last to the branches with a parsing of their own. The shared values are gathered apart and
 * copied into the milling options once the whole command line is understood, since the writer is
 * given those options only. Bad arguments give status 2 and an unreadable board 1; after that the
 * result of the writing decides.
 */
#include "tools/GcodeCommand.h"

#include "fabrication/TFabricationScale.h"
#include "fabrication/TMillingOutput.h"
#include "model/TTavlin.h"
#include "tools/TFabricationArguments.h"
#include "tools/TToolBoard.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

struct TGcodeArguments {
  TFabricationArguments Common;
  TMillingOptions Options;
};

// A length or a feed: millimetres (per minute) with up to 6 decimals, as nanometres.
struct TLengthOption {
  std::string_view Name;
  int64_t TMillingOptions::*Field;
  int64_t Max; // nm
  bool ZeroAllowed;
};

// The limits are in nanometres: 10'000'000 is 10 mm, and 100'000'000'000 for the feeds is 100 m
// per minute, too large for 32 bits.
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

// The end test refuses "3.5", where reading stops at the point, and a number too long for 64 bits
// comes back as an error in ec instead of wrapping. Both limits are themselves allowed.
std::optional<int64_t> ParseWhole(std::string_view text, int64_t min, int64_t max) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return std::nullopt;
  return value;
}

// Returns the message for a refused value, or "" when taken; field is written only when the value
// is taken.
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
  // Any answer ends the search, be it a message or the empty text for an option taken; only when
  // there is none is the name looked for below.
  if (const auto common = a.Common.Apply(name, value))
    return *common;
  TMillingOptions& o = a.Options;
  for (const TLengthOption& length : Lengths)
    if (name == length.Name) {
      // Six decimals of a millimetre are whole nanometres, so "0.2" is stored as 200000 with no
      // rounding.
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
    // ApplyWhole writes through an int64_t reference, so a narrower field needs this step between;
    // the limit of 20 keeps the cast below exact.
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
    // Spindle is itself an int64_t and can be filled directly.
    return ApplyWhole(name, value, 1, 200'000, o.Spindle);
  } else if (name == "--overlap") {
    // Thousandths from 0 to 0.9: a pass that moves out by nothing would never end.
    const auto thousandths =
        value == "0" ? std::optional<int64_t>(0) : TFabricationScale::ParseDecimal(value, 3, 900);
    if (!thousandths)
      return "--overlap must be a fraction of the tool's width from 0 to 0.9, at most 3 decimals";
    // "0.25" arrives as 250 and is stored as 0.25; the limit of 900 is what keeps the overlap at
    // 0.9 or less.
    o.Overlap = static_cast<double>(*thousandths) / 1000;
  } else if (name == "--mirror") {
    o.Mirror = true;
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
  if (!a.Common.Split(TToolArguments("gcode", {"--mirror"}), args, apply, err))
    return std::nullopt;
  // Must follow Split, which fills Common; copied earlier, the options would miss the values given
  // on the command line.
  a.Common.CopyInto(a.Options);
  return a;
}

} // namespace

int RunGcode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<TGcodeArguments> a = ParseArguments(args, err);
  if (!a)
    return 2;
  const TToolBoard board(a->Common.In, err);
  TTavlin* const tavlin = board.Get();
  if (!tavlin)
    return 1;
  return TFabricationArguments::Report(TMillingOutput::Write(*tavlin, a->Options), out, err);
}
