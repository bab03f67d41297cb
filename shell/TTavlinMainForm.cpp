/*
 * Runs the main window: it builds the menus and speed buttons, opens documents as MDI children and
 * passes commands on to the document the user works with. A command first finds its target through
 * ActiveEditor or TargetEditor, then calls that window or starts a print or export job. Changes of
 * focus, of the active child and of the edit history lead to UpdateMenuItems and UpdateEditItems,
 * which keep the commands in step with the documents. SetSettings and StartRecovery are called
 * from outside; without settings nothing is stored between runs, and without the autosave no
 * recovery copies are made.
 */
#include "shell/TTavlinMainForm.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPrintLayout.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"
#include "platform/qt/TBoardExport.h"
#include "shell/TAutosave.h"
#include "shell/TFabricationDialog.h"
#include "shell/TTavlinEditorForm.h"
#include "shell/TTavlinPrintLayoutForm.h"
#include "views/TSpeedButtonIcons.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSessionManager>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Captions and patterns alternate between the bars. QtFilters splits them into the form
// QFileDialog takes, so a new entry needs both parts.
const char* const OpenFilter = "Tavlin (*.TVL)|*.TVL|All files (*.*)|*.*";
const char* const SaveFilter =
    "Plošný spoj Wessfar (*.TVL)|*.TVL|Plošný spoj ve formátu XML (*.XML)|*.XML";

// The literals hold Czech letters in UTF-8; read as Latin-1 they would come out garbled.
QString U(const char* text) {
  return QString::fromUtf8(text);
}

// The hint becomes the status tip, which the status bar shows while the item is highlighted. Items
// that need a document are created disabled, and UpdateMenuItems enables them once one is open.
QAction* AddItem(QMenu* menu, const char* caption, const char* hint, bool enabled = true) {
  QAction* item = menu->addAction(U(caption));
  item->setStatusTip(U(hint));
  item->setEnabled(enabled);
  return item;
}

QMenu* AddMenu(QMenuBar* bar, const char* caption, const char* hint) {
  QMenu* menu = bar->addMenu(U(caption));
  menu->menuAction()->setStatusTip(U(hint));
  return menu;
}

// The long hint of a control: its own when it has a hint, else the nearest enclosing
// control's; a hint's pop-up part without a long part leaves it empty.
QString LongHintOf(const QWidget* widget) {
  // The walk ends at the window itself. A view window has a document window as its parent, and
  // without the stop it would show hints that belong to that other window. A control with a tool
  // tip but an empty status tip also ends the walk, and its empty text then clears the status bar.
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (!w->statusTip().isEmpty() || !w->toolTip().isEmpty())
      return w->statusTip();
  return QString();
}

} // namespace

// The order of the steps matters. The speed panel and the menus must both exist before
// ConnectSpeedButtons, since the print commands connect items of both. FormCreate comes after them
// because the signals it connects lead to UpdateMenuItems and UpdateEditItems, which use those
// items and buttons without a null check. The last call sets the state for a window with no
// document.
TTavlinMainForm::TTavlinMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("winTavlin"));
  resize(533, 296);

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateSpeedPanel();
  // The panel is made without a parent and moves into the client widget here, where the layout
  // gives it the full width above the MDI area.
  SpeedPanel->setParent(client);
  layout->addWidget(SpeedPanel);
  FMdiArea = new QMdiArea(client);
  layout->addWidget(FMdiArea, 1);
  setCentralWidget(client);

  StatusBar = new QStatusBar(this);
  StatusBar->setFixedHeight(19);
  setStatusBar(StatusBar);

  CreateMenus();
  ConnectSpeedButtons();
  FormCreate();
  UpdateMenuItems();
}

// A clean end: the recovery copies go with the autosave, before the document windows.
TTavlinMainForm::~TTavlinMainForm() {
  // Runs while the members still exist. They are destroyed after this body, and the child widgets
  // only later, in the base class, so a signal from a dying document window would otherwise reach
  // a half destroyed main window.
  FormDestroy();
}

// ---------------------------------------------------------------------------------------------
// Layout

void TTavlinMainForm::CreateMenus() {
  // The order of the calls is the order of the menus in the bar.
  CreateFileMenu();
  CreateEditMenu();
  CreatePohledMenu();
  CreateWindowMenu();
  Help1 = AddMenu(menuBar(), "&Nápověda", "Help topics");
  HelpAboutItem = AddItem(Help1, "&About", "", false);
  Help1->menuAction()->setVisible(false);
}

// The place of two items matters later: UpdateRecentFilesMenu inserts the recent files just before
// FileExitItem, so they follow the separator N1. An item added between N1 and Exit would stand
// above the recent files.
void TTavlinMainForm::CreateFileMenu() {
  File1 = AddMenu(menuBar(), "&Soubor", "File related commands");
  FileNewItem = AddItem(File1, "&Nový", "Vytvoří nový tavlin");
  FileOpenItem = AddItem(File1, "&Otevřít...", "Otevře existující tavlin");
  FileCloseItem = AddItem(File1, "&Zavřít", "Zavře aktuální tavlin", false);
  FileSaveItem = AddItem(File1, "&Uložit", "Uložit aktuální soubor", false);
  FileSaveAsItem = AddItem(File1, "Uložit j&ako...", "Uložit aktuální tavlin jako...", false);
  N2 = File1->addSeparator();
  PrintLayoutItem = AddItem(File1, "Ná&hled...", "Náhled před tiskem", false);
  PrintDialogItem = AddItem(File1, "&Tisk...", "Nastavení tiskárny a tisk", false);
  PrintItem = AddItem(File1, "Tiskni !", "Spustí tisk tavlinu", false);
  FileExportItem = AddItem(File1, "&Exportovat...",
                           "Uloží desku ve skutečné velikosti jako PDF, SVG nebo PNG", false);
  FabricationItem = AddItem(File1, "Podklady pro &výrobu...",
                            "Zapíše soubory Gerber a vrtání pro výrobu desky", false);
  connect(FabricationItem, &QAction::triggered, this, &TTavlinMainForm::FabricationItemClick);
  N1 = File1->addSeparator();
  FileExitItem = AddItem(File1, "E&xit", "Ukončí program");

  connect(FileNewItem, &QAction::triggered, this, &TTavlinMainForm::FileNewItemClick);
  connect(FileOpenItem, &QAction::triggered, this, &TTavlinMainForm::FileOpenItemClick);
  connect(FileCloseItem, &QAction::triggered, this, &TTavlinMainForm::FileCloseItemClick);
  connect(FileSaveItem, &QAction::triggered, this, &TTavlinMainForm::FileSaveItemClick);
  connect(FileSaveAsItem, &QAction::triggered, this, &TTavlinMainForm::FileSaveAsItemClick);
  connect(FileExitItem, &QAction::triggered, this, &TTavlinMainForm::FileExitItemClick);
  // The list is rebuilt when the menu opens, so AddRecentFile and OpenRecentFile need not touch
  // the menu.
  connect(File1, &QMenu::aboutToShow, this, &TTavlinMainForm::UpdateRecentFilesMenu);

  // Shortcuts of every desktop program; none of them is a key the views or the tree use. They
  // work from the view windows too.
  const std::pair<QAction*, QKeySequence> shortcuts[] = {
      {FileNewItem, QKeySequence(Qt::CTRL | Qt::Key_N)},
      {FileOpenItem, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {FileSaveItem, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {FileSaveAsItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {FileCloseItem, QKeySequence(Qt::CTRL | Qt::Key_W)},
      {FileExitItem, QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  // A key may belong to one enabled action only: Qt treats a key with two owners as ambiguous and
  // triggers neither. That is why the document window moves its own Close from Ctrl+W to Ctrl+F4.
  // A disabled item does not answer its shortcut, so the enabled states set in UpdateMenuItems
  // guard the keys as well.
  for (const auto& [item, keys] : shortcuts) {
    item->setShortcut(keys);
    item->setShortcutContext(Qt::ApplicationShortcut);
  }
}

// The shortcuts work in every window of the program, the view windows included; a text box
// with its own undo keeps Ctrl+Z for itself while it has the focus.
void TTavlinMainForm::CreateEditMenu() {
  EditMenu = AddMenu(menuBar(), "Úpr&avy", "Úpravy dokumentu");
  EditUndoItem = AddItem(EditMenu, "&Zpět", "Vrátí zpět poslední úpravu dokumentu", false);
  EditUndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  EditRedoItem = AddItem(EditMenu, "Z&novu", "Znovu provede vrácenou úpravu dokumentu", false);
  // Both usual keys for redo lead to the same item.
  EditRedoItem->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  for (QAction* item : {EditUndoItem, EditRedoItem})
    item->setShortcutContext(Qt::ApplicationShortcut);
  EditMenu->addSeparator();
  EditDeleteItem = AddItem(EditMenu, "&Smazat označené",
                           "Smaže označené objekty v aktuálním pohledu (klávesa Delete)", false);
  connect(EditUndoItem, &QAction::triggered, this, &TTavlinMainForm::EditUndoItemClick);
  connect(EditRedoItem, &QAction::triggered, this, &TTavlinMainForm::EditRedoItemClick);
  connect(EditDeleteItem, &QAction::triggered, this, &TTavlinMainForm::EditDeleteItemClick);
  // Refreshes the step names and the enabled states just before the menu is seen. The shortcuts
  // and speed buttons work without opening it, so the same update also runs on focus and history
  // changes.
  connect(EditMenu, &QMenu::aboutToShow, this, &TTavlinMainForm::UpdateEditItems);
}

void TTavlinMainForm::CreatePohledMenu() {
  PohledItem = AddMenu(menuBar(), "&Pohled", "");
  NovyPohledItem = AddItem(PohledItem, "&Nový", "Přidá nový pohled");
  // The submenu is disabled through its menu action, which is also how UpdateMenuItems enables it
  // when a document is open.
  AktualniPohledItem = PohledItem->addMenu(U("&Aktuální"));
  AktualniPohledItem->menuAction()->setEnabled(false);
  TiskAktualniItem = AddItem(AktualniPohledItem, "&Tisk", "Vytiskne aktuální pohled");
  AktualniZavritItem = AddItem(AktualniPohledItem, "&Zavřít", "Zavře aktuální pohled");
  connect(NovyPohledItem, &QAction::triggered, this, &TTavlinMainForm::PridatPohledBtnClick);
}

// The items made here stay for the life of the window. UpdateWindowList adds the open windows
// behind them each time the menu opens and deletes only what it added itself.
void TTavlinMainForm::CreateWindowMenu() {
  Window1 = AddMenu(menuBar(), "&Okno", "Rozmístění oken na obrazovce");
  WindowCascadeItem = AddItem(Window1, "&Kaskáda", "Umístí okna kaskádovitě přes sebe");
  WindowTileItem = AddItem(Window1, "&Vedle sebe", "Rozmístí okna po ploše vedle sebe");
  WindowArrangeItem = AddItem(Window1, "&Uspořádat", "Uspořádá okna");
  WindowMinimizeItem = AddItem(Window1, "&Minimalizovat vše", "Minimalizuje všechna okna");
  connect(WindowCascadeItem, &QAction::triggered, this, &TTavlinMainForm::WindowCascadeItemClick);
  connect(WindowTileItem, &QAction::triggered, this, &TTavlinMainForm::WindowTileItemClick);
  connect(WindowArrangeItem, &QAction::triggered, this, &TTavlinMainForm::WindowArrangeItemClick);
  connect(WindowMinimizeItem, &QAction::triggered, this, &TTavlinMainForm::WindowMinimizeItemClick);
  // The window-list menu: the open document windows follow the fixed items.
  connect(Window1, &QMenu::aboutToShow, this, &TTavlinMainForm::UpdateWindowList);
}

void TTavlinMainForm::CreateSpeedPanel() {
  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setFixedHeight(30);
  // Must be set before the first AddSpeedButton, which makes each button a child of SpeedPanel.
  SpeedPanel = panel;
  // The numbers are left edges in pixels. Within a group they grow by 24 while a button is 25
  // wide, so neighbours share one pixel column; a larger step, such as 103 to 136, leaves the gap
  // between groups. A hint ending in a bar has a pop-up but an empty long part, so the status bar
  // goes blank over that button.
  NewBtn = AddSpeedButton(7, U("Nový|"), TSpeedButtonIcons::New(), true);
  OpenBtn = AddSpeedButton(31, U("Otevřít...|"), TSpeedButtonIcons::Open(), true);
  SaveBtn = AddSpeedButton(55, U("Uložit|"), TSpeedButtonIcons::Save(), false);
  PrintBtn = AddSpeedButton(79, U("Tiskni|"), TSpeedButtonIcons::Print(), false);
  LayoutBtn = AddSpeedButton(103, U("Náhled...|"), TSpeedButtonIcons::Layout(), false);
  CreateBtn = AddSpeedButton(136, U("Vytvořit skupinu"), TSpeedButtonIcons::Create(), false);
  DeleteBtn = AddSpeedButton(160, U("Zrušit skupinu"), TSpeedButtonIcons::Delete(), false);
  DissolveBtn = AddSpeedButton(184, U("Rozpustit skupinu"), TSpeedButtonIcons::Dissolve(), false);
  SloucitBtn =
      AddSpeedButton(208, U("Sloučit vybrané skupiny"), TSpeedButtonIcons::Sloucit(), false);
  UpdateBtn = AddSpeedButton(240, U("Aktualizovat výpis"), TSpeedButtonIcons::Update(), false);
  PohledBtn = AddSpeedButton(264, U("Přidat pohled"), TSpeedButtonIcons::Pohled(), false);
  UndoBtn = AddSpeedButton(296, U("Zpět"), TSpeedButtonIcons::Undo(), false);
  RedoBtn = AddSpeedButton(320, U("Znovu"), TSpeedButtonIcons::Redo(), false);
}

// A hint "short|long" gives the pop-up and the status bar text; without "|" it is both.
QToolButton* TTavlinMainForm::AddSpeedButton(int left, const QString& hint, const QIcon& icon,
                                             bool enabled) {
  auto* button = new QToolButton(SpeedPanel);
  button->setAutoRaise(true);
  // The buttons have fixed places and no layout, so one inserted in the middle means moving those
  // to its right by hand.
  button->setGeometry(left, 2, 25, 25);
  button->setIconSize(QSize(16, 16));
  button->setIcon(icon);
  // With the hint "Uložit|" the bar is at 6: the tool tip becomes "Uložit" and the status tip is
  // empty. "Zpět" has no bar, indexOf gives -1 and both tips get the whole text.
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  button->setToolTip(bar < 0 ? hint : hint.left(bar));
  button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
  button->setEnabled(enabled);
  return button;
}

void TTavlinMainForm::ConnectSpeedButtons() {
  connect(NewBtn, &QToolButton::clicked, this, &TTavlinMainForm::FileNewItemClick);
  connect(OpenBtn, &QToolButton::clicked, this, &TTavlinMainForm::FileOpenItemClick);
  connect(SaveBtn, &QToolButton::clicked, this, &TTavlinMainForm::FileSaveItemClick);
  connect(CreateBtn, &QToolButton::clicked, this, &TTavlinMainForm::NovaSkupinaBtnClick);
  connect(DeleteBtn, &QToolButton::clicked, this, &TTavlinMainForm::ZrusSkupinuBtnClick);
  connect(DissolveBtn, &QToolButton::clicked, this, &TTavlinMainForm::RozpustitSkupinuBtnClick);
  connect(UpdateBtn, &QToolButton::clicked, this, &TTavlinMainForm::UpdateBtnClick);
  connect(PohledBtn, &QToolButton::clicked, this, &TTavlinMainForm::PridatPohledBtnClick);
  connect(UndoBtn, &QToolButton::clicked, this, &TTavlinMainForm::EditUndoItemClick);
  connect(RedoBtn, &QToolButton::clicked, this, &TTavlinMainForm::EditRedoItemClick);
  // The print and preview buttons are connected there together with their menu items, so this
  // method may run only after CreateMenus.
  ConnectPrintCommands();
}

// ---------------------------------------------------------------------------------------------
// The active window and the hints

void TTavlinMainForm::FormCreate() {
  // A filter on the application object sees the events of the program's objects in all windows,
  // the view windows and dialogs included. The work done in eventFilter should therefore stay
  // small.
  qApp->installEventFilter(this);
  // The desktop asks this when the session ends. SessionEnding asks the user when questions are
  // allowed, else it keeps copies of the changes. The permission to interact is released once the
  // questions are over, so that other programs can ask theirs, and a refusal by the user cancels
  // the end of the session.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    const bool interaction = manager.allowsInteraction();
    const bool ending = SessionEnding(interaction);
    if (interaction)
      manager.release();
    if (!ending)
      manager.cancel();
  });
  // Moving between a document and its view windows changes the focus window but not the active MDI
  // child, so both signals are needed to keep the commands matched to their target.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TTavlinMainForm::ActiveFormChange);
  connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TTavlinMainForm::ActiveFormChange);
}

// The document windows go after this; nothing of theirs may call back into this window.
void TTavlinMainForm::FormDestroy() {
  // The filter and the connections are taken off by hand because Qt would do it only in the base
  // class destructor, when the members these handlers use are already gone.
  qApp->removeEventFilter(this);
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(FMdiArea, nullptr, this, nullptr);
  // Closed windows waiting for their deletion too.
  for (TTavlinEditorForm* editor : FMdiArea->findChildren<TTavlinEditorForm*>())
    disconnect(editor, nullptr, this, nullptr);
}

// Safe to call more often than needed: it reads the present state and sets the items to match,
// without keeping anything of its own.
void TTavlinMainForm::ActiveFormChange() {
  UpdateCaption();
  UpdateMenuItems();
  UpdateEditItems();
}

void TTavlinMainForm::DisplayHint(const QString& hint) {
  StatusBar->showMessage(hint);
}

// Qt delivers a status tip only inside its own window and only for a non-empty tip. The
// status bar shows the hint of whatever is under the mouse in any of the program's windows,
// the view windows included, and an empty text over a control whose hint has no long part.
bool TTavlinMainForm::eventFilter(QObject* watched, QEvent* event) {
  // Remembers the size of a view window for ShowView. Sizes set before the view is visible are not
  // stored, so the initial layout does not replace the size the user chose.
  if (event->type() == QEvent::Resize && FSettings) {
    auto* view = qobject_cast<TTavlinPohledForm*>(watched);
    if (view && view->isVisible())
      FSettings->setValue(QStringLiteral("pohled/size"), view->size());
  }
  if (event->type() == QEvent::Enter) {
    // An open menu shows the hints of its items itself, whatever the mouse is over.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && !qobject_cast<QMenu*>(widget->window()))
      DisplayHint(LongHintOf(widget));
  } else if (event->type() == QEvent::StatusTip) {
    // QMainWindow already shows the tips sent inside this window; only those of other windows are
    // passed on here, so no tip is shown twice.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() != this)
      DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
  }
  // The event is only observed. Passing it to the base class lets it go on to its receiver as
  // usual.
  return QMainWindow::eventFilter(watched, event);
}

void TTavlinMainForm::UpdateCaption() {
  setWindowTitle(QStringLiteral("winTavlin"));
}

// A closing document window is hidden before it goes, and no longer counts.
int TTavlinMainForm::OpenChildCount() const {
  return static_cast<int>(EditorWindows().size());
}

QList<TTavlinEditorForm*> TTavlinMainForm::EditorWindows() const {
  QList<TTavlinEditorForm*> editors;
  // The area's list still holds windows that were closed but not yet deleted. Leaving out the
  // hidden ones makes the counts and the menus right as soon as a window closes. Creation order
  // stays the same whichever window is active, so CloseAllDocuments asks in a steady order.
  for (QMdiSubWindow* child : FMdiArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* editor = qobject_cast<TTavlinEditorForm*>(child); editor && !editor->isHidden())
      editors.append(editor);
  return editors;
}

// While a view window is active the MDI area has no active child; the current one is the
// document window that was active last, and its commands stay available.
TTavlinEditorForm* TTavlinMainForm::ActiveEditor() const {
  // A current window that is already hidden is on its way out, so it gives null here and callers
  // do nothing.
  auto* editor = qobject_cast<TTavlinEditorForm*>(FMdiArea->currentSubWindow());
  return editor && !editor->isHidden() ? editor : nullptr;
}

void TTavlinMainForm::UpdateMenuItems() {
  // Two conditions are used below. Commands such as saving, printing and arranging windows need
  // some open document; the group buttons and the view menu need ActiveEditor to name one, as
  // their handlers act on it alone.
  const bool anyChild = OpenChildCount() > 0;
  for (QAction* item : {FileCloseItem, FileSaveItem, FileSaveAsItem, FabricationItem,
                        WindowCascadeItem, WindowTileItem, WindowArrangeItem, WindowMinimizeItem})
    item->setEnabled(anyChild);
  SaveBtn->setEnabled(anyChild);
  // The print commands go with the save commands; "Aktuální" opens for its print command,
  // while its close command stays without a use.
  for (QAction* item : {PrintLayoutItem, PrintDialogItem, PrintItem, FileExportItem,
                        TiskAktualniItem, AktualniPohledItem->menuAction()})
    item->setEnabled(anyChild);
  AktualniZavritItem->setEnabled(false);
  PrintBtn->setEnabled(anyChild);
  LayoutBtn->setEnabled(anyChild);

  const bool documentActive = ActiveEditor() != nullptr;
  PohledItem->menuAction()->setEnabled(documentActive);
  for (QToolButton* button : {CreateBtn, DeleteBtn, DissolveBtn, UpdateBtn, PohledBtn})
    button->setEnabled(documentActive);
}

void TTavlinMainForm::UpdateWindowList() {
  // Deleting an action also takes it out of the menu, so the fixed items remain and the list is
  // built anew. The pointers must be cleared with it, or the next opening would delete them again.
  qDeleteAll(FWindowListItems);
  FWindowListItems.clear();
  const QList<QMdiSubWindow*> children = FMdiArea->subWindowList(QMdiArea::CreationOrder);
  if (children.isEmpty())
    return;
  FWindowListItems.append(Window1->addSeparator());
  int number = 0;
  for (QMdiSubWindow* child : children) {
    ++number;
    // The caption as the window shows it, with the marker of unsaved changes.
    QString caption = child->windowTitle();
    caption.replace(QStringLiteral("[*]"),
                    child->isWindowModified() ? QStringLiteral("*") : QString());
    // The number is filled in first and the caption last, so a percent sign in a file name is not
    // taken for a place marker. A single & would be read as the mark of an access key, so it is
    // doubled: the second window, "a&b.tvl (x)", becomes "&2 a&&b.tvl (x)" and shows its name
    // unchanged.
    QAction* item = Window1->addAction(QStringLiteral("&%1 %2").arg(number).arg(
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"))));
    item->setCheckable(true);
    item->setChecked(child == FMdiArea->currentSubWindow());
    // The window may be deleted while its item still exists, since the list is rebuilt only when
    // the menu opens. The QPointer turns null then and the click does nothing.
    connect(item, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(child)] {
      if (!window)
        return;
      // Restored first, as activating a minimized window would leave it minimized.
      if (window->isMinimized())
        window->showNormal();
      FMdiArea->setActiveSubWindow(window);
    });
    FWindowListItems.append(item);
  }
}

// ---------------------------------------------------------------------------------------------
// Documents

TTavlinEditorForm* TTavlinMainForm::OpenDocumentWindow(const QString& fileName) {
  // File names travel as the bytes the file system uses, in std::string, and become QString only
  // for Qt and for display. An empty second argument to CreateEditor means the document is read
  // from its own file.
  const std::string name = QFile::encodeName(fileName).toStdString();
  TTavlinEditorForm* editor = CreateEditor(name, std::string());
  if (!editor)
    return nullptr;
  // Shown as an empty board, a file of something else would be destroyed by the next save.
  if (editor->GetTavlin()->GetLoadResult() == TLoadResult::NotABoard) {
    // The window has no parent and no connections to this form yet, so a plain delete is enough.
    delete editor;
    MessageDlg("Soubor \"" + name + "\" neni deska Tavlin.", TMsgDlgType::mtWarning, Buttons(mbOK));
    return nullptr;
  }
  ShowEditor(editor);
  // A missing file gives a new document, which is not listed yet: an entry would point to nothing.
  // It joins the recent files through the Saved signal once it is really written.
  const TLoadResult read = editor->GetTavlin()->GetLoadResult();
  if (read == TLoadResult::Board || read == TLoadResult::Empty)
    AddRecentFile(name);
  return editor;
}

TTavlinEditorForm* TTavlinMainForm::CreateEditor(const std::string& fileName,
                                                 const std::string& readFrom) {
  // The window is made without a parent, so the caller owns it until ShowEditor hands it to the
  // MDI area. The document is read inside the constructor; when that throws, the language frees
  // the unfinished object and only the message is left to do.
  try {
    return new TTavlinEditorForm(fileName, readFrom);
  } catch (const std::exception& error) {
    // A file that cannot be opened the document reports itself and opens empty; an error
    // that ends reading part way leaves no document to show, and the user hears why.
    const std::string& name = readFrom.empty() ? fileName : readFrom;
    MessageDlg("Soubor \"" + name + "\" se nepodarilo nacist: " + error.what(),
               TMsgDlgType::mtError, Buttons(mbOK));
    return nullptr;
  }
}

void TTavlinMainForm::ShowEditor(TTavlinEditorForm* editor) {
  // A document that was never saved needs a name when it closes with changes. The window knows
  // nothing of file dialogs and calls this prompt; an empty answer means the user cancelled and
  // the window stays open.
  editor->SetSaveAsPrompt([this] { return AskSaveAsName(); });
  connect(editor, &TTavlinEditorForm::HistoryStateChanged, this, &TTavlinMainForm::UpdateEditItems);
  connect(editor, &TTavlinEditorForm::Saved, this,
          [this](const QString& file) { AddRecentFile(QFile::encodeName(file).toStdString()); });
  if (FAutosave)
    FAutosave->Watch(editor); // a restored window is watched already, with its copy
  // From here the MDI area owns the window, and closing it deletes it. The prompt, the signals and
  // the autosave are set up before, so they are in place when the window can first be used.
  FMdiArea->addSubWindow(editor);
  // Closing hides the window at once but deletes it later, so the menus are brought up to date
  // once more when it is gone.
  connect(editor, &QObject::destroyed, this, &TTavlinMainForm::ActiveFormChange);
  editor->show();
  FMdiArea->setActiveSubWindow(editor);
  UpdateCaption();
  ActiveFormChange();
}

// ---------------------------------------------------------------------------------------------
// Keeping the user's work

void TTavlinMainForm::StartRecovery(const QString& folder) {
  // Must be called before a recovered window can open, since OpenRecoveredWindow uses FAutosave
  // without a check.
  FAutosave = std::make_unique<TAutosave>(QFile::encodeName(folder).toStdString());
  // The user must know when the changes are not being kept.
  if (!FAutosave->IsOpen())
    MessageDlg("Zalohy neulozenych zmen nelze ukladat do slozky \"" +
                   QFile::encodeName(folder).toStdString() +
                   "\": " + FAutosave->Store().LastError(),
               TMsgDlgType::mtWarning, Buttons(mbOK));
  connect(FAutosave.get(), &TAutosave::Failed, this,
          [this](const QString& message) { StatusBar->showMessage(message); });
  // Documents opened before this call went through ShowEditor without an autosave, so they are put
  // under watch now.
  for (TTavlinEditorForm* editor : EditorWindows())
    FAutosave->Watch(editor);
  OfferRecovery();
}

// Each copy left by a program that ended without a clean exit: Ano opens it, with its
// unsaved changes, Ne deletes it, and a box closed without an answer keeps it for the next
// start.
void TTavlinMainForm::OfferRecovery() {
  // The entries stay claimed for the whole round of questions and are released together at the
  // end, after the opened and the refused ones have been dealt with. The result of opening a
  // window is not needed: a copy that cannot be read is not discarded and stays for another try.
  TRecoveryStore& store = FAutosave->Store();
  for (const TRecoveryEntry& entry : store.ClaimOrphans()) {
    const TMsgDlgBtn answer =
        MessageDlg("Obnovit neulozene zmeny dokumentu \"" + entry.OriginalPath + "\"?",
                   TMsgDlgType::mtConfirmation, Buttons(mbYes) | Buttons(mbNo) | Buttons(mbCancel));
    if (answer == mbYes)
      OpenRecoveredWindow(entry);
    else if (answer == mbNo)
      store.Discard(entry);
  }
  store.ReleaseOrphans();
}

bool TTavlinMainForm::OpenRecoveredWindow(const TRecoveryEntry& entry) {
  // The window carries the name of the original document but reads the copy, so Save writes to the
  // original path. It starts as unsaved, because the original file does not hold these changes.
  TTavlinEditorForm* editor = CreateEditor(entry.OriginalPath, entry.Board);
  if (!editor)
    return false; // the copy stays for another try
  if (!FAutosave->Adopt(editor, entry)) {
    // The copy could not move to this program: it stays where it was, and the changes are
    // kept again at the next interval.
    FAutosave->Watch(editor);
  }
  ShowEditor(editor);
  return true;
}

bool TTavlinMainForm::CloseAllDocuments() {
  // Closing has two passes. The first only asks, and one Cancel ends it before any window is
  // closed; the second closes all without asking again. With three changed documents and Cancel at
  // the second, all three stay open, though the first may already be saved. Closing each right
  // after its answer would leave the user with half of the windows.
  const QList<TTavlinEditorForm*> editors = EditorWindows();
  for (TTavlinEditorForm* editor : editors) {
    if (!editor->IsUnsaved())
      continue;
    // The question is about the window in front.
    if (editor->isMinimized())
      editor->showNormal();
    FMdiArea->setActiveSubWindow(editor);
    if (!editor->QueryClose())
      return false;
  }
  for (TTavlinEditorForm* editor : editors)
    editor->CloseAsked();
  return true;
}

void TTavlinMainForm::closeEvent(QCloseEvent* event) {
  // Nothing is stored when the user cancels, as the window goes on living and its place may still
  // change.
  if (!CloseAllDocuments()) {
    event->ignore();
    return;
  }
  if (FSettings) {
    FSettings->setValue(QStringLiteral("main/geometry"), saveGeometry());
    FSettings->setValue(QStringLiteral("main/state"), saveState());
  }
  QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Per-user state

void TTavlinMainForm::SetSettings(std::unique_ptr<QSettings> settings) {
  // Call this before documents are opened and before the first use of Printer. The recent list is
  // replaced by the stored one, so earlier entries would be lost, and the paper size is read only
  // when the printer object is made.
  FSettings = std::move(settings);
  if (!FSettings)
    return;
  // On the first start the keys are missing and give empty byte arrays. Qt refuses those and the
  // window keeps the size set in the constructor.
  restoreGeometry(FSettings->value(QStringLiteral("main/geometry")).toByteArray());
  restoreState(FSettings->value(QStringLiteral("main/state")).toByteArray());
  FPrintSettings = TTavlinPrintLayoutForm::Load(*FSettings);
  std::vector<std::string> files;
  for (const QString& file : FSettings->value(QStringLiteral("recent/files")).toStringList())
    files.push_back(QFile::encodeName(file).toStdString());
  // The constructor cleans the stored list: empty entries and repeats go and the rest is cut to
  // the capacity, so a settings file edited by hand does no harm.
  FRecent = TRecentFiles(files);
}

// The list keeps full paths: the program may start in another folder next time.
void TTavlinMainForm::AddRecentFile(const std::string& file) {
  std::error_code error;
  // The name is completed from the current folder and cleaned as text, without following links. In
  // the folder /home/a the name "x/../deska.tvl" becomes "/home/a/deska.tvl", which matches an
  // entry made from the plain name, so the board is listed once. If the folder cannot be found
  // out, the name is kept as given.
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  FRecent.Add(error ? file : absolute.lexically_normal().string());
  StoreRecentFiles();
}

void TTavlinMainForm::StoreRecentFiles() {
  // Without settings the list still works for this run and is only not written down.
  if (!FSettings)
    return;
  QStringList files;
  for (const std::string& file : FRecent.Files())
    files << QFile::decodeName(QByteArray::fromStdString(file));
  FSettings->setValue(QStringLiteral("recent/files"), files);
}

// The list stands between the print commands and Exit: "&1 deska.tvl", with the full path as
// the hint.
void TTavlinMainForm::UpdateRecentFilesMenu() {
  // The old items, with the separator closing them, are deleted and made again from FRecent.
  qDeleteAll(FRecentItems);
  FRecentItems.clear();
  int number = 0;
  for (const std::string& file : FRecent.Files()) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    QString name = QFileInfo(path).fileName();
    // The digit works as the access key, and with at most 8 files it stays a single one. As in the
    // window list, the name goes in last and its & is doubled.
    auto* item = new QAction(QStringLiteral("&%1 %2").arg(++number).arg(
                                 name.replace(QLatin1Char('&'), QStringLiteral("&&"))),
                             File1);
    item->setStatusTip(path);
    // The path is captured by value. Opening the file changes FRecent, and a reference into the
    // list would then point to a moved or removed string.
    connect(item, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
    File1->insertAction(FileExitItem, item);
    FRecentItems.append(item);
  }
  // The separator belongs to the list: with no recent files there would be two in a row before
  // Exit. Being in FRecentItems, it is deleted with the rest next time.
  if (!FRecentItems.isEmpty())
    FRecentItems.append(File1->insertSeparator(FileExitItem));
}

void TTavlinMainForm::OpenRecentFile(const std::string& file) {
  std::error_code error;
  // The check is needed because OpenDocumentWindow takes a missing file for a new document; an old
  // entry would open an empty board instead of telling the user that the file is gone.
  if (!std::filesystem::exists(file, error)) {
    FRecent.Remove(file);
    StoreRecentFiles();
    MessageDlg("Soubor \"" + file + "\" uz neexistuje, byl odebran ze seznamu.",
               TMsgDlgType::mtWarning, Buttons(mbOK));
    return;
  }
  OpenDocumentWindow(QFile::decodeName(QByteArray::fromStdString(file)));
}

bool TTavlinMainForm::SessionEnding(bool interactionAllowed) {
  // When questions are allowed this works as closing the program does, and false means the user
  // wants to stay. Otherwise no box may appear, so the changes are written to the recovery copies
  // first, and then the copies are told to outlive this run.
  if (interactionAllowed)
    return CloseAllDocuments();
  if (FAutosave) {
    FAutosave->SaveChanged();
    FAutosave->KeepCopies();
  }
  return true;
}

std::optional<std::string> TTavlinMainForm::AskSaveAsName() {
  std::unique_ptr<QFileDialog> dialog = CreateSaveDialog();
  // No value means the user gave up, which callers must tell from a chosen name. Both Save as and
  // the closing of a document never saved come here.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
    return std::nullopt;
  return QFile::encodeName(dialog->selectedFiles().first()).toStdString();
}

void TTavlinMainForm::FileNewItemClick() {
  // The number is one more than the count of open documents, so with two open the new one is
  // NONAME3. It takes the same path as an opened file; with no file of that name it becomes a new
  // document.
  OpenDocumentWindow(QStringLiteral("NONAME") + QString::number(OpenChildCount() + 1));
}

QStringList TTavlinMainForm::QtFilters(const QString& filter) {
  // Turns the bar-separated pairs into Qt's filters. "Tavlin (*.TVL)|*.TVL|All files (*.*)|*.*"
  // splits into four parts and gives "Tavlin (*.TVL)" and "All files (*)". A caption left at the
  // end without a pattern is ignored.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "*.*" means every file; for Qt it would mean only names with a dot.
    for (QString& pattern : patterns)
      if (pattern == QStringLiteral("*.*"))
        pattern = QStringLiteral("*");
    // The patterns in the caption's brackets are cut off and written again from the pattern part,
    // as Qt reads them from the brackets. The test for a place above 0 keeps a caption that is
    // nothing but brackets.
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    if (open > 0 && name.endsWith(QLatin1Char(')')))
      name = name.left(open).trimmed();
    filters.append(name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QStringLiteral(")"));
  }
  return filters;
}

// Qt's own dialog everywhere: its patterns ignore letter case, so "*.TVL" lists "deska.tvl"
// too, as the Windows dialogs did.
std::unique_ptr<QFileDialog> TTavlinMainForm::CreateOpenDialog() {
  auto dialog = std::make_unique<QFileDialog>(this, U("Otevřít"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // A name of a file that does not exist yet is allowed: it opens a new document that will
  // be saved under that name.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(QtFilters(U(OpenFilter)));
  return dialog;
}

std::unique_ptr<QFileDialog> TTavlinMainForm::CreateSaveDialog() {
  auto dialog = std::make_unique<QFileDialog>(this, U("Uložit jako"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // The document asks before it overwrites a file.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(QtFilters(U(SaveFilter)));
  // A name typed without an extension gets this one: "deska" becomes "deska.TVL".
  dialog->setDefaultSuffix(QStringLiteral("TVL"));
  return dialog;
}

void TTavlinMainForm::FileOpenItemClick() {
  std::unique_ptr<QFileDialog> dialog = CreateOpenDialog();
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
    OpenDocumentWindow(dialog->selectedFiles().first());
}

// With a view window in front (a shortcut pressed there), its document window closes.
void TTavlinMainForm::FileCloseItemClick() {
  // TargetEditor is tried only with a view in front; otherwise the current child closes. Either
  // way close leads to the window's closeEvent, which asks about unsaved changes and may refuse.
  auto* view = qobject_cast<TTavlinPohledForm*>(QApplication::activeWindow());
  if (view && TargetEditor())
    TargetEditor()->close();
  else if (QMdiSubWindow* child = FMdiArea->currentSubWindow())
    child->close();
}

void TTavlinMainForm::FileSaveItemClick() {
  // An empty name tells the document to use its own file.
  if (TTavlinEditorForm* editor = TargetEditor())
    editor->SaveDocument(std::string());
}

// Either filter writes the tagged format; the filter only changes what the dialog lists.
void TTavlinMainForm::FileSaveAsItemClick() {
  TTavlinEditorForm* editor = TargetEditor();
  if (!editor)
    return;
  // The dialog runs its own event loop, in which the document window may be closed and deleted.
  // The QPointer is tested again after it, and the print and export commands below follow the same
  // rule.
  const QPointer<TTavlinEditorForm> target(editor);
  const std::optional<std::string> name = AskSaveAsName();
  if (name && target)
    target->SaveDocument(*name);
}

void TTavlinMainForm::FabricationItemClick() {
  // The dialog keeps a reference to the document, not a copy. It is a temporary that lives until
  // exec returns, so it must stay modal.
  if (TTavlinEditorForm* editor = TargetEditor())
    TFabricationDialog(*editor->GetTavlin(), this).exec();
}

// Closing the main window asks about every document with unsaved changes.
void TTavlinMainForm::FileExitItemClick() {
  close();
}

// ---------------------------------------------------------------------------------------------
// Windows

void TTavlinMainForm::WindowCascadeItemClick() {
  FMdiArea->cascadeSubWindows();
}

void TTavlinMainForm::WindowTileItemClick() {
  FMdiArea->tileSubWindows();
}

// Lines the minimized document windows up along the bottom of the area, left to right, in
// rows from the bottom up.
void TTavlinMainForm::WindowArrangeItemClick() {
  const QRect area = FMdiArea->viewport()->rect();
  int x = 0;
  // QRect::bottom gives the last row inside the area, hence the 1. With an area 500 wide and 300
  // high and three windows of 200 by 30, the first two go to (0, 270) and (200, 270). The third
  // would end at 600, so it starts a new row at (0, 240).
  int rowBottom = area.bottom() + 1;
  int rowHeight = 0;
  for (QMdiSubWindow* child : FMdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (!child->isMinimized())
      continue;
    const QSize size = child->size();
    // The test for x above 0 lets a window wider than the area stay at the start of its row;
    // without it an empty row could be left below.
    if (x > 0 && x + size.width() > area.width()) {
      x = 0;
      rowBottom -= rowHeight;
      rowHeight = 0;
    }
    child->move(x, rowBottom - size.height());
    x += size.width();
    rowHeight = std::max(rowHeight, size.height());
  }
}

void TTavlinMainForm::WindowMinimizeItemClick() {
  const QList<QMdiSubWindow*> children = FMdiArea->subWindowList(QMdiArea::CreationOrder);
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    (*child)->showMinimized();
}

// ---------------------------------------------------------------------------------------------
// Commands for the active document window

void TTavlinMainForm::NovaSkupinaBtnClick() {
  // The group commands and the adding of a view act on the current MDI child. Saving, undo and
  // printing use TargetEditor instead, which prefers the document whose view is in front.
  if (TTavlinEditorForm* editor = ActiveEditor())
    editor->CreateBtnClick();
}

void TTavlinMainForm::ZrusSkupinuBtnClick() {
  if (TTavlinEditorForm* editor = ActiveEditor())
    editor->DeleteBtnClick();
}

void TTavlinMainForm::RozpustitSkupinuBtnClick() {
  if (TTavlinEditorForm* editor = ActiveEditor())
    editor->DissolveBtnClick();
}

void TTavlinMainForm::UpdateBtnClick() {
  if (TTavlinEditorForm* editor = ActiveEditor())
    editor->UpdateBtnClick();
}

void TTavlinMainForm::PridatPohledBtnClick() {
  // The view may be null when none could be added; ShowView accepts that.
  if (TTavlinEditorForm* editor = ActiveEditor())
    ShowView(editor->PohledBtnClick());
}

// A view window opens at the size the user gave the last one.
void TTavlinMainForm::ShowView(TTavlinPohledForm* view) {
  if (!view || !FSettings)
    return;
  // With nothing stored yet the value gives an invalid size, and the view keeps the one it was
  // made with. The size is written by eventFilter.
  const QSize size = FSettings->value(QStringLiteral("pohled/size")).toSize();
  if (size.isValid() && !size.isEmpty())
    view->resize(size);
}

// ---------------------------------------------------------------------------------------------
// Edit commands

TTavlinEditorForm* TTavlinMainForm::TargetEditor() const {
  // A view window has its document window as parent. With a view of document A in front while B is
  // the current MDI child, the command goes to A, the board the user is looking at. When the
  // active window is no view, or its document is closing, the current child is used.
  if (auto* view = qobject_cast<TTavlinPohledForm*>(QApplication::activeWindow()))
    if (auto* editor = qobject_cast<TTavlinEditorForm*>(view->parentWidget());
        editor && !editor->isHidden())
      return editor;
  return ActiveEditor();
}

TTavlinPohledForm* TTavlinMainForm::TargetView() const {
  TTavlinEditorForm* editor = TargetEditor();
  if (!editor)
    return nullptr;
  // The view in front wins if it belongs to the target document. Otherwise the first visible one
  // in the document's list is taken, so the command also works from the main window; null means
  // that no view is open.
  auto* active = qobject_cast<TTavlinPohledForm*>(QApplication::activeWindow());
  if (active && active->parentWidget() == editor)
    return active;
  for (TPohledItem* item = editor->GetAsistent()->GetPohledy(); item; item = item->Next)
    if (item->Form->isVisible())
      return item->Form;
  return nullptr;
}

void TTavlinMainForm::UpdateEditItems() {
  const TTavlinEditorForm* editor = TargetEditor();
  const TTavlin* tavlin = editor ? editor->GetTavlin() : nullptr;
  const std::string undo = tavlin ? tavlin->UndoLabel() : std::string();
  const std::string redo = tavlin ? tavlin->RedoLabel() : std::string();
  // The name of the step is put behind the command: with the step "sloučení skupin" the item reads
  // "&Zpět: sloučení skupin". Without a step the plain command is left. Menu items pass a text
  // with the access key mark, the tool tips one without it.
  const auto name = [](const char* command, const std::string& step) {
    return step.empty() ? U(command)
                        : U(command) + QStringLiteral(": ") + QString::fromStdString(step);
  };
  EditUndoItem->setEnabled(tavlin && tavlin->CanUndo());
  EditUndoItem->setText(name("&Zpět", undo));
  EditRedoItem->setEnabled(tavlin && tavlin->CanRedo());
  EditRedoItem->setText(name("Z&novu", redo));
  // The buttons copy the state of the menu items, so the two cannot differ.
  UndoBtn->setEnabled(EditUndoItem->isEnabled());
  UndoBtn->setToolTip(name("Zpět", undo));
  RedoBtn->setEnabled(EditRedoItem->isEnabled());
  RedoBtn->setToolTip(name("Znovu", redo));
  EditDeleteItem->setEnabled(TargetView() != nullptr);
}

void TTavlinMainForm::EditUndoItemClick() {
  if (TTavlinEditorForm* editor = TargetEditor())
    editor->Undo();
  // Refreshed after the step, since both the names and what can still be undone may have changed.
  UpdateEditItems();
}

void TTavlinMainForm::EditRedoItemClick() {
  if (TTavlinEditorForm* editor = TargetEditor())
    editor->Redo();
  UpdateEditItems();
}

void TTavlinMainForm::EditDeleteItemClick() {
  // The marked objects belong to a view's work box, not to the document window, so a view has to
  // be found first.
  if (TTavlinPohledForm* view = TargetView())
    view->GetWorkBox()->DeleteMarked();
  UpdateEditItems();
}

// ---------------------------------------------------------------------------------------------
// Printing and export

void TTavlinMainForm::ConnectPrintCommands() {
  // A menu item and a button for the same command share one handler, so both check the target and
  // the printer in the same way.
  connect(PrintLayoutItem, &QAction::triggered, this, &TTavlinMainForm::PrintLayoutItemClick);
  connect(LayoutBtn, &QToolButton::clicked, this, &TTavlinMainForm::PrintLayoutItemClick);
  connect(PrintDialogItem, &QAction::triggered, this, &TTavlinMainForm::PrintDialogItemClick);
  connect(PrintItem, &QAction::triggered, this, &TTavlinMainForm::PrintItemClick);
  connect(PrintBtn, &QToolButton::clicked, this, &TTavlinMainForm::PrintItemClick);
  connect(TiskAktualniItem, &QAction::triggered, this, &TTavlinMainForm::TiskAktualniItemClick);
  connect(FileExportItem, &QAction::triggered, this, &TTavlinMainForm::FileExportItemClick);
}

QPrinter* TTavlinMainForm::Printer() {
  // The printer is made on first use and kept, so the choice made in the print dialog holds for
  // later prints and for the preview.
  if (FPrinter)
    return FPrinter.get();
  FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  FPrinter->setDocName(QStringLiteral("Tavlin"));
  if (FSettings) {
    const QVariant size = FSettings->value(QStringLiteral("print/paper"));
    // Without a stored size the printer keeps its own default paper. A missing orientation reads
    // as false and gives portrait.
    if (size.isValid())
      FPrinter->setPageSize(QPageSize(size.toSizeF(), QPageSize::Millimeter));
    FPrinter->setPageOrientation(FSettings->value(QStringLiteral("print/landscape")).toBool()
                                     ? QPageLayout::Landscape
                                     : QPageLayout::Portrait);
  }
  return FPrinter.get();
}

void TTavlinMainForm::StorePrinter() {
  if (!FSettings || !FPrinter)
    return;
  // The paper is stored by its size in millimetres and the orientation apart from it: A4 on its
  // side is 210 by 297 with landscape true. Printer reads the two back in the same way. Which
  // printer was chosen is not stored.
  FSettings->setValue(QStringLiteral("print/paper"),
                      FPrinter->pageLayout().pageSize().size(QPageSize::Millimeter));
  FSettings->setValue(QStringLiteral("print/landscape"),
                      FPrinter->pageLayout().orientation() == QPageLayout::Landscape);
}

bool TTavlinMainForm::ChoosePrinter() {
  QPrintDialog dialog(Printer(), this);
  dialog.setWindowTitle(U("Tisk"));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // From now on the print commands do not ask for a printer again in this run.
  FPrinterChosen = true;
  StorePrinter();
  return true;
}

bool TTavlinMainForm::EditPrintSettings() {
  TTavlinPrintLayoutForm form(this);
  // The form works on its own copy, so Cancel leaves FPrintSettings as they were.
  form.SetSettings(FPrintSettings);
  if (form.exec() != QDialog::Accepted)
    return false;
  FPrintSettings = form.Settings();
  if (FSettings)
    TTavlinPrintLayoutForm::Store(*FSettings, FPrintSettings);
  return true;
}

bool TTavlinMainForm::PrintDocument(QPrinter& printer, TTavlinEditorForm& editor,
                                    TTavlinPohledForm* view) {
  // Left empty, the area means the whole board. With a view, only the part it shows is printed, at
  // a scale worked out from the view and the screen: at 96 dots per inch, 96 / 25.4 gives about
  // 3.78 pixels to a millimetre.
  std::optional<TBoardExport::TArea> area;
  if (view) {
    const TWorkBox* box = view->GetWorkBox();
    const TCanvasWriter writer(editor.GetTavlin());
    area =
        TBoardExport::TArea{TPrintLayout::ViewArea(writer, box->Pohled()),
                            TPrintLayout::ViewMmPerUnit(box->Pohled(), box->logicalDpiX() / 25.4)};
  }
  TBoardExport job(*editor.GetTavlin(), FPrintSettings);
  switch (job.Print(printer, area)) {
  case TBoardExport::TResult::Done:
    return true;
  case TBoardExport::TResult::TooLarge:
    MessageDlg("Deska by v tomto měřítku potřebovala více než " +
                   std::to_string(static_cast<int>(TPrintLayout::MaxPages)) +
                   " stránek. Zvolte menší měřítko nebo zmenšení na stránku.",
               TMsgDlgType::mtError, Buttons(mbOK));
    return false;
  // Leaves the switch for the common message below, after which the method reports failure.
  case TBoardExport::TResult::CannotWrite:
    break;
  }
  MessageDlg("Tisk se nepodařil: tiskárna nepřijala stránky.", TMsgDlgType::mtError, Buttons(mbOK));
  return false;
}

// A preview of the sheets as they will print; its tool bar also opens the print settings.
void TTavlinMainForm::PrintLayoutItemClick() {
  const QPointer<TTavlinEditorForm> target(TargetEditor());
  if (!target)
    return;
  QPrintPreviewDialog preview(Printer(), this);
  preview.setWindowTitle(U("Náhled před tiskem"));
  // The preview asks for the pages when it opens and again after each change, so the drawing is
  // done here and not once before exec. If the document is gone by then, nothing is drawn.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, target](QPrinter* printer) {
    if (target)
      PrintDocument(*printer, *target, nullptr);
  });
  // The tool bar is Qt's own and is found by its type; if there is none, the preview works without
  // the extra command.
  if (auto* bar = preview.findChild<QToolBar*>()) {
    QAction* settings = bar->addAction(U("Nastavení tisku..."));
    settings->setObjectName(QStringLiteral("PrintSettingsAction"));
    connect(settings, &QAction::triggered, &preview, [this, &preview] {
      // Updating the preview makes it ask for the pages again, and PrintDocument then draws them
      // with the new settings.
      if (auto* pages = preview.findChild<QPrintPreviewWidget*>(); pages && EditPrintSettings())
        pages->updatePreview();
    });
  }
  preview.exec();
}

void TTavlinMainForm::PrintDialogItemClick() {
  const QPointer<TTavlinEditorForm> target(TargetEditor());
  // The conditions run from left to right: first the print settings, then the printer, and last a
  // new look whether the document survived both dialogs. Cancel in either one stops the print, but
  // settings already accepted stay.
  if (!target || !EditPrintSettings() || !ChoosePrinter() || !target)
    return;
  PrintDocument(*Printer(), *target, nullptr);
}

// Without a printer chosen and none known to the system, the printer dialog comes first.
void TTavlinMainForm::PrintItemClick() {
  const QPointer<TTavlinEditorForm> target(TargetEditor());
  if (!target)
    return;
  QPrinter* printer = Printer();
  // Printing into a file also has no printer name, so the output format is checked too; only a
  // real printer without a name counts as unknown.
  const bool unknown = !FPrinterChosen && printer->outputFormat() == QPrinter::NativeFormat &&
                       printer->printerName().isEmpty();
  if ((unknown && !ChoosePrinter()) || !target)
    return;
  PrintDocument(*printer, *target, nullptr);
}

void TTavlinMainForm::TiskAktualniItemClick() {
  const QPointer<TTavlinPohledForm> view(TargetView());
  if (!view) {
    MessageDlg("Není otevřen žádný pohled, který by se dal vytisknout.", TMsgDlgType::mtInformation,
               Buttons(mbOK));
    return;
  }
  QPrinter* printer = Printer();
  const bool unknown = !FPrinterChosen && printer->outputFormat() == QPrinter::NativeFormat &&
                       printer->printerName().isEmpty();
  if ((unknown && !ChoosePrinter()) || !view)
    return;
  // The document is taken from the view's parent and not from TargetEditor, because the active
  // window may have changed while the printer dialog was open.
  if (auto* editor = qobject_cast<TTavlinEditorForm*>(view->parentWidget()))
    PrintDocument(*printer, *editor, view);
}

std::unique_ptr<QFileDialog> TTavlinMainForm::CreateExportDialog() {
  auto dialog = std::make_unique<QFileDialog>(this, U("Exportovat"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  const QStringList filters = {QStringLiteral("PDF (*.pdf)"), QStringLiteral("SVG (*.svg)"),
                               QStringLiteral("PNG (*.png)")};
  dialog->setNameFilters(filters);
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  QFileDialog* raw = dialog.get();
  // The format is decided by the file's ending, so the default ending must follow the chosen
  // filter. From "SVG (*.svg)" the part after the first dot is "svg)", and without its last
  // character "svg". A new filter has to keep this shape with a single pattern.
  connect(raw, &QFileDialog::filterSelected, raw, [raw](const QString& filter) {
    raw->setDefaultSuffix(filter.section(QLatin1Char('.'), 1).chopped(1));
  });
  return dialog;
}

void TTavlinMainForm::FileExportItemClick() {
  const QPointer<TTavlinEditorForm> target(TargetEditor());
  if (!target)
    return;
  std::unique_ptr<QFileDialog> dialog = CreateExportDialog();
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty() || !target)
    return;
  ExportDocument(*target, QFile::encodeName(dialog->selectedFiles().first()).toStdString());
}

// The drawing follows the print settings; a fit to the page has no page here and exports at
// true size.
bool TTavlinMainForm::ExportDocument(TTavlinEditorForm& editor, const std::string& file) {
  // Only the name counts here, not the filter chosen in the dialog: a file typed as "deska.png"
  // under the PDF filter is written as PNG. An unknown ending is refused before anything is
  // written.
  const std::optional<TBoardExport::TFormat> format = TBoardExport::FormatOf(file);
  if (!format) {
    MessageDlg("Soubor \"" + file + "\" nemá známou příponu. Zvolte .pdf, .svg nebo .png.",
               TMsgDlgType::mtError, Buttons(mbOK));
    return false;
  }
  TBoardExport writer(*editor.GetTavlin(), FPrintSettings);
  switch (writer.Write(file, *format)) {
  case TBoardExport::TResult::Done:
    return true;
  case TBoardExport::TResult::TooLarge:
    MessageDlg("Strana výkresu by v tomto měřítku přesáhla " +
                   QString::number(TBoardExport::MaxSideOf(*format) / 1000).toStdString() +
                   " m, víc než programy pro jeho čtení zvládnou. Zvolte menší měřítko.",
               TMsgDlgType::mtError, Buttons(mbOK));
    return false;
  case TBoardExport::TResult::CannotWrite:
    break;
  }
  // Reached only when writing failed; the writer adds the reason.
  MessageDlg("Výkres \"" + file + "\" se nepodařilo uložit: " + writer.ErrorText(),
             TMsgDlgType::mtError, Buttons(mbOK));
  return false;
}
