#include "ConvertCommand.h"

#include "TTavlin.h"
#include "ToolDocument.h"

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  bool force = false;
  for (const std::string& a : args) {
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
  TToolMessageHandler messages(force, err);
  TMessageHandlerScope scope(messages);
  const std::unique_ptr<TTavlin> tavlin = OpenBoard(files[0], messages, err);
  if (!tavlin)
    return 1;
  // The writer reports success, and only success, with an information message; a declined
  // overwrite shows none, a failed write a warning.
  const int savedBefore = messages.Informations();
  try {
    tavlin->SaveToFile(files[1]);
  } catch (const std::exception& e) {
    err << "error: " << files[1] << ": " << e.what() << '\n';
    return 1;
  }
  return messages.Informations() > savedBefore ? 0 : 1;
}
