/*
 * Loads one board and prints its properties and counts to out, with status 2 for wrong arguments
 * and 1 when no board was loaded.
 */
#include "tools/InfoCommand.h"

#include "model/TTavlin.h"
#include "tools/TToolBoard.h"

#include <ostream>

int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // A single argument starting with "--" is taken for an option, and this command has none.
  if (args.size() != 1 || args[0].starts_with("--"))
    return 2;
  const TToolBoard board(args[0], err);
  TTavlin* const tavlin = board.Get();
  if (!tavlin)
    return 1;
  out << "name: " << tavlin->GetName() << '\n'
      << "version: " << int(tavlin->GetVerze()) << '\n'
      << "base_unit: " << tavlin->GetBaseUnit() << '\n'
      << "points: " << tavlin->GetBodCount() << '\n'
      << "connections: " << tavlin->GetSpojCount() << '\n'
      << "outlines: " << tavlin->GetObrysCount() << '\n'
      << "outline_vertices: " << tavlin->GetObrysBodCount() << '\n'
      << "groups: " << tavlin->GetSkupinaCount() << '\n';
  return 0;
}
