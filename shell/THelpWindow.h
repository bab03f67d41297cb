#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;
class QTextBrowser;

// The user's manual in a window of its own: HTML pages with pictures, read from the manual's
// folder of the install (or of the build folder, which has the same layout), with Zpět,
// Vpřed and Obsah like a web browser's. Nothing is fetched from the network.
class THelpWindow : public QMainWindow {
  Q_OBJECT
public:
  // The manual of the folder given, by default the one of the install (or of the build).
  explicit THelpWindow(QWidget* parent = nullptr, const QString& folder = ManualFolder());

  // Where the manual is looked for, in order: share/tavlin/manual beside the program's bin
  // folder, as installed and as built.
  static QStringList ManualFolders();
  // The first of those holding the manual's contents page; empty when none does.
  static QString ManualFolder();

  // Shows a page of the manual, a file name with an optional "#anchor" ("pohled.html#mys");
  // without the manual, a message saying where it was looked for.
  void ShowPage(const QString& page);
  // The page shown, as a file name with its anchor; empty without the manual.
  QString CurrentPage() const;

  QTextBrowser* Browser = nullptr;
  QAction* BackItem = nullptr;
  QAction* ForwardItem = nullptr;
  QAction* HomeItem = nullptr;

private:
  void CreateToolBar();
  void ShowMissingManual();
  void UpdateTitle();

  QString FFolder;
};
