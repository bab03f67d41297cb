#include "shell/TTavlinMainForm.h"

#include "checking/TDrcResult.h"
#include "format/TRecoveryOffer.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"
#include "shell/TArrayDialog.h"
#include "shell/TAutosave.h"
#include "shell/TDesignRuleDialog.h"
#include "shell/TFabricationDialog.h"
#include "shell/TMillingDialog.h"
#include "shell/TMillingPreview.h"
#include "shell/TPrintCommands.h"
#include "shell/TTavlinEditorForm.h"
#include "views/TEditCommands.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QWindow>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

const char* const OpenFilter = "Plošný spoj Tavlin (*.TVL)|*.TVL|Všechny soubory (*.*)|*.*";
const char* const SaveFilter =
    "Plošný spoj Tavlin (*.TVL)|*.TVL|Plošný spoj ve formátu XML (*.XML)|*.XML";
// The file dialogs show dates and their own texts in Czech; numbers elsewhere keep the
// platform's form.
void SpeakCzech(QFileDialog& dialog) {
  dialog.setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
}

// The literals hold Czech letters in UTF-8; read as Latin-1 they would come out garbled.
QString U(const char* text) {
  return QString::fromUtf8(text);
}

// A file that cannot be opened the document reports itself and opens empty; an error that
// ends reading part way leaves no document to show, and the user hears why.
TTavlinEditorForm* ReadDocument(const std::string& fileName, const std::string& readFrom) {
  try {
    return new TTavlinEditorForm(fileName, readFrom);
  } catch (const std::exception& error) {
    const std::string& name = readFrom.empty() ? fileName : readFrom;
    MessageDlg("Soubor \"" + name + "\" se nepodařilo načíst: " + error.what(),
               TMsgDlgType::mtError, Buttons(mbOK));
    return nullptr;
  }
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

TTavlinMainForm::TTavlinMainForm(QWidget* parent)
    : QMainWindow(parent),
      FPrint(std::make_unique<TPrintCommands>(
          this, [this] { return TargetEditor(); }, [this] { return TargetView(); })) {
  setWindowTitle(QStringLiteral("Tavlin"));
  resize(533, 296);
  CreateLayout();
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
// The active window and the hints

void TTavlinMainForm::FormCreate() {
  qApp->installEventFilter(this);
  FGeometryTimer.setSingleShot(true);
  FGeometryTimer.setInterval(500);
  connect(&FGeometryTimer, &QTimer::timeout, this, &TTavlinMainForm::StoreGeometry);
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    const bool interaction = manager.allowsInteraction();
    const bool ending = SessionEnding(interaction);
    if (interaction)
      manager.release();
    if (!ending)
      manager.cancel();
  });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TTavlinMainForm::ActiveFormChange);
  // Back from another program, which may have written an open board.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
              CheckFilesOnDisk();
          });
  connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TTavlinMainForm::ActiveFormChange);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          &TTavlinMainForm::UpdateMarkedItems);
}

// The document windows go after this; nothing of theirs may call back into this window.
void TTavlinMainForm::FormDestroy() {
  qApp->removeEventFilter(this);
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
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
  // Marks change without telling the main window; a shortcut finds its item as they are now.
  if (event->type() == QEvent::ShortcutOverride &&
      (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier))
    UpdateMarkedItems();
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
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() != this)
      DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
  }
  return QMainWindow::eventFilter(watched, event);
}

// The program's name, after the board of the active document window.
void TTavlinMainForm::UpdateCaption() {
  const TTavlinEditorForm* editor = ActiveEditor();
  setWindowTitle(editor ? editor->DisplayName() + QString::fromUtf8(" – Tavlin")
                        : QStringLiteral("Tavlin"));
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
  const bool anyChild = OpenChildCount() > 0;
  for (QAction* item : {FileCloseItem, FileSaveItem, FileSaveAsItem, FabricationItem,
                        DesignRuleItem, MillingItem, MillingPreviewItem, WindowCascadeItem,
                        WindowTileItem, WindowArrangeItem, WindowMinimizeItem})
    item->setEnabled(anyChild);
  SaveBtn->setEnabled(anyChild);
  // The print commands go with the save commands; "Aktuální" opens for its print command and
  // closes the active view.
  for (QAction* item : {PrintLayoutItem, PrintDialogItem, PrintItem, FileExportItem,
                        TiskAktualniItem, AktualniPohledItem->menuAction()})
    item->setEnabled(anyChild);
  AktualniZavritItem->setEnabled(TargetView() != nullptr);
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
  return ShowDocument(QFile::encodeName(fileName).toStdString(), nullptr);
}

TTavlinEditorForm* TTavlinMainForm::ShowDocument(const std::string& fileName,
                                                 const TRecoveryEntry* recovered) {
  TTavlinEditorForm* editor = ReadDocument(fileName, recovered ? recovered->Board : std::string());
  if (!editor)
    return nullptr; // a recovery copy stays for another try
  const TLoadResult read = editor->GetTavlin()->GetLoadResult();
  // Shown as an empty board, a file of something else would be destroyed by the next save.
  if (!recovered && read == TLoadResult::NotABoard) {
    delete editor;
    MessageDlg("Soubor \"" + fileName + "\" není deska Tavlin.", TMsgDlgType::mtWarning,
               Buttons(mbOK));
    return nullptr;
  }
  // A copy that could not move to this program stays where it was, and the window is
  // watched like any other: the changes are kept again at the next interval.
  if (recovered)
    FAutosave->Adopt(editor, *recovered);
  if (fileName.empty()) // a new board, or a recovered one that had no file
    editor->SetUntitledName(QStringLiteral("NONAME") + QString::number(OpenChildCount() + 1));
  editor->SetSaveAsPrompt([this] { return AskSaveAsName(); });
  connect(editor, &TTavlinEditorForm::HistoryStateChanged, this, &TTavlinMainForm::UpdateEditItems);
  connect(editor, &TTavlinEditorForm::Saved, this, [this](const QString& file) {
    AddRecentFile(QFile::encodeName(file).toStdString());
    StatusBar->showMessage(QString::fromUtf8("Soubor \"%1\" byl uložen.").arg(file));
    UpdateCaption();
  });
  if (FAutosave)
    FAutosave->Watch(editor); // an adopted window is watched already, with its copy
  FMdiArea->addSubWindow(editor);
  connect(editor, &QObject::destroyed, this, &TTavlinMainForm::ActiveFormChange);
  editor->show();
  FMdiArea->setActiveSubWindow(editor);
  UpdateCaption();
  ActiveFormChange();
  if (!recovered && (read == TLoadResult::Board || read == TLoadResult::Empty))
    AddRecentFile(fileName);
  return editor;
}

// ---------------------------------------------------------------------------------------------
// Keeping the user's work

void TTavlinMainForm::StartRecovery(const QString& folder) {
  FAutosave = std::make_unique<TAutosave>(QFile::encodeName(folder).toStdString());
  // The user must know when the changes are not being kept.
  if (!FAutosave->IsOpen())
    MessageDlg("Zálohy neuložených změn nelze ukládat do složky \"" +
                   QFile::encodeName(folder).toStdString() +
                   "\": " + FAutosave->Store().LastError(),
               TMsgDlgType::mtWarning, Buttons(mbOK));
  connect(FAutosave.get(), &TAutosave::Failed, this,
          [this](const QString& message) { StatusBar->showMessage(message); });
  for (TTavlinEditorForm* editor : EditorWindows())
    FAutosave->Watch(editor);
  OfferRecovery();
}

// Each copy left by a program that ended without a clean exit: Ano opens it, with its
// unsaved changes, Ne deletes it, and a box closed without an answer keeps it for the next
// start.
void TTavlinMainForm::OfferRecovery() {
  TRecoveryStore& store = FAutosave->Store();
  const std::vector<TRecoveryEntry> entries = store.ClaimOrphans();
  for (const std::string& warning : store.Warnings())
    MessageDlg(warning, TMsgDlgType::mtWarning, Buttons(mbOK));
  for (const TRecoveryEntry& entry : entries) {
    const TRecoveryOffer offer(entry);
    switch (offer.ActionFor(MessageDlg(offer.Question(), offer.Type(), offer.Choices()))) {
    case TRecoveryOffer::TAction::Open:
      ShowDocument(entry.OriginalPath, &entry);
      break;
    case TRecoveryOffer::TAction::Discard:
      store.Discard(entry);
      break;
    case TRecoveryOffer::TAction::Keep:
      break;
    }
  }
  store.ReleaseOrphans();
}

// A board the user chose to read again opens anew in place of its window. The questions take
// the focus and give it back, which must not ask again.
void TTavlinMainForm::CheckFilesOnDisk() {
  if (FCheckingFiles)
    return;
  FCheckingFiles = true;
  for (TTavlinEditorForm* editor : EditorWindows())
    if (editor->OfferReloadIfChanged()) {
      const std::string fileName = editor->GetTavlin()->GetFileName();
      editor->CloseAsked();
      ShowDocument(fileName, nullptr);
    }
  FCheckingFiles = false;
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
  if (!CloseAllDocuments()) {
    event->ignore();
    return;
  }
  StoreGeometry();
  QMainWindow::closeEvent(event);
}

void TTavlinMainForm::StoreGeometry() {
  if (!FSettings)
    return;
  FSettings->setValue(QStringLiteral("main/geometry"), saveGeometry());
  FSettings->setValue(QStringLiteral("main/state"), saveState());
  FSettings->sync();
}

// A moved or resized window is remembered soon after, not only at a clean exit, so that the
// start after a crash finds it where it was.
void TTavlinMainForm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FGeometryTimer.start();
}

void TTavlinMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FGeometryTimer.start();
}

// ---------------------------------------------------------------------------------------------
// Per-user state

void TTavlinMainForm::SetSettings(std::unique_ptr<QSettings> settings) {
  FSettings = std::move(settings);
  FPrint->SetSettings(FSettings.get());
  if (!FSettings)
    return;
  restoreGeometry(FSettings->value(QStringLiteral("main/geometry")).toByteArray());
  restoreState(FSettings->value(QStringLiteral("main/state")).toByteArray());
  FGeometryTimer.stop(); // the restored place is no move of the user's
  std::vector<std::string> files;
  for (const QString& file : FSettings->value(QStringLiteral("recent/files")).toStringList())
    files.push_back(QFile::encodeName(file).toStdString());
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
  if (!std::filesystem::exists(file, error)) {
    FRecent.Remove(file);
    StoreRecentFiles();
    MessageDlg("Soubor \"" + file + "\" už neexistuje, byl odebrán ze seznamu.",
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

// A new board belongs to no file until its first save asks for one.
void TTavlinMainForm::FileNewItemClick() {
  ShowDocument(std::string(), nullptr);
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
  SpeakCzech(*dialog);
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
  dialog->setDefaultSuffix(QStringLiteral("TVL"));
  SpeakCzech(*dialog);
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
  if (TTavlinEditorForm* editor = TargetEditor())
    editor->Save();
}

// Either filter writes the tagged format; the filter only changes what the dialog lists.
void TTavlinMainForm::FileSaveAsItemClick() {
  if (TTavlinEditorForm* editor = TargetEditor())
    editor->SaveAs();
}

void TTavlinMainForm::FabricationItemClick() {
  // The dialog keeps a reference to the document, not a copy. It is a temporary that lives until
  // exec returns, so it must stay modal.
  if (TTavlinEditorForm* editor = TargetEditor())
    TFabricationDialog(*editor->GetTavlin(), this).exec();
}

void TTavlinMainForm::MillingItemClick() {
  TTavlinEditorForm* editor = TargetEditor();
  if (!editor)
    return;
  TMillingDialog(*editor->GetTavlin(), Settings(), this).exec();
  if (FMillingPreview)
    FMillingPreview->Update(); // with the settings the dialog left
}

TMillingPreview* TTavlinMainForm::MillingPreview() const {
  return FMillingPreview.data();
}

void TTavlinMainForm::MillingPreviewToggled(bool on) {
  if (FMillingPreview) {
    disconnect(FMillingPreview, nullptr, this, nullptr);
    delete FMillingPreview.data();
  }
  TTavlinEditorForm* editor = on ? TargetEditor() : nullptr;
  if (!editor) {
    const QSignalBlocker quiet(MillingPreviewItem);
    MillingPreviewItem->setChecked(false);
    return;
  }
  FMillingPreview = new TMillingPreview(
      *editor->GetTavlin(), *editor->GetAsistent(),
      [this] { return TMillingDialog::Load(Settings()); }, editor);
  // The preview goes with its document window, and the item then shows it gone.
  connect(FMillingPreview, &QObject::destroyed, this, [this] {
    const QSignalBlocker quiet(MillingPreviewItem);
    MillingPreviewItem->setChecked(false);
  });
  if (!FMillingPreview->Problem().empty())
    StatusBar->showMessage(QString::fromStdString(FMillingPreview->Problem()));
}

// The program always has its settings; a window made without them (a test) keeps them in the
// user's settings file only when asked to.
QSettings& TTavlinMainForm::Settings() {
  if (!FSettings)
    FSettings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("tavlin"), QStringLiteral("tavlin"));
  return *FSettings;
}

TTavlinEditorForm* TTavlinMainForm::EditorOf(const TTavlin* tavlin) const {
  for (TTavlinEditorForm* editor : EditorWindows())
    if (editor->GetTavlin() == tavlin)
      return editor;
  return nullptr;
}

// The list stays open beside the windows; F7 checks again, also after the board changed.
void TTavlinMainForm::DesignRuleItemClick() {
  TTavlinEditorForm* editor = TargetEditor();
  if (!editor)
    return;
  if (!FDesignRules) {
    FDesignRules = std::make_unique<TDesignRuleDialog>(Settings(), this);
    FDesignRules->OnChoose = [this](const TDrcViolation& v) { ShowViolation(v); };
    connect(FDesignRules.get(), &TDesignRuleDialog::ResultChanged, this,
            &TTavlinMainForm::ShowDesignRuleMarkers);
  }
  if (FDesignRules->Document() != editor->GetTavlin()) {
    if (TTavlinEditorForm* before = EditorOf(FDesignRules->Document()))
      before->GetAsistent()->SetMarkers({});
    FDesignRules->SetDocument(editor->GetTavlin());
  }
  FDesignRules->show();
  FDesignRules->raise();
  FDesignRules->Run();
}

// Every view of the checked document marks every violation until the list closes or the
// result goes.
void TTavlinMainForm::ShowDesignRuleMarkers() {
  TTavlinEditorForm* editor = FDesignRules ? EditorOf(FDesignRules->Document()) : nullptr;
  if (!editor)
    return;
  std::vector<TBoardMarkers::TMarker> markers;
  if (const TDrcResult* result = FDesignRules->Result()) {
    markers.reserve(result->Violations.size());
    for (const TDrcViolation& v : result->Violations)
      markers.push_back({v.X, v.Y});
  }
  editor->GetAsistent()->SetMarkers(std::move(markers));
}

// The active view of the document (one is opened when there is none) shows the place closely
// and the objects of the violation alone are marked.
void TTavlinMainForm::ShowViolation(const TDrcViolation& violation) {
  TTavlinEditorForm* editor = FDesignRules ? EditorOf(FDesignRules->Document()) : nullptr;
  if (!editor)
    return;
  TTavlinPohledForm* view = TargetEditor() == editor ? TargetView() : nullptr;
  if (!view)
    for (TPohledItem* item = editor->GetAsistent()->GetPohledy(); item && !view; item = item->Next)
      if (item->Form->isVisible())
        view = item->Form;
  if (!view)
    view = editor->PohledBtnClick();
  TTavlin& tavlin = *editor->GetTavlin();
  tavlin.MarkOnlyBod(nullptr);
  tavlin.MarkOnlySpoj(nullptr);
  tavlin.MarkOnlyObrys(nullptr);
  for (int i = 0; i < violation.ObjectCount; ++i) {
    const TDrcObject& o = violation.Objects[i];
    tavlin.MarkBod(o.Bod());
    tavlin.MarkSpoj(o.Spoj());
    tavlin.MarkObrys(o.Obrys());
  }
  // 20 pixels a millimetre at the base unit of a micrometre: a 0.3 mm gap is 6 pixels wide.
  constexpr uint16_t CloseZoom = 2000;
  view->GetWorkBox()->ShowBoardPoint(violation.X, violation.Y, CloseZoom);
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

// A view window opens at the size the user gave the last one, with the sizes of new objects
// the user chose last.
void TTavlinMainForm::ShowView(TTavlinPohledForm* view) {
  if (!view || !FSettings)
    return;
  view->SetSettings(FSettings.get());
  // A settings file may hold any size; no window grows beyond the screen.
  const QSize size = FSettings->value(QStringLiteral("pohled/size"))
                         .toSize()
                         .boundedTo(view->screen()->availableGeometry().size());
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
  const auto name = [](const char* command, const std::string& step) {
    return step.empty() ? U(command)
                        : U(command) + QStringLiteral(": ") + QString::fromStdString(step);
  };
  EditUndoItem->setEnabled(tavlin && tavlin->CanUndo());
  EditUndoItem->setText(name("&Zpět", undo));
  EditRedoItem->setEnabled(tavlin && tavlin->CanRedo());
  EditRedoItem->setText(name("Z&novu", redo));
  UndoBtn->setEnabled(EditUndoItem->isEnabled());
  UndoBtn->setToolTip(name("Zpět", undo));
  RedoBtn->setEnabled(EditRedoItem->isEnabled());
  RedoBtn->setToolTip(name("Znovu", redo));
  EditDeleteItem->setEnabled(TargetView() != nullptr);
  AktualniZavritItem->setEnabled(TargetView() != nullptr);
  UpdateMarkedItems();
}

void TTavlinMainForm::AktualniZavritItemClick() {
  if (TTavlinPohledForm* view = TargetView())
    view->close();
}

void TTavlinMainForm::HelpAboutItemClick() {
  QMessageBox::about(
      this, U("O programu Tavlin"),
      U("<p><b>Tavlin %1</b></p><p>Editor jednovrstvých plošných spojů.</p>"
        "<p>Copyright © 2026–2027 Tavlin authors.<br>Licence MIT: program smíte používat, "
        "upravovat a šířit, i s úpravami, pokud ponecháte oznámení o autorských právech a "
        "licenci. Je bez záruky. Úplné znění: soubor LICENSE (v balíčku "
        "/usr/share/doc/tavlin/copyright).</p>"
        "<p>Příručka: Nápověda &gt; Příručka (F1).</p>"
        "<p>Qt %2 (za běhu %3)</p>")
          .arg(QCoreApplication::applicationVersion(), QStringLiteral(QT_VERSION_STR),
               QString::fromLatin1(qVersion())));
}

void TTavlinMainForm::UpdateMarkedItems() {
  TTavlinPohledForm* view = TargetView();
  const bool marked = view && TEditCommands(*view->GetWorkBox()).CanAct();
  for (QAction* item :
       {EditCopyItem, EditCutItem, EditDuplicateItem, EditTurnItem, EditArrayItem, EditGridItem})
    item->setEnabled(marked);
  EditPasteItem->setEnabled(view && TEditCommands::CanPaste());
  EditPartItem->setEnabled(view != nullptr);
  EditSavePartItem->setEnabled(view != nullptr);
}

void TTavlinMainForm::RunEditCommand(const std::function<QString(TEditCommands&)>& command) {
  TTavlinPohledForm* view = TargetView();
  if (!view)
    return;
  TEditCommands commands(*view->GetWorkBox());
  const QString message = command(commands);
  if (!message.isEmpty())
    StatusBar->showMessage(message);
  UpdateEditItems();
}

std::unique_ptr<QInputDialog> TTavlinMainForm::CreateTurnDialog() {
  auto dialog = std::make_unique<QInputDialog>(this);
  dialog->setWindowTitle(U("Otočit o úhel"));
  dialog->setLabelText(U("Úhel ve stupních, proti směru hodinových ručiček:"));
  dialog->setInputMode(QInputDialog::DoubleInput);
  dialog->setDoubleRange(-360, 360);
  dialog->setDoubleDecimals(3);
  dialog->setDoubleValue(90);
  dialog->setCancelButtonText(U("Storno"));
  return dialog;
}

void TTavlinMainForm::EditTurnItemClick() {
  std::unique_ptr<QInputDialog> dialog = CreateTurnDialog();
  if (dialog->exec() != QDialog::Accepted)
    return;
  const double degrees = dialog->doubleValue();
  RunEditCommand([degrees](TEditCommands& c) { return c.Turn(degrees); });
}

std::unique_ptr<QInputDialog> TTavlinMainForm::CreatePartNameDialog() {
  auto dialog = std::make_unique<QInputDialog>(this);
  dialog->setWindowTitle(U("Uložit jako součástku"));
  dialog->setLabelText(
      U("Název součástky (soubor ve složce %1):").arg(TEditCommands::PartsFolder()));
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setCancelButtonText(U("Storno"));
  return dialog;
}

void TTavlinMainForm::EditSavePartItemClick() {
  std::unique_ptr<QInputDialog> dialog = CreatePartNameDialog();
  if (dialog->exec() != QDialog::Accepted)
    return;
  const QString name = dialog->textValue().trimmed();
  RunEditCommand([&name](TEditCommands& c) { return c.SaveAsPart(name); });
}

std::unique_ptr<TArrayDialog> TTavlinMainForm::CreateArrayDialog() {
  return std::make_unique<TArrayDialog>(this);
}

void TTavlinMainForm::EditArrayItemClick() {
  std::unique_ptr<TArrayDialog> dialog = CreateArrayDialog();
  if (dialog->exec() != QDialog::Accepted)
    return;
  const TArrayDialog& d = *dialog;
  RunEditCommand([&d](TEditCommands& c) { return c.Array(d.Columns(), d.Rows(), d.DX(), d.DY()); });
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
