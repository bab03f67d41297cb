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
