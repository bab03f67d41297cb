#include "TTavlinApplication.h"

#include "MessageDialogs.h"

#include <exception>

TTavlinApplication::TTavlinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTavlinApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (!FReporting) {
      FReporting = true;
      MessageDlg(error.what(), TMsgDlgType::mtError, Buttons(mbOK));
      FReporting = false;
    }
  }
  return false;
}
