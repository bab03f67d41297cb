// The document's own file: reading it, saving it and the fields of the board the file holds.

#include "format/TTavlinReader.h"
#include "format/TTavlinWriter.h"
#include "model/TTavlin.h"

TLoadOutcome TTavlin::LoadFromFile(const std::string& fileName, TMessageHandler& messages) {
  FVerze = 1;
  FLoad = TTavlinReader(*this, messages).Load(fileName);
  FFileName = fileName;
  FModified = false;
  MarkSaved();
  ChangesSeen(); // what was read is no change to tell of
  return FLoad;
}

TSaveOutcome TTavlin::SaveToFile(const std::string& fileName, TMessageHandler& messages) {
  return TTavlinWriter(*this, messages).Save(fileName);
}

TSaveOutcome TTavlin::SaveChosen(const std::string& fileName, TMessageHandler& messages) {
  const TSaveOutcome outcome = TTavlinWriter(*this, messages).SaveUnasked(fileName);
  if (outcome.Saved())
    FFileName = fileName;
  return outcome;
}

TSaveOutcome TTavlin::SaveCopyToFile(const std::string& fileName) {
  return TTavlinWriter(*this, CurrentMessageHandler()).WriteFile(fileName);
}

void TTavlin::SetName(std::string_view name) {
  FName = name;
}
