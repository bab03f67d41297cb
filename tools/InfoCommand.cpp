#include "InfoCommand.h"

#include "TTavlin.h"
#include "ToolDocument.h"

#include <ostream>

int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || args[0].starts_with("--"))
    return 2;
  TToolMessageHandler messages(false, err);
  TMessageHandlerScope scope(messages);
  const std::unique_ptr<TTavlin> tavlin = OpenBoard(args[0], messages, err);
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
