#pragma once

#include "tools/TToolArguments.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the subcommands that write fabrication files share: the board file, the output folder,
// the base name of the files (by default the board file's name), the board unit and the group
// whose outlines are the board edge.
struct TFabricationArguments {
  std::string In;
  std::string OutDir;
  std::string BaseName;
  std::string ProfileGroup;
  int64_t NmPerUnit = 1000;

  // --unit-um, --name and --profile-group: "" when taken, what is wrong with the value, or
  // nothing when the option is none of these.
  std::optional<std::string> Apply(std::string_view name, std::string_view value);

  // The board file and the output folder from the arguments, every option through `apply`;
  // false after a message on err.
  bool Split(const TToolArguments& arguments, const std::vector<std::string>& args,
             const TToolArguments::TApply& apply, std::ostream& err);

  // The folder, base name, unit and edge group into the options of a writer.
  template <typename TOptions> void CopyInto(TOptions& options) const {
    options.OutDir = OutDir;
    options.BaseName = BaseName;
    options.NmPerUnit = NmPerUnit;
    options.ProfileGroup = ProfileGroup;
  }

  // Prints the outcome of a write (Written, Error, Warnings, Files) as the tool does and returns
  // its exit status.
  template <typename TResult>
  static int Report(const TResult& result, std::ostream& out, std::ostream& err) {
    if (!result.Written)
      return ReportError(result.Error, err);
    ReportWritten(result.Warnings, result.Files, out, err);
    return 0;
  }

private:
  static int ReportError(const std::string& error, std::ostream& err);
  static void ReportWritten(const std::vector<std::string>& warnings,
                            const std::vector<std::string>& files, std::ostream& out,
                            std::ostream& err);

  bool FNameGiven = false;
};
