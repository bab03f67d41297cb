// The user's manual as the help window shows it: every page opens, every link and picture in
// it resolves, the buttons browse, and F1 opens the page about the window it is pressed in.

#include "shell/THelpKey.h"
#include "shell/THelpWindow.h"
#include "shell/TTavlinApplication.h"

#include "tests/QtTestEnvironment.h"

#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"
#include "platform/RecordingMessageHandler.h"
#include "shell/TDesignRuleDialog.h"
#include "shell/TMillingDialog.h"
#include "shell/TTavlinEditorForm.h"
#include "shell/TTavlinMainForm.h"
#include "tests/TestSupport.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <memory>

// Checks the help window from two sides. The ManualTest cases build a THelpWindow of their own and
// compare what it shows with the HTML files on disk; the HelpKeyTest cases open real forms and
// dialogs, press F1 or trigger the menu item, and read the page from the window that the
// application's THelpKey holds. That key object is reached through the application and so is
// shared between tests, which is why the fixture deletes its window at the end. The application
// has to be a TTavlinApplication, because HelpKey() casts qApp to it unchecked.
TAVLIN_QT_TEST_APPLICATION(TTavlinApplication);

namespace {

// A file that cannot be opened reads as an empty string, so callers that must tell a missing file
// from an empty one check QFile::exists first.
QString ReadText(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(f.readAll());
}

// Returns the first capture group of each match, in the order of the text and with repeats kept.
// The pattern therefore needs a group round the part wanted.
QStringList Matches(const QString& text, const char* pattern) {
  QStringList found;
  QRegularExpressionMatchIterator it =
      QRegularExpression(QString::fromLatin1(pattern)).globalMatch(text);
  while (it.hasNext())
    found << it.next().captured(1);
  return found;
}

// Gives bare file names sorted by name, without the folder, so a caller puts the folder in front
// before reading one.
QStringList Pages(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

THelpKey& HelpKey() {
  return static_cast<TTavlinApplication*>(qApp)->HelpKey();
}

TEST(ManualTest, IsFoundBesideTheProgramAsInstalled) {
  const QString folder = THelpWindow::ManualFolder();
  ASSERT_FALSE(folder.isEmpty())
      << THelpWindow::ManualFolders().join(QLatin1Char(' ')).toStdString();
  // Both sides go through absolutePath(), which resolves the "..", so the two spellings of one
  // folder compare equal.
  EXPECT_EQ(QDir(folder).absolutePath(),
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavlin/manual"))
                .absolutePath());
  EXPECT_GE(Pages(folder).size(), 8);
}

// Each page opens with its title, and each of its links leads to a page of the manual (and to
// an anchor there, when it names one) and each picture loads with pixels in it.
TEST(ManualTest, EveryPageOpensAndEveryLinkAndPictureResolves) {
  const QString folder = THelpWindow::ManualFolder();
  ASSERT_FALSE(folder.isEmpty());
  THelpWindow window;
  // The contents page counts as linked from the start, since it is where reading begins and needs
  // no link to it.
  QSet<QString> linked{QStringLiteral("index.html")};
  for (const QString& page : Pages(folder)) {
    SCOPED_TRACE(page.toStdString());
    // One window shows all the pages in turn, so the title checks below also prove that it is
    // renewed with each page.
    window.ShowPage(page);
    EXPECT_EQ(window.CurrentPage(), page);
    EXPECT_FALSE(window.Browser->documentTitle().isEmpty());
    EXPECT_GT(window.Browser->toPlainText().size(), 200);
    EXPECT_TRUE(window.windowTitle().endsWith(window.Browser->documentTitle()));
    const QString html = ReadText(folder + QLatin1Char('/') + page);
    // The HTML source is searched, not the rendered text, and only href values in double quotes
    // are found.
    for (const QString& href : Matches(html, "<a [^>]*href=\"([^\"]*)\"")) {
      SCOPED_TRACE(href.toStdString());
      // Splits the link at the hash: "pohled.html#mys" gives the file "pohled.html" and the anchor
      // "mys", while "#mys" alone gives an empty file, which stands for the page being read.
      const qsizetype hash = href.indexOf(QLatin1Char('#'));
      const QString file = hash < 0 ? href : href.left(hash);
      const QString target = file.isEmpty() ? page : file;
      // Every link has to name a file in the manual's folder, so a web address would fail here
      // too. The assertion ends the whole test at the first broken link.
      ASSERT_TRUE(QFile::exists(folder + QLatin1Char('/') + target));
      linked.insert(target);
      if (hash >= 0) {
        const QString anchor = href.mid(hash + 1);
        // Only name="..." counts as an anchor; an element marked with an id alone would not be
        // found.
        EXPECT_TRUE(ReadText(folder + QLatin1Char('/') + target)
                        .contains(QStringLiteral("name=\"%1\"").arg(anchor)));
      }
    }
    const QStringList pictures = Matches(html, "<img [^>]*src=\"([^\"]*)\"");
    for (const QString& src : pictures) {
      SCOPED_TRACE(src.toStdString());
      // The browser loads the picture itself, so its own way of resolving resources is tested. The
      // result may hold a finished image or the file's bytes, and both are accepted below.
      const QVariant loaded = window.Browser->loadResource(
          QTextDocument::ImageResource, QUrl::fromLocalFile(folder + QLatin1Char('/') + src));
      const QImage image = loaded.value<QImage>().isNull() ? QImage::fromData(loaded.toByteArray())
                                                           : loaded.value<QImage>();
      ASSERT_FALSE(image.isNull());
      EXPECT_GT(image.width(), 100);
      // A picture of the program, not an empty canvas.
      QSet<QRgb> colours;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          colours.insert(image.pixel(x, y));
      // An empty canvas has one colour and a canvas with a plain frame has two, so three is the
      // least that shows some content.
      EXPECT_GE(colours.size(), 3);
    }
  }
  // No page is out of reach of the contents.
  for (const QString& page : Pages(folder))
    EXPECT_TRUE(linked.contains(page)) << page.toStdString();
}

TEST(ManualTest, BackForwardAndContentsBrowse) {
  THelpWindow window;
  window.show();
  window.ShowPage(QStringLiteral("index.html"));
  // The first page shown leaves nothing to go back to.
  EXPECT_FALSE(window.BackItem->isEnabled());
  window.ShowPage(QStringLiteral("pohled.html#mys"));
  // CurrentPage() keeps the anchor, so going back and forward has to restore the place in the page
  // as well as the file.
  EXPECT_EQ(window.CurrentPage(), QStringLiteral("pohled.html#mys"));
  ASSERT_TRUE(window.BackItem->isEnabled());
  window.BackItem->trigger();
  EXPECT_EQ(window.CurrentPage(), QStringLiteral("index.html"));
  ASSERT_TRUE(window.ForwardItem->isEnabled());
  window.ForwardItem->trigger();
  EXPECT_EQ(window.CurrentPage(), QStringLiteral("pohled.html#mys"));
  window.HomeItem->trigger();
  EXPECT_EQ(window.CurrentPage(), QStringLiteral("index.html"));
  // A page the manual does not have shows the contents.
  window.ShowPage(QStringLiteral("neni.html"));
  EXPECT_EQ(window.CurrentPage(), QStringLiteral("index.html"));
}

// A program without its manual says where it looked, and browses nowhere.
TEST(ManualTest, WithoutTheManualTheWindowSaysWhereItLooked) {
  testing_support::TempDir empty;
  // The second argument replaces the manual's folder with an empty one, so the test does not
  // depend on whether the manual is installed.
  THelpWindow window(nullptr, QString::fromStdString(empty.File("")));
  window.ShowPage(QStringLiteral("pohled.html"));
  EXPECT_TRUE(window.CurrentPage().isEmpty());
  const QString text = window.Browser->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Příručka nebyla nalezena"))) << text.toStdString();
  // The message has to list the standard search folders, even though this window was handed a
  // folder of its own.
  for (const QString& folder : THelpWindow::ManualFolders())
    EXPECT_TRUE(text.contains(folder)) << folder.toStdString();
  EXPECT_FALSE(window.HomeItem->isEnabled());
  EXPECT_FALSE(window.BackItem->isEnabled());
}

// Opens a main form with a copy of the example board in a temporary folder, so the example itself
// is not what the form has open. The helpers press F1 and drive modal dialogs.
class HelpKeyTest : public ::testing::Test {
protected:
  // A constructor cannot use ASSERT macros, so the tests that need FEditor check it for null
  // themselves.
  HelpKeyTest() : FScope(FMessages) {
    testing_support::WriteFile(FBoard, testing_support::ReadFile(TAVLIN_EXAMPLES "/deska.tvl"));
    FForm = std::make_unique<TTavlinMainForm>();
    FForm->show();
    FEditor = FForm->OpenDocumentWindow(QString::fromStdString(FBoard));
  }
  // The form goes first, while the message handler and the temporary folder still exist; members
  // are destroyed only after this body. The help window would otherwise stay with the application
  // into the next test. Deleting null does nothing when no window was opened.
  ~HelpKeyTest() override {
    FForm.reset();
    delete HelpKey().HelpWindow();
  }

  // F1 in the widget; the page the help window then shows.
  QString PressF1(QWidget* widget) {
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_F1);
    // Fetched after the key press, because F1 may be what creates the window. The text returned
    // when there is none matches no page, so the caller's comparison fails with a readable
    // message.
    THelpWindow* help = HelpKey().HelpWindow();
    if (!help || !help->isVisible())
      return QStringLiteral("(no help window)");
    return help->CurrentPage();
  }

  // Runs `drive` on the modal dialog the command opens, then closes the dialog.
  void InDialog(const std::function<void()>& command, const std::function<void(QWidget&)>& drive) {
    bool seen = false;
    // The command blocks in the dialog's own event loop, so the work is queued beforehand and runs
    // from inside that loop. A failed ASSERT in `drive` returns only from `drive`, so the dialog
    // is still rejected and the test does not hang.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      seen = true;
      drive(*dialog);
      QMetaObject::invokeMethod(dialog, "reject");
    });
    command();
    // Without this check a command that opens no dialog would pass, as the expectations in `drive`
    // would not have run.
    EXPECT_TRUE(seen);
  }

  // The order of these members matters: FBoard is built from FDir and FScope from FMessages, so
  // each must come after the one it uses.
  testing_support::TempDir FDir;
  const std::string FBoard = FDir.File("deska.tvl");
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
  std::unique_ptr<TTavlinMainForm> FForm;
  TTavlinEditorForm* FEditor = nullptr;
};

TEST_F(HelpKeyTest, OpensThePageOfTheWindowItIsPressedIn) {
  ASSERT_NE(FEditor, nullptr);
  EXPECT_EQ(PressF1(FEditor->TreeView), QStringLiteral("okna.html#dokument"));
  TTavlinPohledForm* view = FEditor->PohledBtnClick();
  EXPECT_EQ(PressF1(view->GetWorkBox()), QStringLiteral("pohled.html"));
  // A control inside the view leads to the view's page, just as the drawing area does.
  EXPECT_EQ(PressF1(view->ComboBoxModul), QStringLiteral("pohled.html"));
  view->close();
  FEditor->close();
  // Delivers the events that closing has queued before F1 is pressed in the main form.
  QApplication::processEvents();
  EXPECT_EQ(PressF1(FForm.get()), QStringLiteral("okna.html"));
  // One help window serves them all.
  EXPECT_EQ(HelpKey().HelpWindow()->parentWidget(), nullptr);
}

TEST_F(HelpKeyTest, InADialogOpensItsPageInAWindowTheDialogDoesNotBlock) {
  ASSERT_NE(FEditor, nullptr);
  const std::pair<QAction*, const char*> dialogs[] = {
      {FForm->PrintDialogItem, "tisk.html#nastaveni"},
      {FForm->FabricationItem, "vyroba.html"},
      {FForm->PrintLayoutItem, "tisk.html#prikazy"},
  };
  for (const auto& [item, page] : dialogs) {
    SCOPED_TRACE(page);
    // Triggering a disabled action does nothing, so this gives a clearer failure than a dialog
    // that does not appear.
    ASSERT_TRUE(item->isEnabled());
    InDialog([item = item] { item->trigger(); },
             [page = page, this](QWidget& dialog) {
               // F1 goes to the control that has the focus, as it would for a user, or to the
               // dialog itself when none has.
               QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
               EXPECT_EQ(PressF1(focus), QString::fromLatin1(page));
               THelpWindow* help = HelpKey().HelpWindow();
               ASSERT_NE(help, nullptr);
               // A modal dialog blocks the application's other windows but not its own children,
               // so the help window has to be a child of the dialog to stay usable.
               EXPECT_EQ(help->parentWidget(), &dialog);
               // A click that takes the window system's way reaches the help window.
               ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
               QWidget* home = help->findChild<QToolBar*>()->widgetForAction(help->HomeItem);
               QTest::mouseClick(home, Qt::LeftButton);
               // None of the dialogs' pages is the contents, so this page can only come from the
               // click having arrived.
               EXPECT_EQ(help->CurrentPage(), QStringLiteral("index.html"));
             });
  }
}

TEST_F(HelpKeyTest, InTheDialogsOfAViewOpensTheirPages) {
  ASSERT_NE(FEditor, nullptr);
  TTavlinPohledForm* view = FEditor->PohledBtnClick();
  // The mode is switched and a Bod marked before the loop clicks the buttons; InDialog fails if
  // either button opens nothing.
  view->SpojModeBtn->click();
  TTavlin& tavlin = *FEditor->GetTavlin();
  tavlin.MarkOnlyBod(tavlin.GetBody());
  const std::pair<QToolButton*, const char*> dialogs[] = {
      {view->PropertiesBtn, "kresleni.html#vlastnosti"},
      {view->MoveBtn, "kresleni.html#posunout"},
  };
  for (const auto& [button, page] : dialogs) {
    SCOPED_TRACE(page);
    InDialog([button = button] { button->click(); },
             [page = page, this](QWidget& dialog) {
               QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
               EXPECT_EQ(PressF1(focus), QString::fromLatin1(page));
               EXPECT_EQ(HelpKey().HelpWindow()->parentWidget(), &dialog);
             });
  }
}

TEST_F(HelpKeyTest, TheHelpMenuOpensTheContents) {
  ASSERT_TRUE(FForm->Help1->menuAction()->isVisible());
  auto* item = FForm->findChild<QAction*>(QStringLiteral("HelpManualItem"));
  ASSERT_NE(item, nullptr);
  // value(0) gives null for an empty menu, so the comparison fails instead of crashing.
  EXPECT_EQ(FForm->Help1->actions().value(0), item);
  EXPECT_EQ(item->text(), QStringLiteral("&Příručka"));
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_NE(HelpKey().HelpWindow(), nullptr);
  EXPECT_TRUE(HelpKey().HelpWindow()->isVisible());
  EXPECT_EQ(HelpKey().HelpWindow()->CurrentPage(), QStringLiteral("index.html"));
}

// The dialogs of milling and of the design rule check, whatever opens them.
TEST_F(HelpKeyTest, KnowsThePagesOfTheCheckAndTheMilling) {
  ASSERT_NE(FEditor, nullptr);
  // The settings live in the temporary folder, away from the user's own, and are declared before
  // the dialogs that are handed them, so they outlive both.
  QSettings settings(QString::fromStdString(FDir.File("tavlin.ini")), QSettings::IniFormat);
  TMillingDialog milling(*FEditor->GetTavlin(), settings, FForm.get());
  TDesignRuleDialog check(settings, FForm.get());
  // PageFor() is asked directly, so neither dialog has to be shown or run.
  EXPECT_EQ(THelpKey::PageFor(&milling), QStringLiteral("frezovani.html"));
  EXPECT_EQ(THelpKey::PageFor(&check), QStringLiteral("kontrola.html"));
}

TEST_F(HelpKeyTest, AWindowNamesItsOwnPage) {
  QWidget window;
  window.setProperty("helpPage", QStringLiteral("tisk.html#kresba"));
  QWidget* child = new QWidget(&window);
  // The child has no property of its own; the page comes from the window above it. A null widget
  // falls back to the contents.
  EXPECT_EQ(THelpKey::PageFor(child), QStringLiteral("tisk.html#kresba"));
  EXPECT_EQ(THelpKey::PageFor(nullptr), QStringLiteral("index.html"));
  EXPECT_EQ(THelpKey::PageFor(FForm.get()), QStringLiteral("okna.html"));
}

} // namespace
