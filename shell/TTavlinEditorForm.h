#pragma once

#include "format/TBoardLock.h"
#include "format/TFileIdentity.h"
#include "model/TTavlinListener.h"

#include <QMdiSubWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class TCanvasWriter;
class TTavlin;
class TTavlinPohledAsistent;
class TTavlinPohledForm;
struct TSkupina;
enum class TSaveResult;

// The MDI child of one open document: the group tree, the counts in the status bar, the
// group commands and saving. It owns the document, its writer and its view assistant, and
// it is the owner of the document's view windows, which go with it. Its caption and those of
// its views carry the unsaved-changes marker, and closing it with unsaved changes asks first.
class TTavlinEditorForm : public QMdiSubWindow, private TTavlinListener {
  Q_OBJECT
public:
  // Reads the file at once (a missing file gives a new document); an empty name gives a new
  // empty board of no file, which gets its file at its first save. A read error raises
  // InOutError; no window is made then.
  explicit TTavlinEditorForm(const std::string& fileName, QWidget* parent = nullptr);
  // The document of fileName as a recovery copy holds it: read from readFrom, with unsaved
  // changes.
  TTavlinEditorForm(const std::string& fileName, const std::string& readFrom,
                    QWidget* parent = nullptr);
  ~TTavlinEditorForm() override;

  void UpdateTreeView();
  void UpdateStatusBar();
  // Saves under the given name, or under the document's own file name when it is empty,
  // without asking (the user chose the file); a failure is shown. The document is then that
  // file: caption, Save, the close question, recent files and recovery copies follow it.
  TSaveResult SaveDocument(const std::string& fileName);
  // The Save command: under the document's own file; a board of no file asks for a name first.
  bool Save();
  // The Save As command: asks for a name, and before replacing another existing file.
  bool SaveAs();
  // Whether the board belongs to a file (a new board does not until its first save).
  bool HasFile() const;
  // What captions call the board: its file's name, or the name given to a board of no file.
  QString DisplayName() const;
  void SetUntitledName(const QString& name);

  // Unsaved changes: asks "save?" and saves when told to. True when the window may close:
  // nothing unsaved, the user chose not to save, or the save succeeded.
  bool QueryClose();
  // Closes without asking again (the user has answered QueryClose).
  void CloseAsked();
  // Asks for the file name under which a document that was never saved is saved before it
  // closes; nothing when the user cancels.
  using TSaveAsPrompt = std::function<std::optional<std::string>()>;
  void SetSaveAsPrompt(TSaveAsPrompt prompt) { FSaveAsPrompt = std::move(prompt); }
  // A new document whose file does not exist yet and that was not saved there since.
  bool IsNeverSaved() const { return FNeverSaved; }
  bool IsUnsaved() const;
  // Opened read-only because another live program holds the board's lock (the user chose so):
  // a save over its own file is refused.
  bool IsReadOnly() const { return FReadOnly; }
  // When the file on the disk is no longer the one read or last saved (another program wrote
  // it), asks once for each such change whether to read it again; true when the user said so.
  bool OfferReloadIfChanged();

  void CreateBtnClick();
  void DeleteBtnClick();
  void DissolveBtnClick();
  void UpdateBtnClick();
  TTavlinPohledForm* PohledBtnClick();
  void SloucitBtnClick();
  // Takes back the document's last step, or makes again the last one taken back; the tree,
  // the counts and every view show the result.
  void Undo();
  void Redo();

  TTavlin* GetTavlin() const { return FTavlin.get(); }
  TTavlinPohledAsistent* GetAsistent() const { return FAsistent.get(); }
  QString PanelText(int panel) const;
  static TSkupina* NodeSkupina(const QTreeWidgetItem* node);

  QTreeWidget* TreeView = nullptr;
  QStatusBar* StatusBar = nullptr;

  static constexpr int PanelCount = 5;

signals:
  // The document's unsaved changes came or went.
  void UnsavedStateChanged(bool unsaved);
  // What Undo and Redo would do changed.
  void HistoryStateChanged();
  // The document was saved in the file.
  void Saved(const QString& fileName);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateControls();
  void SetCaption();
  void UnsavedChanged(TTavlin* tavlin) override;
  void HistoryChanged(TTavlin* tavlin) override;
  void DocumentChanged(TTavlin* tavlin) override;
  void ShowDocument();
  void ShowUnsaved();
  bool SaveBeforeClose();
  void ClaimFile(const std::string& fileName);
  bool MayOverwrite(const std::string& fileName);
  QTreeWidgetItem* SelectedNode() const;
  void SetNodeSkupina(QTreeWidgetItem* node, TSkupina* skupina);
  void SetNodeText(QTreeWidgetItem* node, const QString& text);
  void FillSkupiny(TSkupina* first, QTreeWidgetItem* parentNode, const TSkupina* remembered,
                   int& counter);
  QTreeWidgetItem* AddNode(TSkupina* skupina, QTreeWidgetItem* parentNode);
  void FinishNode(TSkupina* skupina, QTreeWidgetItem* node, const TSkupina* remembered);
  void ClearTree();
  void DeleteNodes(QTreeWidgetItem* top);
  bool Editing() const;

  void TreeViewEdited(QTreeWidgetItem* node, const QString& text);
  void TreeViewExpanded(QTreeWidgetItem* node);
  void TreeViewCollapsed(QTreeWidgetItem* node);
  void TreeViewKeyUp(int key, Qt::KeyboardModifiers shift);

  QLabel* FPanels[PanelCount] = {};
  // Set while the program itself changes node texts, so that only the user's edits rename.
  int FChangingNodes = 0;
  // Counts one of the program's own changes of nodes for as long as it lives.
  class TChangingNodes {
  public:
    explicit TChangingNodes(TTavlinEditorForm& form) : FCount(form.FChangingNodes) { ++FCount; }
    ~TChangingNodes() { --FCount; }
    TChangingNodes(const TChangingNodes&) = delete;
    TChangingNodes& operator=(const TChangingNodes&) = delete;

  private:
    int& FCount;
  };
  bool FCloseAsked = false;
  bool FReadOnly = false;
  TBoardLock FLock;
  std::optional<TFileIdentity> FOnDisk;    // the file as read or last saved
  std::optional<TFileIdentity> FDismissed; // a change on the disk the user chose to ignore
  bool FNeverSaved = false;
  bool FCountsPending = false;
  QString FUntitledName;
  int32_t FTreeSkupinaCount = 0; // the groups of the document when the tree was filled
  TSaveAsPrompt FSaveAsPrompt;

  std::unique_ptr<TTavlin> FTavlin;
  std::unique_ptr<TCanvasWriter> FCanvasWriter;
  std::unique_ptr<TTavlinPohledAsistent> FAsistent;
};
