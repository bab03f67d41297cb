// tavlin-tool: the board file format from the command line, for scripts and end-to-end
// checks. A subcommand is one entry in the table below.
#include "ConvertCommand.h"
#include "InfoCommand.h"
#include "ToolDispatch.h"

#include <iostream>

namespace {
const TToolCommand Commands[] = {
    {"info", "info FILE", "print the name, version, base unit and counts of a board", RunInfo},
    {"convert", "convert IN OUT [--force]",
     "read IN and write it as OUT (--force replaces an existing OUT)", RunConvert},
};
} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunTavlinTool(Commands, args, std::cout, std::cerr);
}
