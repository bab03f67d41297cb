#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tavlin-tool gerber IN OUTDIR [--unit-um U] [--name BASE] [--profile-group NAME]
// [--legend-width MM] [--fill-clearance MM] [--compensate MM]: writes the board's fabrication files
// (Gerber X2 copper, legend and profile, Excellon drill, Gerber job file) into OUTDIR, all or
// nothing.
int RunGerber(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
