/*
 * Drives a document window through its command handlers and through synthetic key events, and
 * checks what a user would see: tree labels, status panels, captions and message boxes. A typical
 * test builds groups straight in the document, calls UpdateTreeView so that the tree gets nodes
 * for them, selects a node, triggers a command and compares window and document. The tree also
 * writes back to the document: expansion, marks and renamed labels end up in the group. Edits made
 * directly in the document reach the window after events have run, so some tests process events
 * before they look. Messages go to a recorder that also supplies the prepared answers.
 */
#include "shell/TTavlinEditorForm.h"

#include "tests/QtTestEnvironment.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "platform/qt/TQtCanvas.h"
#include "platform/qt/TavlinText.h"
#include "tests/TestSupport.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The tests create real widgets, and Qt aborts when a widget is made without a QApplication; a
// plain QCoreApplication would not be enough.
TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

// Prefix the tree puts before the name of a group with MarkFlag. It belongs to the label and not
// to the stored name, which is why the tests compare the two separately.
const QString Mark = QString::fromUtf8("\u00BB ");

// Three root groups with one of them holding two subgroups, one point in each subgroup, an
// outline in the first root group and a connection between the two points.
const char* const BoardFile = "<TAVLIN>\n"
                              " <NAZEV>Deska</NAZEV>\n"
                              " <VERZE>2</VERZE>\n"
                              " <BASE_UNIT>1000.0</BASE_UNIT>\n"
                              " <SKUPINA>\n"
                              "  <NAZEV>Treti</NAZEV>\n"
                              "  <ATTR>0</ATTR>\n"
                              " </SKUPINA>\n"
                              " <SKUPINA>\n"
                              "  <NAZEV>Druha</NAZEV>\n"
                              "  <ATTR>0</ATTR>\n"
                              " </SKUPINA>\n"
                              " <SKUPINA>\n"
                              "  <NAZEV>Prvni</NAZEV>\n"
                              "  <ATTR>0</ATTR>\n"
                              " </SKUPINA>\n"
                              "</TAVLIN>\n";

// Gives each test its own directory, a message recorder and helpers that build groups and find
// their nodes. Windows are locals of the test bodies, so one held on the stack or by a unique_ptr
// is gone before the directory and the recorder are.
class EditorFormTest : public ::testing::Test {
protected:
  // FScope is built from FMessages, so FMessages has to stay declared before it. Members are
  // constructed in declaration order and destroyed in reverse, which keeps the recorder alive for
  // as long as the scope exists.
  EditorFormTest() : FScope(FMessages) {}

  // A document window for a file that does not exist yet.
  std::unique_ptr<TTavlinEditorForm> NewEditor(const std::string& name = "NONAME1") {
    // Opening a file that does not exist reports a message from the constructor. Tests that count
    // messages later therefore call FMessages.Clear() first.
    return std::make_unique<TTavlinEditorForm>(FDir.File(name));
  }

  // Adds a group as the first child of parent (first root group without a parent).
  static TSkupina* AddGroup(TTavlinEditorForm& editor, TSkupina* parent, const char* name,
                            uint8_t flags = 0) {
    // A new group goes in front of its siblings, so tests add groups in reverse: adding B and then
    // A gives the order A, B. The tree knows nothing of the group until UpdateTreeView is called.
    TSkupina* g = editor.GetTavlin()->AddSkupina(parent);
    g->Name = name;
    g->Flags = flags;
    return g;
  }

  // Walks the nodes of all levels and compares the group stored with each one. The result is null
  // for a group the tree has no node for, for example one added since the last rebuild. Tests look
  // a node up again after a rebuild instead of keeping the old pointer.
  static QTreeWidgetItem* NodeOf(const TTavlinEditorForm& editor, const TSkupina* skupina) {
    for (QTreeWidgetItemIterator it(editor.TreeView); *it; ++it)
      if (TTavlinEditorForm::NodeSkupina(*it) == skupina)
        return *it;
    return nullptr;
  }

  // Makes the node current, which also selects it, as a click would. The assertion leaves this
  // helper but not the calling test: after a failure here the test goes on without the selection.
  static void Select(TTavlinEditorForm& editor, const TSkupina* skupina) {
    QTreeWidgetItem* node = NodeOf(editor, skupina);
    ASSERT_NE(node, nullptr);
    editor.TreeView->setCurrentItem(node);
  }

  // Reads the panels in display order: points, connections, outlines, groups, loaded nodes.
  // Comparing the whole vector with five texts also fixes the number of panels.
  static std::vector<QString> Panels(const TTavlinEditorForm& editor) {
    std::vector<QString> texts;
    for (int i = 0; i < TTavlinEditorForm::PanelCount; ++i)
      texts.push_back(editor.PanelText(i));
    return texts;
  }

  TempDir FDir;
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
};

using Texts = std::vector<QString>;

// A document without a file announces the path it will be saved to, and it does so during
// construction, so the recorder must already be in place. The parentheses in the caption hold the
// board's name, which a new document does not have yet.
TEST_F(EditorFormTest, NewDocumentTellsItsFileNameAndShowsAnEmptyTree) {
  auto editor = NewEditor();
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text,
            "Vytvořen tavlin, který bude uložen jako: \r" + FDir.File("NONAME1"));
  EXPECT_EQ(testing_support::ShownCaption(editor.get()), QStringLiteral("NONAME1 ()"));
  EXPECT_EQ(editor->TreeView->topLevelItemCount(), 0);
  EXPECT_EQ(Panels(*editor), (Texts{"0 bodů", "0 spojů", "0 obrysů", "0 skupin", "0 načtených"}));
}

// An existing file opens without a message, and tree and panels are filled by the constructor
// alone: the test calls no update method before it reads them.
TEST_F(EditorFormTest, OpenedDocumentShowsItsGroupsAndItsCountsAtOnce) {
  const std::string file = FDir.File("deska.tvl");
  WriteFile(file, BoardFile);
  TTavlinEditorForm editor(file);
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_EQ(testing_support::ShownCaption(&editor), QStringLiteral("deska.tvl (Deska)"));
  EXPECT_EQ(Panels(editor), (Texts{"0 bodů", "0 spojů", "0 obrysů", "3 skupiny", "3 načtených"}));
  // An edit made elsewhere (a view, a tool) shows once its event is over.
  TTavlin& t = *editor.GetTavlin();
  // A null parent puts the point in no group, so the group counts stay at three while the point
  // count rises.
  TBod* a = t.AddBod(nullptr, 0.0L, 0.0L, 0);
  t.AddSpoj(a, t.AddBod(nullptr, 1.0L, 0.0L, 0));
  // The refresh after an edit waits for the event loop. Without this call the panels would be read
  // before it had run.
  QCoreApplication::processEvents();
  // The panels follow Czech plural forms: 0 bodů, 1 bod, 2 body. The loaded panel keeps one form
  // for any of the counts tested here, as in "1 načtených" and "3 načtených".
  EXPECT_EQ(editor.PanelText(0), QStringLiteral("2 body"));
  EXPECT_EQ(editor.PanelText(1), QStringLiteral("1 spoj"));
  ASSERT_EQ(editor.TreeView->topLevelItemCount(), 3);
  // The reader puts the last group of the file first.
  EXPECT_EQ(editor.TreeView->topLevelItem(0)->text(0), QStringLiteral("Prvni"));
  EXPECT_EQ(editor.TreeView->topLevelItem(2)->text(0), QStringLiteral("Treti"));
}

// Builds A (A1 (A1x), A2) and B (B1) by adding in reverse. A and A1 are stored as expanded and B
// is not, although it has a child, so both outcomes of the flag are covered.
TEST_F(EditorFormTest, TreeMirrorsTheGroupTreeWithMarksAndExpandedNodes) {
  auto editor = NewEditor();
  TSkupina* b = AddGroup(*editor, nullptr, "B");
  TSkupina* a = AddGroup(*editor, nullptr, "A", ExpandedFlag | MarkFlag);
  TSkupina* a2 = AddGroup(*editor, a, "A2");
  TSkupina* a1 = AddGroup(*editor, a, "A1", ExpandedFlag);
  AddGroup(*editor, a1, "A1x");
  AddGroup(*editor, b, "B1");
  editor->UpdateTreeView();

  ASSERT_EQ(editor->TreeView->topLevelItemCount(), 2);
  QTreeWidgetItem* nodeA = editor->TreeView->topLevelItem(0);
  QTreeWidgetItem* nodeB = editor->TreeView->topLevelItem(1);
  EXPECT_EQ(nodeA->text(0), Mark + "A");
  EXPECT_EQ(TTavlinEditorForm::NodeSkupina(nodeA), a);
  EXPECT_TRUE(nodeA->isExpanded());
  EXPECT_FALSE(nodeB->isExpanded());
  ASSERT_EQ(nodeA->childCount(), 2);
  EXPECT_EQ(TTavlinEditorForm::NodeSkupina(nodeA->child(0)), a1);
  EXPECT_EQ(TTavlinEditorForm::NodeSkupina(nodeA->child(1)), a2);
  EXPECT_TRUE(nodeA->child(0)->isExpanded());
  EXPECT_EQ(nodeA->child(0)->child(0)->text(0), QStringLiteral("A1x"));
  EXPECT_EQ(nodeB->child(0)->text(0), QStringLiteral("B1"));
  // The loaded count covers nodes of every level, including those under a collapsed parent: A, A1,
  // A1x, A2, B and B1 make six.
  EXPECT_EQ(editor->PanelText(4), QStringLiteral("6 načtených"));
  // Building the tree leaves the flags as they were.
  EXPECT_EQ(a->Flags, ExpandedFlag | MarkFlag);
  EXPECT_EQ(b->Flags, 0);
}

// Names are stored as code page 1250 bytes and converted for display: 0x8A is Š and 0xED is í. In
// the literal a hex escape runs on while hex digits follow; here the r ends it, but a letter from
// a to f would be swallowed.
TEST_F(EditorFormTest, GroupNamesWithCzechLettersShowCorrectly) {
  auto editor = NewEditor();
  AddGroup(*editor, nullptr, "\x8A\xEDrka"); // "Šírka" in code page 1250
  editor->UpdateTreeView();
  EXPECT_EQ(editor->TreeView->topLevelItem(0)->text(0), QString::fromUtf8("Šírka"));
}

// One group starts expanded and the other collapsed, and both are flipped, so a rebuild that fell
// back to a fixed state would fail for one of them. The path under test is node to flag, then flag
// to the rebuilt node.
TEST_F(EditorFormTest, UserCollapsingAndExpandingSurvivesARebuild) {
  auto editor = NewEditor();
  TSkupina* b = AddGroup(*editor, nullptr, "B");
  AddGroup(*editor, b, "B1");
  TSkupina* a = AddGroup(*editor, nullptr, "A", ExpandedFlag);
  AddGroup(*editor, a, "A1");
  editor->UpdateTreeView();

  // setExpanded emits the same signals as a click on the branch arrow, and through them the form
  // updates ExpandedFlag.
  NodeOf(*editor, a)->setExpanded(false);
  NodeOf(*editor, b)->setExpanded(true);
  EXPECT_EQ(a->Flags & ExpandedFlag, 0);
  EXPECT_EQ(b->Flags & ExpandedFlag, ExpandedFlag);
  editor->UpdateBtnClick();
  EXPECT_FALSE(NodeOf(*editor, a)->isExpanded());
  EXPECT_TRUE(NodeOf(*editor, b)->isExpanded());
}

// The tree command acts on the release of the key, so sending the release alone is enough.
// Changing the label emits the same signal as a rename by the user; if the toggle were taken for
// one, the prefix would end up in Name. The second press shows that nothing of it stays behind.
TEST_F(EditorFormTest, InsertTogglesTheMarkAndTwiceLeavesTheNameAlone) {
  auto editor = NewEditor();
  TSkupina* g = AddGroup(*editor, nullptr, "Napajeni");
  editor->UpdateTreeView();
  Select(*editor, g);
  // The same node is used for both presses: a toggle changes its label in place and does not
  // rebuild the tree.
  QTreeWidgetItem* node = NodeOf(*editor, g);

  QTest::keyRelease(editor->TreeView, Qt::Key_Insert);
  EXPECT_EQ(g->Flags & MarkFlag, MarkFlag);
  EXPECT_EQ(node->text(0), Mark + "Napajeni");
  EXPECT_EQ(g->Name, "Napajeni");

  QTest::keyRelease(editor->TreeView, Qt::Key_Insert);
  EXPECT_EQ(g->Flags & MarkFlag, 0);
  EXPECT_EQ(node->text(0), QStringLiteral("Napajeni"));
  EXPECT_EQ(g->Name, "Napajeni");
}

// Setting the text of a node emits itemChanged just as finishing an edit does, so no line edit is
// needed here. The group gets the text as it stands, cut to its 64 characters, while the node is
// not corrected to match: of 70 letters the name keeps 64 and the label 70.
TEST_F(EditorFormTest, EditedLabelBecomesTheNameCutTo64Characters) {
  auto editor = NewEditor();
  TSkupina* g = AddGroup(*editor, nullptr, "Napajeni", MarkFlag);
  editor->UpdateTreeView();
  QTreeWidgetItem* node = NodeOf(*editor, g);

  // The user keeps the mark's prefix in the text: it becomes part of the name.
  node->setText(0, Mark + "Zdroj");
  // The prefix sign becomes the single byte 0xBB in code page 1250; in UTF-8 it would take two
  // bytes.
  EXPECT_EQ(g->Name, "\xBB Zdroj");

  const QString longLabel(70, QLatin1Char('x'));
  node->setText(0, longLabel);
  EXPECT_EQ(g->Name, std::string(64, 'x'));
  EXPECT_EQ(node->text(0), longLabel); // the tree keeps what the user typed
}

// While a label is being edited, the keys belong to the text. The Insert release goes directly to
// the tree, the harder case, and must still not toggle the mark.
TEST_F(EditorFormTest, F2StartsEditingAndKeysInTheEditorAreNotTreeCommands) {
  auto editor = NewEditor();
  TSkupina* g = AddGroup(*editor, nullptr, "A");
  editor->show();
  editor->UpdateTreeView();
  Select(*editor, g);

  QTest::keyRelease(editor->TreeView, Qt::Key_F2);
  // The item view creates its label editor as a child of the viewport, so finding a QLineEdit
  // there proves that editing has begun.
  auto* lineEdit = editor->TreeView->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(lineEdit, nullptr);
  lineEdit->setFocus(); // what the tree does when the window is active
  QTest::keyRelease(editor->TreeView, Qt::Key_Insert);
  EXPECT_EQ(g->Flags & MarkFlag, 0);
}

// The new group is linked between A and B, giving A, new, B. Selection stays on A, so pressing the
// button again would insert behind A once more and not behind the new group.
TEST_F(EditorFormTest, CreateAddsTheNextSiblingOfTheSelectedGroupAndKeepsTheSelection) {
  auto editor = NewEditor();
  TSkupina* b = AddGroup(*editor, nullptr, "B");
  TSkupina* a = AddGroup(*editor, nullptr, "A");
  editor->UpdateTreeView();
  Select(*editor, a);

  editor->CreateBtnClick();
  ASSERT_EQ(a->Next->Next, b);
  // The default name is stored in code page 1250, so it is compared with the constant here and,
  // once converted, with the Unicode text in the tree.
  EXPECT_EQ(a->Next->Name, DefaultSkupinaName);
  EXPECT_EQ(editor->TreeView->topLevelItem(1)->text(0), QString::fromUtf8("Nová skupina"));
  ASSERT_EQ(editor->TreeView->selectedItems().size(), 1);
  EXPECT_EQ(TTavlinEditorForm::NodeSkupina(editor->TreeView->selectedItems()[0]), a);
  EXPECT_EQ(Panels(*editor), (Texts{"0 bodů", "0 spojů", "0 obrysů", "3 skupiny", "3 načtených"}));
}

// Without a selected node there is no group to insert behind. The command then starts a tree in an
// empty document and does nothing in one that already has groups.
TEST_F(EditorFormTest, CreateWithoutSelectionMakesOnlyTheFirstGroup) {
  auto editor = NewEditor();
  editor->CreateBtnClick();
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 1);
  EXPECT_EQ(editor->PanelText(4), QStringLiteral("1 načtených"));

  // The first node is current once the tree has had the focus, but not selected.
  editor->TreeView->clearSelection();
  editor->CreateBtnClick();
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 1);
  EXPECT_EQ(Panels(*editor), (Texts{"0 bodů", "0 spojů", "0 obrysů", "1 skupina", "1 načtených"}));
}

// A group A with two subgroups, each holding a point; the points are connected and a third
// point outside A is connected to one of them.
struct DeleteCase {
  // Becomes the last part of the generated test name, so it may hold only letters and digits.
  const char* Name;
  // True sends Ctrl+Delete to the tree, false calls the button's handler; both have to lead to the
  // same result.
  bool ByKey;
};

class EditorDeleteTest : public EditorFormTest, public ::testing::WithParamInterface<DeleteCase> {};

// Deleting A takes A1 and A2 with it, leaving one group of four. Two of the three points go, and
// both connections with them, since each has an end in the subtree, even the one leading out to
// Other. The last panel still says 4, the number counted when the tree was filled, because a
// delete does not count the nodes again.
TEST_P(EditorDeleteTest, DeletesTheGroupWithItsSubgroupsAndKeepsTheLoadedCount) {
  auto editor = NewEditor();
  TTavlin& tavlin = *editor->GetTavlin();
  TSkupina* other = AddGroup(*editor, nullptr, "Other");
  TSkupina* a = AddGroup(*editor, nullptr, "A", ExpandedFlag);
  TSkupina* a1 = AddGroup(*editor, a, "A1");
  TSkupina* a2 = AddGroup(*editor, a, "A2");
  TBod* p1 = tavlin.AddBod(a1, 0, 0, 1);
  TBod* p2 = tavlin.AddBod(a2, 1000, 0, 2);
  TBod* p3 = tavlin.AddBod(other, 2000, 0, 3);
  tavlin.AddSpoj(p1, p2);
  tavlin.AddSpoj(p2, p3);
  tavlin.AddObrys(a1);
  editor->UpdateTreeView();
  // No events have run since the points were added, so the panels are refreshed by hand before the
  // starting counts are compared.
  editor->UpdateStatusBar();
  ASSERT_EQ(Panels(*editor), (Texts{"3 body", "2 spoje", "1 obrys", "4 skupiny", "4 načtených"}));
  Select(*editor, a);

  if (GetParam().ByKey)
    QTest::keyRelease(editor->TreeView, Qt::Key_Delete, Qt::ControlModifier);
  else
    editor->DeleteBtnClick();
  EXPECT_EQ(Panels(*editor), (Texts{"1 bod", "0 spojů", "0 obrysů", "1 skupina", "4 načtených"}));
  ASSERT_EQ(editor->TreeView->topLevelItemCount(), 1);
  EXPECT_EQ(editor->TreeView->topLevelItem(0)->text(0), QStringLiteral("Other"));
  EXPECT_EQ(editor->TreeView->topLevelItem(0)->childCount(), 0);
  EXPECT_INVARIANTS(tavlin);
}

// The suffixes make the two runs readable in the output and selectable by filter, as .../Button
// and .../CtrlDelete.
INSTANTIATE_TEST_SUITE_P(ButtonAndKey, EditorDeleteTest,
                         ::testing::Values(DeleteCase{"Button", false},
                                           DeleteCase{"CtrlDelete", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Goes through the incomplete conditions one at a time: Ctrl+Delete with nothing selected, Delete
// without Ctrl on a selected node, and both buttons after the selection is cleared. The group has
// to survive each of them.
TEST_F(EditorFormTest, DeleteNeedsCtrlAndASelectedNode) {
  auto editor = NewEditor();
  TSkupina* a = AddGroup(*editor, nullptr, "A");
  editor->UpdateTreeView();
  QTest::keyRelease(editor->TreeView, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 1);
  Select(*editor, a);
  QTest::keyRelease(editor->TreeView, Qt::Key_Delete);
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 1);
  // Clearing the selection does not clear the current node, so commands must go by the selected
  // node and not by the current one.
  editor->TreeView->clearSelection();
  editor->DeleteBtnClick();
  editor->DissolveBtnClick();
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 1);
  EXPECT_EQ(editor->PanelText(0), QString::fromUtf8("0 bodů")); // nothing was done
}

// The root list is A, B, Z, and B holds B1 and B2. Dissolving B puts its children where it stood,
// in their own order. B has no parent, so the message names the head of the root list, A. Unlike a
// delete, this command brings the loaded count up to date: five groups less B are four.
TEST_F(EditorFormTest, DissolveShowsItsMessageAndPutsTheChildrenInItsPlace) {
  auto editor = NewEditor();
  AddGroup(*editor, nullptr, "Z");
  TSkupina* b = AddGroup(*editor, nullptr, "B", ExpandedFlag);
  AddGroup(*editor, b, "B2");
  AddGroup(*editor, b, "B1");
  AddGroup(*editor, nullptr, "A");
  editor->UpdateTreeView();
  Select(*editor, b);
  // Drops the message about the new document, so that the count below covers the dissolve alone.
  FMessages.Clear();

  editor->DissolveBtnClick();
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_TRUE(FMessages.Messages()[0].Plain);
  EXPECT_EQ(FMessages.Messages()[0].Text, "Skupina B byla rozpuštěna,\rHlavní skupina je nyní: "
                                          "A\rrozpuštěná skupina byla vypuštěna z paměti.");
  QStringList order;
  for (int i = 0; i < editor->TreeView->topLevelItemCount(); ++i)
    order << editor->TreeView->topLevelItem(i)->text(0);
  EXPECT_EQ(order, QStringList({"A", "B1", "B2", "Z"}));
  EXPECT_TRUE(editor->TreeView->selectedItems().isEmpty());
  EXPECT_EQ(Panels(*editor), (Texts{"0 bodů", "0 spojů", "0 obrysů", "4 skupiny", "4 načtených"}));
}

// After a save under a new name the board is that file: the next Save writes it, without a
// question or a box, and the original stays as it was.
TEST_F(EditorFormTest, SaveUnderANewNameMakesTheBoardThatFile) {
  const std::string original = FDir.File("deska.tvl");
  WriteFile(original, BoardFile);
  TTavlinEditorForm editor(original);
  const std::string copy = FDir.File("kopie.TVL");
  FMessages.Clear();

  EXPECT_EQ(editor.SaveDocument(copy), TSaveResult::Saved);
  EXPECT_EQ(testing_support::ShownCaption(&editor), QStringLiteral("kopie.TVL (Deska)"));
  EXPECT_NE(ReadFile(copy).find("<NAZEV>Prvni</NAZEV>"), std::string::npos);
  EXPECT_EQ(editor.GetTavlin()->GetFileName(), copy);

  // With groups present, the create command needs a selected node; without this line no fourth
  // group would be made.
  Select(editor, editor.GetTavlin()->GetSkupiny());
  editor.CreateBtnClick(); // a fourth group, written only by the next save
  EXPECT_TRUE(editor.Save());
  EXPECT_EQ(testing_support::ShownCaption(&editor), QStringLiteral("kopie.TVL (Deska)"));
  // The original is compared byte for byte, so even a harmless rewrite of the file would be
  // noticed.
  EXPECT_EQ(ReadFile(original), BoardFile);
  // The board is written in code page 1250, where á is the byte 0xE1. The space after the escape
  // ends it.
  EXPECT_NE(ReadFile(copy).find("<NAZEV>Nov\xe1 skupina</NAZEV>"), std::string::npos);
  // The streamed text is evaluated only if the check fails. That is why front() may be used here:
  // on success the list is empty and has no first element.
  EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.Messages().front().Text;
}

// Save As asks before it replaces another existing file, and only then.
TEST_F(EditorFormTest, SaveAsAsksOnlyBeforeReplacingAnotherFile) {
  const std::string original = FDir.File("deska.tvl");
  const std::string other = FDir.File("jina.tvl");
  WriteFile(original, BoardFile);
  WriteFile(other, "jiny obsah");
  TTavlinEditorForm editor(original);
  std::string chosen = other;
  // Replaces the file dialog. The lambda holds chosen by reference, so assigning to the variable
  // later changes the next answer without setting a new prompt. An empty optional would mean that
  // the user cancelled.
  editor.SetSaveAsPrompt([&chosen] { return std::optional<std::string>(chosen); });
  FMessages.Clear();
  // Queued before SaveAs because the question is answered from inside that call.
  FMessages.Answer(mbNo);
  EXPECT_FALSE(editor.SaveAs());
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text, "Soubor \"" + other + "\" existuje, přepsat?");
  EXPECT_EQ(ReadFile(other), "jiny obsah");
  EXPECT_EQ(editor.GetTavlin()->GetFileName(), original);

  chosen = original; // its own file: no question
  FMessages.Clear();
  EXPECT_TRUE(editor.SaveAs());
  EXPECT_TRUE(FMessages.Messages().empty());
}

// The directory in the path does not exist, so the file cannot be created. The new name may be
// taken over only after a successful write; otherwise the next Save would aim at a path that has
// just failed.
TEST_F(EditorFormTest, AFailedSaveIsReportedAndTheBoardStaysItsFile) {
  auto editor = NewEditor();
  const std::string own = editor->GetTavlin()->GetFileName();
  FMessages.Clear();
  editor->SaveDocument(FDir.File("no-such-dir/deska.tvl"));
  ASSERT_FALSE(FMessages.Messages().empty());
  EXPECT_EQ(FMessages.Messages().back().Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(testing_support::ShownCaption(editor.get()), QStringLiteral("NONAME1 ()"));
  EXPECT_EQ(editor->GetTavlin()->GetFileName(), own);
}

// The group selected in the tree is highlighted in every view, its points and outlines and
// those of the groups below it; marks stay pink, the selection.
TEST_F(EditorFormTest, TheGroupSelectedInTheTreeIsHighlightedInEveryView) {
  auto editor = NewEditor();
  editor->show();
  TTavlin* t = editor->GetTavlin();
  TSkupina* io = AddGroup(*editor, nullptr, "IO");
  TSkupina* below = AddGroup(*editor, io, "IO1");
  TSkupina* other = AddGroup(*editor, nullptr, "R");
  // The three points lie far apart, so the pixel sampled for one cannot belong to another. One is
  // in the selected group, one in its subgroup and one outside.
  TBod* in = t->AddBod(io, 30000, 20000, 0);
  TBod* deeper = t->AddBod(below, 0, -20000, 0);
  TBod* out = t->AddBod(other, -30000, 20000, 0);
  editor->UpdateTreeView();
  TTavlinPohledForm* first = editor->PohledBtnClick();
  TTavlinPohledForm* second = editor->PohledBtnClick();
  // Waits until the window is on screen before positions and pixels are read from the views.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
  // Converts the point's board position with the view's own position and writer, then reads that
  // pixel from a fresh picture. grab() renders the widget at once, so a changed selection shows
  // without waiting for a paint event.
  const auto color = [](TTavlinPohledForm* view, const TBod* b) {
    TWorkBox* box = view->GetWorkBox();
    const TPohled& p = box->Pohled();
    const TCanvasWriter& w = *box->GetCanvasWriter();
    return box->grab().toImage().pixelColor(int(w.BoardToScreenX(p, b->X)),
                                            int(w.BoardToScreenY(p, b->Y)));
  };
  const QColor black = ToQColor(TavlinColors::Black);
  const QColor highlight = ToQColor(TavlinColors::Highlight);
  EXPECT_EQ(color(first, in), black);
  Select(*editor, io);
  for (TTavlinPohledForm* view : {first, second}) {
    EXPECT_EQ(color(view, in), highlight);
    EXPECT_EQ(color(view, deeper), highlight);
    EXPECT_EQ(color(view, out), black);
  }
  // The marked point lies in the highlighted group, so this settles which colour wins: pink over
  // the highlight.
  t->MarkBod(in);
  QCoreApplication::processEvents();
  EXPECT_EQ(color(first, in), ToQColor(TavlinColors::Pink));
  EXPECT_FALSE(out->Flags & MarkFlag);
  // Moving the selection takes the highlight away from the first group and its subgroup, while the
  // marked point stays pink.
  Select(*editor, other);
  EXPECT_EQ(color(second, out), highlight);
  EXPECT_EQ(color(second, deeper), black);
  EXPECT_EQ(color(second, in), ToQColor(TavlinColors::Pink));
}

TEST_F(EditorFormTest, ClosingTheDocumentWindowDestroysItsViewWindows) {
  // The window destroys itself when it is closed, so ownership is given up here; a unique_ptr
  // would delete it a second time.
  auto* editor = NewEditor().release();
  editor->show();
  // A QPointer turns null when its object is destroyed, which lets the test ask about a window
  // after it is gone.
  QPointer<TTavlinPohledForm> first = editor->PohledBtnClick();
  QPointer<TTavlinPohledForm> second = editor->PohledBtnClick();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->isVisible());
  // The newest view stands at the head of the list.
  EXPECT_EQ(editor->GetAsistent()->GetPohledy()->Form, second.data());

  QPointer<TTavlinEditorForm> window(editor);
  editor->close();
  // Deletion on close is posted as a DeferredDelete event, and no event loop is running in the
  // test to deliver it, so it is sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
}

} // namespace

// A file may hold a group tree nested far deeper than any board needs; showing, rebuilding,
// deleting from and closing such a tree must not exhaust the stack. The tree shows the first
// thousand levels.
TEST_F(EditorFormTest, AGroupTreeTensOfThousandsOfLevelsDeepIsShownAndTornDown) {
  // Sixty times the number of levels the tree shows. Code that called itself once per level would
  // need 60000 nested calls.
  constexpr int depth = 60000;
  std::string text = "<TAVLIN>";
  for (int i = 0; i < depth; ++i)
    text += "<SKUPINA><NAZEV>G</NAZEV>";
  for (int i = 0; i < depth; ++i)
    text += "</SKUPINA>";
  text += "<SPOJE></SPOJE></TAVLIN>\r\n";
  WriteFile(FDir.File("deep.tvl"), text);

  auto editor = std::make_unique<TTavlinEditorForm>(FDir.File("deep.tvl"));
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), depth);
  TSkupina* second = editor->GetTavlin()->GetSkupiny()->FirstChild;
  Select(*editor, second);
  // The selection has to survive this rebuild, because the delete below works on the selected
  // node.
  editor->UpdateTreeView();
  EXPECT_EQ(editor->PanelText(4), QStringLiteral("1000 načtených"));
  // Most of the 59999 groups removed here have no node, so the delete has to follow the document's
  // structure and not the tree's.
  editor->DeleteBtnClick(); // the node of the second level with everything below it
  EXPECT_EQ(editor->GetTavlin()->GetSkupinaCount(), 1);
  EXPECT_EQ(editor->TreeView->topLevelItem(0)->childCount(), 0);
  // Destroys the window inside the test body, so that a crash during teardown is clearly tied to
  // this step.
  editor.reset();
}

namespace {

using testing_support::ShownCaption;

// Builds the expected question as UTF-8, the form in which the recorder keeps message texts.
const std::string SaveQuestion(const char* name) {
  return QString::fromUtf8("Uložit změny v dokumentu \"%1\"?").arg(name).toUtf8().toStdString();
}

// The marker of unsaved changes follows every kind of edit, in the document window and in
// every view of the document, and goes with a save.
TEST_F(EditorFormTest, CaptionsMarkUnsavedChangesUntilTheSave) {
  WriteFile(FDir.File("deska.tvl"), BoardFile);
  auto editor = std::make_unique<TTavlinEditorForm>(FDir.File("deska.tvl"));
  editor->show();
  TTavlinPohledForm* view = editor->PohledBtnClick();
  ASSERT_NE(view, nullptr);
  // Reads both captions anew at every call, so one lambda serves the checks before and after each
  // edit.
  const auto captions = [&] { return QStringList{ShownCaption(editor.get()), ShownCaption(view)}; };
  EXPECT_EQ(captions(), QStringList({"deska.tvl (Deska)", "Pohled: Deska"}));

  // Marks are the selection, not a change.
  TSkupina* first = editor->GetTavlin()->GetSkupiny();
  Select(*editor, first);
  QTest::keyClick(editor->TreeView, Qt::Key_Insert);
  EXPECT_EQ(captions(), QStringList({"deska.tvl (Deska)", "Pohled: Deska"}));

  // The space bar in a view adds a connected point.
  TWorkBox* box = view->GetWorkBox();
  box->SetEditMode(1);
  // Puts the mouse over the middle of the board before the key arrives.
  QTest::mouseMove(box, box->rect().center());
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(box, &space);
  // The board had no points before, so a single press accounts for both.
  ASSERT_EQ(editor->GetTavlin()->GetBodCount(), 2);
  EXPECT_EQ(captions(), QStringList({"deska.tvl (Deska)*", "Pohled: Deska*"}));
  // A view opened later shows the state too.
  EXPECT_EQ(ShownCaption(editor->PohledBtnClick()), QStringLiteral("Pohled: Deska*"));

  FMessages.Answer(mbYes); // overwrite
  EXPECT_EQ(editor->SaveDocument(std::string()), TSaveResult::Saved);
  EXPECT_EQ(captions(), QStringList({"deska.tvl (Deska)", "Pohled: Deska"}));

  // A label renamed in the tree is a change.
  QTreeWidgetItem* node = NodeOf(*editor, first);
  node->setText(0, QStringLiteral("Jina"));
  EXPECT_EQ(first->Name, "Jina");
  EXPECT_EQ(captions(), QStringList({"deska.tvl (Deska)*", "Pohled: Deska*"}));
}

// Closing with unsaved changes asks; each answer does what it says.
TEST_F(EditorFormTest, ClosingWithUnsavedChangesAsksAndEachAnswerDoesWhatItSays) {
  // One answer to the save question and what must follow from it: whether the window goes and
  // whether the new group reaches the file.
  struct TCase {
    const char* Name;
    std::vector<TMsgDlgBtn> Answers; // the question
    bool Closes;
    bool Saved;
  };
  const TCase cases[] = {
      {"Storno keeps the window", {mbCancel}, false, false},
      {"Ne closes without saving", {mbNo}, true, false},
      {"Ano saves and closes, asking nothing more", {mbYes}, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Restores the file at the start of each round, so that what one case saves cannot leak into
    // the next.
    WriteFile(FDir.File("deska.tvl"), BoardFile);
    QPointer<TTavlinEditorForm> editor = new TTavlinEditorForm(FDir.File("deska.tvl"));
    editor->show();
    editor->CreateBtnClick(); // no node selected and groups exist: no change
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(editor.isNull()) << "nothing to save: closes without asking";

    editor = new TTavlinEditorForm(FDir.File("deska.tvl"));
    editor->show();
    // Unlike the first window of the round, this one has a node selected, so the create command
    // really changes the board.
    Select(*editor, editor->GetTavlin()->GetSkupiny());
    editor->CreateBtnClick();
    FMessages.Clear();
    for (TMsgDlgBtn answer : c.Answers)
      FMessages.Answer(answer);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_FALSE(FMessages.Messages().empty());
    EXPECT_EQ(FMessages.Messages()[0].Text, SaveQuestion("deska.tvl"));
    EXPECT_EQ(FMessages.Messages()[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(FMessages.Messages()[0].Buttons, Buttons(mbYes) | Buttons(mbNo) | Buttons(mbCancel));
    EXPECT_EQ(editor.isNull(), c.Closes);
    EXPECT_EQ(ReadFile(FDir.File("deska.tvl")).find("Nov\xe1 skupina") != std::string::npos,
              c.Saved);
    // Storno leaves the window open, and it has to go before the next round. In the other cases
    // the pointer is already null and the delete does nothing.
    delete editor.data();
  }
}

// Ano on a document that was never saved asks for a name first; a save that fails, or a
// cancelled name, keeps the window and the changes.
TEST_F(EditorFormTest, AnoOnANeverSavedDocumentAsksForANameAndClosesOnlyWhenSaved) {
  QPointer<TTavlinEditorForm> editor = NewEditor("NONAME1").release();
  editor->show();
  EXPECT_TRUE(editor->IsNeverSaved());
  // One entry per attempt: the prompt is cancelled, the save fails because the folder is missing,
  // and finally the save succeeds.
  std::vector<std::optional<std::string>> names = {
      std::nullopt, FDir.File("no-such-folder/deska.tvl"), FDir.File("deska.tvl")};
  size_t asked = 0;
  // at() throws if the prompt is shown more often than there are names, so an unexpected fourth
  // question cannot pass unnoticed.
  editor->SetSaveAsPrompt([&] { return names.at(asked++); });
  editor->CreateBtnClick(); // the first group of an empty document

  for (size_t attempt = 0; attempt < names.size(); ++attempt) {
    FMessages.Answer(mbYes);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each close asks for a name exactly once, even when the save then fails.
    EXPECT_EQ(asked, attempt + 1);
    EXPECT_EQ(editor.isNull(), attempt == 2) << attempt;
  }
  EXPECT_NE(ReadFile(FDir.File("deska.tvl")).find("Nov\xe1 skupina"), std::string::npos);
  // The provisional name is only a label for the window until a save; nothing may be written under
  // it.
  EXPECT_FALSE(std::filesystem::exists(FDir.File("NONAME1")));
  delete editor.data();
}

} // namespace
