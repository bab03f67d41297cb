#include "tools/TToolBoard.h"

#include "model/TTavlin.h"

#include <exception>
#include <ostream>

TToolBoard::TToolBoard(const std::string& fileName, std::ostream& err, bool answerYes)
    : FMessages(answerYes, err), FScope(FMessages) {
  try {
    FTavlin = std::make_unique<TTavlin>(fileName);
  } catch (const std::exception& e) {
    err << "error: " << fileName << ": " << e.what() << '\n';
    return;
  }
  // A missing file makes a new, empty document and an unreadable one an empty document with
  // a warning; for the tool both are failures.
  const TLoadResult read = FTavlin->GetLoadResult();
  if (read == TLoadResult::Missing || read == TLoadResult::Unreadable)
    FTavlin.reset();
}

TToolBoard::~TToolBoard() = default;
