#include "shell/TTavlinEditorForm.h"

#include "drawing/TCanvasWriter.h"
#include "editing/TEditStep.h"
#include "format/TavlinDisplayText.h"
#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"
#include "platform/CzechCount.h"
#include "platform/MessageDialogs.h"
#include "platform/PlatformErrors.h"
#include "platform/qt/TavlinText.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The prefix of a marked group's node: a right guillemet and a space.
const QString MarkPrefix = QString::fromUtf8("\u00BB ");

const char* const InitialPanelTexts[TTavlinEditorForm::PanelCount] = {
    "bodů:", "spojů:", "obrysů:", "skupin:", "načtených skupin:"};
const int PanelWidths[TTavlinEditorForm::PanelCount] = {70, 70, 80, 80, 50};

QString FileNameWithoutDirectory(const std::string& fileName) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).fileName();
}

} // namespace

TTavlinEditorForm::TTavlinEditorForm(const std::string& fileName, QWidget* parent)
    : TTavlinEditorForm(fileName, std::string(), parent) {}

TTavlinEditorForm::TTavlinEditorForm(const std::string& fileName, const std::string& readFrom,
                                     QWidget* parent)
    : QMdiSubWindow(parent) {
  setWindowTitle(QStringLiteral("MDI Child"));
  resize(429, 215);
  // Closing frees the window with its document (after the unsaved-changes question).
  setAttribute(Qt::WA_DeleteOnClose);
  CreateControls();
  // The window menu's Close would also answer Ctrl+W, which the main window's Close command
  // has; two owners of one key make it do nothing. Ctrl+F4 stays the window's own.
  if (QMenu* menu = systemMenu())
    for (QAction* item : menu->actions())
      if (item->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));

  const bool recovered = !readFrom.empty();
  if (fileName.empty() && !recovered)
    FTavlin = std::make_unique<TTavlin>();
  else
    FTavlin = std::make_unique<TTavlin>(fileName, recovered ? readFrom : fileName);
  FNeverSaved = !recovered && FTavlin->GetLoadResult() == TLoadResult::Missing;
  if (recovered) {
    std::error_code error;
    FNeverSaved = !std::filesystem::exists(fileName, error);
    FTavlin->MarkUnsaved();
  }
  ClaimFile(fileName);
  FTavlin->EnableHistory();
  FTavlin->AddListener(this);
  FCanvasWriter = std::make_unique<TCanvasWriter>(FTavlin.get());
  FAsistent = std::make_unique<TTavlinPohledAsistent>(FCanvasWriter.get());
  FAsistent->SetSelectedSkupinaSource([this] { return NodeSkupina(SelectedNode()); });
  SetCaption();
  ShowUnsaved();
  UpdateTreeView();
  UpdateStatusBar();
}

// The writer and the document go first; the view windows, children of this window, follow
// when the widget itself is torn down. Their work boxes hear of the document's end and drop
// every reference into it, and no window paints in between.
TTavlinEditorForm::~TTavlinEditorForm() {
  FTavlin->RemoveListener(this);
  ClearTree();
  FCanvasWriter.reset();
  FTavlin.reset();
  FAsistent.reset();
}

// A board another live program has open is opened for editing only when the user says so;
// else read-only. The lock file tells the next program that this one has it open.
void TTavlinEditorForm::ClaimFile(const std::string& fileName) {
  if (fileName.empty())
    return; // a board of no file claims its file at its first save
  if (const std::optional<TBoardLock::TOwner> holder = TBoardLock::HolderOf(fileName)) {
    const std::string question =
        "Dokument \"" + OneLineText(fileName) + "\" má otevřený " + TBoardLock::Describe(*holder) +
        ".\nOtevřít ho přesto k úpravám? (Ne: otevřít jen pro čtení, bez ukládání do něj)";
    FReadOnly =
        MessageDlg(question, TMsgDlgType::mtWarning, Buttons(mbYes) | Buttons(mbNo)) != mbYes;
  }
  if (!FReadOnly)
    FLock.Acquire(fileName);
  FOnDisk = TFileIdentity::Of(fileName);
}

// A file changed on the disk since it was read or saved here is overwritten only when the
// user says so.
bool TTavlinEditorForm::MayOverwrite(const std::string& fileName) {
  const std::optional<TFileIdentity> now = TFileIdentity::Of(fileName);
  if (!FOnDisk || !now || FOnDisk->SameAs(*now))
    return true;
  return MessageDlg("Soubor \"" + OneLineText(fileName) +
                        "\" se od načtení změnil (zapsal ho jiný program).\nPřepsat ho "
                        "přesto? Změny z druhého programu se tím ztratí.",
                    TMsgDlgType::mtWarning, Buttons(mbYes) | Buttons(mbNo)) == mbYes;
}

bool TTavlinEditorForm::OfferReloadIfChanged() {
  const std::string name = FTavlin->GetFileName();
  const std::optional<TFileIdentity> now = TFileIdentity::StatusOf(name);
  if (!FOnDisk || !now || FOnDisk->SameAs(*now) || (FDismissed && FDismissed->SameAs(*now)))
    return false;
  FDismissed = now;
  const std::string changed =
      "Soubor \"" + OneLineText(name) + "\" změnil jiný program.\nNačíst ho znovu?";
  return MessageDlg(FTavlin->IsUnsaved() ? changed + " Neuložené změny v tomto okně se tím "
                                                     "zahodí (Ne: ponechat své změny)."
                                         : changed,
                    TMsgDlgType::mtConfirmation, Buttons(mbYes) | Buttons(mbNo)) == mbYes;
}

void TTavlinEditorForm::CreateControls() {
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  TreeView = new QTreeWidget(client);
  TreeView->setHeaderHidden(true);
  TreeView->setColumnCount(1);
  TreeView->setIndentation(19);
  TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
  // F2 starts editing on its release (TreeViewKeyUp); a click on the selected node as well.
  TreeView->setEditTriggers(QAbstractItemView::SelectedClicked);
  TreeView->installEventFilter(this);
  layout->addWidget(TreeView, 1);

  StatusBar = new QStatusBar(client);
  StatusBar->setSizeGripEnabled(false);
  for (int i = 0; i < PanelCount; ++i) {
    FPanels[i] = new QLabel(QString::fromUtf8(InitialPanelTexts[i]), StatusBar);
    FPanels[i]->setFrameShape(QFrame::Panel);
    FPanels[i]->setFrameShadow(QFrame::Sunken);
    FPanels[i]->setMinimumWidth(PanelWidths[i]);
    const bool last = i == PanelCount - 1; // the last panel runs to the right edge
    if (!last)
      FPanels[i]->setMaximumWidth(PanelWidths[i]);
    StatusBar->addWidget(FPanels[i], last ? 1 : 0);
  }
  layout->addWidget(StatusBar);
  setWidget(client);

  connect(TreeView, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* node, int) { TreeViewEdited(node, node->text(0)); });
  connect(TreeView, &QTreeWidget::itemExpanded, this, &TTavlinEditorForm::TreeViewExpanded);
  // The views highlight the group selected here.
  connect(TreeView, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (FAsistent)
      FAsistent->RepaintAll();
  });
  connect(TreeView, &QTreeWidget::itemCollapsed, this, &TTavlinEditorForm::TreeViewCollapsed);
}

// "[*]" is where Qt shows the unsaved-changes marker, a "*", while the window is modified.
// A board another program holds says so in its caption, as long as it is read-only here.
void TTavlinEditorForm::SetCaption() {
  const QString readOnly = FReadOnly ? QString::fromUtf8(" – jen pro čtení") : QString();
  setWindowTitle(DisplayName() + QStringLiteral(" (") + NameToQString(FTavlin->GetName()) +
                 QStringLiteral(")") + readOnly + QStringLiteral("[*]"));
  for (TPohledItem* item = FAsistent ? FAsistent->GetPohledy() : nullptr; item; item = item->Next)
    item->Form->SetDocumentTitle(DisplayName());
}

bool TTavlinEditorForm::HasFile() const {
  return !FTavlin->GetFileName().empty();
}

QString TTavlinEditorForm::DisplayName() const {
  return HasFile() ? FileNameWithoutDirectory(FTavlin->GetFileName()) : FUntitledName;
}

void TTavlinEditorForm::SetUntitledName(const QString& name) {
  FUntitledName = name;
  SetCaption();
}

bool TTavlinEditorForm::IsUnsaved() const {
  return FTavlin->IsUnsaved();
}

void TTavlinEditorForm::UnsavedChanged(TTavlin*) {
  ShowUnsaved();
  emit UnsavedStateChanged(FTavlin->IsUnsaved());
}

void TTavlinEditorForm::HistoryChanged(TTavlin*) {
  emit HistoryStateChanged();
}

void TTavlinEditorForm::Undo() {
  FTavlin->Undo();
  ShowDocument();
}

void TTavlinEditorForm::Redo() {
  FTavlin->Redo();
  ShowDocument();
}

// After a step taken back or made again, anything may have changed: the group tree, the
// counts, the board.
void TTavlinEditorForm::ShowDocument() {
  UpdateTreeView();
  UpdateStatusBar();
}

void TTavlinEditorForm::ShowUnsaved() {
  const bool unsaved = FTavlin->IsUnsaved();
  setWindowModified(unsaved);
  for (TPohledItem* item = FAsistent->GetPohledy(); item; item = item->Next)
    item->Form->setWindowModified(unsaved);
}

bool TTavlinEditorForm::QueryClose() {
  if (!FTavlin->IsUnsaved())
    return true;
  const QString question = QString::fromUtf8("Uložit změny v dokumentu \"%1\"?").arg(DisplayName());
  switch (MessageDlg(question.toUtf8().toStdString(), TMsgDlgType::mtConfirmation,
                     Buttons(mbYes) | Buttons(mbNo) | Buttons(mbCancel))) {
  case mbYes:
    return SaveBeforeClose();
  case mbNo:
    return true;
  default:
    return false;
  }
}

// A document that was never saved is saved under a name the user picks; the window closes
// only when the save succeeded.
bool TTavlinEditorForm::SaveBeforeClose() {
  return FNeverSaved && FSaveAsPrompt ? SaveAs() : Save();
}

bool TTavlinEditorForm::Save() {
  if (!HasFile())
    return SaveAs();
  return SaveDocument(std::string()) == TSaveResult::Saved;
}

// The dialog lets the user choose any name; replacing a file other than the board's own is
// asked about once, here.
bool TTavlinEditorForm::SaveAs() {
  if (!FSaveAsPrompt)
    return false;
  const QPointer<TTavlinEditorForm> alive(this);
  const std::optional<std::string> chosen = FSaveAsPrompt();
  if (!chosen || !alive)
    return false;
  std::error_code error;
  if (*chosen != FTavlin->GetFileName() && std::filesystem::exists(*chosen, error) &&
      MessageDlg("Soubor \"" + *chosen + "\" existuje, přepsat?", TMsgDlgType::mtConfirmation,
                 Buttons(mbYes) | Buttons(mbNo)) != mbYes)
    return false;
  return SaveDocument(*chosen) == TSaveResult::Saved;
}

void TTavlinEditorForm::CloseAsked() {
  FCloseAsked = true;
  close();
}

void TTavlinEditorForm::closeEvent(QCloseEvent* event) {
  if (!FCloseAsked && !QueryClose()) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

QString TTavlinEditorForm::PanelText(int panel) const {
  return panel >= 0 && panel < PanelCount ? FPanels[panel]->text() : QString();
}

TSkupina* TTavlinEditorForm::NodeSkupina(const QTreeWidgetItem* node) {
  return node ? static_cast<TSkupina*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TTavlinEditorForm::SetNodeSkupina(QTreeWidgetItem* node, TSkupina* skupina) {
  const TChangingNodes changing(*this);
  node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(skupina)));
}

void TTavlinEditorForm::SetNodeText(QTreeWidgetItem* node, const QString& text) {
  const TChangingNodes changing(*this);
  node->setText(0, text);
}

// The selected node is the one the user sees selected. The tree's current item alone is not
// enough: Qt makes the first node current on focus without selecting it, and a command must
// never act on a node the user did not pick.
QTreeWidgetItem* TTavlinEditorForm::SelectedNode() const {
  const QList<QTreeWidgetItem*> selected = TreeView->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void TTavlinEditorForm::UpdateTreeView() {
  const TSkupina* remembered = NodeSkupina(SelectedNode());
  // Drawing is held back instead of hiding the tree, which would hand the focus elsewhere.
  TreeView->setUpdatesEnabled(false);
  ClearTree();
  FTreeSkupinaCount = FTavlin->GetSkupinaCount();
  int counter = 0;
  FillSkupiny(FTavlin->GetSkupiny(), nullptr, remembered, counter);
  TreeView->setUpdatesEnabled(true);
  if (remembered)
    TreeView->setFocus();
  FPanels[4]->setText(QString::number(counter) + QString::fromUtf8(" načtených"));
}

// The tree is filled without recursion, so that a group tree thousands of levels deep (a file
// may hold one) cannot exhaust the stack. Each node is added before its children; it is
// expanded or collapsed, marked and selected once its children are in, as a recursive fill
// would do it. Qt's tree slows down with the square of its depth, so groups below
// MaxTreeDepth levels get no node (they stay in the document; no real board nests that deep).
namespace {
constexpr size_t MaxTreeDepth = 1000;
} // namespace

void TTavlinEditorForm::FillSkupiny(TSkupina* first, QTreeWidgetItem* parentNode,
                                    const TSkupina* remembered, int& counter) {
  std::vector<QTreeWidgetItem*> open; // the node of each group on the walk's path
  for (TSkupinaWalker w(first); w.Next();) {
    if (!w.Entering()) {
      FinishNode(w.Group(), open.back(), remembered);
      open.pop_back();
      continue;
    }
    open.push_back(AddNode(w.Group(), open.empty() ? parentNode : open.back()));
    ++counter;
    if (open.size() >= MaxTreeDepth)
      w.SkipChildren();
  }
}

QTreeWidgetItem* TTavlinEditorForm::AddNode(TSkupina* skupina, QTreeWidgetItem* parentNode) {
  auto* node = new QTreeWidgetItem;
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  SetNodeText(node, NameToQString(skupina->Name.View()));
  SetNodeSkupina(node, skupina);
  const TChangingNodes changing(*this);
  if (parentNode)
    parentNode->addChild(node);
  else
    TreeView->addTopLevelItem(node);
  return node;
}

void TTavlinEditorForm::FinishNode(TSkupina* skupina, QTreeWidgetItem* node,
                                   const TSkupina* remembered) {
  node->setExpanded((skupina->Flags & ExpandedFlag) != 0);
  if (skupina->Flags & MarkFlag)
    SetNodeText(node, MarkPrefix + node->text(0));
  if (skupina == remembered)
    TreeView->setCurrentItem(node);
}

void TTavlinEditorForm::ClearTree() {
  const TChangingNodes changing(*this);
  const QList<QTreeWidgetItem*> top = TreeView->invisibleRootItem()->takeChildren();
  for (QTreeWidgetItem* node : top)
    DeleteNodes(node);
}

// Deletes a node with every node below it. Qt deletes an item's children recursively, which a
// tree thousands of levels deep would pay for with the stack; here each node is first parted
// from its children, so every delete is of a single node.
void TTavlinEditorForm::DeleteNodes(QTreeWidgetItem* top) {
  std::vector<QTreeWidgetItem*> pending{top};
  while (!pending.empty()) {
    QTreeWidgetItem* node = pending.back();
    pending.pop_back();
    for (QTreeWidgetItem* child : node->takeChildren())
      pending.push_back(child);
    delete node;
  }
}

void TTavlinEditorForm::UpdateStatusBar() {
  const auto show = [this](int panel, int32_t n, const char* one, const char* few,
                           const char* many) {
    FPanels[panel]->setText(QString::fromStdString(CzechCount(n, one, few, many)));
  };
  show(0, FTavlin->GetBodCount(), "bod", "body", "bodů");
  show(1, FTavlin->GetSpojCount(), "spoj", "spoje", "spojů");
  show(2, FTavlin->GetObrysCount(), "obrys", "obrysy", "obrysů");
  show(3, FTavlin->GetSkupinaCount(), "skupina", "skupiny", "skupin");
}

// The counts follow every change, wherever it was made: once the event that made it is over,
// so that a million changes count once.
void TTavlinEditorForm::DocumentChanged(TTavlin*) {
  if (FCountsPending)
    return;
  FCountsPending = true;
  QTimer::singleShot(0, this, [this] {
    FCountsPending = false;
    // An edit in a view may add groups (a paste): the tree follows them.
    if (FTavlin->GetSkupinaCount() != FTreeSkupinaCount)
      UpdateTreeView();
    UpdateStatusBar();
  });
}

// A write error after the file was opened is reported here, as the message loop must not see
// an exception. Only a successful save makes the board that file.
TSaveResult TTavlinEditorForm::SaveDocument(const std::string& fileName) {
  const std::string name = fileName.empty() ? FTavlin->GetFileName() : fileName;
  if (name.empty())
    return TSaveResult::Declined; // a board of no file is saved through SaveAs
  const bool own = name == FTavlin->GetFileName();
  if (own && FReadOnly) {
    MessageDlg("Dokument \"" + OneLineText(name) +
                   "\" je otevřen jen pro čtení (má ho otevřený jiný program), do jeho souboru "
                   "ho uložit nelze. Uložte ho pod jiným jménem.",
               TMsgDlgType::mtWarning, Buttons(mbOK));
    return TSaveResult::Failed;
  }
  if (own && !MayOverwrite(name))
    return TSaveResult::Declined;
  TSaveResult result = TSaveResult::Failed;
  try {
    result = FTavlin->SaveChosen(name).Result;
  } catch (const InOutError& error) {
    MessageDlg("Soubor \"" + name + "\" se nepodařilo uložit: " + error.what(),
               TMsgDlgType::mtError, Buttons(mbOK));
  }
  if (result != TSaveResult::Saved)
    return result;
  FNeverSaved = false;
  FOnDisk = TFileIdentity::Of(name);
  FDismissed.reset();
  if (!own || !FLock.IsHeld()) { // the board's new file, or a new board's first
    FReadOnly = false;
    FLock.Acquire(name);
  }
  SetCaption();
  emit Saved(QFile::decodeName(QByteArray::fromStdString(name)));
  return result;
}

void TTavlinEditorForm::CreateBtnClick() {
  {
    TEditStep step(FTavlin.get(), "vytvoření skupiny");
    FTavlin->CreateSkupinaAfter(NodeSkupina(SelectedNode()), DefaultSkupinaName);
  }
  UpdateTreeView();
  UpdateStatusBar();
}

void TTavlinEditorForm::DeleteBtnClick() {
  QTreeWidgetItem* node = SelectedNode();
  if (!node)
    return;
  TSkupina* skupina = NodeSkupina(node);
  if (skupina) {
    TEditStep step(FTavlin.get(), "zrušení skupiny");
    FTavlin->DeleteSkupina(skupina);
  }
  SetNodeSkupina(node, nullptr);
  {
    const TChangingNodes changing(*this);
    DeleteNodes(node); // with its child nodes; the tree is not rebuilt
  }
  UpdateStatusBar();
}

void TTavlinEditorForm::DissolveBtnClick() {
  QTreeWidgetItem* node = SelectedNode();
  if (!node)
    return;
  TSkupina* skupina = NodeSkupina(node);
  if (skupina) {
    TEditStep step(FTavlin.get(), "rozpuštění skupiny");
    FTavlin->DissolveSkupina(skupina);
  }
  SetNodeSkupina(node, nullptr);
  UpdateTreeView();
  UpdateStatusBar();
}

void TTavlinEditorForm::UpdateBtnClick() {
  UpdateTreeView();
  FAsistent->RepaintAll();
}

TTavlinPohledForm* TTavlinEditorForm::PohledBtnClick() {
  TTavlinPohledForm* pohled = FAsistent->AddPohled(this);
  if (pohled) {
    pohled->SetDocumentTitle(DisplayName());
    pohled->setWindowModified(FTavlin->IsUnsaved());
  }
  return pohled;
}

void TTavlinEditorForm::SloucitBtnClick() {
  QTreeWidgetItem* node = SelectedNode();
  if (!node)
    return;
  if (NodeSkupina(node)) {
    TEditStep step(FTavlin.get(), "sloučení skupin");
    FTavlin->MergeSkupiny();
  }
  UpdateTreeView();
  UpdateStatusBar();
}

void TTavlinEditorForm::TreeViewEdited(QTreeWidgetItem* node, const QString& text) {
  if (FChangingNodes > 0)
    return;
  if (TSkupina* skupina = NodeSkupina(node)) {
    TEditStep step(FTavlin.get(), "přejmenování skupiny");
    FTavlin->RenameSkupina(skupina, QStringToName(text)); // keeps its first 64 characters
  }
}

// Also runs while UpdateTreeView expands a node, and then sets the bit that is already set.
void TTavlinEditorForm::TreeViewExpanded(QTreeWidgetItem* node) {
  if (TSkupina* skupina = NodeSkupina(node))
    skupina->Flags |= ExpandedFlag;
}

void TTavlinEditorForm::TreeViewCollapsed(QTreeWidgetItem* node) {
  if (TSkupina* skupina = NodeSkupina(node))
    skupina->Flags &= static_cast<uint8_t>(~ExpandedFlag);
}

void TTavlinEditorForm::TreeViewKeyUp(int key, Qt::KeyboardModifiers shift) {
  QTreeWidgetItem* node = SelectedNode();
  if (!node)
    return;
  switch (key) {
  case Qt::Key_Insert:
    if (TSkupina* skupina = NodeSkupina(node)) {
      skupina->Flags ^= MarkFlag;
      SetNodeText(node, (skupina->Flags & MarkFlag) ? MarkPrefix + node->text(0)
                                                    : NameToQString(skupina->Name.View()));
      FTavlin->MarksChanged(); // a marked group's outlines are drawn highlighted
    }
    break;
  case Qt::Key_Delete:
    if (shift & Qt::ControlModifier)
      DeleteBtnClick();
    break;
  case Qt::Key_F2:
    TreeView->editItem(node, 0);
    break;
  default:
    break;
  }
}

// While a label is being edited its editor has the focus, and the keys released there are
// the editor's, not the tree's.
bool TTavlinEditorForm::Editing() const {
  QWidget* focus = TreeView->focusWidget();
  return focus && focus != TreeView && TreeView->isAncestorOf(focus);
}

bool TTavlinEditorForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeView && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() && !Editing())
      TreeViewKeyUp(key->key(), key->modifiers());
  }
  return QMdiSubWindow::eventFilter(watched, event);
}
