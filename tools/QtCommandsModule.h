#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The entry points of tavlin-tool's module that paints with Qt, as the program finds them by
// name; both are built together, so they share the C++ types. No C++ object made by one side's
// copy of the libraries is used by the other's but through these and the canvas interfaces.
// The export subcommand, whole.
using TQtModuleCommand = int (*)(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err);
inline constexpr const char* TQtModuleExport = "TavlinToolExport";
// The bands of a picture for render (a TBandCanvasesMaker).
inline constexpr const char* TQtModuleBands = "TavlinNewBandCanvases";
