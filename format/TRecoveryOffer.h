#pragma once

#include "format/TRecoveryStore.h"
#include "platform/MessageDialogs.h"

#include <string>

// What the start asks about one recovery copy left behind, and what the answer does. The copy
// is read first, as a file is read when it is opened: only a copy that reads as a board is
// offered, one that reads only in part says so in the question, and one that is no board is
// not opened (the user may delete it). The original's path is shown on one line with its
// control characters escaped, so a record cannot write text of its own into the question.
class TRecoveryOffer {
public:
  enum class TCopy {
    Whole,      // a board read to its end
    Partial,    // a board cut short: what could be read
    NotABoard,  // no board element (or an empty file)
    Unreadable, // the copy could not be read at all
  };
  enum class TAction { Open, Discard, Keep };

  explicit TRecoveryOffer(const TRecoveryEntry& entry);

  TCopy Copy() const { return FCopy; }
  // The question and its buttons, and what each answer (or none: mbCancel) does.
  std::string Question() const;
  TMsgDlgButtons Choices() const;
  TMsgDlgType Type() const;
  TAction ActionFor(TMsgDlgBtn answer) const;

private:
  TRecoveryEntry FEntry;
  TCopy FCopy = TCopy::Unreadable;
};
