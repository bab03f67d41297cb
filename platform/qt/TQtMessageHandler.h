#pragma once

#include "platform/MessageDialogs.h"

#include <QMessageBox>
#include <QPointer>

#include <memory>
#include <string>

class QWidget;

// Shows the document code's messages in Qt message boxes: the icon of the message type and
// exactly the buttons asked for; the answer is the button the user pressed.
class TQtMessageHandler : public TMessageHandler {
public:
  TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  void ShowMessage(const std::string& text) override;
  // The window a box belongs to when no window of the program is active (the main window),
  // so that it never opens loose behind the program's other windows.
  void SetFallbackParent(QWidget* parent) { FFallbackParent = parent; }
  // The window a box opens over: the active one, which asked, else the fallback.
  QWidget* BoxParent() const;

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
  TMsgDlgBtn Show(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

  QPointer<QWidget> FFallbackParent;
};
