#pragma once

#include "fabrication/TFabricationOptions.h"

#include <string>
#include <vector>

class TTavlin;
class TFabricationPlan;

// Writes the fabrication files of a board, all or nothing: the copper, legend and profile
// Gerber files, the Excellon drill file and the Gerber job file. They are written into a
// temporary folder beside the output folder and only then moved in, so a failure at any step
// leaves the output folder as it was (files it held before are put back).
class TFabricationOutput {
public:
  struct TResult {
    bool Written = false;
    std::string Error;                 // why nothing was written (UTF-8)
    std::vector<std::string> Warnings; // what was left out
    std::vector<std::string> Files;    // the names written, in OutDir
  };

  static TResult Write(const TTavlin& tavlin, const TFabricationOptions& options);

  // The name of the board file without its folder and suffix, for the default base name.
  static std::string BaseNameOf(const std::string& boardFile);
  // What is wrong with a base name for the files (empty, a folder, not UTF-8), or "".
  static std::string BaseNameProblem(const std::string& base);
};
