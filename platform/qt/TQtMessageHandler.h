#pragma once

#include "MessageDialogs.h"

#include <QMessageBox>

#include <memory>
#include <string>

class QWidget;

// Shows the document code's messages in Qt message boxes: the icon of the message type and
// exactly the buttons asked for; the answer is the button the user pressed.
class TQtMessageHandler : public TMessageHandler {
public:
  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  void ShowMessage(const std::string& text) override;

  // The box as MessageDlg would show it, not yet shown (tests inspect it without a modal loop).
  static std::unique_ptr<QMessageBox> CreateBox(const std::string& text, TMsgDlgType type,
                                                TMsgDlgButtons buttons, QWidget* parent);
  // The answer for the button the box was closed with. A box closed without a button (the
  // window's close box) answers like Escape: Cancel, else No, else OK, whichever is offered.
  static TMsgDlgBtn AnswerOf(QMessageBox::StandardButton pressed, TMsgDlgButtons buttons);
  // The core's texts are 8-bit: file names come from the file system in UTF-8, group names
  // are in code page 1250. Text that is valid UTF-8 is read as such, anything else as 1250.
  static QString MessageText(const std::string& text);

private:
  static TMsgDlgBtn Show(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
};
