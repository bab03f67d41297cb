#pragma once

#include <string>

// Message boxes as the document code asks for them. The calls go to a replaceable handler:
// the program installs one that shows Qt message boxes, the command-line tool one that
// writes to standard error, and tests one that records the messages and answers from a script.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };

// A set of buttons: combine with the bit of each button, e.g. Buttons(mbYes) | Buttons(mbNo).
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons Buttons(TMsgDlgBtn b) {
  return 1u << b;
}
constexpr bool HasButton(TMsgDlgButtons set, TMsgDlgBtn b) {
  return (set & Buttons(b)) != 0;
}

class TMessageHandler {
public:
  virtual ~TMessageHandler() = default;
  // Shows the text with the given type and buttons and returns the button pressed.
  virtual TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type,
                                TMsgDlgButtons buttons) = 0;
  // A plain message with one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
};

// Installs a handler (not owned; nullptr restores the default, which writes to standard error
// and answers as the console handler without --force does). Returns the previous one.
TMessageHandler* SetMessageHandler(TMessageHandler* handler);
TMessageHandler& CurrentMessageHandler();

TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
void ShowMessage(const std::string& text);

// Installs a handler for the lifetime of the guard and restores the previous one after.
class TMessageHandlerScope {
public:
  explicit TMessageHandlerScope(TMessageHandler& handler)
      : FPrevious(SetMessageHandler(&handler)) {}
  ~TMessageHandlerScope() { SetMessageHandler(FPrevious); }
  TMessageHandlerScope(const TMessageHandlerScope&) = delete;
  TMessageHandlerScope& operator=(const TMessageHandlerScope&) = delete;

private:
  TMessageHandler* FPrevious;
};
