// The window layout of the main window: the tool bar above the document area, the status
// bar and the menus, and which command each item and button gives.

#include "shell/TPrintCommands.h"
#include "shell/TTavlinApplication.h"
#include "shell/TTavlinMainForm.h"
#include "views/TEditCommands.h"
#include "views/TSpeedButtonIcons.h"

#include <QFrame>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The captions and hints hold Czech letters, so this source has to stay saved as UTF-8. In another
// encoding the accented letters would come out as replacement characters.
QString U(const char* text) {
  return QString::fromUtf8(text);
}

// Adds one item at the end of the menu, so the order of the calls is the order on screen. The hint
// goes to the status bar while the mouse is over the item, and `enabled` is only the state at the
// start. The menu owns the action, so the fields that keep the returned pointer must not delete
// it.
QAction* AddItem(QMenu* menu, const char* caption, const char* hint, bool enabled = true) {
  QAction* item = menu->addAction(U(caption));
  item->setStatusTip(U(hint));
  item->setEnabled(enabled);
  return item;
}

// A QMenu has no status tip of its own. The action that stands for the menu in the bar takes the
// hint instead.
QMenu* AddMenu(QMenuBar* bar, const char* caption, const char* hint) {
  QMenu* menu = bar->addMenu(U(caption));
  menu->menuAction()->setStatusTip(U(hint));
  return menu;
}

} // namespace

// The tool bar stands above the document area, the status bar below it.
void TTavlinMainForm::CreateLayout() {
  // QMainWindow takes a single central widget, so the tool bar and the document area are packed
  // into one plain widget. The margins and spacing are zero to let the two touch each other and
  // the window edges.
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // CreateSpeedPanel makes the panel without a parent and only sets SpeedPanel, so the call must
  // come before the panel is used. From the next line on the client widget owns it.
  CreateSpeedPanel();
  SpeedPanel->setParent(client);
  layout->addWidget(SpeedPanel);
  FMdiArea = new QMdiArea(client);
  // With the stretch of 1 the document area takes all the height that is left, while the panel
  // keeps its fixed 30 pixels when the window grows.
  layout->addWidget(FMdiArea, 1);
  setCentralWidget(client);

  StatusBar = new QStatusBar(this);
  StatusBar->setFixedHeight(19);
  setStatusBar(StatusBar);

  // The menus come first because ConnectSpeedButtons ends in ConnectPrintCommands, which connects
  // print items of the File and view menus as well. In the other order those pointers would not be
  // set yet and the items would do nothing.
  CreateMenus();
  ConnectSpeedButtons();
}

// Each call adds its menu at the end of the bar, so these lines give the order from left to right,
// with the help menu last.
void TTavlinMainForm::CreateMenus() {
  CreateFileMenu();
  CreateEditMenu();
  CreatePohledMenu();
  CreateToolsMenu();
  CreateWindowMenu();
  Help1 = AddMenu(menuBar(), "&Nápověda", "Příručka a údaje o programu");
  // The manual from its contents. F1, which the item shows, opens it in every window at the
  // page about that window: the application's help key takes the key before any shortcut.
  QAction* manual = AddItem(Help1, "&Příručka", "Otevře příručku programu");
  // No field keeps this action, so the object name is the way to find it again, for example with
  // findChild.
  manual->setObjectName(QStringLiteral("HelpManualItem"));
  manual->setShortcut(QKeySequence(Qt::Key_F1));
  // The cast gives null when the running application object is of another class; the item then
  // does nothing instead of calling into the wrong type.
  connect(manual, &QAction::triggered, this, [] {
    if (auto* app = qobject_cast<TTavlinApplication*>(qApp))
      app->HelpKey().ShowPage(QStringLiteral("index.html"));
  });
  HelpAboutItem = AddItem(Help1, "&O programu", "Verze, licence a knihovna Qt programu");
  connect(HelpAboutItem, &QAction::triggered, this, &TTavlinMainForm::HelpAboutItemClick);
}

// New, Open and Exit can be used from the start; the other items are created disabled. Preview,
// both print items and export get no connection here: ConnectPrintCommands makes it once all the
// menus exist.
void TTavlinMainForm::CreateFileMenu() {
  File1 = AddMenu(menuBar(), "&Soubor", "Práce se soubory desek");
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
  FileExitItem = AddItem(File1, "&Konec", "Ukončí program");

  // New, Open and Save go to the same slots as their tool bar buttons, so a change in one of these
  // slots affects both ways of giving the command.
  connect(FileNewItem, &QAction::triggered, this, &TTavlinMainForm::FileNewItemClick);
  connect(FileOpenItem, &QAction::triggered, this, &TTavlinMainForm::FileOpenItemClick);
  connect(FileCloseItem, &QAction::triggered, this, &TTavlinMainForm::FileCloseItemClick);
  connect(FileSaveItem, &QAction::triggered, this, &TTavlinMainForm::FileSaveItemClick);
  connect(FileSaveAsItem, &QAction::triggered, this, &TTavlinMainForm::FileSaveAsItemClick);
  connect(FileExitItem, &QAction::triggered, this, &TTavlinMainForm::FileExitItemClick);
  // The signal comes each time the menu is about to open, before it is drawn, so the slot can
  // still change the items that the user will see.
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
  // A disabled action ignores its shortcut too: Ctrl+S does nothing while FileSaveItem is
  // disabled. Whoever enables the item turns on its key with the same call.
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
  // Both keys give Redo. The first in the list is the one the menu shows next to the caption, so
  // Ctrl+Y has to stay in front to be the visible one.
  EditRedoItem->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  for (QAction* item : {EditUndoItem, EditRedoItem})
    item->setShortcutContext(Qt::ApplicationShortcut);
  EditMenu->addSeparator();
  EditDeleteItem = AddItem(EditMenu, "&Smazat označené",
                           "Smaže označené objekty v aktuálním pohledu (klávesa Delete)", false);
  // This adds to the same EditMenu, so it can run only after the menu is made, and its place here
  // puts the clipboard group below the delete item.
  CreateClipboardItems();
  connect(EditUndoItem, &QAction::triggered, this, &TTavlinMainForm::EditUndoItemClick);
  connect(EditRedoItem, &QAction::triggered, this, &TTavlinMainForm::EditRedoItemClick);
  connect(EditDeleteItem, &QAction::triggered, this, &TTavlinMainForm::EditDeleteItemClick);
  // The update on opening serves only the menu itself. A shortcut works with the menu closed and
  // then goes by the enabled state that was set last.
  connect(EditMenu, &QMenu::aboutToShow, this, &TTavlinMainForm::UpdateEditItems);
}

// The clipboard's keys work in every window, like Undo; a text box keeps them for its text
// while it has the focus. The keys of turns and mirrors are the view window's.
void TTavlinMainForm::CreateClipboardItems() {
  // The items added here all start disabled, and their shortcuts with them. Three separators split
  // the method's items into clipboard and editing groups only where the calls stand, so moving a
  // call moves the item to another group.
  EditMenu->addSeparator();
  EditCopyItem = AddItem(EditMenu, "&Kopírovat", "Zkopíruje označené objekty do schránky", false);
  EditCutItem = AddItem(EditMenu, "&Vyjmout", "Přesune označené objekty do schránky", false);
  EditPasteItem = AddItem(EditMenu, "V&ložit",
                          "Vloží objekty ze schránky, klepnutím do pohledu je položíte", false);
  EditDuplicateItem =
      AddItem(EditMenu, "&Duplikovat",
              "Zdvojí označené objekty, klepnutím do pohledu kopii položíte", false);
  EditMenu->addSeparator();
  EditTurnItem = AddItem(EditMenu, "&Otočit o úhel...",
                         "Otočí označené objekty o zadaný úhel (R a Shift+R o 90°)", false);
  EditArrayItem = AddItem(EditMenu, "Opa&kovat...",
                          "Přidá kopie označených objektů v řadách a sloupcích", false);
  EditGridItem = AddItem(EditMenu, "Zarovnat na &mřížku",
                         "Posune označené body a vrcholy obrysů na nejbližší uzel mřížky", false);
  EditPartItem = AddItem(EditMenu, "Vložit sou&částku...",
                         "Vloží součástku podle druhu a rozměrů, klepnutím ji položíte (A)", false);
  // PlacePartWithDialog takes the form as an argument, so it does not fit the table of commands
  // without arguments below and gets its own lambda.
  connect(EditPartItem, &QAction::triggered, this, [this] {
    RunEditCommand([this](TEditCommands& c) { return c.PlacePartWithDialog(this); });
  });
  EditSavePartItem =
      AddItem(EditMenu, "Uložit jako součás&tku...",
              "Uloží označené objekty (nebo vybranou skupinu) do vlastní knihovny", false);
  connect(EditSavePartItem, &QAction::triggered, this, &TTavlinMainForm::EditSavePartItemClick);
  const std::pair<QAction*, QKeySequence> shortcuts[] = {
      {EditCopyItem, QKeySequence(Qt::CTRL | Qt::Key_C)},
      {EditCutItem, QKeySequence(Qt::CTRL | Qt::Key_X)},
      {EditPasteItem, QKeySequence(Qt::CTRL | Qt::Key_V)},
      {EditDuplicateItem, QKeySequence(Qt::CTRL | Qt::Key_D)},
  };
  for (const auto& [item, keys] : shortcuts) {
    item->setShortcut(keys);
    item->setShortcutContext(Qt::ApplicationShortcut);
  }
  // The table holds only commands that take nothing and return a QString, as the member pointer
  // type demands. A command with another signature needs a connection of its own, like those for
  // turning and the array.
  const std::pair<QAction*, QString (TEditCommands::*)()> commands[] = {
      {EditCopyItem, &TEditCommands::Copy},   {EditCutItem, &TEditCommands::Cut},
      {EditPasteItem, &TEditCommands::Paste}, {EditDuplicateItem, &TEditCommands::Duplicate},
      {EditGridItem, &TEditCommands::ToGrid},
  };
  // The init capture copies the method pointer into the lambda. Before C++20 a structured binding
  // cannot be captured by its plain name, and a reference would dangle, because the table is gone
  // when this method returns.
  for (const auto& [item, command] : commands)
    connect(item, &QAction::triggered, this, [this, command = command] {
      // Only the form and the method are fixed at connection time. The TEditCommands object comes
      // from RunEditCommand at each trigger, so the item is not tied to one view.
      RunEditCommand([command](TEditCommands& c) { return (c.*command)(); });
    });
  connect(EditTurnItem, &QAction::triggered, this, &TTavlinMainForm::EditTurnItemClick);
  connect(EditArrayItem, &QAction::triggered, this, &TTavlinMainForm::EditArrayItemClick);
}

// Closing the current view is connected here, but its print item TiskAktualniItem waits for
// ConnectPrintCommands.
void TTavlinMainForm::CreatePohledMenu() {
  PohledItem = AddMenu(menuBar(), "&Pohled", "Pohledy na desku");
  NovyPohledItem = AddItem(PohledItem, "&Nový", "Přidá nový pohled");
  AktualniPohledItem = PohledItem->addMenu(U("&Aktuální"));
  // Disabling the action that stands for the submenu greys its entry and keeps it from opening.
  // The two items inside stay enabled themselves, so enabling this one action is enough to make
  // both usable.
  AktualniPohledItem->menuAction()->setEnabled(false);
  TiskAktualniItem = AddItem(AktualniPohledItem, "&Tisk", "Vytiskne aktuální pohled");
  AktualniZavritItem = AddItem(AktualniPohledItem, "&Zavřít", "Zavře aktuální pohled");
  // The button PohledBtn calls the same slot.
  connect(NovyPohledItem, &QAction::triggered, this, &TTavlinMainForm::PridatPohledBtnClick);
  connect(AktualniZavritItem, &QAction::triggered, this, &TTavlinMainForm::AktualniZavritItemClick);
}

// Checking and making the board of the active document window.
void TTavlinMainForm::CreateToolsMenu() {
  ToolsMenu = AddMenu(menuBar(), "&Nástroje", "Kontrola návrhu a výroba desky");
  DesignRuleItem =
      AddItem(ToolsMenu, "&Kontrola návrhu...",
              "Najde zkraty a příliš úzké mezery, spoje, mezikruží a díry (F7)", false);
  DesignRuleItem->setShortcut(QKeySequence(Qt::Key_F7));
  DesignRuleItem->setShortcutContext(Qt::ApplicationShortcut);
  MillingItem = AddItem(ToolsMenu, "&Frézování (G-kód)...",
                        "Zapíše G-kód pro izolační frézování, vrtání a obrys desky", false);
  MillingPreviewItem = AddItem(ToolsMenu, "&Náhled frézování v pohledech",
                               "Kreslí v pohledech dráhy frézy, obrys desky a vrtání", false);
  // Without this the item would have no check mark and would never send the toggled signal
  // connected below.
  MillingPreviewItem->setCheckable(true);
  connect(DesignRuleItem, &QAction::triggered, this, &TTavlinMainForm::DesignRuleItemClick);
  connect(MillingItem, &QAction::triggered, this, &TTavlinMainForm::MillingItemClick);
  // Unlike triggered, toggled also comes when code changes the check mark with setChecked, so the
  // slot runs then too. It does not come when the state stays the same.
  connect(MillingPreviewItem, &QAction::toggled, this, &TTavlinMainForm::MillingPreviewToggled);
}

// The four arranging items are created enabled, so their slots can be called while no document
// window is open.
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

// The buttons stand at fixed x positions, with no layout. Inside a group the step is 24 pixels for
// a width of 25, so neighbours share one pixel column. A step of 33 or 32 starts a new group: from
// 103 to 136 leaves 136 - 128 = 8 free pixels. A button put in between means moving all those to
// its right by hand.
void TTavlinMainForm::CreateSpeedPanel() {
  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setFixedHeight(30);
  // AddSpeedButton takes SpeedPanel as the parent, so the field must be set before the first
  // button. With a null parent each button would become a window of its own.
  SpeedPanel = panel;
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
  // The top of 2 and the height of 25 end at 27, within the panel's fixed height of 30. A taller
  // button needs a taller panel.
  button->setGeometry(left, 2, 25, 25);
  button->setIconSize(QSize(16, 16));
  button->setIcon(icon);
  // For "Nový|" the bar is at index 4: the pop-up gets the four letters before it and the status
  // bar text is empty. "Zpět" has no bar, indexOf gives -1 and both get the whole text.
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  button->setToolTip(bar < 0 ? hint : hint.left(bar));
  button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
  button->setEnabled(enabled);
  return button;
}

// All the buttons must exist by now, since connect reads the pointers at once. A disabled button
// sends no clicked signal, so the slots here are reached only from enabled ones. The preview and
// print buttons are connected by the call at the end.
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
  ConnectPrintCommands();
}

// The print and export commands are the print commands object's; the form owns it and
// outlives every connection made here.
void TTavlinMainForm::ConnectPrintCommands() {
  // The lambdas below keep this raw pointer, so FPrint must be set before this method runs and
  // must not be replaced later, or they would call a deleted object.
  TPrintCommands* print = FPrint.get();
  const std::pair<QAction*, void (TPrintCommands::*)()> items[] = {
      {PrintLayoutItem, &TPrintCommands::Preview},
      {PrintDialogItem, &TPrintCommands::PrintWithDialog},
      {PrintItem, &TPrintCommands::PrintNow},
      {TiskAktualniItem, &TPrintCommands::PrintView},
      {FileExportItem, &TPrintCommands::Export},
  };
  // The array lives only during this method, so each lambda holds its own copy of the method
  // pointer.
  for (const auto& [item, command] : items)
    connect(item, &QAction::triggered, this, [print, command = command] { (print->*command)(); });
  // These two buttons do the same as the menu items for preview and immediate printing. The
  // lambdas take no parameter, which drops the checked flag that clicked sends.
  connect(LayoutBtn, &QToolButton::clicked, this, [print] { print->Preview(); });
  connect(PrintBtn, &QToolButton::clicked, this, [print] { print->PrintNow(); });
}
