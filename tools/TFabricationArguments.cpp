/*
 * Takes the arguments the fabrication subcommands have in common and prints how their write ended.
 * Split sends the options through the caller's apply, which can hand them on to Apply here, and
 * then fills in the two paths.
 */
#include "tools/TFabricationArguments.h"

#include "fabrication/TFabricationOutput.h"
#include "fabrication/TFabricationScale.h"

#include <ostream>

std::optional<std::string> TFabricationArguments::Apply(std::string_view name,
                                                        std::string_view value) {
  if (name == "--unit-um") {
    // Micrometres with three decimals are whole nanometres.
    const auto nm = TFabricationScale::ParseDecimal(value, 3, TFabricationScale::MaxNmPerUnit);
    // The value is kept in nanometres, so 25.4 becomes 25400; a bad one leaves the unit as it was.
    if (!nm)
      return "--unit-um must be a positive number of micrometres with at most 3 decimals, "
             "up to 1000000";
    NmPerUnit = *nm;
  } else if (name == "--name") {
    if (value.empty())
      return "--name must not be empty";
    BaseName = value;
    FNameGiven = true;
  } else if (name == "--profile-group") {
    if (value.empty())
      return "--profile-group must not be empty";
    ProfileGroup = value;
  } else {
    // Not an error: an empty optional tells the caller the option is not one of these, while an
    // empty string means taken.
    return std::nullopt;
  }
  return "";
}

bool TFabricationArguments::Split(const TToolArguments& arguments,
                                  const std::vector<std::string>& args,
                                  const TToolArguments::TApply& apply, std::ostream& err) {
  const auto files = arguments.Split(args, 2, "the board file and the output folder", apply, err);
  if (!files)
    return false;
  In = (*files)[0];
  OutDir = (*files)[1];
  // Comes after the options went through apply, so a --name placed behind the files still wins
  // over the name derived from the board file.
  if (!FNameGiven)
    BaseName = TFabricationOutput::BaseNameOf(In);
  return true;
}

int TFabricationArguments::ReportError(const std::string& error, std::ostream& err) {
  err << "error: " << error << '\n';
  return 1;
}

void TFabricationArguments::ReportWritten(const std::vector<std::string>& warnings,
                                          const std::vector<std::string>& files, std::ostream& out,
                                          std::ostream& err) {
  for (const std::string& w : warnings)
    err << "warning: " << w << '\n';
  for (const std::string& f : files)
    out << f << '\n';
}
