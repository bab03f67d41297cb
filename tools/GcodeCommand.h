#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tavlin-tool gcode IN OUTDIR [OPTIONS]: writes the board's G-code for a mill (the isolation
// paths, the drilling and the outline) into OUTDIR, all or nothing; see the usage for the
// options.
int RunGcode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
