#pragma once

#include "platform/MessageDialogs.h"

#include <deque>
#include <string>
#include <vector>

// Records every message and answers questions from a script, for tests: no window opens.
class TRecordingMessageHandler : public TMessageHandler {
public:
  struct TMessage {
    std::string Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    bool Plain; // shown with ShowMessage
  };

  // Queues the answer for the next question (MessageDlg). Without a queued answer a
  // question is answered with mbNo when offered, else mbOK.
  void Answer(TMsgDlgBtn button) { FAnswers.push_back(button); }

  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  void ShowMessage(const std::string& text) override;

  const std::vector<TMessage>& Messages() const { return FMessages; }
  void Clear() { FMessages.clear(); }

private:
  std::vector<TMessage> FMessages;
  std::deque<TMsgDlgBtn> FAnswers;
};
