/*
 * Shows the HTML pages of the manual in a QTextBrowser with back, forward and contents buttons.
 * The constructor settles on the folder once: an empty FFolder means there is no manual, and
 * ShowPage then does nothing, leaving the message of ShowMissingManual in view. Otherwise ShowPage
 * turns a page name into a file URL for the browser. The title follows the browser's sourceChanged
 * signal, so it is right after links and history steps too.
 */
#include "shell/THelpWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace {

const char* const ContentsPage = "index.html";

} // namespace

THelpWindow::THelpWindow(QWidget* parent, const QString& folder)
    : QMainWindow(parent, Qt::Window), FFolder(folder) {
  setObjectName(QStringLiteral("HelpWindow"));
  resize(760, 640);
  Browser = new QTextBrowser(this);
  // Links to the web open in the desktop's browser; the manual's own pages open here.
  Browser->setOpenExternalLinks(true);
  setCentralWidget(Browser);
  // Comes after Browser is made, since the buttons are connected to its slots, and before
  // ShowMissingManual, which disables HomeItem.
  CreateToolBar();
  // ShowPage falls back on the contents page, so a folder without one counts as no manual, even if
  // the caller named it.
  if (!QFileInfo::exists(FFolder + QLatin1Char('/') + QLatin1String(ContentsPage)))
    FFolder.clear();
  if (FFolder.isEmpty())
    ShowMissingManual();
  else
    Browser->setSearchPaths({FFolder});
  connect(Browser, &QTextBrowser::sourceChanged, this, &THelpWindow::UpdateTitle);
  // No page has been loaded yet to send sourceChanged, so the first title is set directly.
  UpdateTitle();
}

void THelpWindow::CreateToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Příručka"));
  bar->setMovable(false);
  BackItem = bar->addAction(QStringLiteral("Zpět"));
  BackItem->setShortcuts(QKeySequence::Back);
  BackItem->setStatusTip(QStringLiteral("Předchozí stránka příručky"));
  ForwardItem = bar->addAction(QStringLiteral("Vpřed"));
  ForwardItem->setShortcuts(QKeySequence::Forward);
  ForwardItem->setStatusTip(QStringLiteral("Následující stránka příručky"));
  HomeItem = bar->addAction(QStringLiteral("Obsah"));
  HomeItem->setStatusTip(QStringLiteral("Obsah příručky"));
  // The history starts empty and the browser signals its later changes, so both buttons begin
  // disabled.
  BackItem->setEnabled(false);
  ForwardItem->setEnabled(false);
  connect(BackItem, &QAction::triggered, Browser, &QTextBrowser::backward);
  connect(ForwardItem, &QAction::triggered, Browser, &QTextBrowser::forward);
  connect(HomeItem, &QAction::triggered, this,
          [this] { ShowPage(QString::fromLatin1(ContentsPage)); });
  connect(Browser, &QTextBrowser::backwardAvailable, BackItem, &QAction::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardItem, &QAction::setEnabled);
}

QStringList THelpWindow::ManualFolders() {
  const QDir bin(QCoreApplication::applicationDirPath());
  // Resolved from the program's own folder, not the current one: /usr/bin gives
  // /usr/share/tavlin/manual.
  return {QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/tavlin/manual")))};
}

QString THelpWindow::ManualFolder() {
  for (const QString& folder : ManualFolders())
    if (QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(ContentsPage)))
      return folder;
  return QString();
}

void THelpWindow::ShowPage(const QString& page) {
  if (FFolder.isEmpty())
    return;
  // The anchor is split off because fromLocalFile would take "#" as part of the file name. In
  // "pohled.html#mys" the hash is at 11, giving "pohled.html" and the fragment "mys".
  const qsizetype hash = page.indexOf(QLatin1Char('#'));
  QUrl url =
      QUrl::fromLocalFile(FFolder + QLatin1Char('/') + page.left(hash < 0 ? page.size() : hash));
  if (hash >= 0)
    url.setFragment(page.mid(hash + 1));
  // An unknown page opens the contents instead; the new URL drops the anchor, which belonged to
  // the other page.
  if (!QFileInfo::exists(url.toLocalFile()))
    url = QUrl::fromLocalFile(FFolder + QLatin1Char('/') + QLatin1String(ContentsPage));
  Browser->setSource(url);
}

QString THelpWindow::CurrentPage() const {
  const QUrl url = Browser->source();
  if (url.isEmpty())
    return QString();
  const QString file = QFileInfo(url.toLocalFile()).fileName();
  return url.hasFragment() ? file + QLatin1Char('#') + url.fragment() : file;
}

// A program run from a folder without its manual says so, and where it looked, rather than
// showing an empty window.
void THelpWindow::ShowMissingManual() {
  QString text = QStringLiteral("<h1>Příručka nebyla nalezena</h1><p>Program ji hledal ve "
                                "složkách:</p><ul>");
  for (const QString& folder : ManualFolders())
    text += QStringLiteral("<li><tt>%1</tt></li>").arg(folder.toHtmlEscaped());
  text += QStringLiteral("</ul><p>Příručka se instaluje spolu s programem "
                         "(<tt>cmake --install</tt> nebo balíček Debianu).</p>");
  Browser->setHtml(text);
  // Without a folder ShowPage returns at once, so the button would do nothing.
  HomeItem->setEnabled(false);
}

void THelpWindow::UpdateTitle() {
  const QString title = Browser->documentTitle();
  setWindowTitle(title.isEmpty() ? QStringLiteral("Příručka Tavlin")
                                 : QStringLiteral("Příručka Tavlin: ") + title);
}
