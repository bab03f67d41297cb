// The clipboard and the commands on the marked objects as the user gives them: keys in a view
// window, items of the Úpravy menu, the system clipboard between two program windows (the
// offscreen platform's clipboard is the process's own, so the second program is a second main
// window of this process), and whatever else a clipboard may hold.

#include "views/TEditCommands.h"

#include "tests/QtTestEnvironment.h"

#include "drawing/TCanvasWriter.h"
#include "editing/TPasteTool.h"
#include "model/TTavlin.h"
#include "platform/RecordingMessageHandler.h"
#include "shell/TArrayDialog.h"
#include "shell/TTavlinEditorForm.h"
#include "shell/TTavlinMainForm.h"
#include "tests/TestSupport.h"
#include "views/TPartDialog.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

using testing_support::TempDir;

// The test framework finds PrintTo by the namespace of its argument, so the overload has to stand
// in the one QString lives in, also when Qt is built with a namespace of its own. With it a failed
// comparison prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

QString U(const char* text) {
  return QString::fromUtf8(text);
}

// The tests compare whole boards through this text, so one string comparison covers everything
// that is written out, including the order of the objects.
std::string Text(TTavlin& tavlin) {
  return TBoardFragment::TextOf(tavlin);
}

using TPoints = std::vector<std::pair<long double, long double>>;

// One program window with one document and a view of it in connection mode.
struct TProgram {
  // The steps depend on each other: the main window opens the document window, that one opens the
  // view, and the view gives the work box which takes the mouse and the keys. Only EXPECT can be
  // used here, as ASSERT doesn't work in a constructor.
  explicit TProgram(const char* name) {
    Form = std::make_unique<TTavlinMainForm>();
    Form->show();
    Editor = Form->OpenDocumentWindow(QString::fromLatin1(name));
    View = Editor->PohledBtnClick();
    Box = View->GetWorkBox();
    Box->SetEditMode(EditSpoje);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(View));
  }
  TTavlin& Doc() const { return *Editor->GetTavlin(); }
  // Shortcuts reach only the active window, so this has to be called before Key whenever another
  // window may have taken the activation, for example after a second program was opened.
  void Activate() const {
    View->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == View; }));
  }
  // The cast cuts the position to a whole pixel, so a click meant for (30000, 20000) may land
  // slightly beside it. Tests therefore take the real offset from PlaceAt and don't expect the
  // requested point.
  QPoint Pixel(long double x, long double y) const {
    const TCanvasWriter& w = *Box->GetCanvasWriter();
    return QPoint(static_cast<int>(w.BoardToScreenX(Box->Pohled(), x)),
                  static_cast<int>(w.BoardToScreenY(Box->Pohled(), y)));
  }
  TPasteTool* Floating() const { return dynamic_cast<TPasteTool*>(Box->GetChosenTool()); }
  // Clicks where the floating objects are to go; the tool is dropped once the click is over.
  TPlaneTransform PlaceAt(long double x, long double y) const {
    QTest::mouseMove(Box, Pixel(x, y));
    QTest::mousePress(Box, Qt::LeftButton, {}, Pixel(x, y));
    EXPECT_NE(Floating(), nullptr);
    // The placement is read between press and release, since the tool is gone after the click. If
    // nothing is floating, the EXPECT above reports it and a default transform is returned, so the
    // test goes on without a null access.
    const TPlaneTransform placement = Floating() ? Floating()->Placement() : TPlaneTransform();
    QTest::mouseRelease(Box, Qt::LeftButton, {}, Pixel(x, y));
    // The tool is dropped from the event loop and not inside the release itself, so the loop must
    // run before the box is free again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Box->GetChosenTool(); }));
    return placement;
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) const {
    QTest::keyClick(Box, static_cast<Qt::Key>(key), modifiers);
  }
  // Points come in list order, last added first, and the expected lists in the tests are written
  // that way. Adding 0.0L makes each coordinate a plain long double and turns a minus zero into
  // zero.
  TPoints Marked() const {
    TPoints points;
    for (TBod* b = Doc().GetBody(); b; b = b->Next)
      if (b->Flags & MarkFlag)
        points.emplace_back(b->X + 0.0L, b->Y + 0.0L);
    return points;
  }
  QString Message() const { return Form->StatusBar->currentMessage(); }

  // Only the main window is owned here. The three pointers below are borrowed from the windows
  // opened through it and are valid as long as those stay open.
  std::unique_ptr<TTavlinMainForm> Form;
  TTavlinEditorForm* Editor = nullptr;
  TTavlinPohledForm* View = nullptr;
  TWorkBox* Box = nullptr;
};

class EditCommandsTest : public ::testing::Test {
protected:
  // The clipboard belongs to the whole process, so what an earlier test copied must be cleared.
  // The working directory is moved into FDir, so that files with relative names end up there.
  EditCommandsTest() : FScope(FMessages), FOldPath(std::filesystem::current_path()) {
    std::filesystem::current_path(FDir.Path());
    QGuiApplication::clipboard()->clear();
  }
  // The old directory is restored in the destructor's body, before the members are destroyed;
  // otherwise the process would still be standing in FDir when it goes away.
  ~EditCommandsTest() override { std::filesystem::current_path(FOldPath); }

  // Three marked points with two marked connections, in a group below a group, and an unmarked
  // point.
  static void Fill(TTavlin& t) {
    TSkupina* top = t.AddSkupina(nullptr);
    top->Name = "Napajeni";
    TSkupina* inner = t.AddSkupina(top);
    inner->Name = "IC1";
    // Only a and b belong to "IC1"; c is in no group. Saving that group as a part therefore takes
    // two points, while copying the marked objects takes all three.
    TBod* a = t.AddBod(inner, 0.0L, 0.0L, 1);
    TBod* b = t.AddBod(inner, 4000.0L, 0.0L, 2);
    TBod* c = t.AddBod(nullptr, 4000.0L, 2000.0L, 3);
    TSpoj* ab = t.AddSpoj(a, b);
    ab->Thickness = 800.0L;
    t.MarkSpoj(ab);
    t.MarkSpoj(t.AddSpoj(b, c));
    // Every point is marked, and both connections are too, so copy takes the whole board and cut
    // leaves no point behind.
    for (TBod* p : {a, b, c})
      t.MarkBod(p);
  }

  TempDir FDir;
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
  std::filesystem::path FOldPath;
};

TEST_F(EditCommandsTest, CopyInOneProgramAndPasteInAnotherGiveTheSameObjectsMovedByTheOffset) {
  TProgram first("prvni");
  Fill(first.Doc());
  const std::string original = Text(first.Doc());
  first.Activate();
  first.Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The same bytes are offered twice, under the program's own type and as plain text, so a board
  // also survives a trip through a program that keeps only text.
  ASSERT_TRUE(data->hasFormat(TEditCommands::MimeType));
  const QByteArray board = data->data(TEditCommands::MimeType);
  EXPECT_TRUE(board.startsWith("<TAVLIN>"));
  EXPECT_EQ(data->text().toUtf8(), board);
  EXPECT_EQ(first.Message(), U("Označené objekty jsou ve schránce."));

  TProgram second("druhy");
  second.Activate();
  ASSERT_TRUE(second.Form->EditPasteItem->isEnabled());
  second.Form->EditPasteItem->trigger(); // the second window's keys would clash with the first's
  const TPlaneTransform at = second.PlaceAt(30000, 20000);
  EXPECT_EQ(second.Doc().UndoLabel(), "vložení");
  // Taking the real offset back from every point must give the source text exactly. That proves
  // the paste kept groups, connections, thicknesses and order, and changed only the position.
  for (TBod* b = second.Doc().GetBody(); b; b = b->Next)
    second.Doc().MoveBod(b, b->X - at.MoveX, b->Y - at.MoveY);
  EXPECT_EQ(Text(second.Doc()), original);
  // The document window shows the groups that came with them, and the counts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.Editor->TreeView->topLevelItemCount() == 1; }));
  EXPECT_EQ(second.Editor->TreeView->topLevelItem(0)->child(0)->text(0), "IC1");
  EXPECT_EQ(second.Editor->PanelText(0), QStringLiteral("3 body"));
}

TEST_F(EditCommandsTest, ThePasteGoesIntoTheGroupSelectedInTheTreeAndEscapeLeavesNoTrace) {
  TProgram p("deska");
  Fill(p.Doc());
  p.Activate();
  p.Key(Qt::Key_C, Qt::ControlModifier);
  const std::string before = Text(p.Doc());
  p.Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_NE(p.Floating(), nullptr);
  QTest::mouseMove(p.Box, p.Pixel(20000, 20000));
  p.Key(Qt::Key_R); // turns the floating objects, not the marked ones
  EXPECT_EQ(p.Floating()->Placement().Degrees, 90);
  p.Key(Qt::Key_Escape);
  EXPECT_EQ(p.Box->GetChosenTool(), nullptr);
  EXPECT_EQ(Text(p.Doc()), before);
  // The last undo step is still the one from filling the board: a paste that is given up must not
  // add a step of its own.
  EXPECT_EQ(p.Doc().UndoLabel(), "úprava");

  // The item selected in the tree decides which group the pasted objects go into. Selecting it
  // belongs to the document window, so the view is activated again before the next key.
  p.Editor->TreeView->setCurrentItem(p.Editor->TreeView->topLevelItem(0)); // "Napajeni"
  p.Activate();
  p.Key(Qt::Key_V, Qt::ControlModifier);
  p.PlaceAt(20000, 20000);
  // The copied group came with the group above it, both below the selected one, at the head.
  TSkupina* napajeni = p.Doc().GetSkupiny();
  ASSERT_NE(napajeni->FirstChild, nullptr);
  EXPECT_EQ(napajeni->FirstChild->Name.Str(), "Napajeni");
  ASSERT_NE(napajeni->FirstChild->FirstChild, nullptr);
  EXPECT_EQ(napajeni->FirstChild->FirstChild->Name.Str(), "IC1");
  EXPECT_EQ(napajeni->FirstChild->Next->Name.Str(), "IC1"); // the old one
  // The marks move to the pasted objects: of the 6 points only the 3 new ones are marked, ready
  // for the next command.
  EXPECT_EQ(p.Marked().size(), 3u);
  EXPECT_EQ(p.Doc().GetBodCount(), 6);
}

TEST_F(EditCommandsTest, CutAndUndoGiveTheBoardBackByteForByte) {
  TProgram p("deska");
  Fill(p.Doc());
  const std::string before = Text(p.Doc());
  p.Activate();
  p.Key(Qt::Key_X, Qt::ControlModifier);
  // All three points were marked, so nothing is left. The undo below must bring back the
  // connections and the groups' members too, as the text is compared as a whole.
  EXPECT_EQ(p.Doc().GetBodCount(), 0);
  EXPECT_EQ(p.Form->EditUndoItem->text(), U("&Zpět: vyjmutí"));
  p.Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(p.Doc()), before);
  // What was cut pastes back.
  p.Key(Qt::Key_V, Qt::ControlModifier);
  // Undo changes the board but not the clipboard.
  EXPECT_NE(p.Floating(), nullptr);
}

// (0, 0), (4000, 0), (4000, 2000) about the centre (2000, 1000) of their box.
TEST_F(EditCommandsTest, KeysOfTheViewTurnMirrorAndDuplicate) {
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    TPoints Expected; // last added first
    const char* Undo;
  };
  // Key R takes an offset (dx, dy) from the centre to (dy, -dx). The point (4000, 2000) has the
  // offset (2000, 1000), which becomes (1000, -2000), that is (3000, -1000). With Shift it becomes
  // (-dy, dx). F replaces x by 4000 - x, and Shift+F replaces y by 2000 - y.
  const TCase cases[] = {
      {Qt::Key_R,
       {},
       {{3000.0L, -1000.0L}, {1000.0L, -1000.0L}, {1000.0L, 3000.0L}},
       "&Zpět: otočení o 90°"},
      {Qt::Key_R,
       Qt::ShiftModifier,
       {{1000.0L, 3000.0L}, {3000.0L, 3000.0L}, {3000.0L, -1000.0L}},
       "&Zpět: otočení o -90°"},
      {Qt::Key_F,
       {},
       {{0.0L, 2000.0L}, {0.0L, 0.0L}, {4000.0L, 0.0L}},
       "&Zpět: zrcadlení zleva doprava"},
      {Qt::Key_F,
       Qt::ShiftModifier,
       {{4000.0L, 0.0L}, {4000.0L, 2000.0L}, {0.0L, 2000.0L}},
       "&Zpět: zrcadlení shora dolů"},
  };
  TProgram p("deska");
  Fill(p.Doc());
  p.Activate();
  const std::string before = Text(p.Doc());
  for (const TCase& c : cases) {
    p.Key(c.Key, c.Modifiers);
    EXPECT_EQ(p.Marked(), c.Expected) << c.Undo;
    // The caption of the undo item is brought up to date here, so that it names the command just
    // given.
    p.Form->UpdateEditItems();
    EXPECT_EQ(p.Form->EditUndoItem->text(), U(c.Undo));
    // Each case is undone before the next, so all four start from the same board. The marks must
    // survive the undo as well, or the next key would have nothing to act on.
    p.Form->EditUndoItem->trigger();
    EXPECT_EQ(Text(p.Doc()), before);
  }

  p.Key(Qt::Key_D, Qt::ControlModifier);
  const TPlaneTransform at = p.PlaceAt(50000, 0);
  EXPECT_EQ(p.Doc().GetBodCount(), 6);
  EXPECT_EQ(p.Doc().UndoLabel(), "duplikace");
  const long double dx = at.MoveX, dy = at.MoveY;
  // The duplicate is the original shifted by the placement's offset, with no turn, and the copies
  // carry the marks instead of the originals.
  EXPECT_EQ(p.Marked(), (TPoints{{dx + 4000, dy + 2000}, {dx + 4000, dy}, {dx, dy}}));
}

TEST_F(EditCommandsTest, MenuItemsAreEnabledWhenTheyCanActAndTakeTheirDialogs) {
  TProgram p("deska");
  p.Activate();
  TTavlinMainForm& f = *p.Form;
  // The order of the seven flags is copy, cut, paste, duplicate, turn, array, grid. Paste, the
  // third, depends on the clipboard and the other six on the marked objects.
  const auto states = [&] {
    f.UpdateEditItems();
    return std::vector<bool>{f.EditCopyItem->isEnabled(),  f.EditCutItem->isEnabled(),
                             f.EditPasteItem->isEnabled(), f.EditDuplicateItem->isEnabled(),
                             f.EditTurnItem->isEnabled(),  f.EditArrayItem->isEnabled(),
                             f.EditGridItem->isEnabled()};
  };
  EXPECT_EQ(states(), std::vector<bool>(7, false));
  // Any text enables paste; whether it is a board is found out only when it is pasted, and then
  // told in the status bar.
  QGuiApplication::clipboard()->setText(QStringLiteral("cokoli"));
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true, false, false, false, false}));
  Fill(p.Doc());
  EXPECT_EQ(states(), std::vector<bool>(7, true));
  // Marks count only in the mode that edits their kind of object: the points stay marked, yet in
  // outline mode there is nothing to act on. Going back to connection mode makes them count again.
  p.Box->SetEditMode(EditObrysy); // no outline is marked
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true, false, false, false, false}));
  p.Box->SetEditMode(EditSpoje);
  f.UpdateEditItems();

  const std::pair<QAction*, const char*> items[] = {
      {f.EditCopyItem, "&Kopírovat"},
      {f.EditCutItem, "&Vyjmout"},
      {f.EditPasteItem, "V&ložit"},
      {f.EditDuplicateItem, "&Duplikovat"},
      {f.EditTurnItem, "&Otočit o úhel..."},
      {f.EditArrayItem, "Opa&kovat..."},
      {f.EditGridItem, "Zarovnat na &mřížku"},
  };
  for (const auto& [item, caption] : items) {
    EXPECT_EQ(item->text(), U(caption));
    EXPECT_FALSE(item->statusTip().isEmpty());
  }
  EXPECT_EQ(f.EditCopyItem->shortcut().toString(), "Ctrl+C");
  EXPECT_EQ(f.EditDuplicateItem->shortcut().toString(), "Ctrl+D");

  // The trigger below doesn't return until the modal dialog is closed, so the answer is queued
  // first and runs inside the dialog's own event loop. The same order is needed for every dialog
  // in these tests.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setDoubleValue(180);
    dialog->accept();
  });
  f.EditTurnItem->trigger();
  // Half a turn about the centre (2000, 1000) takes (x, y) to (4000 - x, 2000 - y), so the last
  // point, (4000, 2000), comes to (0, 0).
  EXPECT_EQ(p.Marked(), (TPoints{{0.0L, 0.0L}, {0.0L, 2000.0L}, {4000.0L, 2000.0L}}));
  EXPECT_EQ(p.Doc().UndoLabel(), "otočení o 180°");

  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TArrayDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->ColumnsBox->setValue(4);
    dialog->RowsBox->setValue(1);
    dialog->DXBox->setValue(10.16);
    dialog->accept();
  });
  f.EditArrayItem->trigger();
  // 4 columns in 1 row give 4 times 3 points, the originals included.
  EXPECT_EQ(p.Doc().GetBodCount(), 12);
  EXPECT_EQ(p.Doc().UndoLabel(), "opakování");
  long double right = 0;
  for (TBod* b = p.Doc().GetBody(); b; b = b->Next)
    right = std::max<long double>(right, b->X);
  // The box takes millimetres and the board has 1000 units in each: 10.16 is a step of 10160. The
  // original reaches to 4000 and the fourth column lies three steps further, at 34480.
  EXPECT_EQ(right, 4000.0L + 3 * 10160.0L);

  f.EditUndoItem->trigger();
  // Both coordinates are just under half way between multiples of 2500 (1250 and 3750), so they go
  // down, to 0 and 2500.
  p.Doc().MoveBod(p.Doc().GetBody(), 1200.0L, 3700.0L);
  f.EditGridItem->trigger();
  EXPECT_EQ(static_cast<long double>(p.Doc().GetBody()->X), 0.0L);
  EXPECT_EQ(static_cast<long double>(p.Doc().GetBody()->Y), 2500.0L);
}

TEST_F(EditCommandsTest, AClipboardOfAnythingElseChangesNothingAndSaysSo) {
  TProgram p("deska");
  Fill(p.Doc());
  const std::string before = Text(p.Doc());
  p.Activate();
  // Every refused paste must leave no floating tool and an unchanged board. The status bar is
  // cleared first, so the message returned can only come from this paste. The clipboard takes
  // ownership of the data object.
  const auto pasteText = [&](const QByteArray& bytes, bool asBoard) {
    auto* data = new QMimeData;
    if (asBoard)
      data->setData(TEditCommands::MimeType, bytes);
    else
      data->setText(QString::fromUtf8(bytes));
    QGuiApplication::clipboard()->setMimeData(data);
    p.Form->StatusBar->clearMessage();
    p.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(p.Box->GetChosenTool(), nullptr);
    EXPECT_EQ(Text(p.Doc()), before);
    return p.Message();
  };
  EXPECT_EQ(pasteText("Ahoj, posílám schéma.", false), U("Ve schránce není deska Tavlin."));
  // The length is given because the bytes contain a zero, at which a plain C string would end: 2 +
  // 7 + 2 = 11. The same goes for the 34 bytes below, which are a complete board with a name but
  // no points, and so get a different message.
  EXPECT_EQ(pasteText(QByteArray("\xff\xfe<TAVLIN\x00\x01", 11), true),
            U("Ve schránce není deska Tavlin."));
  EXPECT_EQ(pasteText(QByteArray("<TAVLIN><NAZEV>\x00\x01</NAZEV></TAVLIN>", 34), true),
            U("Deska ve schránce neobsahuje žádné body ani obrysy."));
  // The text starts like a board but is longer than MaxTextSize, so it is refused for its length
  // and not for its beginning.
  QByteArray huge(int(TBoardFragment::MaxTextSize) + 1, 'x');
  huge.prepend("<TAVLIN>");
  EXPECT_EQ(pasteText(huge, true),
            U("Text ve schránce je příliš dlouhý (64 MB), desku z něj nelze vložit."));

  // A board that came back from a mail as plain text pastes.
  p.Key(Qt::Key_C, Qt::ControlModifier);
  const QString text = QGuiApplication::clipboard()->text();
  // Setting the text alone replaces the whole clipboard, so the program's own type is gone and the
  // paste has to recognise the board from plain text.
  QGuiApplication::clipboard()->setText(text);
  p.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_NE(p.Floating(), nullptr);
}

// A in a view (the button "Součást" of its tool row) and "Vložit součástku..." open the dialog; the
// part floats, a click places it as IC1, then IC2; hovering one of its pads names the part and the
// pin.
TEST_F(EditCommandsTest, APartIsChosenInTheDialogPlacedAndNamedWithTheNextReference) {
  TProgram p("deska");
  p.Activate();
  TTavlinMainForm& f = *p.Form;
  f.UpdateEditItems();
  ASSERT_TRUE(f.EditPartItem->isEnabled());
  EXPECT_EQ(f.EditPartItem->text(), U("Vložit sou&částku..."));
  // The call only queues the answer for the dialog that is opened next, so it must come before the
  // key or click. The values are captured by copy, because choose has returned by the time the
  // timer fires.
  const auto choose = [](int pins, bool valid) {
    QTimer::singleShot(0, [pins, valid] {
      auto* dialog = qobject_cast<TPartDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->FamilyBox->setCurrentIndex(0); // DIP
      dialog->PinsBox->setValue(pins);
      EXPECT_EQ(dialog->OkButton->isEnabled(), valid);
      EXPECT_EQ(dialog->ErrorLabel->text().isEmpty(), valid);
      EXPECT_FALSE(dialog->Preview->pixmap().isNull());
      // With a pin count that isn't allowed the OK button is off, so cancelling is the way out,
      // and afterwards nothing may be floating.
      valid ? dialog->accept() : dialog->reject();
    });
  };
  choose(7, false); // odd: refused, the dialog stays until Storno
  p.Key(Qt::Key_A);
  EXPECT_EQ(p.Box->GetChosenTool(), nullptr);

  choose(14, true);
  p.Key(Qt::Key_A);
  ASSERT_NE(p.Floating(), nullptr);
  p.PlaceAt(0, 0);
  choose(8, true);
  f.EditPartItem->trigger();
  p.PlaceAt(40000, 0);
  choose(4, true);
  p.View->PartBtn->click();
  p.PlaceAt(80000, 0);
  EXPECT_EQ(p.Doc().GetSkupiny()->Name.Str(), "IC3");
  // The whole third part goes in one undo step, leaving 14 + 8 = 22 points. New groups are put at
  // the head of the list, so IC2 is now first and IC1 follows.
  p.Doc().Undo();
  EXPECT_EQ(p.Doc().GetBodCount(), 22);
  EXPECT_EQ(p.Doc().UndoLabel(), "vložení součástky");
  TSkupina* second = p.Doc().GetSkupiny();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Name.Str(), "IC2");
  EXPECT_EQ(second->Next->Name.Str(), "IC1");

  TBod* pin8 = nullptr;
  // IC2 has a pin 8 as well, so the group is checked along with the number.
  for (TBod* b = p.Doc().GetBody(); b; b = b->Next)
    if (b->Skupina == second->Next && b->Number == 8)
      pin8 = b;
  ASSERT_NE(pin8, nullptr);
  QTest::mouseMove(p.Box, p.Pixel(pin8->X, pin8->Y));
  QMouseEvent move(QEvent::MouseMove, p.Pixel(pin8->X, pin8->Y),
                   p.Box->mapToGlobal(p.Pixel(pin8->X, pin8->Y)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // sendEvent delivers the move before it returns, with no button held, so the status panel can be
  // read on the next line.
  QApplication::sendEvent(p.Box, &move);
  EXPECT_EQ(p.View->StatusPanels[2]->text(), QStringLiteral("IC1 : 8"));
}

// "Uložit jako součástku..." saves the group selected in the tree into the user's parts folder;
// the dialog lists it beside the families, and it is placed with the next reference.
TEST_F(EditCommandsTest, APartSavedIntoTheLibraryIsListedAndPlacedAgain) {
  // The user's data folder is looked up through this variable. It must be set before the part is
  // saved, so that the library is created below FDir and not in the real home folder.
  setenv("XDG_DATA_HOME", FDir.File("data").c_str(), 1);
  TProgram p("deska");
  Fill(p.Doc());
  // Marked objects would otherwise be there to save; with the marks gone, the group selected in
  // the tree is the only source left.
  p.Doc().MarkOnlyBod(nullptr);
  p.Doc().MarkOnlySpoj(nullptr);
  p.Activate();
  TTavlinMainForm& f = *p.Form;
  // Nothing marked, nothing selected: nothing to save.
  EXPECT_EQ(TEditCommands(*p.Box).SaveAsPart("nic"),
            U("Nic není označeno ani vybráno ve stromu skupin."));
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.Editor->TreeView->topLevelItemCount() == 1; }));
  p.Editor->TreeView->setCurrentItem(p.Editor->TreeView->topLevelItem(0)->child(0)); // IC1
  p.Activate();
  f.UpdateEditItems();
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue(QStringLiteral("stabilizátor"));
    dialog->accept();
  });
  f.EditSavePartItem->trigger();
  EXPECT_TRUE(std::filesystem::exists(FDir.Path() / "data/tavlin/parts/stabilizátor.tvl"));
  EXPECT_TRUE(f.StatusBar->currentMessage().startsWith(U("Součástka \"stabilizátor\" je uložena")));

  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TPartDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    const int own = dialog->FamilyBox->findText(U("Vlastní: stabilizátor"));
    EXPECT_GE(own, 0);
    // findText gives -1 when the part isn't listed. The EXPECT has reported that already, and max
    // keeps the index valid so that the dialog can still be closed.
    dialog->FamilyBox->setCurrentIndex(std::max(own, 0));
    EXPECT_TRUE(dialog->OkButton->isEnabled());
    // A saved part has a fixed number of pins, so there is nothing to choose.
    EXPECT_FALSE(dialog->PinsBox->isEnabled());
    dialog->accept();
  });
  p.Key(Qt::Key_A);
  p.PlaceAt(30000, 30000);
  EXPECT_EQ(p.Doc().GetBodCount(), 5); // IC1's two points again
  EXPECT_EQ(p.Doc().UndoLabel(), "vložení součástky");
  // Below the group selected in the tree, IC1, named with the next reference of its kind.
  TSkupina* ic1 = p.Doc().GetSkupiny()->FirstChild;
  ASSERT_EQ(ic1->Name.Str(), "IC1");
  ASSERT_NE(ic1->FirstChild, nullptr);
  // The saved group was called IC1, but that reference is taken on this board, so the copy gets
  // the next free number.
  EXPECT_EQ(ic1->FirstChild->Name.Str(), "IC2");
}

} // namespace
