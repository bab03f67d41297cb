/*
 * Writes messages to a stream and answers questions at once, without reading any input. The
 * message type picks only the prefix; the answer depends on the buttons offered and on FAnswerYes.
 */
#include "platform/ConsoleMessageHandler.h"

#include <iostream>

TConsoleMessageHandler::TConsoleMessageHandler(bool answerYes)
    : TConsoleMessageHandler(answerYes, std::cerr) {}

// The stream is kept by reference and must outlive the handler.
TConsoleMessageHandler::TConsoleMessageHandler(bool answerYes, std::ostream& out)
    : FAnswerYes(answerYes), FOut(out) {}

void TConsoleMessageHandler::Write(const char* prefix, const std::string& text) {
  FOut << prefix;
  for (char c : text)
    FOut << (c == '\r' ? '\n' : c);
  FOut << '\n';
  FOut.flush();
}

TMsgDlgBtn TConsoleMessageHandler::MessageDlg(const std::string& text, TMsgDlgType type,
                                              TMsgDlgButtons buttons) {
  switch (type) {
  case TMsgDlgType::mtWarning:
    Write("warning: ", text);
    break;
  case TMsgDlgType::mtError:
    Write("error: ", text);
    break;
  case TMsgDlgType::mtConfirmation:
    Write("question: ", text);
    break;
  default:
    Write("", text);
    break;
  }
  // Yes needs both the button and FAnswerYes. After that the most cautious button offered wins: OK
  // with Cancel gives mbCancel, even when FAnswerYes is set.
  if (HasButton(buttons, mbYes) && FAnswerYes)
    return mbYes;
  if (HasButton(buttons, mbNo))
    return mbNo;
  if (HasButton(buttons, mbCancel))
    return mbCancel;
  return mbOK;
}

void TConsoleMessageHandler::ShowMessage(const std::string& text) {
  Write("", text);
}
