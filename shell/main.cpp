#include "SpeedButtonGlyphs.h"
#include "TQtMessageHandler.h"
#include "TTavlinApplication.h"
#include "TTavlinMainForm.h"

#include "MessageDialogs.h"

// Starts the application with the main window; each file named on the command line opens
// in a document window of its own.
int main(int argc, char* argv[]) {
  TTavlinApplication app(argc, argv);
  QApplication::setWindowIcon(SpeedButtonGlyphs::Program());
  TQtMessageHandler messages;
  TMessageHandlerScope messageScope(messages);

  TTavlinMainForm mainForm;
  mainForm.show();
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i)
    mainForm.OpenDocumentWindow(arguments[i]);
  return app.exec();
}
