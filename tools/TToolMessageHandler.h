#pragma once

#include "ConsoleMessageHandler.h"

// The tool's messages: each goes to standard error as the console handler writes it, and the
// handler remembers what was shown, which is how a command learns whether the document code
// it called succeeded (a load that found no file, a save that was declined or failed).
class TToolMessageHandler : public TMessageHandler {
public:
  TToolMessageHandler(bool answerYes, std::ostream& err) : FConsole(answerYes, err) {}

  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  void ShowMessage(const std::string& text) override;

  int Warnings() const { return FWarnings; }
  int Informations() const { return FInformations; }
  int PlainMessages() const { return FPlainMessages; }

private:
  TConsoleMessageHandler FConsole;
  int FWarnings = 0;
  int FInformations = 0;
  int FPlainMessages = 0;
};
