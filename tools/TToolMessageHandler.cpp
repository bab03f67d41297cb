/*
 * Counts each warning, information and plain message before the console handler shows it; a dialog
 * of another type is passed on without being counted.
 */
#include "TToolMessageHandler.h"

TMsgDlgBtn TToolMessageHandler::MessageDlg(const std::string& text, TMsgDlgType type,
                                           TMsgDlgButtons buttons) {
  if (type == TMsgDlgType::mtWarning || type == TMsgDlgType::mtError)
    ++FWarnings;
  if (type == TMsgDlgType::mtInformation)
    ++FInformations;
  return FConsole.MessageDlg(text, type, buttons);
}

void TToolMessageHandler::ShowMessage(const std::string& text) {
  ++FPlainMessages;
  FConsole.ShowMessage(text);
}
