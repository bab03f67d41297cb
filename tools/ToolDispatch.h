#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// One subcommand of tavlin-tool. Run gets the arguments after the subcommand's name and
// returns the exit status: 0 done, 1 failed, 2 arguments not understood (the dispatcher then
// prints the usage). Normal output goes to out, messages and errors to err.
struct TToolCommand {
  const char* Name;
  const char* Synopsis;    // e.g. "info FILE"
  const char* Description; // one line for the help
  int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

// Picks the subcommand named by args[0] and runs it. "--help" (anywhere) prints the help to
// out and exits 0, and so does "--version" with the version; no arguments or an unknown
// subcommand print the usage to err and exit 2.
int RunTavlinTool(std::span<const TToolCommand> commands, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err);
