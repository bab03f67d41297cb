#include "editing/TEditStep.h"

#include "model/TTavlin.h"

void TEditStep::Begin(TTavlin* tavlin, std::string_view label) {
  Begin(tavlin, label, {});
}

void TEditStep::Begin(TTavlin* tavlin, std::string_view label, std::string_view mergeKey) {
  End();
  if (!tavlin)
    return;
  tavlin->AddListener(this);
  try {
    tavlin->BeginStep(label, mergeKey);
  } catch (...) {
    tavlin->RemoveListener(this); // no step to end: the keeper must not wait for its document
    throw;
  }
  FTavlin = tavlin;
}

void TEditStep::End() {
  if (!FTavlin)
    return;
  TTavlin* const tavlin = FTavlin;
  FTavlin = nullptr;
  tavlin->RemoveListener(this);
  tavlin->EndStep();
}

void TEditStep::Abort() {
  if (FTavlin)
    FTavlin->AbortStep();
  End();
}

void TEditStep::TavlinDestroying(TTavlin*) {
  FTavlin = nullptr; // nothing to end or unregister from any more
}
