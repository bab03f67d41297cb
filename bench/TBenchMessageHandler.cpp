/*
 * Answers each question Yes where offered, otherwise OK, without showing anything.
 */
#include "bench/TBenchMessageHandler.h"

TMsgDlgBtn TBenchMessageHandler::MessageDlg(const std::string& text, TMsgDlgType type,
                                            TMsgDlgButtons buttons) {
  return HasButton(buttons, mbYes) ? mbYes : mbOK;
}
