/*
 * Keeps messages of both kinds in one list, in call order, and takes answers from the front of a
 * queue.
 */
#include "platform/RecordingMessageHandler.h"

TMsgDlgBtn TRecordingMessageHandler::MessageDlg(const std::string& text, TMsgDlgType type,
                                                TMsgDlgButtons buttons) {
  FMessages.push_back({text, type, buttons, false});
  if (!FAnswers.empty()) {
    // A queued answer is returned as it is, even when its button was not among those offered.
    TMsgDlgBtn answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
  }
  return HasButton(buttons, mbNo) ? mbNo : mbOK;
}

void TRecordingMessageHandler::ShowMessage(const std::string& text) {
  FMessages.push_back({text, TMsgDlgType::mtInformation, Buttons(mbOK), true});
}
