#include "shell/TTavlinMainForm.h"

#include "tests/QtTestEnvironment.h"

#include "checking/TDrcResult.h"
#include "drawing/TBoardMarkers.h"
#include "drawing/TBoardPaths.h"
#include "model/TTavlin.h"
#include "platform/qt/TQtMessageHandler.h"
#include "shell/TAutosave.h"
#include "shell/TDesignRuleDialog.h"
#include "shell/TTavlinEditorForm.h"
#include "tests/TestSupport.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <memory>

using testing_support::TempDir;
using testing_support::WriteFile;

// The tests create real widgets, and Qt requires a QApplication for those; a QCoreApplication or
// QGuiApplication would not do.
TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {
const char* const SmallBoardText =
    "<TAVLIN><NAZEV>Deska</NAZEV><SKUPINA><NAZEV>A</NAZEV></SKUPINA></TAVLIN>";
} // namespace

namespace {

// Converts UTF-8 text at run time. The caption tables hold const char* pointers, which
// QStringLiteral cannot take because it needs a literal.
QString U(const char* text) {
  return QString::fromUtf8(text);
}

// Runs in a fresh current folder: New names its documents relative to it.
class MainFormTest : public ::testing::Test {
protected:
  // The order matters: the old folder is noted before the current path changes, and the recording
  // handler is in place before the form is made, so that a message from the form's own
  // construction would be recorded too.
  MainFormTest() : FScope(FMessages), FOldPath(std::filesystem::current_path()) {
    std::filesystem::current_path(FDir.Path());
    FForm = std::make_unique<TTavlinMainForm>();
    FForm->show();
  }
  ~MainFormTest() override {
    // The form goes first, while the message handler and the temporary folder still exist. A test
    // may already have reset it, and a second reset does nothing. The old current folder is
    // restored before FDir is destroyed, so the process does not stay in a folder that goes away.
    FForm.reset();
    std::filesystem::current_path(FOldPath);
  }

  // Closes a document window as the close box does and lets it go.
  void Close(TTavlinEditorForm* editor) {
    editor->close();
    // No event loop runs between two statements of a test, so a posted deferred delete would stay
    // pending. Sending it here destroys the closed window now, and the lists and command states
    // checked next no longer count it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Captions in the order of EditorWindows, so a comparison checks the window order as well as the
  // names.
  QStringList Titles() const {
    QStringList titles;
    for (TTavlinEditorForm* editor : FForm->EditorWindows())
      titles << testing_support::ShownCaption(editor);
    return titles;
  }

  // Every command that follows the open document windows, and whether it is enabled.
  std::vector<bool> DocumentCommandStates() const {
    TTavlinMainForm& f = *FForm;
    return {f.FileCloseItem->isEnabled(),
            f.DesignRuleItem->isEnabled(),
            f.MillingItem->isEnabled(),
            f.FileSaveItem->isEnabled(),
            f.FileSaveAsItem->isEnabled(),
            f.WindowCascadeItem->isEnabled(),
            f.WindowTileItem->isEnabled(),
            f.WindowArrangeItem->isEnabled(),
            f.WindowMinimizeItem->isEnabled(),
            f.SaveBtn->isEnabled(),
            f.PohledItem->menuAction()->isEnabled(),
            f.CreateBtn->isEnabled(),
            f.DeleteBtn->isEnabled(),
            f.DissolveBtn->isEnabled(),
            f.UpdateBtn->isEnabled(),
            f.PohledBtn->isEnabled(),
            f.PrintLayoutItem->isEnabled(),
            f.PrintDialogItem->isEnabled(),
            f.PrintItem->isEnabled(),
            f.FileExportItem->isEnabled(),
            f.AktualniPohledItem->menuAction()->isEnabled(),
            f.TiskAktualniItem->isEnabled(),
            f.PrintBtn->isEnabled(),
            f.LayoutBtn->isEnabled()};
  }

  // Commands whose state never changes: enabled ones first.
  void ExpectFixedCommandStates() const {
    TTavlinMainForm& f = *FForm;
    for (QAction* item : {f.FileNewItem, f.FileOpenItem, f.FileExitItem, f.HelpAboutItem})
      EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(f.NewBtn->isEnabled());
    EXPECT_TRUE(f.OpenBtn->isEnabled());
    for (QAction* item : {f.AktualniZavritItem}) // no view is open
      EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_FALSE(f.SloucitBtn->isEnabled());
    // It holds the manual (tested with the help window, in manual_test).
    EXPECT_TRUE(f.Help1->menuAction()->isVisible());
  }

  // Members are destroyed from the last to the first, so FDir outlives the rest. FMessages must
  // stay declared before FScope, which is constructed with it.
  TempDir FDir;
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
  std::filesystem::path FOldPath;
  std::unique_ptr<TTavlinMainForm> FForm;
};

const std::vector<bool> AllOff(24, false);
const std::vector<bool> AllOn(24, true);

TEST_F(MainFormTest, MenusCarryTheirCaptionsAndHints) {
  struct Item {
    QAction* Action;
    const char* Caption;
    const char* Hint;
  };
  TTavlinMainForm& f = *FForm;
  const Item items[] = {
      {f.File1->menuAction(), "&Soubor", "Práce se soubory desek"},
      {f.FileNewItem, "&Nový", "Vytvoří nový tavlin"},
      {f.FileOpenItem, "&Otevřít...", "Otevře existující tavlin"},
      {f.FileCloseItem, "&Zavřít", "Zavře aktuální tavlin"},
      {f.FileSaveItem, "&Uložit", "Uložit aktuální soubor"},
      {f.FileSaveAsItem, "Uložit j&ako...", "Uložit aktuální tavlin jako..."},
      {f.PrintLayoutItem, "Ná&hled...", "Náhled před tiskem"},
      {f.PrintDialogItem, "&Tisk...", "Nastavení tiskárny a tisk"},
      {f.PrintItem, "Tiskni !", "Spustí tisk tavlinu"},
      {f.FileExportItem, "&Exportovat...",
       "Uloží desku ve skutečné velikosti jako PDF, SVG nebo PNG"},
      {f.FileExitItem, "&Konec", "Ukončí program"},
      {f.EditMenu->menuAction(), "Úpr&avy", "Úpravy dokumentu"},
      {f.EditUndoItem, "&Zpět", "Vrátí zpět poslední úpravu dokumentu"},
      {f.EditRedoItem, "Z&novu", "Znovu provede vrácenou úpravu dokumentu"},
      {f.EditDeleteItem, "&Smazat označené",
       "Smaže označené objekty v aktuálním pohledu (klávesa Delete)"},
      {f.PohledItem->menuAction(), "&Pohled", "Pohledy na desku"},
      {f.NovyPohledItem, "&Nový", "Přidá nový pohled"},
      {f.AktualniPohledItem->menuAction(), "&Aktuální", ""},
      {f.TiskAktualniItem, "&Tisk", "Vytiskne aktuální pohled"},
      {f.AktualniZavritItem, "&Zavřít", "Zavře aktuální pohled"},
      {f.ToolsMenu->menuAction(), "&Nástroje", "Kontrola návrhu a výroba desky"},
      {f.DesignRuleItem, "&Kontrola návrhu...",
       "Najde zkraty a příliš úzké mezery, spoje, mezikruží a díry (F7)"},
      {f.MillingItem, "&Frézování (G-kód)...",
       "Zapíše G-kód pro izolační frézování, vrtání a obrys desky"},
      {f.Window1->menuAction(), "&Okno", "Rozmístění oken na obrazovce"},
      {f.WindowCascadeItem, "&Kaskáda", "Umístí okna kaskádovitě přes sebe"},
      {f.WindowTileItem, "&Vedle sebe", "Rozmístí okna po ploše vedle sebe"},
      {f.WindowArrangeItem, "&Uspořádat", "Uspořádá okna"},
      {f.WindowMinimizeItem, "&Minimalizovat vše", "Minimalizuje všechna okna"},
      {f.Help1->menuAction(), "&Nápověda", "Příručka a údaje o programu"},
      {f.HelpAboutItem, "&O programu", "Verze, licence a knihovna Qt programu"},
  };
  for (const Item& item : items) {
    EXPECT_EQ(item.Action->text(), U(item.Caption));
    EXPECT_EQ(item.Action->statusTip(), U(item.Hint)) << item.Caption;
  }
  QStringList topLevel;
  for (QAction* menu : f.menuBar()->actions())
    topLevel << menu->text();
  EXPECT_EQ(topLevel, QStringList({"&Soubor", U("Úpr&avy"), "&Pohled", U("&Nástroje"), "&Okno",
                                   U("&Nápověda")}));
  QStringList file;
  for (QAction* item : f.File1->actions())
    file << (item->isSeparator() ? QStringLiteral("-") : item->text());
  EXPECT_EQ(file, QStringList({U("&Nový"), U("&Otevřít..."), U("&Zavřít"), U("&Uložit"),
                               U("Uložit j&ako..."), "-", U("Ná&hled..."), "&Tisk...", "Tiskni !",
                               "&Exportovat...", U("Podklady pro &výrobu..."), "-", U("&Konec")}));
}

// A button has a short hint for the tooltip and a long one for the status bar; the long one may be
// empty. The buttons are 25 wide but neighbours in a group stand 24 apart: the first covers
// columns 7 to 31 and the second starts at 31, so they share one column.
TEST_F(MainFormTest, ToolButtonsSplitTheirHintsAndHavePictures) {
  struct Button {
    QToolButton* Widget;
    int Left;
    const char* Short;
    const char* Long;
  };
  TTavlinMainForm& f = *FForm;
  const Button buttons[] = {
      {f.NewBtn, 7, "Nový", ""},
      {f.OpenBtn, 31, "Otevřít...", ""},
      {f.SaveBtn, 55, "Uložit", ""},
      {f.PrintBtn, 79, "Tiskni", ""},
      {f.LayoutBtn, 103, "Náhled...", ""},
      {f.CreateBtn, 136, "Vytvořit skupinu", "Vytvořit skupinu"},
      {f.DeleteBtn, 160, "Zrušit skupinu", "Zrušit skupinu"},
      {f.DissolveBtn, 184, "Rozpustit skupinu", "Rozpustit skupinu"},
      {f.SloucitBtn, 208, "Sloučit vybrané skupiny", "Sloučit vybrané skupiny"},
      {f.UpdateBtn, 240, "Aktualizovat výpis", "Aktualizovat výpis"},
      {f.PohledBtn, 264, "Přidat pohled", "Přidat pohled"},
  };
  for (const Button& b : buttons) {
    EXPECT_EQ(b.Widget->toolTip(), U(b.Short));
    EXPECT_EQ(b.Widget->statusTip(), U(b.Long));
    EXPECT_EQ(b.Widget->geometry(), QRect(b.Left, 2, 25, 25)) << b.Short;
    // An icon without a picture yields a null pixmap, so this catches a button whose image was not
    // found.
    EXPECT_FALSE(b.Widget->icon().pixmap(16, 16).toImage().isNull()) << b.Short;
  }
}

TEST_F(MainFormTest, StatusBarShowsTheLongHintOfWhatIsUnderTheMouse) {
  // The enter event is sent straight to the widget, so the test does not depend on where the real
  // mouse pointer is. CreateBtn has a long hint and NewBtn has none, so moving from one to the
  // other must clear the bar and not leave the old text.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(FForm->CreateBtn, &enter);
  EXPECT_EQ(FForm->StatusBar->currentMessage(), U("Vytvořit skupinu"));
  QApplication::sendEvent(FForm->NewBtn, &enter);
  EXPECT_EQ(FForm->StatusBar->currentMessage(), QString());

  // An open menu opened under the mouse keeps the hint of its selected item.
  QStatusTipEvent itemTip(FForm->FileNewItem->statusTip());
  // The menu bar first receives the tip of the selected item, then File1 gets an enter event.
  // File1 has a hint of its own, "File related commands", which must not replace the item's.
  QApplication::sendEvent(FForm->menuBar(), &itemTip);
  QApplication::sendEvent(FForm->File1, &enter);
  EXPECT_EQ(FForm->StatusBar->currentMessage(), U("Vytvoří nový tavlin"));

  // A hint from another top-level window, as a view window's buttons send it.
  QWidget other;
  // This window is neither a child of the main window nor known to it, so the hint can arrive only
  // if tips are caught for the whole application.
  other.show();
  QStatusTipEvent tip(QStringLiteral("Mřížka"));
  QApplication::sendEvent(&other, &tip);
  EXPECT_EQ(FForm->StatusBar->currentMessage(), QStringLiteral("Mřížka"));
}

// The commands and the caption, which names the board of the active document window.
TEST_F(MainFormTest, CommandsFollowTheOpenDocumentWindows) {
  EXPECT_EQ(DocumentCommandStates(), AllOff);
  ExpectFixedCommandStates();
  EXPECT_EQ(testing_support::ShownCaption(FForm.get()), QStringLiteral("Tavlin"));

  FForm->FileNewItemClick();
  EXPECT_EQ(DocumentCommandStates(), AllOn);
  ExpectFixedCommandStates();
  EXPECT_EQ(testing_support::ShownCaption(FForm.get()), U("NONAME1 – Tavlin"));

  Close(FForm->ActiveEditor());
  EXPECT_TRUE(FForm->EditorWindows().isEmpty());
  EXPECT_EQ(DocumentCommandStates(), AllOff);
  ExpectFixedCommandStates();
  EXPECT_EQ(testing_support::ShownCaption(FForm.get()), QStringLiteral("Tavlin"));
}

// A new board is empty and of no file, whatever files lie in the current folder; it is named
// after the number of open windows until its first save.
TEST_F(MainFormTest, NewNamesDocumentsAfterTheNumberOfOpenWindows) {
  WriteFile(FDir.File("NONAME2"), SmallBoardText);
  FForm->FileNewItemClick();
  FForm->FileNewItemClick();
  FForm->FileNewItemClick();
  EXPECT_EQ(Titles(), QStringList({"NONAME1 ()", "NONAME2 ()", "NONAME3 ()"}));
  EXPECT_TRUE(FMessages.Messages().empty());
  for (TTavlinEditorForm* editor : FForm->EditorWindows()) {
    EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 0);
    EXPECT_FALSE(editor->HasFile());
  }

  Close(FForm->EditorWindows()[1]);
  FForm->FileNewItemClick();
  EXPECT_EQ(Titles(), QStringList({"NONAME1 ()", "NONAME3 ()", "NONAME3 ()"}));
}

TEST_F(MainFormTest, FilesFromTheCommandLineAndUnreadableOnesOpen) {
  // The NAZEV of the board is what the caption shows in parentheses after the file name; a board
  // without a name shows empty ones, as in "NONAME1 ()".
  WriteFile(FDir.File("deska.tvl"),
            "<TAVLIN><NAZEV>Deska</NAZEV><SKUPINA><NAZEV>A</NAZEV></SKUPINA></TAVLIN>");
  TTavlinEditorForm* board = FForm->OpenDocumentWindow(FDir.File("deska.tvl").c_str());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(testing_support::ShownCaption(board), QStringLiteral("deska.tvl (Deska)"));
  EXPECT_TRUE(FMessages.Messages().empty());

  // A folder cannot be read: the document says so and an empty document window opens.
  std::filesystem::create_directory(FDir.Path() / "folder.tvl");
  TTavlinEditorForm* folder = FForm->OpenDocumentWindow(FDir.File("folder.tvl").c_str());
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(folder->GetTavlin()->GetSkupinaCount(), 0);
  EXPECT_EQ(FForm->ActiveEditor(), folder);
}

TEST_F(MainFormTest, AReadErrorPartWayIsReportedAndOpensNoWindow) {
  const char* const unreadable = "/proc/self/mem"; // opens, but reading fails
  if (!std::filesystem::exists(unreadable))
    GTEST_SKIP() << "needs " << unreadable;
  EXPECT_EQ(FForm->OpenDocumentWindow(QString::fromLatin1(unreadable)), nullptr);
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtError);
  EXPECT_EQ(
      FMessages.Messages()[0].Text.rfind("Soubor \"/proc/self/mem\" se nepodařilo načíst: ", 0),
      0u);
  EXPECT_TRUE(FForm->EditorWindows().isEmpty());
  EXPECT_EQ(DocumentCommandStates(), AllOff);
}

TEST_F(MainFormTest, GroupCommandsGoToTheActiveDocumentWindow) {
  // Neither name exists in the fresh folder, so both windows start with empty documents and the
  // group counts start at 0. The window opened last is the active one.
  TTavlinEditorForm* first = FForm->OpenDocumentWindow(QStringLiteral("prvni"));
  TTavlinEditorForm* second = FForm->OpenDocumentWindow(QStringLiteral("druhy"));
  ASSERT_EQ(FForm->ActiveEditor(), second);
  FForm->NovaSkupinaBtnClick();
  EXPECT_EQ(second->GetTavlin()->GetSkupinaCount(), 1);
  EXPECT_EQ(first->GetTavlin()->GetSkupinaCount(), 0);

  FForm->MdiArea()->setActiveSubWindow(first);
  FForm->NovaSkupinaBtnClick();
  EXPECT_EQ(first->GetTavlin()->GetSkupinaCount(), 1);
}

TEST_F(MainFormTest, ViewWindowsKeepTheDocumentCommandsAndGoWithTheirDocument) {
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(QStringLiteral("deska"));
  FForm->PridatPohledBtnClick();
  FForm->PridatPohledBtnClick();
  ASSERT_NE(editor->GetAsistent()->GetPohledy(), nullptr);
  // A QPointer becomes null when its object is destroyed, so after the document closes these two
  // show whether the views were really deleted and not just hidden.
  QPointer<TTavlinPohledForm> view = editor->GetAsistent()->GetPohledy()->Form;
  QPointer<TTavlinPohledForm> other = editor->GetAsistent()->GetPohledy()->Next->Form;
  EXPECT_TRUE(view->isWindow());
  EXPECT_EQ(FForm->EditorWindows().size(), 1); // view windows are no MDI children

  // The main window is made active first so that activating the view is a real change of the
  // active window. Activation arrives later through the window system, hence the waits. The
  // document must remain the active editor although a window outside the MDI area has the focus.
  FForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
  view->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == view; }));
  EXPECT_EQ(FForm->ActiveEditor(), editor);
  EXPECT_EQ(DocumentCommandStates(), AllOn);

  FForm->FileCloseItemClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.isNull());
  EXPECT_TRUE(other.isNull());
  EXPECT_EQ(DocumentCommandStates(), AllOff);
}

TEST_F(MainFormTest, WindowCommandsMinimizeAndListTheDocumentWindows) {
  FForm->FileNewItemClick();
  FForm->FileNewItemClick();
  FForm->WindowMinimizeItemClick();
  for (TTavlinEditorForm* editor : FForm->EditorWindows())
    EXPECT_TRUE(editor->isMinimized());
  // Arranging puts the minimized windows along the lower edge of the MDI area. Both bottoms come
  // from QRect, which counts the last row inside the rectangle, so they can be compared directly.
  FForm->WindowArrangeItemClick();
  const QRect area = FForm->MdiArea()->viewport()->rect();
  for (TTavlinEditorForm* editor : FForm->EditorWindows())
    EXPECT_EQ(editor->geometry().bottom(), area.bottom());

  // The window list is filled in when the menu is about to open. Emitting the signal does that
  // without showing a popup, and without it the actions would not yet include the two windows.
  emit FForm->Window1->aboutToShow();
  QStringList list;
  for (QAction* item : FForm->Window1->actions())
    if (!item->isSeparator())
      list << item->text();
  EXPECT_EQ(list, QStringList({U("&Kaskáda"), "&Vedle sebe", U("&Uspořádat"),
                               U("&Minimalizovat vše"), "&1 NONAME1 ()", "&2 NONAME2 ()"}));
  // Positions 0 to 3 are the four commands and 4 is the separator, so 5 is the first window.
  FForm->Window1->actions().at(5)->trigger(); // "&1 NONAME1 ()" after the separator
  EXPECT_EQ(FForm->ActiveEditor(), FForm->EditorWindows()[0]);
  // Chosen from the list, a minimized window comes back.
  EXPECT_FALSE(FForm->EditorWindows()[0]->isMinimized());
  EXPECT_TRUE(FForm->EditorWindows()[1]->isMinimized());
}

TEST_F(MainFormTest, FileDialogsOfferTheDocumentFilters) {
  EXPECT_EQ(TTavlinMainForm::QtFilters("Tavlin (*.TVL)|*.TVL|All files (*.*)|*.*"),
            QStringList({"Tavlin (*.TVL)", "All files (*)"}));
  EXPECT_EQ(TTavlinMainForm::QtFilters("Both|*.A;*.B"), QStringList({"Both (*.A *.B)"}));

  std::unique_ptr<QFileDialog> open = FForm->CreateOpenDialog();
  EXPECT_EQ(open->nameFilters(),
            QStringList({U("Plošný spoj Tavlin (*.TVL)"), U("Všechny soubory (*)")}));
  EXPECT_EQ(open->locale().language(), QLocale::Czech);
  std::unique_ptr<QFileDialog> save = FForm->CreateSaveDialog();
  EXPECT_EQ(save->nameFilters(), QStringList({U("Plošný spoj Tavlin (*.TVL)"),
                                              U("Plošný spoj ve formátu XML (*.XML)")}));
  EXPECT_EQ(save->locale().language(), QLocale::Czech);
  EXPECT_EQ(save->defaultSuffix(), QStringLiteral("TVL"));
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
}

// The first save of a new board asks for its name; from then on Save writes that file, and
// says so in the status bar, not in a box.
TEST_F(MainFormTest, SaveOfANewBoardAsksForItsNameFirst) {
  FForm->FileSaveItemClick(); // no document: nothing happens
  FForm->FileNewItemClick();
  const std::string chosen = FDir.File("prvni.TVL");
  int dialogs = 0;
  const auto answerSaveDialog = [&] {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ++dialogs;
      dialog->selectFile(QString::fromStdString(chosen));
      static_cast<QDialog*>(dialog)->accept();
    });
  };
  answerSaveDialog();
  FForm->FileSaveItemClick();
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "NONAME1"));
  EXPECT_EQ(testing_support::ShownCaption(FForm->ActiveEditor()), QStringLiteral("prvni.TVL ()"));
  EXPECT_EQ(testing_support::ShownCaption(FForm.get()), U("prvni.TVL – Tavlin"));
  EXPECT_EQ(FForm->StatusBar->currentMessage(),
            U("Soubor \"%1\" byl uložen.").arg(QString::fromStdString(chosen)));

  FForm->NovaSkupinaBtnClick();
  FMessages.Clear();
  FForm->FileSaveItemClick(); // no dialog, no question, no box
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_NE(testing_support::ReadFile(chosen).find("Nov\xe1 skupina"), std::string::npos);
  EXPECT_FALSE(FForm->ActiveEditor()->IsUnsaved());
}

const char* const SmallBoard = SmallBoardText;

// The question quotes the file name alone, without its folder.
std::string SaveQuestion(const char* name) {
  return U("Uložit změny v dokumentu \"%1\"?").arg(name).toUtf8().toStdString();
}

// Keeps the questions and leaves out the notes and warnings, so a test can compare what was asked
// and in which order.
std::vector<std::string> Questions(const TRecordingMessageHandler& messages) {
  std::vector<std::string> texts;
  for (const auto& m : messages.Messages())
    if (m.Type == TMsgDlgType::mtConfirmation)
      texts.push_back(m.Text);
  return texts;
}

// Exit asks about each modified document, in window order; one Storno stops the whole exit
// and keeps every window, the ones answered with Ne included.
TEST_F(MainFormTest, ExitAsksForEachModifiedDocumentInWindowOrderAndStornoStopsIt) {
  for (const char* name : {"a.tvl", "b.tvl", "c.tvl"})
    WriteFile(FDir.File(name), SmallBoard);
  std::vector<QPointer<TTavlinEditorForm>> editors;
  for (const char* name : {"a.tvl", "b.tvl", "c.tvl"})
    editors.emplace_back(FForm->OpenDocumentWindow(FDir.File(name).c_str()));
  for (const char* name : {"a.tvl", "c.tvl"}) { // b.tvl stays unchanged
    TTavlinEditorForm* editor = editors[name[0] == 'a' ? 0 : 2];
    editor->GetTavlin()->RenameSkupina(editor->GetTavlin()->GetSkupiny(), "Zmena");
  }
  FForm->MdiArea()->setActiveSubWindow(editors[1]);

  FMessages.Answer(mbNo);
  FMessages.Answer(mbCancel);
  FForm->FileExitItemClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Questions(FMessages),
            (std::vector<std::string>{SaveQuestion("a.tvl"), SaveQuestion("c.tvl")}));
  EXPECT_TRUE(FForm->isVisible());
  for (const auto& editor : editors)
    EXPECT_FALSE(editor.isNull());

  // Ano saves the first, Ne drops the second, and the program ends.
  FMessages.Clear();
  FMessages.Answer(mbYes); // saves a.tvl, asking nothing more
  FMessages.Answer(mbNo);
  FForm->FileExitItemClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Questions(FMessages),
            (std::vector<std::string>{SaveQuestion("a.tvl"), SaveQuestion("c.tvl")}));
  EXPECT_FALSE(FForm->isVisible());
  for (const auto& editor : editors)
    EXPECT_TRUE(editor.isNull());
  EXPECT_NE(testing_support::ReadFile(FDir.File("a.tvl")).find("Zmena"), std::string::npos);
  EXPECT_EQ(testing_support::ReadFile(FDir.File("c.tvl")), SmallBoard);
}

// A new document that was never saved is saved through the Save As dialog before the exit.
TEST_F(MainFormTest, ExitSavesANewDocumentUnderTheNameChosenInTheSaveAsDialog) {
  FForm->FileNewItemClick();
  FForm->NovaSkupinaBtnClick();
  const std::string chosen = FDir.File("nova.TVL");
  bool dialogSeen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialogSeen = true;
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->selectFile(QString::fromStdString(chosen));
    static_cast<QDialog*>(dialog)->accept(); // as the Save button does
  });
  FMessages.Answer(mbYes);
  EXPECT_TRUE(FForm->close());
  EXPECT_TRUE(dialogSeen);
  EXPECT_NE(testing_support::ReadFile(chosen).find("Nov\xe1 skupina"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "NONAME1"));
}

// The window system ending the session is asked like Exit; without leave to ask, the
// changes go to recovery copies that outlive the program.
TEST_F(MainFormTest, TheEndOfTheSessionAsksOrKeepsRecoveryCopies) {
  TempDir recovery;
  FForm->StartRecovery(QString::fromStdString(recovery.File("recovery")));
  FForm->FileNewItemClick();
  FForm->NovaSkupinaBtnClick();

  FMessages.Answer(mbCancel);
  EXPECT_FALSE(FForm->SessionEnding(true));
  EXPECT_EQ(Questions(FMessages), std::vector<std::string>{SaveQuestion("NONAME1")});
  ASSERT_EQ(FForm->EditorWindows().size(), 1);

  EXPECT_TRUE(FForm->SessionEnding(false));
  EXPECT_TRUE(FForm->Autosave()->HasCopy(FForm->EditorWindows()[0]));
  const std::string session = FForm->Autosave()->Store().SessionFolder();
  FForm.reset(); // the program ends
  EXPECT_TRUE(std::filesystem::exists(session));
  TRecoveryStore next(recovery.File("recovery"));
  const std::vector<TRecoveryEntry> left = next.ClaimOrphans();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].OriginalPath, ""); // a new board has no file
}

// A file that is not a board opens no window (a save would destroy it); an empty file is a
// new board.
TEST_F(MainFormTest, AFileThatIsNotABoardIsRefusedAndAnEmptyFileOpens) {
  WriteFile(FDir.File("program.c"), "int main(void) { return 0; }\n");
  EXPECT_EQ(FForm->OpenDocumentWindow(FDir.File("program.c").c_str()), nullptr);
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text,
            "Soubor \"" + FDir.File("program.c") + "\" není deska Tavlin.");
  EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtWarning);
  EXPECT_TRUE(FForm->EditorWindows().isEmpty());
  EXPECT_EQ(DocumentCommandStates(), AllOff);
  EXPECT_EQ(testing_support::ReadFile(FDir.File("program.c")), "int main(void) { return 0; }\n");

  WriteFile(FDir.File("empty.tvl"), "");
  FMessages.Clear();
  TTavlinEditorForm* empty = FForm->OpenDocumentWindow(FDir.File("empty.tvl").c_str());
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_FALSE(empty->IsNeverSaved());
}

// Views stay above the main window only, and a box opens over the window that asked, so no
// view can hide it.
TEST_F(MainFormTest, ViewsStayAboveTheMainWindowOnlyAndBoxesOpenOverTheAskingWindow) {
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(QStringLiteral("deska"));
  TTavlinPohledForm* view = editor->PohledBtnClick();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->windowFlags() & Qt::WindowStaysOnTopHint);
  // The window types share bits, so testing a single flag could match another type. The mask
  // isolates the whole type before it is compared with Tool.
  EXPECT_EQ(view->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  // The native window handle exists only once the window has been created on the screen; the
  // transient parent is what keeps the view above the main window and no other.
  ASSERT_NE(view->windowHandle(), nullptr);
  EXPECT_EQ(view->windowHandle()->transientParent(), FForm->windowHandle());

  TQtMessageHandler boxes;
  // The fallback parent is set to the main window, so the first check is meaningful: with a view
  // active the box must belong to the view and not to the fallback.
  boxes.SetFallbackParent(FForm.get());
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == view; }));
  EXPECT_EQ(boxes.BoxParent(), view);
  FForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == FForm.get(); }));
  EXPECT_EQ(boxes.BoxParent(), FForm.get());
  // CreateBox builds the box without running it, so its parent and button texts can be read
  // without blocking the test.
  std::unique_ptr<QMessageBox> box = TQtMessageHandler::CreateBox(
      "?", TMsgDlgType::mtConfirmation, Buttons(mbYes) | Buttons(mbNo) | Buttons(mbCancel),
      boxes.BoxParent());
  EXPECT_EQ(box->parentWidget(), FForm.get());
  EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), U("Storno"));
}

// Recovery copies: written for documents with changes since their last copy, never over the
// user's file, and gone after a save and after a close.
TEST_F(MainFormTest, RecoveryCopiesFollowTheUnsavedChanges) {
  TempDir recovery;
  FForm->StartRecovery(QString::fromStdString(recovery.File("recovery")));
  WriteFile(FDir.File("a.tvl"), SmallBoard);
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(FDir.File("a.tvl").c_str());
  TAutosave& autosave = *FForm->Autosave();
  // A board just opened has no changes, so this pass must write no copy for it. The passes are run
  // by hand here, so the test does not wait for a timer.
  autosave.SaveChanged();
  EXPECT_FALSE(autosave.HasCopy(editor));

  editor->GetTavlin()->RenameSkupina(editor->GetTavlin()->GetSkupiny(), "Zmena");
  autosave.SaveChanged();
  EXPECT_TRUE(autosave.HasCopy(editor));
  EXPECT_EQ(testing_support::ReadFile(FDir.File("a.tvl")), SmallBoard);

  // Answers the question about overwriting a.tvl. Once that save succeeds the recovery copy has no
  // further use and must be gone.
  FMessages.Answer(mbYes);
  ASSERT_EQ(editor->SaveDocument(std::string()), TSaveResult::Saved);
  EXPECT_FALSE(autosave.HasCopy(editor));

  editor->GetTavlin()->RenameSkupina(editor->GetTavlin()->GetSkupiny(), "Jina");
  autosave.SaveChanged();
  EXPECT_TRUE(autosave.HasCopy(editor));
  // The folder is noted before the window closes. Ne discards the second change, and the copy must
  // go with it although nothing was saved.
  const std::string session = autosave.Store().SessionFolder();
  FMessages.Answer(mbNo);
  Close(editor);
  EXPECT_TRUE(FForm->EditorWindows().isEmpty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(session),
                          std::filesystem::directory_iterator()),
            1)
      << "only the session's lock is left";
}

// A recovery folder that cannot be used is said at once: the user must not think the
// changes are kept.
TEST_F(MainFormTest, ARecoveryFolderThatCannotBeUsedIsReported) {
  WriteFile(FDir.File("file"), "");
  FForm->StartRecovery(QString::fromStdString(FDir.File("file/recovery")));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(
      FMessages.Messages()[0].Text.rfind("Zálohy neuložených změn nelze ukládat do složky \"" +
                                             FDir.File("file/recovery") + "\": ",
                                         0),
      0u);
}

// Undo and Redo name their step, follow the document of the active window, take the tree
// and the views with them, and back at the save the marker goes.
TEST_F(MainFormTest, UndoAndRedoFromTheMenuKeysAndButtons) {
  EXPECT_FALSE(FForm->EditUndoItem->isEnabled());
  EXPECT_FALSE(FForm->UndoBtn->isEnabled());
  WriteFile(FDir.File("a.tvl"), SmallBoard);
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(FDir.File("a.tvl").c_str());
  EXPECT_FALSE(FForm->EditUndoItem->isEnabled());
  EXPECT_EQ(FForm->EditUndoItem->text(), U("&Zpět"));

  FForm->activateWindow(); // shortcuts reach only an active window of the program
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == FForm.get(); }));
  editor->TreeView->setCurrentItem(editor->TreeView->topLevelItem(0));
  FForm->CreateBtn->click();
  EXPECT_EQ(editor->TreeView->topLevelItemCount(), 2);
  EXPECT_TRUE(FForm->EditUndoItem->isEnabled());
  EXPECT_EQ(FForm->EditUndoItem->text(), U("&Zpět: vytvoření skupiny"));
  EXPECT_TRUE(FForm->UndoBtn->isEnabled());
  EXPECT_EQ(FForm->UndoBtn->toolTip(), U("Zpět: vytvoření skupiny"));
  EXPECT_FALSE(FForm->RedoBtn->isEnabled());
  EXPECT_EQ(testing_support::ShownCaption(editor), QStringLiteral("a.tvl (Deska)*"));

  QTest::keyClick(editor->TreeView, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->TreeView->topLevelItemCount(), 1);
  EXPECT_EQ(editor->PanelText(3), QStringLiteral("1 skupina"));
  EXPECT_EQ(testing_support::ShownCaption(editor), QStringLiteral("a.tvl (Deska)"));
  EXPECT_FALSE(FForm->EditUndoItem->isEnabled());
  EXPECT_EQ(FForm->EditRedoItem->text(), U("Z&novu: vytvoření skupiny"));

  QTest::keyClick(editor->TreeView, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor->TreeView->topLevelItemCount(), 2);
  FForm->UndoBtn->click();
  QTest::keyClick(editor->TreeView, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor->TreeView->topLevelItemCount(), 2);
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 2);
}

// With a view window active, Undo and "Smazat označené" act on that view's document, even
// when another document window is the current one.
TEST_F(MainFormTest, EditCommandsActOnTheDocumentOfTheActiveView) {
  TTavlinEditorForm* first = FForm->OpenDocumentWindow(QStringLiteral("prvni"));
  TTavlinEditorForm* second = FForm->OpenDocumentWindow(QStringLiteral("druhy"));
  TTavlinPohledForm* view = second->PohledBtnClick();
  // The current MDI window and the active view now belong to different documents. The edit
  // commands must follow the view; the checks on the first document's count show that nothing
  // leaked into it.
  FForm->MdiArea()->setActiveSubWindow(first);
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == view; }));
  EXPECT_EQ(FForm->TargetEditor(), second);
  EXPECT_EQ(FForm->TargetView(), view);

  TWorkBox* box = view->GetWorkBox();
  box->SetEditMode(1);
  // With point editing on, the space bar adds points at the mouse, so the pointer is placed first.
  // On the empty board this yields two points and a connection, and the release ends the drag that
  // follows.
  QTest::mouseMove(box, box->rect().center());
  QTest::keyClick(box, Qt::Key_Space);
  QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
  ASSERT_EQ(second->GetTavlin()->GetBodCount(), 2);
  EXPECT_EQ(FForm->EditUndoItem->text(), U("&Zpět: přidání bodu"));
  // A single undo takes the count from 2 to 0, which shows that both points were added in one
  // step.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(second->GetTavlin()->GetBodCount(), 0);
  EXPECT_EQ(first->GetTavlin()->GetBodCount(), 0);
  QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
  ASSERT_EQ(second->GetTavlin()->GetBodCount(), 2);

  // Both new points are marked by a band over the whole view, then deleted from the menu.
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(6, 6));
  QTest::mouseMove(box, QPoint(box->width() - 6, box->height() - 6));
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() - 6));
  EXPECT_TRUE(FForm->EditDeleteItem->isEnabled());
  FForm->EditDeleteItem->trigger();
  EXPECT_EQ(second->GetTavlin()->GetBodCount(), 0);
  EXPECT_EQ(second->GetTavlin()->GetSpojCount(), 0);
  EXPECT_EQ(FForm->EditUndoItem->text(), U("&Zpět: smazání označených"));
  // Deleting the two points took their connection along, and one undo must bring back all three
  // records.
  FForm->EditUndoItem->trigger();
  EXPECT_EQ(second->GetTavlin()->GetBodCount(), 2);
  EXPECT_EQ(second->GetTavlin()->GetSpojCount(), 1);
}

// The file and window commands have the shortcuts of every desktop program, shown in the
// menus, and they reach their commands.
TEST_F(MainFormTest, FileShortcutsAreShownAndReachTheirCommands) {
  const std::pair<QAction*, const char*> shortcuts[] = {
      {FForm->FileNewItem, "Ctrl+N"},   {FForm->FileOpenItem, "Ctrl+O"},
      {FForm->FileSaveItem, "Ctrl+S"},  {FForm->FileSaveAsItem, "Ctrl+Shift+S"},
      {FForm->FileCloseItem, "Ctrl+W"}, {FForm->FileExitItem, "Ctrl+Q"},
      {FForm->EditUndoItem, "Ctrl+Z"},  {FForm->EditRedoItem, "Ctrl+Y"},
  };
  for (const auto& [item, keys] : shortcuts)
    EXPECT_EQ(item->shortcut().toString(), QString::fromLatin1(keys)) << keys;

  FForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == FForm.get(); }));
  QTest::keyClick(FForm.get(), Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(FForm.get(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(Titles(), QStringList({"NONAME1 ()", "NONAME2 ()"}));
  const std::string chosen = FDir.File("druha.TVL");
  QTimer::singleShot(0, [&] { // Ctrl+S on a new board: the Save As dialog
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(chosen));
    static_cast<QDialog*>(dialog)->accept();
  });
  QTest::keyClick(FForm.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "NONAME2"));
  FForm->activateWindow(); // back from the dialog
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == FForm.get(); }));
  QTest::keyClick(FForm.get(), Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Titles(), QStringList({"NONAME1 ()"}));
  FForm->NovaSkupinaBtnClick();
  FMessages.Answer(mbCancel); // the unsaved-changes question stops the exit
  QTest::keyClick(FForm.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(FForm->isVisible());
  FMessages.Answer(mbNo);
  QTest::keyClick(FForm.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(FForm->isVisible());
}

// The boards opened and saved last are listed in the Soubor menu and remembered through the
// settings file, as are the main window's place and the size of view windows; a board that is
// gone leaves the list with a message.
TEST_F(MainFormTest, RecentFilesAndWindowSizesAreRemembered) {
  const QString ini = QString::fromStdString(FDir.File("tavlin.ini"));
  const auto settings = [&] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); };
  for (const char* name : {"a.tvl", "b.tvl"})
    WriteFile(FDir.File(name), SmallBoard);
  FForm->SetSettings(settings());
  FForm->OpenDocumentWindow(QStringLiteral("a.tvl")); // relative: kept with its full path
  TTavlinEditorForm* b = FForm->OpenDocumentWindow(FDir.File("b.tvl").c_str());
  FForm->OpenDocumentWindow(FDir.File("new.tvl").c_str()); // a new board is no recent file
  b->SaveDocument(FDir.File("c.tvl"));
  EXPECT_EQ(FForm->RecentFiles().Files(),
            (std::vector<std::string>{FDir.File("c.tvl"), FDir.File("b.tvl"), FDir.File("a.tvl")}));
  FForm->PridatPohledBtnClick();
  TTavlinPohledForm* view = FForm->ActiveEditor()->GetAsistent()->GetPohledy()->Form;
  view->resize(780, 400); // wider than the view's tool bar needs
  FForm->resize(800, 600);
  FMessages.Answer(mbNo);
  FForm->close();

  auto next = std::make_unique<TTavlinMainForm>();
  next->SetSettings(settings());
  next->show();
  EXPECT_EQ(next->size(), QSize(800, 600));
  emit next->File1->aboutToShow();
  QStringList file;
  for (QAction* item : next->File1->actions())
    file << (item->isSeparator() ? QStringLiteral("-") : item->text());
  EXPECT_EQ(file, QStringList({U("&Nový"), U("&Otevřít..."), U("&Zavřít"), U("&Uložit"),
                               U("Uložit j&ako..."), "-", U("Ná&hled..."), "&Tisk...", "Tiskni !",
                               "&Exportovat...", U("Podklady pro &výrobu..."), "-", "&1 c.tvl",
                               "&2 b.tvl", "&3 a.tvl", "-", U("&Konec")}));
  EXPECT_EQ(next->File1->actions()[13]->statusTip(), QString::fromStdString(FDir.File("b.tvl")));
  next->File1->actions()[13]->trigger();
  ASSERT_EQ(next->EditorWindows().size(), 1);
  EXPECT_EQ(next->EditorWindows()[0]->GetTavlin()->GetFileName(), FDir.File("b.tvl"));
  next->PridatPohledBtnClick();
  EXPECT_EQ(next->ActiveEditor()->GetAsistent()->GetPohledy()->Form->size(), QSize(780, 400));
  // A size beyond the screen, written into the settings file by hand, is cut to the screen.
  {
    QSettings(ini, QSettings::IniFormat)
        .setValue(QStringLiteral("pohled/size"), QSize(2147483647, 2147483647));
  }
  next->SetSettings(settings());
  next->PridatPohledBtnClick();
  TTavlinPohledForm* huge = next->ActiveEditor()->GetAsistent()->GetPohledy()->Form;
  const QSize screen = huge->screen()->availableGeometry().size();
  EXPECT_LE(huge->width(), screen.width());
  EXPECT_LE(huge->height(), screen.height());
  EXPECT_GT(huge->width(), 780);

  std::filesystem::remove(FDir.File("a.tvl"));
  FMessages.Clear();
  emit next->File1->aboutToShow();
  next->File1->actions()[14]->trigger(); // "&3 a.tvl", now that b.tvl went first
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text,
            "Soubor \"" + FDir.File("a.tvl") + "\" už neexistuje, byl odebrán ze seznamu.");
  EXPECT_EQ(next->RecentFiles().Files(),
            (std::vector<std::string>{FDir.File("b.tvl"), FDir.File("c.tvl")}));
  FMessages.Answer(mbNo);
  next.reset();
}

} // namespace

namespace {

// "O programu" names the version, the licence and Qt; "Pohled > Aktuální > Zavřít" closes the
// active view; a view of a board without a name is captioned with its file's name.
TEST_F(MainFormTest, AboutBoxAndTheActiveViewsCloseCommand) {
  QString about;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    about = box->text();
    box->accept();
  });
  FForm->HelpAboutItem->trigger();
  EXPECT_TRUE(about.contains(QStringLiteral("MIT"))) << about.toStdString();
  EXPECT_TRUE(about.contains(QString::fromLatin1(qVersion()))) << about.toStdString();

  WriteFile(FDir.File("bez.tvl"), "<TAVLIN><SKUPINA><NAZEV>A</NAZEV></SKUPINA></TAVLIN>");
  FForm->OpenDocumentWindow(FDir.File("bez.tvl").c_str());
  FForm->PridatPohledBtnClick();
  TTavlinPohledForm* view = FForm->ActiveEditor()->GetAsistent()->GetPohledy()->Form;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  EXPECT_EQ(testing_support::ShownCaption(view), QStringLiteral("Pohled: bez.tvl"));
  FForm->UpdateEditItems();
  EXPECT_TRUE(FForm->AktualniZavritItem->isEnabled());
  const QPointer<TTavlinPohledForm> alive(view);
  FForm->AktualniZavritItem->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

// The main window's place is remembered as soon as it is moved, so that a start after a crash
// (no clean exit) finds it there.
TEST_F(MainFormTest, TheWindowsPlaceIsRememberedWhenItChanges) {
  const QString ini = QString::fromStdString(FDir.File("geometry.ini"));
  FForm->SetSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
  FForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  FForm->setGeometry(40, 50, 700, 500);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return QSettings(ini, QSettings::IniFormat).contains(QStringLiteral("main/geometry"));
      },
      3000));
  auto next = std::make_unique<TTavlinMainForm>(); // as after a crash: FForm never closed
  next->SetSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
  EXPECT_EQ(next->size(), QSize(700, 500));
}

} // namespace

namespace {

// F7 checks the active board; choosing a violation shows it closely in the active view with its
// objects marked, and every view marks every violation until the list is closed.
TEST_F(MainFormTest, TheDesignRuleCheckShowsWhatItFoundInTheViews) {
  const QString ini = QString::fromStdString(FDir.File("drc.ini"));
  FForm->SetSettings(std::make_unique<QSettings>(ini, QSettings::IniFormat));
  // Two pads of different nets 0.1 mm apart, edge to edge: a clearance violation.
  WriteFile(FDir.File("blizko.tvl"), "<TAVLIN><VERZE>2</VERZE><SKUPINA><NAZEV>A</NAZEV><BODY>"
                                     "1(0.0,0.0,0.0,1000.0,0);2(2100.0,0.0,0.0,1000.0,0);"
                                     "</BODY></SKUPINA></TAVLIN>");
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(FDir.File("blizko.tvl").c_str());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(FForm->DesignRuleItem->isEnabled());
  EXPECT_EQ(FForm->DesignRuleItem->shortcut(), QKeySequence(Qt::Key_F7));
  FForm->PridatPohledBtnClick();
  TTavlinPohledForm* view = editor->GetAsistent()->GetPohledy()->Form;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));

  FForm->DesignRuleItem->trigger();
  TDesignRuleDialog* dialog = FForm->DesignRules();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->Result(), nullptr);
  ASSERT_EQ(dialog->Result()->Violations.size(), 1u);
  const TDrcViolation violation = dialog->Result()->Violations.front();
  EXPECT_EQ(editor->GetAsistent()->GetMarkers().Markers().size(), 1u);

  dialog->OnChoose(violation);
  TWorkBox* box = view->GetWorkBox();
  EXPECT_EQ(static_cast<long double>(box->Pohled().CenterX), 1050.0L);
  EXPECT_GE(box->Pohled().Zoom, 2000);
  TBod* a = editor->GetTavlin()->GetBody();
  EXPECT_TRUE(a->Flags & MarkFlag);
  EXPECT_TRUE(a->Next->Flags & MarkFlag);
  // The marker's red corner, where the board itself is white.
  const QImage shown = box->grab().toImage();
  const TPohled& p = box->Pohled();
  EXPECT_EQ(shown.pixelColor(p.ScreenCenterX - TBoardMarkers::Radius,
                             p.ScreenCenterY - TBoardMarkers::Radius),
            QColor(255, 0, 0));

  dialog->close();
  EXPECT_TRUE(editor->GetAsistent()->GetMarkers().IsEmpty());
}

} // namespace

namespace {

// The milling preview draws the paths of the active board over its views, follows its edits a
// moment later, and goes when switched off.
TEST_F(MainFormTest, TheMillingPreviewFollowsTheBoard) {
  FForm->SetSettings(std::make_unique<QSettings>(QString::fromStdString(FDir.File("m.ini")),
                                                 QSettings::IniFormat));
  WriteFile(FDir.File("frez.tvl"), "<TAVLIN><VERZE>2</VERZE><SKUPINA><NAZEV>A</NAZEV><BODY>"
                                   "1(0.0,0.0,400.0,1000.0,0);2(10000.0,0.0,400.0,1000.0,0);"
                                   "</BODY></SKUPINA><SPOJE>1:2(0,800.0);</SPOJE></TAVLIN>");
  TTavlinEditorForm* editor = FForm->OpenDocumentWindow(FDir.File("frez.tvl").c_str());
  ASSERT_NE(editor, nullptr);
  FForm->PridatPohledBtnClick();
  TTavlinPohledForm* view = editor->GetAsistent()->GetPohledy()->Form;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  FForm->MillingPreviewItem->setChecked(true);
  ASSERT_NE(FForm->MillingPreview(), nullptr);
  const TBoardPaths& paths = editor->GetAsistent()->GetPaths();
  EXPECT_EQ(paths.LoopCount(), 2u); // one net's isolation and the outline
  EXPECT_EQ(paths.DotCount(), 2u);  // two holes
  view->GetWorkBox()->ZoomToFit();
  const QImage shown = view->GetWorkBox()->grab().toImage();
  bool blue = false;
  for (int y = 0; y < shown.height() && !blue; ++y)
    for (int x = 0; x < shown.width() && !blue; ++x)
      blue = shown.pixelColor(x, y) == QColor(0, 0, 255);
  EXPECT_TRUE(blue);

  TTavlin& t = *editor->GetTavlin();
  TBod* lone = t.AddBod(t.GetSkupiny(), 30000.0L, 0.0L, 0); // a net of its own
  lone->HoleOut = 1000;
  ASSERT_TRUE(QTest::qWaitFor([&] { return paths.LoopCount() == 3u; }, 5000));

  FForm->MillingPreviewItem->setChecked(false);
  EXPECT_EQ(FForm->MillingPreview(), nullptr);
  EXPECT_TRUE(editor->GetAsistent()->GetPaths().IsEmpty());
}

} // namespace
