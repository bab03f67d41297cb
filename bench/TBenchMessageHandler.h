#pragma once

#include "platform/MessageDialogs.h"

// Keeps the benchmarks quiet: messages are dropped and every question (overwrite the file?)
// is answered Yes, so a save always writes.
class TBenchMessageHandler : public TMessageHandler {
public:
  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  void ShowMessage(const std::string& text) override {}
};
