#include "TTavlinEditorForm.h"

#include "MessageDialogs.h"
#include "PlatformErrors.h"
#include "TCanvasWriter.h"
#include "TTavlin.h"
#include "TTavlinPohledAsistent.h"
#include "TavlinText.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The prefix of a marked group's node: a right guillemet and a space.
const QString MarkPrefix = QString::fromUtf8("\u00BB ");

const char* const InitialPanelTexts[TTavlinEditorForm::PanelCount] = {
    "bodu:", "spoju:", "obrysu:", "skupin:", "nactenych skupin:"};
const int PanelWidths[TTavlinEditorForm::PanelCount] = {70, 70, 80, 80, 50};

QString FileNameWithoutDirectory(const std::string& fileName) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).fileName();
}

} // namespace

TTavlinEditorForm::TTavlinEditorForm(const std::string& fileName, QWidget* parent)
    : QMdiSubWindow(parent) {
  setWindowTitle(QStringLiteral("MDI Child"));
  resize(429, 215);
  // Closing asks nothing about unsaved changes and frees the window with its document.
  setAttribute(Qt::WA_DeleteOnClose);
  CreateControls();

  FTavlin = std::make_unique<TTavlin>(fileName);
  FCanvasWriter = std::make_unique<TCanvasWriter>(FTavlin.get());
  FAsistent = std::make_unique<TTavlinPohledAsistent>(FCanvasWriter.get());
  SetCaption(fileName);
  UpdateTreeView();
}

// The writer and the document go first; the view windows, children of this window, follow
// when the widget itself is torn down. Their work boxes hear of the document's end and drop
// every reference into it, and no window paints in between.
TTavlinEditorForm::~TTavlinEditorForm() {
  FCanvasWriter.reset();
  FTavlin.reset();
  FAsistent.reset();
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
    FPanels[i] = new QLabel(QString::fromLatin1(InitialPanelTexts[i]), StatusBar);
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
  connect(TreeView, &QTreeWidget::itemCollapsed, this, &TTavlinEditorForm::TreeViewCollapsed);
}

void TTavlinEditorForm::SetCaption(const std::string& fileName) {
  setWindowTitle(FileNameWithoutDirectory(fileName) + QStringLiteral(" (") +
                 NameToQString(FTavlin->GetName()) + QStringLiteral(")"));
}

QString TTavlinEditorForm::PanelText(int panel) const {
  return panel >= 0 && panel < PanelCount ? FPanels[panel]->text() : QString();
}

TSkupina* TTavlinEditorForm::NodeSkupina(const QTreeWidgetItem* node) {
  return node ? static_cast<TSkupina*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TTavlinEditorForm::SetNodeSkupina(QTreeWidgetItem* node, TSkupina* skupina) {
  ++FChangingNodes;
  node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(skupina)));
  --FChangingNodes;
}

void TTavlinEditorForm::SetNodeText(QTreeWidgetItem* node, const QString& text) {
  ++FChangingNodes;
  node->setText(0, text);
  --FChangingNodes;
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
  ++FChangingNodes;
  TreeView->clear();
  --FChangingNodes;
  int counter = 0;
  FillSkupiny(FTavlin->GetSkupiny(), nullptr, remembered, counter);
  TreeView->setUpdatesEnabled(true);
  if (remembered)
    TreeView->setFocus();
  FPanels[4]->setText(QString::number(counter) + QStringLiteral(" nactenych"));
}

void TTavlinEditorForm::FillSkupiny(TSkupina* first, QTreeWidgetItem* parentNode,
                                    const TSkupina* remembered, int& counter) {
  for (TSkupina* g = first; g; g = g->Next) {
    auto* node = new QTreeWidgetItem;
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    SetNodeText(node, NameToQString(g->Name.View()));
    SetNodeSkupina(node, g);
    ++FChangingNodes;
    if (parentNode)
      parentNode->addChild(node);
    else
      TreeView->addTopLevelItem(node);
    --FChangingNodes;
    ++counter;
    FillSkupiny(g->FirstChild, node, remembered, counter);
    node->setExpanded((g->Flags & ExpandedFlag) != 0);
    if (g->Flags & MarkFlag)
      SetNodeText(node, MarkPrefix + node->text(0));
    if (g == remembered)
      TreeView->setCurrentItem(node);
  }
}

void TTavlinEditorForm::UpdateStatusBar() {
  FPanels[0]->setText(QString::number(FTavlin->GetBodCount()) + QStringLiteral(" bodu"));
  FPanels[1]->setText(QString::number(FTavlin->GetSpojCount()) + QStringLiteral(" spoju"));
  FPanels[2]->setText(QString::number(FTavlin->GetObrysCount()) + QStringLiteral(" obrysu"));
  FPanels[3]->setText(QString::number(FTavlin->GetSkupinaCount()) + QStringLiteral(" skupin"));
}

// A write error after the file was opened is reported here, as the message loop must not see
// an exception; the caption follows the name whatever the outcome.
void TTavlinEditorForm::SaveDocument(const std::string& fileName) {
  const std::string name = fileName.empty() ? FTavlin->GetFileName() : fileName;
  try {
    FTavlin->SaveToFile(name);
  } catch (const InOutError& error) {
    MessageDlg("Soubor \"" + name + "\" se nepodarilo ulozit: " + error.what(),
               TMsgDlgType::mtError, Buttons(mbOK));
  }
  SetCaption(name);
}

void TTavlinEditorForm::CreateBtnClick() {
  FTavlin->CreateSkupinaAfter(NodeSkupina(SelectedNode()), "Nova skupina");
  UpdateTreeView();
  UpdateStatusBar();
  FAsistent->RepaintAll();
}

void TTavlinEditorForm::DeleteBtnClick() {
  QTreeWidgetItem* node = SelectedNode();
  if (!node)
    return;
  TSkupina* skupina = NodeSkupina(node);
  if (skupina)
    FTavlin->DeleteSkupina(skupina);
  SetNodeSkupina(node, nullptr);
  ++FChangingNodes;
  delete node; // with its child nodes; the tree is not rebuilt
  --FChangingNodes;
  UpdateStatusBar();
  FAsistent->RepaintAll();
}

void TTavlinEditorForm::DissolveBtnClick() {
  QTreeWidgetItem* node = SelectedNode();
  if (!node)
    return;
  TSkupina* skupina = NodeSkupina(node);
  if (skupina)
    FTavlin->DissolveSkupina(skupina);
  SetNodeSkupina(node, nullptr);
  UpdateTreeView();
  UpdateStatusBar();
  FAsistent->RepaintAll();
}

void TTavlinEditorForm::UpdateBtnClick() {
  UpdateTreeView();
  FAsistent->RepaintAll();
}

TTavlinPohledForm* TTavlinEditorForm::PohledBtnClick() {
  return FAsistent->AddPohled(this);
}

void TTavlinEditorForm::SloucitBtnClick() {
  QTreeWidgetItem* node = SelectedNode();
  if (!node)
    return;
  if (NodeSkupina(node))
    FTavlin->MergeSkupiny();
  UpdateTreeView();
  UpdateStatusBar();
  FAsistent->RepaintAll();
}

void TTavlinEditorForm::TreeViewEdited(QTreeWidgetItem* node, const QString& text) {
  if (FChangingNodes > 0)
    return;
  if (TSkupina* skupina = NodeSkupina(node))
    skupina->Name = QStringToName(text); // the name keeps its first 64 characters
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
      FAsistent->RepaintAll(); // a marked group's outlines are drawn highlighted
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
