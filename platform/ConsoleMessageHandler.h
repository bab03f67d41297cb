#pragma once

#include "platform/MessageDialogs.h"

#include <iosfwd>

// Writes every message to a stream (standard error by default), one line per message with
// carriage returns shown as line breaks. Questions are answered Yes only when the handler was
// made with answerYes; otherwise No (or the only button offered).
class TConsoleMessageHandler : public TMessageHandler {
public:
  explicit TConsoleMessageHandler(bool answerYes);
  TConsoleMessageHandler(bool answerYes, std::ostream& out);

  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  void ShowMessage(const std::string& text) override;

private:
  void Write(const char* prefix, const std::string& text);

  bool FAnswerYes;
  std::ostream& FOut;
};
