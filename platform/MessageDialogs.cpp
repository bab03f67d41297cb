/*
 * Passes the free functions on to the handler installed last, or to a console handler that never
 * answers Yes while none is installed.
 */
#include "platform/MessageDialogs.h"

#include "platform/ConsoleMessageHandler.h"

namespace {
TMessageHandler* gHandler = nullptr;

TMessageHandler& DefaultHandler() {
  // Made on first use and kept, so the returned reference stays valid between calls.
  static TConsoleMessageHandler handler(false);
  return handler;
}
} // namespace

TMessageHandler* SetMessageHandler(TMessageHandler* handler) {
  TMessageHandler* previous = gHandler;
  gHandler = handler;
  return previous;
}

TMessageHandler& CurrentMessageHandler() {
  return gHandler ? *gHandler : DefaultHandler();
}

TMsgDlgBtn MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return CurrentMessageHandler().MessageDlg(text, type, buttons);
}

void ShowMessage(const std::string& text) {
  CurrentMessageHandler().ShowMessage(text);
}
