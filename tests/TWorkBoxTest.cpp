#include "views/TWorkBox.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "editing/TEditTool.h"
#include "platform/TCanvas.h"
#include "platform/qt/TQtCanvas.h"
#include "tests/QtTestEnvironment.h"
#include "tests/TestSupport.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TTavlinPohledForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
// The build sets QTEST_QPA_MOUSE_HANDLING for this test: mouse events go through the window
// system layer, as real ones do.
#include <QTest>

#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

using testing_support::NewEmptyTavlin;

TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

// QColor compares exactly, so a probed pixel has to carry the plain colour; a blended edge pixel
// would match none of these. Probes therefore go to centres of points, middles of connections and
// known dots.
const QColor Red = ToQColor(TavlinColors::Red);
const QColor Pink = ToQColor(TavlinColors::Pink);
const QColor Black = ToQColor(TavlinColors::Black);
const QColor White = ToQColor(TavlinColors::White);
const QColor Blue = ToQColor(TavlinColors::Blue);

// A work box of 210 x 170 pixels bound to a writer of an empty document. Its drawing area is
// (5, 5)-(205, 165), so at the starting zoom of 100 % the board point (0, 0) lies at pixel
// (105, 85) and every pixel spans 1000 board units.
class WorkBoxTest : public ::testing::Test {
protected:
  // The size is set before the box is shown, since At() and the pixel numbers in the tests rest on
  // 210 x 170. A fatal failure here makes googletest skip the test body, so no test sends input to
  // a window that was not exposed.
  void SetUp() override {
    Box.resize(210, 170);
    Box.SetCanvasWriter(&Writer);
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
  }

  // Holds only for the starting view, zoom 100 and centre (0, 0); after a pan or zoom the caller
  // must correct for it or use BoardAt. The cast drops fractions toward zero: (30400, 29700) gives
  // pixel (135, 114), which is board (30000, 29000), not quite the point itself.
  static QPoint At(long double x, long double y) {
    return QPoint(105 + static_cast<int>(x / 1000), 85 + static_cast<int>(y / 1000));
  }
  // A grab runs the paint code of the widget, yet some tests expect an outdated picture from it.
  // They rely on the box painting from a picture it keeps until something makes it redraw. Pixel
  // numbers match widget coordinates only at a device pixel ratio of 1.
  QColor Pixel(QPoint p) { return Box.grab().toImage().pixelColor(p); }
  TBod* AddBod(long double x, long double y) { return Doc->AddBod(nullptr, x, y, 0); }
  // The vertex list comes out in reverse: FirstBod is the last pair given and its Next the one
  // before. Tests that follow FirstBod->Next depend on this.
  TObrys* AddOutline(std::initializer_list<std::pair<long double, long double>> at) {
    TObrys* o = Doc->AddObrys(nullptr);
    for (auto [x, y] : at)
      Doc->AddObrysBod(o, x, y);
    return o;
  }
  // The first move lets the hit test find what lies under `from` before the press acts on it. The
  // modifiers go with the press alone; the release carries none, so what they change must be
  // settled from the press.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    Move(from);
    Press(from, mods);
    Move(to);
    Release(to);
  }

  void Move(QPoint p) { QTest::mouseMove(&Box, p); }
  void Press(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(&Box, b, mods, p);
  }
  void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(&Box, b, {}, p);
  }
  // Sent straight to the box, so the key arrives whether or not the box has the keyboard focus,
  // and it has been handled when the call returns. No key release follows.
  void Key(int key, bool autoRepeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(&Box, &event);
  }
  // A wheel turned by `angle` (120 a notch) or a touchpad moved by `pixels`, over `at`.
  void Wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers mods = {}, QPoint pixels = {}) {
    // The Qt constructor takes the pixel delta before the angle delta, the reverse of this
    // helper's parameters. Both are QPoint, so swapping them would still compile.
    QWheelEvent event(at, Box.mapToGlobal(at), pixels, angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&Box, &event);
  }
  // The board point under a pixel of the box.
  std::pair<long double, long double> BoardAt(QPoint p) {
    // Uses the view as it is now, so unlike At() it stays right after panning and zooming.
    return {Writer.ScreenToBoardX(Box.Pohled(), p.x()), Writer.ScreenToBoardY(Box.Pohled(), p.y())};
  }
  std::pair<long double, long double> Center() {
    return {Box.Pohled().CenterX, Box.Pohled().CenterY};
  }

  // The order of these three members matters. The writer is built on the document and the box is
  // bound to the writer, and destruction runs backwards: box, writer, document.
  std::unique_ptr<TTavlin> Doc = NewEmptyTavlin();
  TCanvasWriter Writer{Doc.get()};
  TWorkBox Box;
};

// Other tests lean on these defaults without setting them: the starting module of 2500 is the grid
// the snapping tests calculate with, and zoom 100 is what At() assumes.
TEST_F(WorkBoxTest, StartsWithTheViewDefaultsAndTheDocumentsBaseUnit) {
  const TPohled& p = Box.Pohled();
  EXPECT_TRUE(p.CenterCross);
  EXPECT_EQ(p.Zoom, 100);
  EXPECT_EQ(static_cast<long double>(p.Modul), 2500.0L);
  EXPECT_EQ(p.BaseUnit, Doc->GetBaseUnit());
  EXPECT_EQ(p.EditMode, EditView);
  EXPECT_EQ(Box.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(WorkBoxTest, PaintsTheRedFrameTheWhiteAreaAndTheBoard) {
  AddBod(30000, 30000);
  // The point went into the document and not through the box, so the test asks for the redraw
  // itself.
  Box.Invalidate();
  const QImage image = Box.grab().toImage();
  EXPECT_EQ(image.pixelColor(1, 1), Red);
  EXPECT_EQ(image.pixelColor(208, 168), Red); // the rectangle ends before (209, 169)
  EXPECT_NE(image.pixelColor(0, 0), Red);
  EXPECT_NE(image.pixelColor(209, 169), Red);
  EXPECT_EQ(image.pixelColor(2, 2), White);
  EXPECT_EQ(image.pixelColor(At(30000, 30000)), Black);
  EXPECT_EQ(image.pixelColor(105 - 15, 85), Black); // an arm of the centre cross-hair
}

// The probes are the ones that would show a board if there were one: (50, 40) is the middle of a
// 100 x 80 box, and 15 pixels to its left is where an arm of the cross-hair would run.
TEST(WorkBoxUnbound, PaintsOnlyTheFrameAndIgnoresInput) {
  TWorkBox box;
  box.resize(100, 80);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QTest::mouseMove(&box, QPoint(50, 40));
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(50, 40));
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(50, 40));
  const QImage image = box.grab().toImage();
  EXPECT_EQ(image.pixelColor(1, 1), Red);
  EXPECT_EQ(image.pixelColor(50, 40), White);
  EXPECT_EQ(image.pixelColor(35, 40), White); // no cross-hair without a writer
}

TEST_F(WorkBoxTest, ZoomAndModuleTakeOnlyTheirRanges) {
  AddBod(30000, 30000);
  Box.SetZoom(200);
  const QPoint atZoom200 = QPoint(105 + 60, 85 + 60);
  EXPECT_EQ(Pixel(atZoom200), Black);
  for (uint16_t refused : {0, 10, 10001, 65535}) {
    Box.SetZoom(refused);
    EXPECT_EQ(Box.Pohled().Zoom, 200) << refused;
  }
  EXPECT_EQ(Pixel(atZoom200), Black);
  for (uint16_t taken : {11, 1000, 10000}) {
    Box.SetZoom(taken);
    EXPECT_EQ(Box.Pohled().Zoom, taken);
  }

  for (int32_t refused : {-5, 0, 10, 100001}) {
    Box.SetModul(refused);
    EXPECT_EQ(static_cast<long double>(Box.Pohled().Modul), 2500.0L) << refused;
  }
  for (int32_t taken : {11, 100000}) {
    Box.SetModul(taken);
    EXPECT_EQ(static_cast<long double>(Box.Pohled().Modul), taken);
  }
}

TEST_F(WorkBoxTest, ModuleChangeRepaintsOnlyWithTheGridShown) {
  // 10000 units are 10 pixels at 100 %, so vertical lines fall on 95 and 85. Row 20 is free of
  // horizontal lines at both spacings used here: they fall on rows 15 and 25 at 10 pixels, and on
  // 5 and 25 at 20.
  Box.SetModulText("10000");
  Box.Pohled().GridVisible = true;
  Box.Invalidate();
  const QColor gridGrey = ToQColor(TavlinColors::GridGrey);
  // Grid lines every 10 pixels from the centre; the line 10 pixels left of it is grey.
  EXPECT_EQ(Pixel(QPoint(95, 20)), gridGrey);
  // Writing the field through Pohled() redraws nothing by itself, which is what lets the next
  // check see the old picture.
  Box.Pohled().GridVisible = false;
  Box.SetModul(20000); // grid hidden: the picture on screen stays as it was
  EXPECT_EQ(Pixel(QPoint(95, 20)), gridGrey);
  Box.Pohled().GridVisible = true;
  // The same number as in the call before. A shortcut for an unchanged module would skip the
  // redraw and leave the old lines standing.
  Box.SetModul(20000); // now it repaints: no line at 10 pixels, one at 20
  EXPECT_EQ(Pixel(QPoint(95, 20)), White);
  EXPECT_EQ(Pixel(QPoint(85, 20)), gridGrey);
}

// pos counts characters from 1, and pos with len describes the run last found, so a second call
// with the same variables goes on behind it. In "  250 %" the blanks are characters 1 and 2, the
// next call starts at 3 and returns "250" with pos 3 and len 3.
TEST(WorkBoxText, ExtractRunWalksRunsOfCharacters) {
  const auto digit = [](QChar c) { return c.isDigit(); };
  const auto notDigit = [](QChar c) { return !c.isDigit(); };
  int pos = 1, len = 0;
  EXPECT_EQ(TWorkBox::ExtractRun("  250 %", notDigit, pos, len), "  ");
  EXPECT_EQ(TWorkBox::ExtractRun("  250 %", digit, pos, len), "250");
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(len, 3);
  pos = 1, len = 0;
  // An empty run comes back as "0" and not as an empty string, so callers can convert it to a
  // number without a special case.
  EXPECT_EQ(TWorkBox::ExtractRun("abc", digit, pos, len), "0");
  EXPECT_EQ(TWorkBox::ExtractRun("", digit, pos, len), "0");
  // A text of any length is read to its end.
  const QString longText = QString(300, u' ') + "42";
  pos = 1, len = 0;
  TWorkBox::ExtractRun(longText, notDigit, pos, len);
  EXPECT_EQ(TWorkBox::ExtractRun(longText, digit, pos, len), "42");
}

TEST_F(WorkBoxTest, TextSettersReadTheFirstNumber) {
  const struct {
    const char* text;
    uint16_t zoom; // with 200 in force before
  } zooms[] = {{"100%", 100},  {"0150%", 150},  {"12345%", 200}, {"", 200},       {"  250 %", 250},
               {"1.5", 200},   {"10%", 200},    {"1000%", 1000}, {"1001", 1001},  {"10000%", 10000},
               {"10001", 200}, {"123456", 200}, {"abc", 200},    {"007 50", 200}, {"11", 11}};
  for (const auto& c : zooms) {
    Box.SetZoom(200);
    Box.SetZoomText(c.text);
    EXPECT_EQ(Box.Pohled().Zoom, c.zoom) << c.text;
  }
  const struct {
    const char* text;
    long double modul; // with 2500 in force before
  } moduls[] = {{"100000", 100000}, {"1000000", 2500}, {"12", 12}, {"10", 2500}, {"05000", 5000}};
  for (const auto& c : moduls) {
    Box.SetModul(2500);
    Box.SetModulText(c.text);
    EXPECT_EQ(static_cast<long double>(Box.Pohled().Modul), c.modul) << c.text;
  }
  Box.SetModul(12);
  EXPECT_EQ(Box.GetModulText(), "12");
}

// Unlike zoom and module, these texts are not refused: one without digits sets 0. At most seven
// digits count, so "12345678" becomes 1234567. The unmarked connection ca and the unmarked point b
// keep the sizes they were created with, 1500 and 3000, although both touch marked records.
TEST_F(WorkBoxTest, ThicknessAndHoleTextsGoToEveryMarkedObject) {
  TBod* a = AddBod(0, 0);
  TBod* b = AddBod(10000, 0);
  TBod* c = AddBod(20000, 0);
  TSpoj* ab = Doc->AddSpoj(a, b);
  TSpoj* bc = Doc->AddSpoj(b, c);
  TSpoj* ca = Doc->AddSpoj(c, a);
  Doc->MarkSpoj(ab);
  Doc->MarkSpoj(bc);
  Doc->MarkBod(a);
  const struct {
    const char* text;
    long double value;
  } cases[] = {{"abc", 0}, {"0800", 800}, {"12345678", 1234567}, {"2000 um", 2000}};
  for (const auto& k : cases) {
    Box.SetThicknessText(k.text);
    EXPECT_EQ(static_cast<long double>(ab->Thickness), k.value) << k.text;
    EXPECT_EQ(static_cast<long double>(bc->Thickness), k.value) << k.text;
    Box.SetHoleText(k.text);
    EXPECT_EQ(static_cast<long double>(a->HoleOut), k.value) << k.text;
  }
  EXPECT_EQ(static_cast<long double>(ca->Thickness), 1500.0L);
  EXPECT_EQ(static_cast<long double>(b->HoleOut), 3000.0L);
  EXPECT_INVARIANTS(*Doc);
}

// The getters read the record under the mouse, not the marked ones, and give "0" when there is
// none. At an end of a connection the point and the connection are active together, so a single
// move serves both checks.
TEST_F(WorkBoxTest, GettersGiveTheActiveObjectsRoundedSizes) {
  EXPECT_EQ(Box.GetHoleText(), "0");
  EXPECT_EQ(Box.GetThicknessText(), "0");
  TBod* a = AddBod(-40000, 30000);
  TBod* b = AddBod(40000, 30000);
  TSpoj* ab = Doc->AddSpoj(a, b);
  a->HoleOut = 1500.5L;
  ab->Thickness = 2501.5L;
  Box.SetEditMode(EditSpoje);
  Move(At(-40000, 30000));
  EXPECT_EQ(Box.GetHoleText(), "1500"); // a half goes to the even neighbour
  EXPECT_EQ(Box.GetThicknessText(), "2502");
  Move(At(0, -60000));
  EXPECT_EQ(Box.GetHoleText(), "0");
  EXPECT_EQ(Box.GetThicknessText(), "0");
}

// A pad or a wide track partly inside the drawing area is drawn up to its edge; the margin
// and the red frame stay clean, also after the hover repaints them.
TEST_F(WorkBoxTest, ObjectsPartlyInsideAreDrawnCutAtTheEdgeOfTheArea) {
  AddBod(-98000, 0)->HoleOut = 6000.0L; // pixel (7, 85), its circle from x 1 to 13
  TBod* a = AddBod(50000, -40000);
  Doc->AddSpoj(a, AddBod(200000, -40000))->Thickness = 20000.0L; // beyond the right edge
  Doc->AddSpoj(AddBod(-50000, -83000), AddBod(50000, -83000))->Thickness = 12000.0L; // row 2
  Box.SetEditMode(EditSpoje);
  for (int pass = 0; pass < 2; ++pass) {
    const QImage image = Box.grab().toImage();
    EXPECT_NE(image.pixelColor(6, 85), White) << pass; // black, or red while active
    EXPECT_EQ(image.pixelColor(4, 85), White) << pass;
    EXPECT_EQ(image.pixelColor(1, 85), Red) << pass;
    EXPECT_NE(image.pixelColor(204, 45), White) << pass;
    for (int x : {206, 207})
      EXPECT_EQ(image.pixelColor(x, 45), White) << pass;
    EXPECT_EQ(image.pixelColor(208, 45), Red) << pass;
    EXPECT_NE(image.pixelColor(100, 6), White) << pass;
    EXPECT_EQ(image.pixelColor(100, 3), White) << pass;
    EXPECT_EQ(image.pixelColor(100, 1), Red) << pass;
    Move(At(-98000, 0) + QPoint(1, 0)); // the hover repaints the pad and the track there
    Move(At(95000, -40000));
  }
}

// The arrows pan by an eighth of the drawing area (200 x 160 pixels: 25 across, 20 down),
// showing what lies in their direction; + and - zoom a notch of the wheel at the mouse. They
// are the box's own keys, the same in every mode, and edit nothing.
TEST_F(WorkBoxTest, ArrowsPanByAnEighthAndPlusAndMinusZoomAtTheMouse) {
  TBod* bod = AddBod(30000, 30000);
  for (uint8_t mode : {EditView, EditSpoje, EditObrysy}) {
    Box.SetEditMode(mode);
    const struct {
      int key;
      long double x, y;
    } steps[] = {{Qt::Key_Left, -25000, 0},
                 {Qt::Key_Up, -25000, -20000},
                 {Qt::Key_Right, 0, -20000},
                 {Qt::Key_Down, 0, 0}};
    for (const auto& s : steps) {
      Key(s.key);
      EXPECT_EQ(Center(), std::make_pair(s.x, s.y)) << int(mode) << " key " << s.key;
    }
    const QPoint at(60, 50);
    Move(at);
    const auto under = BoardAt(at);
    Key(Qt::Key_Plus);
    EXPECT_EQ(Box.Pohled().Zoom, 125);
    EXPECT_EQ(BoardAt(at), under);
    Key(Qt::Key_Minus);
    EXPECT_EQ(Box.Pohled().Zoom, 100);
    EXPECT_EQ(BoardAt(at), under);
    Box.Pohled().CenterX = 0.0L;
    Box.Pohled().CenterY = 0.0L;
  }
  EXPECT_EQ(static_cast<long double>(bod->X), 30000.0L);
  EXPECT_EQ(Doc->GetBodCount(), 1);
  EXPECT_EQ(Doc->GetSpojCount(), 0);
  EXPECT_FALSE(bod->Flags & MarkFlag);
}

TEST_F(WorkBoxTest, HoverFeedbackIsDrawnAtOnce) {
  AddBod(30000, 30000);
  Box.SetEditMode(EditSpoje);
  EXPECT_EQ(Box.cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(Pixel(At(30000, 30000)), Black);
  // Three pixels across and two down from the centre is still within reach of the hit test. The
  // centre pixel must turn red without any Invalidate from the test.
  Move(At(30000, 30000) + QPoint(3, 2));
  EXPECT_EQ(Pixel(At(30000, 30000)), Red);
}

// The press marks an unmarked point and the drag that follows moves it at once; a marked
// point is dragged as before.
TEST_F(WorkBoxTest, APressMarksAnUnmarkedPointAndItsDragMovesItAtOnce) {
  TBod* bod = AddBod(30000, 30000);
  Box.SetEditMode(EditSpoje);
  const QPoint at = At(30000, 30000);
  Move(at);
  Press(at);
  EXPECT_TRUE(bod->Flags & MarkFlag);
  Move(at + QPoint(20, 10));
  Release(at + QPoint(20, 10));
  EXPECT_TRUE(bod->Flags & MarkFlag);
  EXPECT_EQ(static_cast<long double>(bod->X), 50000.0L);
  EXPECT_EQ(static_cast<long double>(bod->Y), 40000.0L);
  EXPECT_EQ(Pixel(at + QPoint(20, 10)), Pink);
  EXPECT_EQ(Pixel(at), White);

  const QPoint now = at + QPoint(20, 10);
  Move(now + QPoint(1, 0)); // the hit test finds the point where it now is
  Move(now);
  Press(now);
  Move(now + QPoint(-10, 10));
  EXPECT_TRUE(Box.Pohled().ButtonDown);
  Release(now + QPoint(-10, 10));
  EXPECT_FALSE(Box.Pohled().ButtonDown);
  EXPECT_EQ(static_cast<long double>(bod->X), 40000.0L);
  EXPECT_EQ(static_cast<long double>(bod->Y), 50000.0L);
  EXPECT_EQ(Pixel(now + QPoint(-10, 10)), Pink);

  // A click without moving marks and moves nothing.
  TBod* other = AddBod(-30000, -30000);
  Move(At(-30000, -30000));
  Press(At(-30000, -30000));
  Release(At(-30000, -30000));
  EXPECT_TRUE(other->Flags & MarkFlag);
  EXPECT_FALSE(bod->Flags & MarkFlag);
  EXPECT_EQ(static_cast<long double>(other->X), -30000.0L);
}

// The point is marked beforehand so that the first press drags. 34000 / 2500 is 13.6 and rounds up
// to 14, 36000 / 2500 is 14.4 and rounds down to 14, so both coordinates land on 35000.
TEST_F(WorkBoxTest, DragSnapsToTheGridWhenCatchIsOn) {
  TBod* bod = AddBod(30000, 30000);
  Doc->MarkBod(bod);
  Box.SetEditMode(EditSpoje);
  Box.Pohled().Catch = true; // module 2500
  const QPoint at = At(30000, 30000);
  Move(at);
  Press(at);
  Move(at + QPoint(4, 6)); // board 34000, 36000
  Release(at + QPoint(4, 6));
  EXPECT_EQ(static_cast<long double>(bod->X), 35000.0L);
  EXPECT_EQ(static_cast<long double>(bod->Y), 35000.0L);
}

// Points a, b and c form one net through ab and bc, while d and e form another. That lets the test
// tell a mark on one connection from a mark on its whole net.
TEST_F(WorkBoxTest, PressesMarkConnectionsNetsAndAddToTheMarks) {
  TBod* a = AddBod(-50000, 40000);
  TBod* b = AddBod(-10000, 40000);
  TBod* c = AddBod(30000, 40000);
  TBod* d = AddBod(-50000, -40000);
  TBod* e = AddBod(30000, -40000);
  TSpoj* ab = Doc->AddSpoj(a, b);
  TSpoj* bc = Doc->AddSpoj(b, c);
  TSpoj* de = Doc->AddSpoj(d, e);
  Box.SetEditMode(EditSpoje);
  const auto click = [&](QPoint p, Qt::KeyboardModifiers mods = {}) {
    Move(p);
    Press(p, mods);
    Release(p);
  };
  const QPoint middleAb = At(-30000, 40000);
  const QPoint middleBc = At(10000, 40000);
  const QPoint middleDe = At(-10000, -40000);
  click(middleAb);
  EXPECT_TRUE(ab->Flags & MarkFlag);
  EXPECT_FALSE(bc->Flags & MarkFlag);
  click(middleAb); // already marked: its whole net
  EXPECT_TRUE(ab->Flags & MarkFlag);
  EXPECT_TRUE(bc->Flags & MarkFlag);
  EXPECT_FALSE(de->Flags & MarkFlag);
  // Probed on bc because the mouse rests on ab, where the red of the active record could hide the
  // pink of a mark.
  EXPECT_EQ(Pixel(middleBc), Pink);
  // Without a modifier this press would replace the marks of the first net. With Shift they stay
  // and de joins them.
  click(middleDe, Qt::ShiftModifier);
  EXPECT_TRUE(de->Flags & MarkFlag);
  EXPECT_TRUE(bc->Flags & MarkFlag);
  click(At(30000, -40000), Qt::ControlModifier); // point e, with Ctrl: added
  EXPECT_TRUE(e->Flags & MarkFlag);
  EXPECT_TRUE(ab->Flags & MarkFlag);
  click(At(-30000, -10000)); // empty board: every mark goes
  for (TBod* p : {a, b, c, d, e})
    EXPECT_FALSE(p->Flags & MarkFlag);
  for (TSpoj* s : {ab, bc, de})
    EXPECT_FALSE(s->Flags & MarkFlag);
  EXPECT_EQ(Pixel(middleBc), Black);
  EXPECT_EQ(Pixel(At(30000, -40000)), Black);
}

TEST_F(WorkBoxTest, OutlineModeMarksOutlinesAndDragsVerticesOfMarkedOnes) {
  TObrys* obrys = Doc->AddObrys(nullptr);
  Doc->AddObrysBod(obrys, -40000, -40000);
  Doc->AddObrysBod(obrys, 40000, -40000);
  TObrysBod* corner = Doc->AddObrysBod(obrys, 40000, 40000);
  Box.SetEditMode(EditObrysy);
  const QPoint at = At(corner->X, corner->Y);
  Move(at);
  Press(at);
  Move(at + QPoint(-10, -5));
  Release(at + QPoint(-10, -5));
  // The press marks the outline and the drag moves the vertex at once.
  EXPECT_TRUE(obrys->Flags & MarkFlag);
  EXPECT_EQ(static_cast<long double>(corner->X), 30000.0L);
  EXPECT_EQ(static_cast<long double>(corner->Y), 35000.0L);
  const QPoint moved = At(corner->X, corner->Y);
  Move(moved + QPoint(1, 0)); // the hit test finds the vertex where it now is
  Move(moved);
  Press(moved);
  Move(moved + QPoint(-10, -5));
  Release(moved + QPoint(-10, -5));
  EXPECT_EQ(static_cast<long double>(corner->X), 20000.0L);
  EXPECT_EQ(static_cast<long double>(corner->Y), 30000.0L);
  const QPoint outside = At(-45000, 55000);
  Move(outside);
  Press(outside);
  Release(outside);
  EXPECT_FALSE(obrys->Flags & MarkFlag);
}

// The space key adds a point joined to the one under the mouse and leaves it waiting to be
// dragged, with ButtonDown set although no button is held. The next press takes up that drag in
// place of marking; its release clears the state.
TEST_F(WorkBoxTest, SpaceThenPressAndMoveDragsTheNewPoint) {
  TBod* from = AddBod(30000, 30000);
  Box.SetEditMode(EditSpoje);
  const QPoint at = At(30000, 30000);
  Move(at);
  Key(Qt::Key_Space);
  ASSERT_EQ(Doc->GetBodCount(), 2);
  ASSERT_EQ(Doc->GetSpojCount(), 1);
  // New points go to the head of the list, so GetBody() is the one just added.
  TBod* added = Doc->GetBody();
  EXPECT_NE(added, from);
  EXPECT_TRUE(Box.Pohled().ButtonDown);

  Press(at);
  Move(at + QPoint(30, 0));
  Release(at + QPoint(30, 0));
  EXPECT_FALSE(from->Flags & MarkFlag); // the press neither marks nor clears the target
  EXPECT_EQ(static_cast<long double>(from->X), 30000.0L);
  EXPECT_EQ(static_cast<long double>(added->X), 60000.0L);
  EXPECT_EQ(static_cast<long double>(added->Y), 30000.0L);
  EXPECT_FALSE(Box.Pohled().ButtonDown);
  // The new connection and point, drawn where they went. The hit test ran before the point
  // moved, so neither is active.
  EXPECT_EQ(Pixel(at + QPoint(15, 0)), Black);
  EXPECT_EQ(Pixel(at + QPoint(30, 0)), Black);
  EXPECT_INVARIANTS(*Doc);

  Move(at); // Idle again: a press marks
  Press(at);
  Release(at);
  EXPECT_TRUE(from->Flags & MarkFlag);
}

// The mouse rests, so each key press, repeats included, starts from the same point: three more
// points and three connections, all ending at `from`.
TEST_F(WorkBoxTest, KeyRepeatsAddAPointEachAndInsertSplits) {
  TBod* from = AddBod(-30000, 30000);
  Box.SetEditMode(EditSpoje);
  Move(At(-30000, 30000));
  Key(Qt::Key_Space);
  Key(Qt::Key_Space, true);
  Key(Qt::Key_Space, true);
  EXPECT_EQ(Doc->GetBodCount(), 4);
  EXPECT_EQ(Doc->GetSpojCount(), 3);
  EXPECT_EQ(from->SpojCount, 3);
  // The click uses up the drag the space key left waiting.
  Press(At(-30000, 30000));
  Release(At(-30000, 30000));

  TBod* far = AddBod(50000, 30000);
  Doc->AddSpoj(from, far);
  Move(At(10000, 30000)); // on the long connection, away from every point
  ASSERT_NE(Box.Pohled().ActiveSpoj, nullptr);
  // A split adds one point and turns one connection into two: 5 points and 4 connections become 6
  // and 5.
  Key(Qt::Key_Insert);
  EXPECT_EQ(Doc->GetBodCount(), 6);
  EXPECT_EQ(Doc->GetSpojCount(), 5);
  EXPECT_INVARIANTS(*Doc);
}

// Insert on a track leaves it looking as it did, with a new vertex: the picture changes only
// round the new bend. The space bar's points keep their own sizes.
TEST_F(WorkBoxTest, InsertOnATrackMakesABendThatLooksLikeTheTrack) {
  TBod* a = AddBod(-80000, -40000);
  TBod* b = AddBod(80000, -40000);
  Doc->AddSpoj(a, b)->Thickness = 8000.0L; // 8 pixels
  Box.SetEditMode(EditSpoje);
  const QPoint away = At(-60000, 60000);
  Move(away);
  const QImage before = Box.grab().toImage();
  const QPoint on = At(10000, -40000);
  Move(on);
  Key(Qt::Key_Insert);
  ASSERT_EQ(Doc->GetBodCount(), 3);
  const TBod* bend = Doc->GetBody();
  EXPECT_EQ(static_cast<long double>(bend->HoleIn), 0.0L);
  EXPECT_EQ(static_cast<long double>(bend->HoleOut), 4000.0L);
  for (const TSpoj* s = Doc->GetSpoje(); s; s = s->Next)
    EXPECT_EQ(static_cast<long double>(s->Thickness), 8000.0L);
  Move(away);
  const QImage after = Box.grab().toImage();
  int changed = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) {
        ++changed;
        EXPECT_LE((QPoint(x, y) - on).manhattanLength(), 10) << x << ", " << y;
      }
  EXPECT_LE(changed, 12);

  Move(on + QPoint(0, 40));
  Key(Qt::Key_Space);
  for (const TBod* p = Doc->GetBody(); p != bend; p = p->Next) {
    EXPECT_EQ(static_cast<long double>(p->HoleIn), 800.0L);
    EXPECT_EQ(static_cast<long double>(p->HoleOut), 3000.0L);
  }
}

TEST_F(WorkBoxTest, SpaceInViewModeAddsNothingButTheNextPressDoesNotStartAPan) {
  Move(QPoint(100, 80));
  Press(QPoint(100, 80));
  Release(QPoint(100, 80)); // the anchor is taken here
  // In view mode the key creates no point, yet it still leaves the waiting state behind. That is
  // why Panning stays false at the next press.
  Key(Qt::Key_Space);
  EXPECT_EQ(Doc->GetBodCount(), 0);
  Press(QPoint(60, 60));
  EXPECT_FALSE(Box.Pohled().Panning);
  // Pixel 70 is 35 pixels left of the centre pixel 105. For board -5000 to lie there, the centre
  // has to be at -5000 + 35000 = 30000.
  Move(QPoint(70, 80));
  // The pan goes on from the earlier anchor, board -5000 taken at pixel 100: that board
  // position now lies under pixel 70.
  EXPECT_EQ(static_cast<long double>(Box.Pohled().CenterX), 30000.0L);
  Release(QPoint(70, 80));
}

// The board follows the mouse, so the centre moves the opposite way: 10 pixels right and down give
// -10000 in both coordinates. The point is drawn 10 pixels further on while its own coordinates
// stay as they were.
TEST_F(WorkBoxTest, LeftDragInViewModePans) {
  TBod* bod = AddBod(30000, 30000);
  Press(QPoint(100, 80));
  EXPECT_TRUE(Box.Pohled().Panning);
  Move(QPoint(110, 90));
  Release(QPoint(110, 90));
  EXPECT_EQ(static_cast<long double>(Box.Pohled().CenterX), -10000.0L);
  EXPECT_EQ(static_cast<long double>(Box.Pohled().CenterY), -10000.0L);
  EXPECT_EQ(Pixel(At(30000, 30000) + QPoint(10, 10)), Black);
  EXPECT_EQ(static_cast<long double>(bod->X), 30000.0L);
}

TEST_F(WorkBoxTest, RightPressDrawsTheCrossAtOnceAndRecentresOnRelease) {
  const QPoint at(60, 50);
  Move(at);
  Press(at, {}, Qt::RightButton);
  EXPECT_EQ(Pixel(at + QPoint(-15, 0)), Black); // the cross, before any repaint
  EXPECT_EQ(Pixel(at), White);                  // its centre stays open
  // The view is recentred by the press already, on the board point under it: (60 - 105) * 1000 and
  // (50 - 85) * 1000. The picture follows only with the release, so in between view and picture
  // disagree.
  EXPECT_EQ(static_cast<long double>(Box.Pohled().CenterX), -45000.0L);
  EXPECT_EQ(static_cast<long double>(Box.Pohled().CenterY), -35000.0L);
  Release(at, Qt::RightButton);
  EXPECT_EQ(Pixel(at + QPoint(-15, 0)), White);
  EXPECT_EQ(Pixel(QPoint(105 - 15, 85)), Black); // the centre cross-hair at the new centre
}

// Mode 3 has no cursor and no mouse action of its own. The cursor of the mode before stays,
// nothing becomes active, and a press neither drags, marks nor pans, even on a marked point.
TEST_F(WorkBoxTest, EditModeThreeKeepsTheCursorAndChangesNothing) {
  TBod* bod = AddBod(30000, 30000);
  Doc->MarkBod(bod);
  Box.SetEditMode(EditSpoje);
  Box.SetEditMode(3);
  EXPECT_EQ(Box.cursor().shape(), Qt::CrossCursor);
  const QPoint at = At(30000, 30000);
  Move(at);
  EXPECT_EQ(Box.Pohled().ActiveBod, nullptr);
  Press(at);
  Move(at + QPoint(10, 10));
  Release(at + QPoint(10, 10));
  EXPECT_EQ(static_cast<long double>(bod->X), 30000.0L);
  EXPECT_TRUE(bod->Flags & MarkFlag);
  EXPECT_EQ(static_cast<long double>(Box.Pohled().CenterX), 0.0L);
  EXPECT_EQ(Pixel(at), Pink);
  Box.SetEditMode(EditView);
  EXPECT_EQ(Box.cursor().shape(), Qt::PointingHandCursor);
}

// The view arrives by value, so `last` keeps the state of that report when the box moves on. A
// mode change and a mouse move give one report each; pixel 115 is 10 right of the centre, hence
// 10000.
TEST_F(WorkBoxTest, ChangeActiveReportsACopyOnMovesAndModeChanges) {
  int reports = 0;
  TPohled last;
  Box.SetOnChangeActive([&](QObject* sender, TPohled pohled) {
    EXPECT_EQ(sender, &Box);
    ++reports;
    last = pohled;
  });
  Box.SetEditMode(EditSpoje);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(last.EditMode, EditSpoje);
  Move(QPoint(115, 95));
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(static_cast<long double>(last.MouseX), 10000.0L);
  EXPECT_EQ(static_cast<long double>(last.MouseY), 10000.0L);
}

TEST_F(WorkBoxTest, MouseMoveTakesTheKeyboardFocus) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  // Owned by the window, as the line edit is, so it goes when the window does, while the fixture's
  // writer still exists. Two boxes share that writer here.
  auto* box = new TWorkBox(&window);
  box->SetCanvasWriter(&Writer);
  box->setGeometry(0, 40, 200, 150);
  window.resize(200, 190);
  window.show();
  // Waits for an active window and not just an exposed one, since a widget gets the keyboard focus
  // only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  QTest::mouseMove(box, QPoint(50, 50));
  EXPECT_TRUE(box->hasFocus());
}

// A record another window deletes must not be reached through this view afterwards.
TEST_F(WorkBoxTest, RecordsDeletedElsewhereAreDroppedFromTheView) {
  TBod* bod = AddBod(30000, 30000);
  TBod* other = AddBod(-30000, 30000);
  TSpoj* spoj = Doc->AddSpoj(bod, other);
  Doc->MarkBod(bod);
  Box.SetEditMode(EditSpoje);
  const QPoint at = At(30000, 30000);
  Move(at);
  Press(at); // dragging bod
  // The records vanish while the button is still held on one of them. The following move and
  // release must run without reaching the freed point, and DragX has to be null afterwards.
  Doc->DeleteSpoj(spoj);
  Doc->DeleteBod(bod);
  Move(at + QPoint(10, 0));
  Release(at + QPoint(10, 0));
  EXPECT_EQ(Box.GetHoleText(), "0");
  EXPECT_EQ(Box.Pohled().DragX, nullptr);
  Move(At(-30000, 30000));
  EXPECT_EQ(Box.Pohled().ActiveBod, other);
  // This point is only under the mouse, not dragged. A text getter and the space key come next
  // without a move, so no new hit test could replace a pointer kept by mistake.
  Doc->DeleteBod(other);
  EXPECT_EQ(Box.GetHoleText(), "0");
  // Both points are gone by now, so a count of 2 means the key created the start of the track as
  // well as its end.
  Key(Qt::Key_Space); // a new track from nothing: no freed point as its start
  EXPECT_EQ(Doc->GetBodCount(), 2);
  EXPECT_INVARIANTS(*Doc);
}

bool Marked(const TBod* b) {
  return b->Flags & MarkFlag;
}
bool Marked(const TSpoj* s) {
  return s->Flags & MarkFlag;
}
bool Marked(const TObrys* o) {
  return o->Flags & MarkFlag;
}
// Compares exactly, with no tolerance. A failure is reported inside this helper, so loops that use
// it name the case with SCOPED_TRACE.
void ExpectAt(const TBod* b, long double x, long double y) {
  EXPECT_EQ(static_cast<long double>(b->X), x);
  EXPECT_EQ(static_cast<long double>(b->Y), y);
}
void ExpectAt(const TObrysBod* v, long double x, long double y) {
  EXPECT_EQ(static_cast<long double>(v->X), x);
  EXPECT_EQ(static_cast<long double>(v->Y), y);
}

// Deleting follows the edit mode, not just the marks. View mode removes nothing; points mode
// removes b, the two connections that end at it and the marked cd, but leaves the marked outline,
// which goes only in outline mode.
TEST_F(WorkBoxTest, DeleteRemovesTheMarkedObjectsOfTheEditMode) {
  TBod* a = AddBod(-60000, -50000);
  TBod* b = AddBod(-20000, -50000);
  TBod* c = AddBod(20000, -50000);
  TBod* d = AddBod(60000, -50000);
  Doc->AddSpoj(a, b);
  Doc->AddSpoj(b, c);
  TSpoj* cd = Doc->AddSpoj(c, d);
  TObrys* square = AddOutline({{-40000, 20000}, {-20000, 20000}, {-20000, 40000}});
  TObrys* kept = AddOutline({{20000, 20000}, {40000, 20000}, {40000, 40000}});
  Doc->MarkBod(b);
  Doc->MarkSpoj(cd);
  Doc->MarkObrys(square);
  Box.Invalidate();
  const QPoint middleAb = At(-40000, -50000), pointC = At(20000, -50000);

  Key(Qt::Key_Delete); // view mode: nothing goes
  EXPECT_EQ(Doc->GetBodCount(), 4);
  EXPECT_EQ(Doc->GetSpojCount(), 3);
  EXPECT_EQ(Doc->GetObrysCount(), 2);

  Box.SetEditMode(EditSpoje);
  // A black pixel here gives the white one after the key its meaning: the connection was on the
  // picture and has been erased.
  ASSERT_EQ(Pixel(middleAb), Black);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Doc->GetBodCount(), 3); // b, with both connections at it, and cd
  EXPECT_EQ(Doc->GetSpojCount(), 0);
  EXPECT_EQ(Doc->GetObrysCount(), 2);
  EXPECT_EQ(Pixel(middleAb), White);
  EXPECT_EQ(Pixel(At(-20000, -50000)), White);
  EXPECT_EQ(Pixel(pointC), Black);

  Box.SetEditMode(EditObrysy);
  ASSERT_EQ(Pixel(At(-40000, 20000)), Blue);
  Box.DeleteMarked(); // the menu's command
  EXPECT_EQ(Doc->GetObrysy(), kept);
  EXPECT_EQ(Doc->GetObrysCount(), 1);
  EXPECT_EQ(Doc->GetBodCount(), 3);
  EXPECT_EQ(Pixel(At(-40000, 20000)), White);
  EXPECT_EQ(Pixel(At(20000, 20000)), Blue);
  EXPECT_INVARIANTS(*Doc);
}

// A press on empty board in an edit mode opens a rectangle with the pressed pixel as its fixed
// corner. Dots fall on every second pixel of an edge, so 40 and 42 are black and 41 is white. Each
// move has to erase the previous rectangle, whether it shrinks or flips to the other side.
TEST_F(WorkBoxTest, ARectangleIsDrawnDottedWhileDraggedAndLeavesNoTrace) {
  Box.SetEditMode(EditSpoje);
  const QPoint from(40, 30);
  Move(from);
  Press(from);
  Move(QPoint(90, 70));
  QImage image = Box.grab().toImage();
  EXPECT_EQ(image.pixelColor(40, 30), Black); // the corners
  EXPECT_EQ(image.pixelColor(90, 70), Black);
  EXPECT_EQ(image.pixelColor(41, 30), White); // every other pixel of an edge
  EXPECT_EQ(image.pixelColor(42, 30), Black);
  EXPECT_EQ(image.pixelColor(90, 50), Black);
  EXPECT_EQ(image.pixelColor(90, 51), White);
  EXPECT_EQ(image.pixelColor(65, 50), White); // nothing inside

  Move(QPoint(60, 45)); // smaller, and then to the other side of the press
  image = Box.grab().toImage();
  EXPECT_EQ(image.pixelColor(90, 70), White);
  EXPECT_EQ(image.pixelColor(60, 45), Black);
  Move(QPoint(20, 10));
  image = Box.grab().toImage();
  EXPECT_EQ(image.pixelColor(60, 45), White);
  EXPECT_EQ(image.pixelColor(20, 10), Black);
  EXPECT_EQ(image.pixelColor(40, 30), Black);

  Release(QPoint(20, 10));
  image = Box.grab().toImage();
  // Three corners of the last rectangle and (30, 10) on its top edge, a dot because it is 10
  // pixels from the corner, an even distance.
  for (QPoint p : {QPoint(40, 30), QPoint(20, 10), QPoint(30, 10), QPoint(20, 30)})
    EXPECT_EQ(image.pixelColor(p), White) << p.x() << ", " << p.y();
}

// A connection is held when both its ends are inside and an outline when all its vertices are.
// `across` and `partly` each reach beyond board x 20000 and stay unmarked. Mode 1 touches points
// and connections, mode 2 outlines, and each leaves the marks of the other alone.
TEST_F(WorkBoxTest, ARectangleMarksWhatItHoldsReplacingTheMarksOrWithShiftOrCtrlAdding) {
  TBod* in1 = AddBod(-40000, -30000);
  TBod* in2 = AddBod(-10000, -30000);
  TBod* out = AddBod(60000, -30000);
  TSpoj* inside = Doc->AddSpoj(in1, in2);
  TSpoj* across = Doc->AddSpoj(in2, out);
  TObrys* whole = AddOutline({{-40000, 10000}, {-20000, 10000}, {-30000, 30000}});
  TObrys* partly = AddOutline({{0, 10000}, {70000, 10000}, {0, 30000}});
  TObrys* outside = AddOutline({{60000, 40000}, {80000, 40000}, {70000, 60000}});
  // From empty board round the objects on the left, up to board (20000, 50000).
  const QPoint from = At(-60000, -50000), to = At(20000, 50000);
  const struct {
    uint8_t mode;
    Qt::KeyboardModifiers mods;
  } cases[] = {{1, {}}, {1, Qt::ShiftModifier}, {1, Qt::ControlModifier},
               {2, {}}, {2, Qt::ShiftModifier}, {2, Qt::ControlModifier}};
  for (auto c : cases) {
    const bool adds = c.mods != Qt::NoModifier;
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << (adds ? ", adding" : ""));
    // Clears what the last case marked and leaves one point and one outline marked outside the
    // rectangle, which shows whether the drag replaced the marks or added to them.
    Doc->MarkOnlyBod(out); // marked before, outside the rectangle
    Doc->MarkOnlySpoj(nullptr);
    Doc->MarkOnlyObrys(outside);
    Box.SetEditMode(c.mode);
    Drag(from, to, c.mods);
    if (c.mode == 1) {
      EXPECT_TRUE(Marked(in1));
      EXPECT_TRUE(Marked(in2));
      EXPECT_TRUE(Marked(inside));
      EXPECT_FALSE(Marked(across));
      EXPECT_EQ(Marked(out), adds);
      EXPECT_EQ(Pixel(At(-40000, -30000)), Pink);
      EXPECT_FALSE(Marked(whole)); // the outlines are another mode's
      EXPECT_TRUE(Marked(outside));
    } else {
      EXPECT_TRUE(Marked(whole));
      EXPECT_FALSE(Marked(partly));
      EXPECT_EQ(Marked(outside), adds);
      EXPECT_FALSE(Marked(in1));
      EXPECT_TRUE(Marked(out));
    }
  }
}

// Nothing drawn within two pixels of the press is off the hit test's reach, unless it came
// after the last mouse move: a point another window adds under the resting mouse.
TEST_F(WorkBoxTest, ARectangleUnderThreePixelsBothWaysIsAClick) {
  Box.SetEditMode(EditSpoje);
  const QPoint at(60, 50); // board -45000, -35000
  const struct {
    QPoint by;
    bool marks;
  } cases[] = {{{2, 2}, false}, {{-2, -2}, false}, {{2, -1}, false},
               {{3, 0}, true},  {{0, -3}, true},   {{-3, 2}, true}};
  // Three pixels in either direction are enough for a rectangle. (3, 0) has no height and still
  // marks the point on its edge, so the borders count as inside; (2, 2) stays a click.
  for (auto c : cases) {
    Move(at);
    ASSERT_EQ(Box.Pohled().ActiveBod, nullptr);
    // Added after the move, so the press still finds no active point and counts as one on empty
    // board.
    TBod* under = AddBod(-45000, -35000);
    Press(at);
    Move(at + c.by);
    Release(at + c.by);
    EXPECT_EQ(Marked(under), c.marks) << c.by.x() << ", " << c.by.y();
    // Without this the move of the next round would make the point active and the press would mark
    // it directly.
    Doc->DeleteBod(under);
  }
}

TEST_F(WorkBoxTest, PressOnOneOfSeveralMarkedObjectsMovesThemAllByWhatTheDragGivesIt) {
  TBod* pressed = AddBod(30400, 29700);
  TBod* other = AddBod(-20000, 10000);
  TBod* unmarked = AddBod(0, -40000);
  Doc->AddSpoj(pressed, unmarked);
  Doc->MarkBod(pressed);
  Doc->MarkBod(other);
  Box.SetEditMode(EditSpoje);
  Box.Pohled().Catch = true; // module 2500
  const QPoint at = At(30400, 29700);
  Move(at);
  Press(at);
  Move(at + QPoint(4, 6)); // board 34000, 35000: the pressed point snaps to 35000, 35000
  ExpectAt(pressed, 35000, 35000);
  ExpectAt(other, -15400, 15300);
  ExpectAt(unmarked, 0, -40000);
  EXPECT_TRUE(Marked(other)); // the marks stay as they are
  Move(at + QPoint(-10, 1));  // snapped to 20000, 30000: by the same rule from the start
  Release(at + QPoint(-10, 1));
  ExpectAt(pressed, 20000, 30000);
  ExpectAt(other, -30400, 10300);
  EXPECT_TRUE(Marked(pressed));
  EXPECT_TRUE(Marked(other));
  EXPECT_FALSE(Marked(unmarked));
  EXPECT_EQ(Pixel(At(-30400, 10300)), Pink);
  EXPECT_EQ(Pixel(At(-20000, 10000)), White);

  // A press on an unmarked point marks only it, and the drag moves only it.
  Drag(At(0, -40000), At(0, -40000) + QPoint(10, 10));
  ExpectAt(unmarked, 10000, -30000);
  ExpectAt(other, -30400, 10300);
  EXPECT_TRUE(Marked(unmarked));
  EXPECT_FALSE(Marked(other));

  // Outlines: every vertex of every marked outline.
  TObrys* o1 = AddOutline({{-60000, -60000}, {-40000, -60000}});
  TObrys* o2 = AddOutline({{50000, -60000}, {60000, -50000}, {50000, -50000}});
  TObrys* o3 = AddOutline({{-60000, 60000}, {-50000, 60000}});
  Doc->MarkObrys(o1);
  Doc->MarkObrys(o2);
  Box.SetEditMode(EditObrysy);
  Drag(At(-40000, -60000), At(-40000, -60000) + QPoint(4, 6)); // snapped to -35000, -55000
  ExpectAt(o1->FirstBod, -35000, -55000);
  ExpectAt(o1->FirstBod->Next, -55000, -55000);
  ExpectAt(o2->FirstBod, 55000, -45000);
  ExpectAt(o2->FirstBod->Next->Next, 55000, -55000);
  ExpectAt(o3->FirstBod, -50000, 60000);
  EXPECT_TRUE(Marked(o1));
  EXPECT_TRUE(Marked(o2));
  EXPECT_FALSE(Marked(o3));
  EXPECT_INVARIANTS(*Doc);
}

// A click is a press and a release with no move between them: it moves nothing, not even to
// the grid, and leaves the marks as a press on a marked object always did.
TEST_F(WorkBoxTest, AClickOnOneOfSeveralMarkedObjectsMarksAsAPressAlwaysDid) {
  TBod* a = AddBod(30400, 29700);
  TBod* b = AddBod(-20000, 10000);
  TSpoj* ab = Doc->AddSpoj(a, b);
  // (30400, 29700) is off the grid, so a click that wrongly started a drag would show as a jump to
  // (30000, 30000).
  Box.Pohled().Catch = true;
  const struct {
    Qt::KeyboardModifiers mods;
    bool bMarked;
  } cases[] = {{{}, false}, {Qt::ShiftModifier, true}, {Qt::ControlModifier, true}};
  Box.SetEditMode(EditSpoje);
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << "modifiers " << c.mods.toInt());
    Doc->MarkOnlyBod(a);
    Doc->MarkBod(b);
    Doc->MarkOnlySpoj(nullptr);
    const QPoint at = At(30400, 29700);
    Move(at);
    // The press alone cannot settle the marks: a movement would drag all marked objects and keep
    // them marked, while a release in place reduces the marks to what was clicked, unless Shift or
    // Ctrl is held.
    Press(at, c.mods);
    // A report of the mouse on the pixel where it was: the window system may send one.
    QMouseEvent still(QEvent::MouseMove, at, Box.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      c.mods);
    QApplication::sendEvent(&Box, &still);
    Release(at);
    ExpectAt(a, 30400, 29700);
    EXPECT_TRUE(Marked(a));
    EXPECT_EQ(Marked(b), c.bMarked);
    EXPECT_TRUE(Marked(ab)); // the connection under the mouse too
  }

  TObrys* o1 = AddOutline({{-60000, -60000}, {-40000, -60000}, {-50000, -40000}});
  TObrys* o2 = AddOutline({{50000, -60000}, {60000, -50000}});
  Doc->MarkObrys(o1);
  Doc->MarkObrys(o2);
  Box.SetEditMode(EditObrysy);
  Move(At(-40000, -60000));
  Press(At(-40000, -60000));
  Release(At(-40000, -60000));
  EXPECT_TRUE(Marked(o1));
  EXPECT_FALSE(Marked(o2));
  ExpectAt(o1->FirstBod->Next, -40000, -60000);
}

TEST_F(WorkBoxTest, MarksAndEditsRepaintTheOtherViewsOfTheDocument) {
  QWidget owner;
  TTavlinPohledAsistent asistent(&Writer);
  Box.SetAsistent(&asistent);
  TTavlinPohledForm* other = asistent.AddPohled(&owner);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
  TWorkBox* view = other->GetWorkBox();
  // The second window has its own size, so the centre comes from its view and not from At(). The
  // scale of 1000 units a pixel and the missing centre offset assume that view is still at 100 %
  // and centred on (0, 0).
  const auto shown = [view](long double x, long double y) {
    const TPohled& p = view->Pohled();
    return view->grab().toImage().pixelColor(p.ScreenCenterX + static_cast<int>(x / 1000),
                                             p.ScreenCenterY + static_cast<int>(y / 1000));
  };
  AddBod(-40000, -30000);
  AddBod(-20000, -30000);
  view->Invalidate();
  ASSERT_EQ(shown(-40000, -30000), Black);
  Box.SetEditMode(EditSpoje);
  Drag(At(-60000, -50000), At(0, -10000));
  EXPECT_EQ(shown(-40000, -30000), Pink);
  EXPECT_EQ(shown(-20000, -30000), Pink);

  Move(At(-40000, -30000));
  Press(At(-40000, -30000));
  Move(At(-40000, -30000) + QPoint(0, 20));
  EXPECT_EQ(shown(-40000, -10000), Pink); // at once, while the mouse still drags
  EXPECT_EQ(shown(-20000, -10000), Pink);
  EXPECT_EQ(shown(-20000, -30000), White);
  Release(At(-40000, -30000) + QPoint(0, 20));

  Key(Qt::Key_Delete);
  EXPECT_EQ(shown(-40000, -10000), White);
  EXPECT_EQ(Doc->GetBodCount(), 0);
  // The assistant is a local and dies at the end of the test, while the box belongs to the fixture
  // and lives on, so the link has to be cut here.
  Box.SetAsistent(nullptr);
}

// Everything an undo must put back, in list order.
std::string Contents(const TTavlin& t) {
  std::ostringstream s;
  // With the default of six digits, 1234567 would print as 1.23457e+06 and small differences would
  // be lost from the comparison.
  s << std::setprecision(20);
  const auto at = [&s](const auto* r) {
    s << static_cast<long double>(r->X) << ',' << static_cast<long double>(r->Y) << ' ';
  };
  for (const TBod* b = t.GetBody(); b; b = b->Next) {
    at(b);
    s << static_cast<long double>(b->HoleOut) << ";";
  }
  // Connections are written by the coordinates of their ends and not by address, so the text can
  // match even if an undo rebuilt the records. Marks are left out because they are not part of the
  // history.
  for (const TSpoj* sp = t.GetSpoje(); sp; sp = sp->Next) {
    at(sp->Bod1);
    at(sp->Bod2);
    s << static_cast<long double>(sp->Thickness) << ";";
  }
  for (const TObrys* o = t.GetObrysy(); o; o = o->Next) {
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
      at(v);
    s << ";";
  }
  return s.str();
}

// Finds a point by exact coordinates, the first in list order, or null. The undo test looks points
// up afresh this way, so it need not hold pointers across an undo that may have rebuilt them.
TBod* BodAt(const TTavlin& t, long double x, long double y) {
  for (TBod* b = t.GetBody(); b; b = b->Next)
    if (static_cast<long double>(b->X) == x && static_cast<long double>(b->Y) == y)
      return b;
  return nullptr;
}

// These need the document's undo history.
TEST_F(WorkBoxTest, EveryEditIsOneStepThatUndoTakesBackWhole) {
  TBod* a = AddBod(-40000, -30000);
  TBod* b = AddBod(20000, -30000);
  TBod* c = AddBod(20000, 30000);
  Doc->AddSpoj(a, b);
  Doc->AddSpoj(b, c);
  TObrys* o1 = AddOutline({{-60000, 20000}, {-40000, 20000}, {-50000, 40000}});
  TObrys* o2 = AddOutline({{50000, 40000}, {70000, 40000}, {60000, 60000}});
  Doc->EnableHistory();
  Box.SetEditMode(EditSpoje);
  const QPoint atA = At(-40000, -30000), atB = At(20000, -30000);
  const auto markOnly = [&](std::initializer_list<std::pair<long double, long double>> points) {
    Doc->MarkOnlyBod(nullptr);
    Doc->MarkOnlySpoj(nullptr);
    for (auto [x, y] : points)
      Doc->MarkBod(BodAt(*Doc, x, y));
  };
  const auto drag = [&](QPoint from, std::initializer_list<QPoint> by) {
    Move(from);
    Press(from);
    for (QPoint d : by)
      Move(from + d);
    Release(from + *std::prev(by.end()));
  };
  const struct {
    const char* label;
    std::function<void()> edit;
  } edits[] = {
      {"přesun bodu",
       [&] {
         markOnly({{-40000, -30000}});
         drag(atA, {{5, 0}, {10, 5}, {15, 20}});
       }},
      {"přesun označených",
       [&] {
         markOnly({{-40000, -30000}, {20000, 30000}});
         drag(atA, {{5, 0}, {-10, 5}});
       }},
      {"přesun vrcholu obrysu",
       [&] {
         Box.SetEditMode(EditObrysy);
         Doc->MarkOnlyObrys(o1);
         drag(At(-40000, 20000), {{5, 5}, {7, 9}});
       }},
      {"přesun označených",
       [&] {
         Doc->MarkObrys(o2);
         drag(At(-40000, 20000), {{5, 5}});
         Box.SetEditMode(EditSpoje);
       }},
      {"přidání bodu",
       [&] {
         Move(atA + QPoint(0, 30));
         Key(Qt::Key_Space); // the next press would drag the new point
       }},
      {"rozdělení spoje",
       [&] {
         Move(At(-10000, -30000));
         Key(Qt::Key_Insert);
       }},
      {"tloušťka spojů",
       [&] {
         Doc->MarkOnlySpoj(Doc->GetSpoje());
         Box.SetThicknessText("2500");
       }},
      {"velikost díry",
       [&] {
         markOnly({{20000, -30000}});
         Box.SetHoleText("5000");
       }},
      {"smazání označených",
       [&] {
         markOnly({{20000, -30000}, {20000, 30000}});
         Key(Qt::Key_Delete);
       }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.label);
    const std::string before = Contents(*Doc);
    e.edit();
    ASSERT_NE(Contents(*Doc), before);
    EXPECT_TRUE(Doc->CanUndo());
    EXPECT_EQ(Doc->UndoLabel(), e.label);
    Doc->Undo();
    EXPECT_EQ(Contents(*Doc), before);
    EXPECT_FALSE(Doc->CanUndo());
    EXPECT_INVARIANTS(*Doc);
  }

  // The point of the space key, then dragged with the mouse: two steps.
  const std::string before = Contents(*Doc);
  Move(atB + QPoint(0, 20));
  Key(Qt::Key_Space);
  const std::string added = Contents(*Doc);
  Press(atB + QPoint(0, 20));
  Move(atB + QPoint(10, 20));
  Release(atB + QPoint(10, 20));
  EXPECT_EQ(Doc->UndoLabel(), "přesun bodu");
  Doc->Undo();
  EXPECT_EQ(Contents(*Doc), added);
  EXPECT_EQ(Doc->UndoLabel(), "přidání bodu");
  Doc->Undo();
  EXPECT_EQ(Contents(*Doc), before);

  // Marks are no steps, nor is a press that drags nothing.
  markOnly({});
  Move(atA + QPoint(0, 2)); // a click that only marks
  Press(atA + QPoint(0, 2));
  Release(atA + QPoint(0, 2));
  Drag(At(-60000, -50000), At(0, 0)); // a rectangle
  EXPECT_TRUE(Marked(BodAt(*Doc, -40000, -30000)));
  EXPECT_EQ(Contents(*Doc), before);
  EXPECT_FALSE(Doc->CanUndo());
}

// A drag keeps one history step open from its start to its release. These are the two ways it can
// lose its partner in between: the box is destroyed, or the document is.
TEST_F(WorkBoxTest, ADragsStepEndsWhenTheBoxOrTheDocumentGoesFirst) {
  TBod* bod = AddBod(30000, 30000);
  Doc->MarkBod(bod);
  Doc->EnableHistory();
  const QPoint at = At(30000, 30000);
  auto box = std::make_unique<TWorkBox>();
  box->resize(210, 170);
  box->SetCanvasWriter(&Writer);
  box->SetEditMode(EditSpoje);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  QTest::mouseMove(box.get(), at);
  QTest::mousePress(box.get(), Qt::LeftButton, {}, at);
  QTest::mouseMove(box.get(), at + QPoint(10, 0));
  box.reset(); // closed in the middle of the drag
  Release(at); // the test's mouse lets go of the button too
  ExpectAt(bod, 40000, 30000);
  EXPECT_EQ(Doc->UndoLabel(), "přesun bodu");
  // Tells whether the drag's step was closed. Were it still open, this point would join it and the
  // label would stay that of the drag.
  AddBod(0, 0); // outside every step now: a step of its own
  EXPECT_EQ(Doc->UndoLabel(), "úprava");
  Doc->Undo();
  Doc->Undo();
  ExpectAt(bod, 30000, 30000);

  // The document goes first: nothing is left to end when the drag does.
  auto doc = NewEmptyTavlin();
  doc->EnableHistory();
  TCanvasWriter writer(doc.get());
  // Binds the fixture's box to a second document for the rest of the test. Two marked points make
  // the press start a drag of several objects.
  Box.SetCanvasWriter(&writer);
  Box.SetEditMode(EditSpoje);
  doc->MarkBod(doc->AddBod(nullptr, 30000, 30000, 0));
  doc->MarkBod(doc->AddBod(nullptr, 0, 30000, 0));
  Move(at);
  Press(at);
  Move(at + QPoint(10, 0));
  doc.reset();
  // The writer is a local that dies before the fixture's box, so the box has to let go of it here.
  // The release then ends a drag that has neither document nor writer.
  Box.SetCanvasWriter(nullptr);
  Release(at + QPoint(10, 0));
}

using Board = std::pair<long double, long double>;

TEST_F(WorkBoxTest, TheWheelZoomsAtTheMouseKeepingTheBoardPointUnderIt) {
  AddBod(-45000, -35000);
  AddBod(-25000, -35000); // 20 pixels to the right at 100 %
  const QPoint at(60, 50);
  Move(at);
  ASSERT_EQ(BoardAt(at), Board(-45000, -35000));
  int reports = 0;
  Box.SetOnZoomChange([&](QObject* sender) {
    EXPECT_EQ(sender, &Box);
    ++reports;
  });
  // One notch of 120 is a factor of 1.25, applied to the current whole zoom and rounded: 125 *
  // 1.25 = 156.25 gives 156, two notches from there 243.75 give 244, and three back from 195 give
  // 99.84, so 100. The 20 pixels between the points scale alike: 31.2 is 31 and 48.8 is 49.
  const struct {
    int delta;
    uint16_t zoom;
    int apart; // pixels between the two points
  } turns[] = {{120, 125, 25}, {120, 156, 31}, {240, 244, 49}, {-120, 195, 39}, {-360, 100, 20}};
  for (auto t : turns) {
    SCOPED_TRACE(::testing::Message() << t.delta << " to " << t.zoom);
    Wheel(at, QPoint(0, t.delta));
    EXPECT_EQ(Box.Pohled().Zoom, t.zoom);
    EXPECT_EQ(BoardAt(at), Board(-45000, -35000));
    EXPECT_EQ(Writer.BoardToScreenX(Box.Pohled(), -45000), at.x());
    EXPECT_EQ(Writer.BoardToScreenY(Box.Pohled(), -35000), at.y());
    EXPECT_EQ(Pixel(at), Black);
    EXPECT_EQ(Pixel(at + QPoint(t.apart, 0)), Black);
    EXPECT_EQ(static_cast<long double>(Box.Pohled().MouseX), -45000.0L);
  }
  EXPECT_EQ(reports, 5);
  EXPECT_EQ(Center(), Board(0, 0)); // back at 100 %, back where it started
}

TEST_F(WorkBoxTest, SmoothWheelsAddUpAndTheZoomStopsAtItsLimits) {
  const QPoint at(150, 120);
  Move(at);
  int reports = 0;
  Box.SetOnZoomChange([&](QObject*) { ++reports; });
  for (int i = 0; i < 3; ++i)
    Wheel(at, QPoint(0, 30));
  EXPECT_EQ(Box.Pohled().Zoom, 100);
  Wheel(at, QPoint(0, 30));
  EXPECT_EQ(Box.Pohled().Zoom, 125);
  EXPECT_EQ(reports, 1);
  for (uint16_t limit : {10000, 11}) {
    Box.SetZoom(limit);
    const Board center = Center();
    Wheel(at, QPoint(0, limit == 10000 ? 120 : -120));
    EXPECT_EQ(Box.Pohled().Zoom, limit);
    EXPECT_EQ(Center(), center);
  }
  EXPECT_EQ(reports, 1);
}

// The drawing area is 200 x 160 pixels: a notch pans 25 pixels across or 20 down.
TEST_F(WorkBoxTest, ShiftAndCtrlWithTheWheelPanAndATouchpadPansByItsPixels) {
  AddBod(0, 0);
  const QPoint at(150, 120);
  Move(at);
  // A notch pans an eighth of the drawing area: 200 / 8 = 25 and 160 / 8 = 20 pixels. The centres
  // run on from row to row, so the order of rows counts. In the last row the pixel delta wins over
  // the angle, which would otherwise zoom.
  const struct {
    const char* what;
    QPoint angle;
    Qt::KeyboardModifiers mods;
    QPoint pixels;
    Board center;
  } turns[] = {
      {"Shift, a notch", {0, 120}, Qt::ShiftModifier, {}, {-25000, 0}},
      {"Ctrl, two notches back", {0, -240}, Qt::ControlModifier, {}, {-25000, 40000}},
      {"a sideways wheel", {120, 0}, {}, {}, {-50000, 40000}},
      {"Shift turned sideways by the system", {-120, 0}, Qt::ShiftModifier, {}, {-25000, 40000}},
      {"a touchpad", {0, 120}, {}, {7, -3}, {-32000, 43000}},
  };
  for (const auto& t : turns) {
    SCOPED_TRACE(t.what);
    Wheel(at, t.angle, t.mods, t.pixels);
    EXPECT_EQ(Center(), t.center);
    EXPECT_EQ(Box.Pohled().Zoom, 100);
    // The report follows the board under the resting mouse.
    EXPECT_EQ(static_cast<long double>(Box.Pohled().MouseX), t.center.first + 45000);
    EXPECT_EQ(Pixel(At(-t.center.first, -t.center.second)), Black);
  }
  // Eighths of a notch pan the same 25 pixels in all.
  for (int i = 0; i < 8; ++i)
    Wheel(at, QPoint(0, 15), Qt::ShiftModifier);
  // One event of 15 is worth 25 / 8 = 3.125 pixels, so the fractions have to be carried over for
  // the eight to reach exactly 25000 units.
  EXPECT_EQ(Center(), Board(-57000, 43000));
}

TEST_F(WorkBoxTest, MiddleDragPansInEveryModeAndLeavesMarksAndEditsAlone) {
  TBod* bod = AddBod(30000, 30000);
  TBod* other = AddBod(-30000, 30000);
  Doc->MarkBod(bod);
  Doc->EnableHistory();
  const QPoint at = At(30000, 30000);
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(mode));
    Box.SetEditMode(mode);
    // Each round ends with the view panned away, and At() needs the centre back at (0, 0).
    Box.Pohled().CenterX = 0.0L;
    Box.Pohled().CenterY = 0.0L;
    const Qt::CursorShape cursor = Box.cursor().shape();
    Move(at);
    Press(at, {}, Qt::MiddleButton);
    EXPECT_EQ(Box.cursor().shape(), Qt::ClosedHandCursor);
    Move(at + QPoint(20, 10));
    EXPECT_EQ(Center(), Board(-20000, -10000)); // live, before the release
    EXPECT_EQ(Pixel(at + QPoint(20, 10)), Pink);
    EXPECT_EQ(Pixel(at), White);
    Release(at + QPoint(20, 10), Qt::MiddleButton);
    EXPECT_EQ(Box.cursor().shape(), cursor);
    ExpectAt(bod, 30000, 30000);
    EXPECT_TRUE(Marked(bod));
    EXPECT_FALSE(Marked(other));
    EXPECT_FALSE(Box.Pohled().ButtonDown);
    EXPECT_FALSE(Doc->CanUndo());
  }
  // The point of the space key still waits for its drag after a pan.
  Box.SetEditMode(EditSpoje);
  // The view is still panned from the loop, so this part works with plain pixels and BoardAt. The
  // middle drag must leave ButtonDown set, because the left press after it still has to pick up
  // the new point.
  Move(QPoint(60, 50));
  Key(Qt::Key_Space);
  Press(QPoint(60, 50), {}, Qt::MiddleButton);
  Move(QPoint(70, 50));
  Release(QPoint(70, 50), Qt::MiddleButton);
  EXPECT_TRUE(Box.Pohled().ButtonDown);
  Press(QPoint(70, 50));
  Move(QPoint(90, 60));
  Release(QPoint(90, 60));
  ExpectAt(Doc->GetBody(), BoardAt(QPoint(90, 60)).first, BoardAt(QPoint(90, 60)).second);
  EXPECT_EQ(Doc->UndoLabel(), "přesun bodu");
}

TEST_F(WorkBoxTest, HomeFitsTheWholeBoardAndAnEmptyBoardKeepsTheView) {
  // A centre off the default, so a reset to (0, 0) on the empty board would be noticed.
  Box.Pohled().CenterX = 7000.0L;
  Key(Qt::Key_Home);
  EXPECT_EQ(Box.Pohled().Zoom, 100);
  EXPECT_EQ(Center(), Board(7000, 0));

  // Circles of radius 3000: the board spans -43000..63000 across and -33000..53000 down. Its
  // half height of 43000 units takes 77 of the 77 pixels free at 180 %, 78 at 181 %.
  AddBod(-40000, -30000);
  AddBod(60000, 50000);
  int reports = 0;
  Box.SetOnZoomChange([&](QObject*) { ++reports; });
  Key(Qt::Key_Home);
  EXPECT_EQ(Box.Pohled().Zoom, 180);
  EXPECT_EQ(Center(), Board(10000, 10000));
  EXPECT_EQ(reports, 1);
  // The points lie 50000 and 40000 units from the new centre (10000, 10000), which at 180 % is 90
  // and 72 pixels.
  EXPECT_EQ(Pixel(QPoint(105 + 90, 85 + 72)), Black);
  EXPECT_EQ(Pixel(QPoint(105 - 90, 85 - 72)), Black);
  // Every other key keeps its meaning.
  Key(Qt::Key_End);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Box.Pohled().Zoom, 180);
  EXPECT_EQ(Doc->GetBodCount(), 2);
}

// After the right press the view has a new centre but the picture still shows the old one, and
// measuring follows the picture. By the new view, pixel (60, 50) would be board x -90000, not the
// -45000 the user sees there.
TEST_F(WorkBoxTest, TheCrossIsMeasuredFromOnThePictureUntilTheNextFullRepaint) {
  int reports = 0;
  Box.SetOnMeasureChange([&](QObject*) { ++reports; });
  const QPoint cross(60, 50); // board -45000, -35000 before the press recentres the view
  Move(cross);
  EXPECT_FALSE(Box.Measure().Cross);
  Press(cross, {}, Qt::RightButton);
  EXPECT_EQ(reports, 1);
  Move(cross + QPoint(3, -4));
  TMeasure m = Box.Measure();
  EXPECT_TRUE(m.Cross);
  EXPECT_EQ(Board(m.CrossX, m.CrossY), Board(-45000, -35000));
  EXPECT_EQ(Board(m.MouseX, m.MouseY), Board(-42000, -39000)); // as the picture shows it
  Release(cross + QPoint(3, -4), Qt::RightButton);
  // Makes sure the redraw has run before the count is read. The cross goes with it, and from then
  // on the mouse is measured by the current view again.
  Box.grab();
  EXPECT_EQ(reports, 2);
  m = Box.Measure();
  EXPECT_FALSE(m.Cross);
  EXPECT_EQ(m.MouseX, static_cast<long double>(Box.Pohled().MouseX));
}

} // namespace

namespace {
// A tool chosen beside the mode's: it takes presses and the letter Q, and draws a blue line
// from the last press to the mouse.
class TLineTool final : public TEditTool {
public:
  explicit TLineTool(TToolHost& host, int& presses) : TEditTool(host), FPresses(presses) {}
  bool Press(const TToolEvent& e) override {
    ++FPresses;
    FFromX = e.X;
    FFromY = e.Y;
    return true;
  }
  bool Move(const TToolEvent& e) override {
    FToX = e.X;
    FToY = e.Y;
    Host().OverlayChanged();
    return true;
  }
  bool Key(const TToolEvent& e) override { return e.Key == TToolKey::Letter && e.Letter == 'Q'; }
  void DrawOverlay(TCanvas& canvas) const override {
    canvas.SetPenColor(TavlinColors::Blue);
    canvas.MoveTo(FFromX, FFromY);
    canvas.LineTo(FToX, FToY);
  }
  std::string Hint() const override { return "Čára: klepněte"; }
  TToolCursor Cursor() const override { return TToolCursor::Arrow; }

private:
  int& FPresses;
  int FFromX = 0, FFromY = 0, FToX = 0, FToY = 0;
};
} // namespace

// A chosen tool takes the input before the mode's tool, its overlay is drawn over the picture
// and its hint and cursor are the box's; Esc gives the input back to the mode's tool.
TEST_F(WorkBoxTest, AChosenToolTakesTheInputUntilEscape) {
  Box.SetEditMode(EditSpoje);
  TBod* a = AddBod(0, 0);
  int presses = 0;
  std::string hints;
  Box.SetOnHintChange([&](QObject*) { hints += Box.GetHint() + "|"; });
  Box.ChooseTool(std::make_unique<TLineTool>(Box.GetToolHost(), presses));
  EXPECT_EQ(Box.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(hints, "Čára: klepněte|");
  Move(At(-50000, -40000));
  Press(At(-50000, -40000));
  Release(At(-50000, -40000));
  Move(At(0, 0));
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(a->Flags & MarkFlag); // the connection tool never saw the press
  EXPECT_EQ(Pixel(At(-25000, -20000)), Blue);
  Key(Qt::Key_Q);
  EXPECT_NE(Box.GetChosenTool(), nullptr);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Box.GetChosenTool(), nullptr);
  EXPECT_EQ(Box.cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(hints, "Čára: klepněte||");
  EXPECT_NE(Pixel(At(-25000, -20000)), Blue); // the overlay went with the tool
  Press(At(0, 0));
  Release(At(0, 0));
  EXPECT_TRUE(a->Flags & MarkFlag);
  EXPECT_EQ(presses, 1);
}
