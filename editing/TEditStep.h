#pragma once

#include "model/TTavlinListener.h"

#include <string_view>

// One undo step of a document, held open from its Begin to its End: around a single edit, or
// over several events, as a drag from the press of the button to its release.
//
// Every Begin is matched by exactly one EndStep of the same document: when End is called, when
// another step begins, or when the keeper goes (a view closed in the middle of a drag). A
// document destroyed while the step is open takes its history with it, so nothing is ended
// then.
class TEditStep final : private TTavlinListener {
public:
  TEditStep() = default;
  // A step open for the lifetime of this object; none without a document.
  TEditStep(TTavlin* tavlin, std::string_view label) { Begin(tavlin, label); }
  ~TEditStep() override { End(); }
  TEditStep(const TEditStep&) = delete;
  TEditStep& operator=(const TEditStep&) = delete;

  // Ends the step open before, if any, and opens one in the document (none for nil).
  void Begin(TTavlin* tavlin, std::string_view label);
  // With a merge key: joins the step before it when that carries the same key (a number typed
  // key by key into one box).
  void Begin(TTavlin* tavlin, std::string_view label, std::string_view mergeKey);
  void End();
  // Takes back what the step changed and forgets it (a gesture cancelled with Esc).
  void Abort();
  bool IsOpen() const { return FTavlin != nullptr; }

private:
  void TavlinDestroying(TTavlin* tavlin) override;

  TTavlin* FTavlin = nullptr;
};
