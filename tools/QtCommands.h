#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The subcommands that paint with Qt (render and export) are built into a module of their own,
// which tavlin-tool loads only when one of them runs: every other subcommand starts without
// Qt's libraries, whose loading takes longer than a small board takes to read and convert.
// Each runs the subcommand of the module; when the module cannot be loaded, the status is 1 with
// the reason on err.
int RunRenderInModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunExportInModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Where the module is looked for, in turn: tavlin-tool-qt.so in lib/tavlin of the install,
// reached from the folder of the program, and lib/tavlin beside the program's folder, as the
// build folder has it (the same place for the usual bindir); never a folder of the environment
// or the working folder. None when the program's folder is not known.
std::vector<std::string> QtModulePaths();
