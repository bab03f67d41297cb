/*
 * Picks a subcommand from the table by the first argument, runs it and returns its exit status.
 * The usage text is built from the same table, so a new entry shows up in the help by itself.
 */
#include "tools/ToolDispatch.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <ostream>

namespace {
void PrintUsage(std::span<const TToolCommand> commands, std::ostream& s) {
  s << "usage: tavlin-tool COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const TToolCommand& c : commands)
    s << "  " << std::left << std::setw(28) << c.Synopsis << c.Description << '\n';
  s << "  " << std::left << std::setw(28) << "--help"
    << "print this help\n"
    << "  " << std::left << std::setw(28) << "--version"
    << "print the version\n"
    << "\nexit status: 0 done, 1 failed, 2 arguments not understood\n";
}
} // namespace

int RunTavlinTool(std::span<const TToolCommand> commands, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err) {
  // Checked before the command is looked up, so "info FILE --help" prints the help and runs
  // nothing.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    PrintUsage(commands, out);
    return 0;
  }
  if (std::find(args.begin(), args.end(), "--version") != args.end()) {
    out << "tavlin-tool " TAVLIN_VERSION "\n";
    return 0;
  }
  const TToolCommand* command = nullptr;
  if (!args.empty())
    for (const TToolCommand& c : commands)
      if (args[0] == c.Name)
        command = &c;
  if (!command) {
    if (!args.empty())
      err << "tavlin-tool: unknown command '" << args[0] << "'\n";
    PrintUsage(commands, err);
    return 2;
  }
  // A command was found through args[0], so args is not empty and begin() + 1 is valid.
  const int status = command->Run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  if (status == 2)
    PrintUsage(commands, err);
  return status;
}
