// Drawing in the real view window: the keys of the tool row, the sizes of new objects, the
// dialogs of exact values, and a small board drawn from nothing and compared with its expected
// save.

#include "drawing/TCanvasWriter.h"
#include "editing/TOutlineTool.h"
#include "editing/TPadTool.h"
#include "editing/TRouteTool.h"
#include "model/TTavlin.h"
#include "tests/QtTestEnvironment.h"
#include "tests/TestSupport.h"
#include "views/TLengthText.h"
#include "views/TMoveDialog.h"
#include "views/TPropertiesDialog.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
// The build sets QTEST_QPA_MOUSE_HANDLING for this test: mouse events go through the window
// system layer, as real ones do.
#include <QTest>

#include <functional>
#include <memory>

using testing_support::NewEmptyTavlin;
using testing_support::ReadFile;
using testing_support::TempDir;

TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

// A new empty document, a stand-in for its document window and one view window of it, active,
// at 500 %: a pixel is 200 board units.
class DrawingWindowTest : public ::testing::Test {
protected:
  DrawingWindowTest() {
    Doc->EnableHistory();
    Asistent.SetSelectedSkupinaSource([this] { return Selected; });
  }

  TTavlinPohledForm* Open() {
    TTavlinPohledForm* f = Asistent.AddPohled(&Owner);
    f->resize(900, 500);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    Box(f)->SetZoomText("500");
    return f;
  }
  static TWorkBox* Box(TTavlinPohledForm* f) { return f->GetWorkBox(); }
  // The pixel that shows board (x, y).
  static QPoint At(TTavlinPohledForm* f, long double x, long double y) {
    const TPohled& p = Box(f)->Pohled();
    const TCanvasWriter& w = *Box(f)->GetCanvasWriter();
    return QPoint(static_cast<int>(w.BoardToScreenX(p, x)),
                  static_cast<int>(w.BoardToScreenY(p, y)));
  }
  // The window is made active again first: a dialog that closed may have left none active.
  static void Key(TTavlinPohledForm* f, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    if (QApplication::activeWindow() != f) {
      f->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    }
    QTest::keyClick(Box(f), key, mods);
  }
  static void Click(TTavlinPohledForm* f, long double x, long double y,
                    Qt::KeyboardModifiers mods = {}) {
    const QPoint p = At(f, x, y);
    QTest::mouseMove(Box(f), p);
    QTest::mouseClick(Box(f), Qt::LeftButton, mods, p);
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // A size for new objects, typed and ended with Enter, which gives the work box the keys.
  static void TypeSize(QLineEdit* edit, const QString& text) {
    Type(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // Runs `act` on the modal dialog that opens next, as soon as it is open, then closes it.
  template <typename T> static void OnDialog(std::function<void(T&)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      poll->stop();
      poll->deleteLater();
      act(*dialog);
      dialog->close();
    });
    poll->start();
  }
  std::string Saved() {
    const std::string file = Dir.File("drawn.tvl");
    EXPECT_TRUE(Doc->SaveCopyToFile(file).Saved());
    return ReadFile(file);
  }

  TempDir Dir;
  std::unique_ptr<TTavlin> Doc = NewEmptyTavlin();
  TCanvasWriter Writer{Doc.get()};
  QWidget Owner;
  TTavlinPohledAsistent Asistent{&Writer};
  TSkupina* Selected = nullptr;
};

TEST_F(DrawingWindowTest, TheKeysChooseTheToolsOfTheToolRowAndEscGivesTheViewItsModeBack) {
  TTavlinPohledForm* f = Open();
  const struct {
    Qt::Key key;
    QToolButton* button;
    uint8_t mode;
    bool (*is)(const TEditTool*);
  } tools[] = {
      {Qt::Key_X, f->RouteBtn, EditSpoje,
       [](const TEditTool* t) { return dynamic_cast<const TRouteTool*>(t) != nullptr; }},
      {Qt::Key_P, f->PadBtn, EditSpoje,
       [](const TEditTool* t) { return dynamic_cast<const TPadTool*>(t) != nullptr; }},
      {Qt::Key_O, f->OutlineBtn, EditObrysy,
       [](const TEditTool* t) { return dynamic_cast<const TOutlineTool*>(t) != nullptr; }},
  };
  for (const auto& t : tools) {
    SCOPED_TRACE(t.button->objectName().toStdString());
    const auto* key = f->findChild<QAction*>(t.button->objectName() + "Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->shortcut(), QKeySequence(t.key));
    Key(f, t.key);
    EXPECT_TRUE(t.is(Box(f)->GetChosenTool()));
    EXPECT_TRUE(t.button->isChecked());
    EXPECT_EQ(Box(f)->Pohled().EditMode, t.mode);
    EXPECT_FALSE(f->HintPanel->text().isEmpty());
    EXPECT_EQ(f->HintPanel->text().toStdString(), Box(f)->GetChosenTool()->Hint());
    Key(f, Qt::Key_Escape);
    EXPECT_EQ(Box(f)->GetChosenTool(), nullptr);
    EXPECT_FALSE(t.button->isChecked());
    EXPECT_EQ(f->HintPanel->text(), "");
    EXPECT_EQ(Box(f)->Pohled().EditMode, t.mode);
  }
  // A mode chosen by the user ends a drawing tool.
  Key(f, Qt::Key_X);
  QTest::mouseClick(f->ViewModeBtn, Qt::LeftButton);
  EXPECT_EQ(Box(f)->GetChosenTool(), nullptr);
  EXPECT_FALSE(f->RouteBtn->isChecked());
  EXPECT_EQ(Box(f)->Pohled().EditMode, EditView);
  // A letter typed into a box of the window is text, not a key of a tool.
  f->EditTrackWidth->setFocus();
  QTest::keyClicks(f->EditTrackWidth, "x");
  EXPECT_EQ(Box(f)->GetChosenTool(), nullptr);
}

TEST_F(DrawingWindowTest, SizesOfNewObjectsAreReadAsLengthsAndRememberedForTheUser) {
  QSettings settings(QString::fromStdString(Dir.File("tavlin.ini")), QSettings::IniFormat);
  TTavlinPohledForm* f = Open();
  f->SetSettings(&settings);
  EXPECT_EQ(f->EditTrackWidth->text(), LengthText(800));
  EXPECT_EQ(f->EditPadDiameter->text(), LengthText(2000));
  EXPECT_EQ(f->EditHoleDiameter->text(), LengthText(800));
  Type(f->EditTrackWidth, "20mil");
  EXPECT_EQ(f->GetNewObjects().TrackWidth, 508.0L);
  Type(f->EditPadDiameter, "1in/10");
  EXPECT_EQ(f->GetNewObjects().PadDiameter, 2540.0L);
  Type(f->EditHoleDiameter, "tlusta");
  EXPECT_EQ(f->GetNewObjects().HoleDiameter, 800.0L);
  EXPECT_TRUE(f->HintPanel->text().contains(QString::fromUtf8("čekám číslo")))
      << f->HintPanel->text().toStdString();
  Type(f->EditHoleDiameter, "0");
  EXPECT_EQ(f->GetNewObjects().HoleDiameter, 800.0L);

  TTavlinPohledForm* next = Open();
  next->SetSettings(&settings);
  EXPECT_EQ(next->GetNewObjects().TrackWidth, 508.0L);
  EXPECT_EQ(next->EditPadDiameter->text(), LengthText(2540));
  EXPECT_EQ(next->GetNewObjects().HoleDiameter, 800.0L);

  // A pad placed now has the sizes typed, in the group selected in the tree, named in the row.
  TSkupina* g = Doc->AddSkupina(nullptr);
  Doc->RenameSkupina(g, "IO");
  Selected = g;
  Key(next, Qt::Key_P);
  EXPECT_TRUE(next->LabelNewSkupina->text().endsWith("IO"));
  Click(next, 0, 0);
  ASSERT_EQ(Doc->GetBodCount(), 1);
  EXPECT_EQ(Doc->GetBody()->Skupina, g);
  EXPECT_EQ(static_cast<long double>(Doc->GetBody()->HoleOut), 1270.0L);
  EXPECT_EQ(Doc->UndoLabel(), "nová ploška");
}

TEST_F(DrawingWindowTest, PropertiesOpenOnEAndOnADoubleClickAndEachFieldIsOneStep) {
  TTavlinPohledForm* f = Open();
  Doc->AddBod(nullptr, 2540.0L, 0.0L, 0);
  f->SpojModeBtn->click();
  bool opened = false;
  OnDialog<TPropertiesDialog>([&](TPropertiesDialog& d) {
    opened = true;
    QLineEdit* x = d.Field(TProperties::TField::X);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->text(), LengthText(2540));
    Type(x, "2.54*3");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(static_cast<long double>(Doc->GetBody()->X), 7620.0L);
    EXPECT_EQ(Doc->UndoLabel(), "vlastnosti");
    Type(x, "3 palce");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_FALSE(d.MessageLabel()->text().isEmpty());
    EXPECT_EQ(x->text(), "3 palce"); // refused in place
    EXPECT_EQ(static_cast<long double>(Doc->GetBody()->X), 7620.0L);
  });
  QTest::mouseMove(Box(f), At(f, 2540, 0));
  Key(f, Qt::Key_E);
  EXPECT_TRUE(opened);

  opened = false;
  OnDialog<TPropertiesDialog>([&](TPropertiesDialog& d) {
    opened = true;
    EXPECT_EQ(d.Field(TProperties::TField::X)->text(), LengthText(7620));
  });
  QTest::mouseMove(Box(f), At(f, 7620, 0));
  QTest::mouseDClick(Box(f), Qt::LeftButton, {}, At(f, 7620, 0));
  EXPECT_TRUE(opened);

  // Nothing under the mouse and nothing marked: a hint instead of an empty dialog.
  Doc->MarkOnlyBod(nullptr);
  QTest::mouseMove(Box(f), At(f, -20000, 0));
  Key(f, Qt::Key_E);
  EXPECT_TRUE(f->HintPanel->text().startsWith("Vlastnosti"));
}

TEST_F(DrawingWindowTest, TheVertexTableEditsAnOutlineAndMMovesTheMarkedObjects) {
  TTavlinPohledForm* f = Open();
  TObrys* o = Doc->AddObrys(nullptr);
  TObrysBod* v = Doc->AddObrysBod(o, 0.0L, 0.0L);
  Doc->InsertObrysBodAfter(v, 10000.0L, 0.0L);
  Doc->MarkOnlyObrys(o);
  f->ObrysModeBtn->click();
  OnDialog<TPropertiesDialog>([&](TPropertiesDialog& d) {
    QTableWidget* table = d.VertexTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    table->item(1, 1)->setText("5mm");
    EXPECT_EQ(static_cast<long double>(v->Next->Y), 5000.0L);
    table->item(0, 0)->setText("?");
    EXPECT_FALSE(d.MessageLabel()->text().isEmpty());
    EXPECT_EQ(static_cast<long double>(v->X), 0.0L);
  });
  Key(f, Qt::Key_E);

  OnDialog<TMoveDialog>([&](TMoveDialog& d) {
    d.EditX->setText("1in");
    d.EditY->setText("-1");
    d.accept();
  });
  Key(f, Qt::Key_M);
  EXPECT_EQ(static_cast<long double>(v->X), 25400.0L);
  EXPECT_EQ(static_cast<long double>(v->Next->Y), 4000.0L);
  EXPECT_EQ(Doc->UndoLabel(), "vlastnosti");
  OnDialog<TMoveDialog>([&](TMoveDialog& d) {
    d.ToButton->click();
    EXPECT_EQ(d.EditX->text(), LengthText(25400));
    d.EditX->setText("0");
    d.EditY->setText("x");
    d.accept();
    EXPECT_FALSE(d.MessageLabel->text().isEmpty());
  });
  Key(f, Qt::Key_M);
  EXPECT_EQ(static_cast<long double>(v->X), 25400.0L);
}

// The small board of the issue: an 8-pin DIP, two resistors, an LED, a two-pin connector,
// their tracks and a 50 x 30 mm outline, drawn with the keys and the mouse only.
TEST_F(DrawingWindowTest, ASmallBoardDrawnFromNothingSavesAsExpected) {
  TTavlinPohledForm* f = Open();
  constexpr long double P = 2540; // the pitch
  // The outline off the grid, at whole pixels.
  Key(f, Qt::Key_O);
  Click(f, -25000, -15000);
  Click(f, 25000, -15000);
  Click(f, 25000, 15000);
  Click(f, -25000, 15000);
  Click(f, -25000, -15000); // the first vertex again closes it
  ASSERT_EQ(Doc->GetObrysCount(), 1);
  Key(f, Qt::Key_Escape);

  // The parts on a grid of 2.54 mm, each pad placed near its spot and snapped.
  f->ComboBoxModul->lineEdit()->selectAll();
  QTest::keyClicks(f->ComboBoxModul->lineEdit(), "2540");
  f->CatchBtn->click();
  TypeSize(f->EditPadDiameter, "1.6");
  Key(f, Qt::Key_P);
  const long double jitter = 300;
  for (int k = -2; k <= 1; ++k) {
    Click(f, k * P + jitter, -2 * P - jitter);
    Click(f, k * P - jitter, P + jitter);
  }
  TypeSize(f->EditPadDiameter, "2");
  for (const auto& [x, y] : {std::pair{-8 * P, -4 * P},
                             {-4 * P, -4 * P}, // R1
                             {3 * P, -4 * P},
                             {7 * P, -4 * P}, // R2
                             {4 * P, 3 * P},
                             {5 * P, 3 * P}, // LED
                             {-8 * P, 3 * P},
                             {-8 * P, 4 * P}}) // J1
    Click(f, x + jitter, y);
  ASSERT_EQ(Doc->GetBodCount(), 16);
  Key(f, Qt::Key_Escape);

  // The connector's holes are bigger: typed in its properties.
  Doc->MarkOnlyBod(nullptr);
  f->SpojModeBtn->click();
  OnDialog<TPropertiesDialog>([&](TPropertiesDialog& d) {
    Type(d.Field(TProperties::TField::HoleDiameter), "40mil");
    QTest::keyClick(d.Field(TProperties::TField::HoleDiameter), Qt::Key_Return);
  });
  QTest::mouseMove(Box(f), At(f, -8 * P, 3 * P));
  Key(f, Qt::Key_E);

  // The tracks.
  TypeSize(f->EditTrackWidth, "0.5");
  Key(f, Qt::Key_X);
  Click(f, -8 * P, 3 * P); // J1.1 to R1.1: ends on the pad
  Click(f, -8 * P, -4 * P);
  Click(f, -4 * P, -4 * P); // R1.2 round a bend to pin 1
  Click(f, -2 * P, -4 * P + jitter);
  Click(f, 0, 0); // a slip, taken back
  Key(f, Qt::Key_Backspace);
  Click(f, -2 * P, -2 * P);
  Click(f, P, -2 * P); // pin 8 at 45 degrees, then to R2.1
  Click(f, 2 * P + 400, -3 * P + 100, Qt::ShiftModifier);
  Click(f, 3 * P, -4 * P);
  Click(f, 7 * P, -4 * P); // R2.2 down to the LED's anode
  Click(f, 7 * P, 3 * P);
  Click(f, 5 * P, 3 * P);
  Click(f, 4 * P, 3 * P); // the LED's cathode to pin 5
  Click(f, P, 3 * P);
  Click(f, P, P);
  TypeSize(f->EditTrackWidth, "1");
  Key(f, Qt::Key_X);
  Click(f, -2 * P, P); // pin 4 to J1.2, ended by Enter on the pad made at the corner
  Click(f, -2 * P, 4 * P);
  Click(f, -8 * P + 2 * P, 4 * P);
  Key(f, Qt::Key_Return);
  Click(f, -6 * P, 4 * P);
  Click(f, -8 * P, 4 * P);
  Key(f, Qt::Key_Escape);
  EXPECT_EQ(Box(f)->GetChosenTool(), nullptr);

  const std::string expected = ReadFile(std::string(TAVLIN_TEST_DATA) + "/drawn-board.tvl");
  EXPECT_EQ(Saved(), expected);
}

} // namespace
