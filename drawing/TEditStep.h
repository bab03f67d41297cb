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
  void End();
  bool IsOpen() const { return FTavlin != nullptr; }

private:
  void TavlinDestroying(TTavlin* tavlin) override;

  TTavlin* FTavlin = nullptr;
};
