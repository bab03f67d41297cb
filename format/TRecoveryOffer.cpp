/*
 * Reads a recovery copy once, at construction, and sorts it into one of four outcomes. The
 * question, its buttons, the dialog type and the effect of an answer are then all chosen from that
 * stored outcome, so they stay consistent with each other even if the file changes later. Nothing
 * here opens, moves or deletes the copy: ActionFor only names the action for the caller to carry
 * out.
 */
#include "format/TRecoveryOffer.h"

#include "format/TTavlinReader.h"
#include "format/TavlinDisplayText.h"
#include "model/TTavlin.h"
#include "platform/RecordingMessageHandler.h"

#include <exception>

namespace {
// Loads the copy into a scratch document that is dropped on return, so only the verdict survives.
// Load must come first; ReadToTheEnd then separates a whole board from one cut short.
TRecoveryOffer::TCopy ReadCopy(const std::string& board) {
  TRecordingMessageHandler quiet; // the question tells the user what the reading found
  TTavlin scratch;
  try {
    TTavlinReader reader(scratch, quiet);
    switch (reader.Load(board).Result) {
    case TLoadResult::Board:
      return reader.ReadToTheEnd() ? TRecoveryOffer::TCopy::Whole : TRecoveryOffer::TCopy::Partial;
    case TLoadResult::Empty:
    case TLoadResult::NotABoard:
      return TRecoveryOffer::TCopy::NotABoard;
    // Any other load result counts as unreadable, which ActionFor maps to Keep, so an unexpected
    // result never leads to deletion.
    default:
      return TRecoveryOffer::TCopy::Unreadable;
    }
  } catch (const std::exception&) {
    return TRecoveryOffer::TCopy::Unreadable; // a read error part way: nothing to show
  }
}
} // namespace

TRecoveryOffer::TRecoveryOffer(const TRecoveryEntry& entry)
    : FEntry(entry), FCopy(ReadCopy(entry.Board)) {}

std::string TRecoveryOffer::Question() const {
  const std::string original = "\"" + OneLineText(FEntry.OriginalPath) + "\"";
  const std::string copy = "\"" + OneLineText(FEntry.Board) + "\"";
  switch (FCopy) {
  case TCopy::Whole:
    return "Obnovit neuložené změny dokumentu " + original + "?";
  case TCopy::Partial:
    return "Obnovit neuložené změny dokumentu " + original +
           "?\nZáloha je neúplná (končí dřív než deska): obnoví se jen to, co se z ní dalo "
           "načíst.";
  case TCopy::NotABoard:
    return "Soubor " + copy + " není deska Tavlin.\nZáloha neuložených změn dokumentu " + original +
           " se nedá obnovit. Smazat ji?";
  case TCopy::Unreadable:
    break;
  }
  return "Zálohu neuložených změn dokumentu " + original + " (soubor " + copy +
         ") se nepodařilo načíst; zůstává pro další spuštění.";
}

// Keep these sets in step with Question and ActionFor: mbYes means open for a board, but delete
// for a copy that is none.
TMsgDlgButtons TRecoveryOffer::Choices() const {
  switch (FCopy) {
  case TCopy::Whole:
  case TCopy::Partial:
    return Buttons(mbYes) | Buttons(mbNo) | Buttons(mbCancel);
  case TCopy::NotABoard:
    return Buttons(mbYes) | Buttons(mbNo);
  case TCopy::Unreadable:
    break;
  }
  return Buttons(mbOK);
}

TMsgDlgType TRecoveryOffer::Type() const {
  return FCopy == TCopy::Whole || FCopy == TCopy::Partial ? TMsgDlgType::mtConfirmation
                                                          : TMsgDlgType::mtWarning;
}

// A copy that is a board opens with Ano and goes with Ne; one that is none goes only when the
// user says so. Without an answer every copy stays for the next start.
TRecoveryOffer::TAction TRecoveryOffer::ActionFor(TMsgDlgBtn answer) const {
  switch (FCopy) {
  case TCopy::Whole:
  case TCopy::Partial:
    return answer == mbYes ? TAction::Open : answer == mbNo ? TAction::Discard : TAction::Keep;
  case TCopy::NotABoard:
    // Here mbNo keeps the file, whereas for a board it discards the copy.
    return answer == mbYes ? TAction::Discard : TAction::Keep;
  case TCopy::Unreadable:
    break;
  }
  return TAction::Keep;
}
