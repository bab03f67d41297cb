#pragma once

#include "shell/THelpKey.h"

#include <QApplication>
#include <QTranslator>

// The application object. Qt must not see an exception leave an event handler, so one that
// does is shown to the user in an error box, the way the component library's application
// object reported unhandled errors, and the program goes on. F1 opens the manual in every
// window.
class TTavlinApplication : public QApplication {
  Q_OBJECT
public:
  // Also makes Qt's own buttons and dialogs speak Czech.
  TTavlinApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
  THelpKey& HelpKey() { return FHelpKey; }

private:
  QTranslator FQtTranslator;
  THelpKey FHelpKey;
  // An error while its box is up (a repaint failing again) is not shown a second time.
  bool FReporting = false;
};
