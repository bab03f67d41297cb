#pragma once

#include "shell/TRecentFiles.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QInputDialog;
class TArrayDialog;
class TEditCommands;
class QFileDialog;
class QMdiArea;
class QMenu;
class QSettings;
class QStatusBar;
class QToolButton;
class TAutosave;
class TPrintCommands;
class TDesignRuleDialog;
class TMillingPreview;
class TTavlin;
struct TDrcViolation;
class TTavlinEditorForm;
class TTavlinPohledForm;
struct TRecoveryEntry;

// The program's main window: an MDI frame with one document window per open document, the
// menus, the tool bar and a status bar showing the long hint of whatever is under the mouse.
// It opens, closes and saves documents, arranges the document windows and passes the group
// and view commands to the active document window. No work is lost on the way out: closing
// with unsaved changes asks first, and recovery copies of the changes survive a crash.
class TTavlinMainForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TTavlinMainForm(QWidget* parent = nullptr);
  ~TTavlinMainForm() override;

  // Opens a document window for the file (a missing file gives a new document). Returns the
  // window, or nil when the file could not be read or is not a board.
  TTavlinEditorForm* OpenDocumentWindow(const QString& fileName);

  // Starts keeping recovery copies of unsaved changes in the folder, and offers to restore
  // the copies left by a program that did not end cleanly.
  void StartRecovery(const QString& folder);
  TAutosave* Autosave() const { return FAutosave.get(); }
  // Asks about the unsaved changes of every document window, in window order, and closes
  // them all; false, with every window still open after the one that was cancelled, when the
  // user cancels one question.
  bool CloseAllDocuments();
  // The window system ends the session. With interaction allowed it is asked like Exit;
  // false means the user cancelled. Without, the recovery copies are written and kept.
  bool SessionEnding(bool interactionAllowed);
  // The file name a Save As dialog gives; nothing when cancelled.
  std::optional<std::string> AskSaveAsName();

  // Where the per-user state is kept: the recent files, the main window's place and state and
  // the size of view windows. The main window takes its remembered place at once; without
  // settings nothing is remembered.
  void SetSettings(std::unique_ptr<QSettings> settings);
  const TRecentFiles& RecentFiles() const { return FRecent; }
  // Opens a board of the recent files' list; one that is gone leaves the list with a message.
  void OpenRecentFile(const std::string& file);
  // The active MDI child, or the last active one while another top-level window (a view
  // window) is active; nil when there is none.
  TTavlinEditorForm* ActiveEditor() const;
  QList<TTavlinEditorForm*> EditorWindows() const;
  // Offers to read again each open board another program wrote since (on the focus's return).
  void CheckFilesOnDisk();
  // The document the edit commands act on: that of the active view window, else the active
  // document window's.
  TTavlinEditorForm* TargetEditor() const;
  // The view whose marked objects "Smazat označené" deletes: the active view window, else the
  // newest view of the target document.
  TTavlinPohledForm* TargetView() const;
  QMdiArea* MdiArea() const { return FMdiArea; }

  void UpdateCaption();
  void UpdateMenuItems();

  void FileNewItemClick();
  void FileOpenItemClick();
  void FileCloseItemClick();
  void FileSaveItemClick();
  void FileSaveAsItemClick();
  void FabricationItemClick();
  // "Kontrola návrhu..." (F7): opens the check for the active document and runs it (again).
  void DesignRuleItemClick();
  void MillingItemClick();
  // "Náhled frézování v pohledech": the paths of the active document over its views, or none.
  void MillingPreviewToggled(bool on);
  TMillingPreview* MillingPreview() const;
  TDesignRuleDialog* DesignRules() const { return FDesignRules.get(); }
  void FileExitItemClick();
  void WindowCascadeItemClick();
  void WindowTileItemClick();
  void WindowArrangeItemClick();
  void WindowMinimizeItemClick();
  void NovaSkupinaBtnClick();
  void ZrusSkupinuBtnClick();
  void RozpustitSkupinuBtnClick();
  void UpdateBtnClick();
  void PridatPohledBtnClick();
  void EditUndoItemClick();
  void EditRedoItemClick();
  void EditDeleteItemClick();
  // The commands on the marked objects of the target view and the clipboard; what they have
  // to say goes to the status bar.
  void RunEditCommand(const std::function<QString(TEditCommands&)>& command);
  void EditTurnItemClick();
  void EditArrayItemClick();
  void EditSavePartItemClick();
  std::unique_ptr<QInputDialog> CreatePartNameDialog();
  // Enables the clipboard and marked-object commands after the target view's marks.
  void UpdateMarkedItems();
  // Printing and export of the target document, with the printer and the print settings.
  TPrintCommands& PrintCommands() { return *FPrint; }
  // Enables and names Undo and Redo after the target document's history.
  void UpdateEditItems();

  // The dialogs as the commands show them (tests look at them without showing them).
  std::unique_ptr<QFileDialog> CreateOpenDialog();
  std::unique_ptr<QFileDialog> CreateSaveDialog();
  std::unique_ptr<QInputDialog> CreateTurnDialog();
  std::unique_ptr<TArrayDialog> CreateArrayDialog();
  // "Name|pattern|Name|pattern" as the dialogs of the component library take it, in Qt's form.
  static QStringList QtFilters(const QString& filter);

  QMenu* File1 = nullptr;
  QAction* FileNewItem = nullptr;
  QAction* FileOpenItem = nullptr;
  QAction* FileCloseItem = nullptr;
  QAction* FileSaveItem = nullptr;
  QAction* FileSaveAsItem = nullptr;
  QAction* N2 = nullptr;
  QAction* PrintLayoutItem = nullptr;
  QAction* PrintDialogItem = nullptr;
  QAction* PrintItem = nullptr;
  QAction* FileExportItem = nullptr;
  QAction* FabricationItem = nullptr; // enabled with the save commands
  QMenu* ToolsMenu = nullptr;
  QAction* DesignRuleItem = nullptr; // enabled while a document is open
  QAction* MillingItem = nullptr;
  QAction* MillingPreviewItem = nullptr;
  QAction* N1 = nullptr;
  QAction* FileExitItem = nullptr;
  QMenu* EditMenu = nullptr;
  QAction* EditUndoItem = nullptr;
  QAction* EditRedoItem = nullptr;
  QAction* EditDeleteItem = nullptr;
  QAction* EditCopyItem = nullptr;
  QAction* EditCutItem = nullptr;
  QAction* EditPasteItem = nullptr;
  QAction* EditDuplicateItem = nullptr;
  QAction* EditTurnItem = nullptr;
  QAction* EditArrayItem = nullptr;
  QAction* EditGridItem = nullptr;
  QAction* EditPartItem = nullptr;
  QAction* EditSavePartItem = nullptr;
  QMenu* PohledItem = nullptr;
  QAction* NovyPohledItem = nullptr;
  QMenu* AktualniPohledItem = nullptr;
  QAction* TiskAktualniItem = nullptr;
  QAction* AktualniZavritItem = nullptr;
  QMenu* Window1 = nullptr;
  QAction* WindowCascadeItem = nullptr;
  QAction* WindowTileItem = nullptr;
  QAction* WindowArrangeItem = nullptr;
  QAction* WindowMinimizeItem = nullptr;
  QMenu* Help1 = nullptr;
  QAction* HelpAboutItem = nullptr;
  void HelpAboutItemClick();
  void AktualniZavritItemClick();

  QWidget* SpeedPanel = nullptr;
  QToolButton* NewBtn = nullptr;
  QToolButton* OpenBtn = nullptr;
  QToolButton* SaveBtn = nullptr;
  QToolButton* PrintBtn = nullptr;
  QToolButton* LayoutBtn = nullptr;
  QToolButton* CreateBtn = nullptr;
  QToolButton* DeleteBtn = nullptr;
  QToolButton* DissolveBtn = nullptr;
  QToolButton* SloucitBtn = nullptr;
  QToolButton* UpdateBtn = nullptr;
  QToolButton* PohledBtn = nullptr;
  QToolButton* UndoBtn = nullptr;
  QToolButton* RedoBtn = nullptr;

  QStatusBar* StatusBar = nullptr;

protected:
  // The application's hint: the long hint of any window's control under the mouse.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // The window layout, in TTavlinMainFormLayout.cpp: the tool bar, the document area, the
  // status bar and the menus, each item and button connected to its command.
  void CreateLayout();
  void CreateMenus();
  void CreateFileMenu();
  void CreateEditMenu();
  void CreateClipboardItems();
  void CreatePohledMenu();
  void CreateToolsMenu();
  void CreateWindowMenu();
  void CreateSpeedPanel();
  QToolButton* AddSpeedButton(int left, const QString& hint, const QIcon& icon, bool enabled);
  void ConnectSpeedButtons();
  void ConnectPrintCommands();
  void FormCreate();
  void FormDestroy();
  void ActiveFormChange();
  void DisplayHint(const QString& hint);
  void UpdateWindowList();
  int OpenChildCount() const;
  // Every document window comes to the screen here: it reads the board (a recovery copy
  // when `recovered` names one, which the window then keeps), refuses a file that is not a
  // board, shows the window in front, keeps recovery copies of its changes and puts a board
  // read from its own file on the recent files' list. Nil, with a message, when it could not.
  TTavlinEditorForm* ShowDocument(const std::string& fileName, const TRecoveryEntry* recovered);
  void OfferRecovery();
  void AddRecentFile(const std::string& file);
  void StoreRecentFiles();
  void UpdateRecentFilesMenu();
  void ShowView(TTavlinPohledForm* view);

  QMdiArea* FMdiArea = nullptr;
  QList<QAction*> FWindowListItems;
  std::unique_ptr<TAutosave> FAutosave;
  std::unique_ptr<QSettings> FSettings;
  // Stores the window's place a moment after the user last moved or resized it.
  QTimer FGeometryTimer;
  void StoreGeometry();
  TRecentFiles FRecent;
  QList<QAction*> FRecentItems;
  std::unique_ptr<TPrintCommands> FPrint;
  std::unique_ptr<TDesignRuleDialog> FDesignRules;
  QPointer<TMillingPreview> FMillingPreview; // a child of its document window
  QSettings& Settings();
  TTavlinEditorForm* EditorOf(const TTavlin* tavlin) const;
  void ShowViolation(const TDrcViolation& violation);
  void ShowDesignRuleMarkers();
  bool FCheckingFiles = false;
};
