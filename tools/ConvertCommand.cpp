/*
 * Loads a board and saves it under a second name; the exit status is 2 for arguments not
 * understood, 1 for a failed load or save, 0 once saved.
 */
#include "tools/ConvertCommand.h"

#include "model/TTavlin.h"
#include "tools/TToolBoard.h"

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  bool force = false;
  for (const std::string& a : args) {
    // The flag may stand before, between or after the two names.
    if (a == "--force")
      force = true;
    else if (a.starts_with("--"))
      return 2;
    else
      files.push_back(a);
  }
  if (files.size() != 2)
    return 2;
  // The overwrite question is answered Yes only with --force.
  TToolBoard board(files[0], err, force);
  if (!board.Get())
    return 1;
  try {
    return board.Get()->SaveToFile(files[1], board.Messages()).Saved() ? 0 : 1;
  } catch (const std::exception& e) {
    err << "error: " << files[1] << ": " << e.what() << '\n';
    return 1;
  }
}
