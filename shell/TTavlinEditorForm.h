#pragma once

#include <QMdiSubWindow>
#include <QString>

#include <memory>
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

// The MDI child of one open document: the group tree, the counts in the status bar, the
// group commands and saving. It owns the document, its writer and its view assistant, and
// it is the owner of the document's view windows, which go with it.
class TTavlinEditorForm : public QMdiSubWindow {
  Q_OBJECT
public:
  // Reads the file at once (a missing file gives a new document). A read error raises
  // InOutError; no window is made then.
  explicit TTavlinEditorForm(const std::string& fileName, QWidget* parent = nullptr);
  ~TTavlinEditorForm() override;

  void UpdateTreeView();
  void UpdateStatusBar();
  // Saves under the given name, or under the document's own file name when it is empty.
  void SaveDocument(const std::string& fileName);

  void CreateBtnClick();
  void DeleteBtnClick();
  void DissolveBtnClick();
  void UpdateBtnClick();
  TTavlinPohledForm* PohledBtnClick();
  void SloucitBtnClick();

  TTavlin* GetTavlin() const { return FTavlin.get(); }
  TTavlinPohledAsistent* GetAsistent() const { return FAsistent.get(); }
  QString PanelText(int panel) const;
  static TSkupina* NodeSkupina(const QTreeWidgetItem* node);

  QTreeWidget* TreeView = nullptr;
  QStatusBar* StatusBar = nullptr;

  static constexpr int PanelCount = 5;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateControls();
  void SetCaption(const std::string& fileName);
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

  std::unique_ptr<TTavlin> FTavlin;
  std::unique_ptr<TCanvasWriter> FCanvasWriter;
  std::unique_ptr<TTavlinPohledAsistent> FAsistent;
};
