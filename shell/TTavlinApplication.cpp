#include "shell/TTavlinApplication.h"

#include "platform/MessageDialogs.h"

#include <QLibraryInfo>
#include <QLocale>

#include <csignal>
#include <exception>

// The program speaks Czech whatever the user's locale: its own texts are Czech, and Qt's
// standard buttons ("Ano", "Storno") and file dialogs follow them. Without the translation
// installed they stay in English, which is no reason not to start. The per-user folders
// (recovery copies) are named after the application.
TTavlinApplication::TTavlinApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // A file size limit (ulimit -f, a quota) would kill the program with every unsaved board;
  // ignored, it makes the write fail and the save report it like any other failure.
  std::signal(SIGXFSZ, SIG_IGN);
  setApplicationName(QStringLiteral("tavlin"));
  if (FQtTranslator.load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(&FQtTranslator);
  installEventFilter(&FHelpKey);
}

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
