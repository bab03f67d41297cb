#include "ToolDocument.h"

#include "TTavlin.h"

#include <exception>
#include <ostream>

std::unique_ptr<TTavlin> OpenBoard(const std::string& fileName, const TToolMessageHandler& messages,
                                   std::ostream& err) {
  const int shownBefore = messages.PlainMessages() + messages.Warnings();
  std::unique_ptr<TTavlin> tavlin;
  try {
    tavlin = std::make_unique<TTavlin>(fileName);
  } catch (const std::exception& e) {
    err << "error: " << fileName << ": " << e.what() << '\n';
    return nullptr;
  }
  // A missing file makes a new, empty document and an unreadable one an empty document with
  // a warning; for the tool both are failures.
  if (messages.PlainMessages() + messages.Warnings() != shownBefore)
    return nullptr;
  return tavlin;
}
