#include "platform/qt/TQtMessageHandler.h"
#include "shell/TTavlinApplication.h"
#include "shell/TTavlinMainForm.h"
#include "views/TSpeedButtonIcons.h"

#include "platform/MessageDialogs.h"

#include <QSettings>
#include <QStandardPaths>

#include <cstring>
#include <iostream>
#include <memory>

// Starts the application with the main window; each file named on the command line opens
// in a document window of its own. First the program offers the unsaved changes that a
// crashed or killed run left in its recovery copies.
int main(int argc, char* argv[]) {
  // Answered before the application object exists, which needs a display.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "tavlin " TAVLIN_VERSION "\n";
      return 0;
    }
  TTavlinApplication app(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(TAVLIN_VERSION));
  QApplication::setWindowIcon(TSpeedButtonIcons::Program());
  TQtMessageHandler messages;
  TMessageHandlerScope messageScope(messages);

  TTavlinMainForm mainForm;
  messages.SetFallbackParent(&mainForm);
  mainForm.SetSettings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                   QStringLiteral("tavlin"),
                                                   QStringLiteral("tavlin")));
  mainForm.show();
  mainForm.StartRecovery(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                         QStringLiteral("/recovery"));
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i)
    mainForm.OpenDocumentWindow(arguments[i]);
  return app.exec();
}
