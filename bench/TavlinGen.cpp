// tavlin-gen: writes a generated board file, for benchmarks and for trying big boards.

#include "bench/TBoardGenerator.h"
#include "model/TTavlin.h"
#include "platform/RecordingMessageHandler.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>

namespace {
// Turns the command line into generator options, fills a board from them and saves it to the one
// path given. Options are read in a single pass, so a repeated one takes its last value, and
// nothing on disk is touched until all of them have passed. The exit code is 0 for help or when
// the output exists at the end, 1 when it does not, and 2 for bad arguments.
int Usage(std::ostream& out, int code) {
  out << "usage: tavlin-gen OUT --points N --connections M [--groups G] [--outlines K] "
         "[--seed S] [--style parts|routed]\n"
         "Writes a board of N points in G nested groups, M connections forming nets and K\n"
         "outlines to OUT (overwritten). The same options and seed give the same file.\n"
         "parts (the default): pads in parts on a 2.54 mm grid; routed: pads at random\n"
         "positions, tracks between near neighbours in every length and direction.\n";
  return code;
}

// The whole text must be a number: "12x" stops at the x, so ptr falls short of end, and "-5"
// parses but is refused as negative. Overflow sets ec. Use value only after true, since "12x"
// still stores 12.
bool ParseCount(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 0;
}
} // namespace

int main(int argc, char** argv) {
  TBoardGenerator::TOptions options;
  std::string out;
  // Separate flags, because 0 is a valid count and cannot mean "not given".
  bool havePoints = false, haveConnections = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h")
      return Usage(std::cout, 0);
    if (arg == "--style") {
      const std::string style = i + 1 < argc ? argv[++i] : "";
      if (style != "parts" && style != "routed") {
        std::cerr << "tavlin-gen: --style must be parts or routed\n";
        return 2;
      }
      options.Style =
          style == "routed" ? TBoardGenerator::TStyle::Routed : TBoardGenerator::TStyle::Parts;
    } else if (arg.rfind("--", 0) == 0) {
      int64_t value = 0;
      // The value is checked before the option's name, so an unknown option without a number gets
      // this message, not the usage text.
      if (i + 1 >= argc || !ParseCount(argv[i + 1], value)) {
        std::cerr << "tavlin-gen: " << arg << " needs a whole number of 0 or more\n";
        return 2;
      }
      ++i;
      if (arg == "--points")
        options.Points = value, havePoints = true;
      else if (arg == "--connections")
        options.Connections = value, haveConnections = true;
      else if (arg == "--groups")
        options.Groups = value;
      else if (arg == "--outlines")
        options.Outlines = value;
      else if (arg == "--seed")
        options.Seed = static_cast<uint64_t>(value);
      else
        return Usage(std::cerr, 2);
    } else if (out.empty()) {
      out = arg;
    } else {
      return Usage(std::cerr, 2);
    }
  }
  if (out.empty() || !havePoints || !haveConnections)
    return Usage(std::cerr, 2);

  // The document's own messages (new document, saved) are not news here; warnings are.
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  std::error_code ec;
  // With an old file gone, the exists test at the end tells of this run's save. The error_code
  // overload keeps a failed removal from throwing.
  std::filesystem::remove(out, ec);
  TTavlin board("");
  TBoardGenerator(options).Fill(board);
  board.SaveToFile(out);
  // Warnings and errors are printed but leave the exit code alone.
  for (const auto& m : messages.Messages())
    if (m.Type == TMsgDlgType::mtWarning || m.Type == TMsgDlgType::mtError)
      std::cerr << "tavlin-gen: " << m.Text << "\n";
  return std::filesystem::exists(out) ? 0 : 1;
}
