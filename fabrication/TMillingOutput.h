#pragma once

#include "fabrication/TMillingOptions.h"

#include <string>
#include <vector>

class TTavlin;

// Writes the G-code of a board for a mill, all or nothing as the fabrication output does:
// BASE-isolation.nc (the isolation paths round every net), BASE-drill.nc (a hit at every pad
// with a hole, by hole size) and BASE-outline.nc (the board edge cut from the sheet, in depth
// steps, with tabs). The mill's origin is the board edge's lower left corner (after the mirror,
// if any) on the copper's surface.
class TMillingOutput {
public:
  struct TResult {
    bool Written = false;
    std::string Error;                 // why nothing was written (UTF-8)
    std::vector<std::string> Warnings; // what was left out, where the tool is too wide
    std::vector<std::string> Files;    // the names written, in OutDir
  };

  static TResult Write(const TTavlin& tavlin, const TMillingOptions& options);
};
