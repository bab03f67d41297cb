/*
 * Drives the view window as a user would, with mouse clicks, key presses and wheel turns, and
 * checks the result in the controls, the work box, the document and grabbed pixels. The fixture
 * chains a document, a writer on it and an assistant that opens the windows, so an edit made in
 * one window goes into the shared document and shows in the others once they repaint. Board
 * positions are turned into pixels by a mapping that holds only at 100 % with the view centred at
 * 0. A new view fits itself to the board it finds, so tests relying on that mapping open the
 * window first and add objects afterwards.
 */
#include "views/TTavlinPohledForm.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "platform/qt/TQtCanvas.h"
#include "tests/QtTestEnvironment.h"
#include "tests/TestSupport.h"
#include "views/TLengthText.h"
#include "views/TTavlinPohledAsistent.h"
#include "views/TWorkBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QWheelEvent>
// The build sets QTEST_QPA_MOUSE_HANDLING for this test: mouse events go through the window
// system layer, as real ones do.
#include <QTest>

#include <algorithm>
#include <memory>

using testing_support::NewEmptyTavlin;
using testing_support::TempDir;
using testing_support::WriteFile;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QString. The Qt macros open that namespace when Qt is built with one and are empty otherwise.
// With it, a failed comparison prints the text itself.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

// Converted to QColor once, so that they compare directly with the pixels taken from a grabbed
// picture.
const QColor Pink = ToQColor(TavlinColors::Pink);
const QColor Black = ToQColor(TavlinColors::Black);
const QColor White = ToQColor(TavlinColors::White);

// The text expected in the first two status panels: two decimals in the locale's signs, without
// group separators. In an English locale (-20000, -10000) gives "-20000.00 : -10000.00".
QString Position(double x, double y) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(x, 'f', 2) + " : " + locale.toString(y, 'f', 2);
}

// A text of the units panel, written with '.' and '-', in the locale's signs.
QString Units(const char* text) {
  // Both replacements touch all the dots and hyphens of the text, so an expected text may use them
  // only as decimal point and minus sign.
  const QLocale locale;
  return QString::fromUtf8(text)
      .replace(u'.', locale.decimalPoint())
      .replace(u'-', locale.negativeSign());
}

// A document with its writer and assistant, and a stand-in for the document window that owns
// the view windows.
class PohledFormTest : public ::testing::Test {
protected:
  // Returns only after waiting for the window to be exposed, since mouse events and grabbed pixels
  // need a window that is really shown. The check is an EXPECT because the ASSERT macros return
  // without a value and so cannot stand in a function that returns one.
  TTavlinPohledForm* Open() {
    TTavlinPohledForm* form = Asistent.AddPohled(&Owner);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    return form;
  }
  static TWorkBox* Box(TTavlinPohledForm* f) { return f->GetWorkBox(); }
  // The pixel of the work box that shows board (x, y), with the view centred at 0 and the zoom
  // at 100 %.
  static QPoint At(TTavlinPohledForm* f, long double x, long double y) {
    // At 100 % one pixel is 1000 board units, so (30000, 20000) lies 30 pixels right of the screen
    // centre and 20 below it. After a zoom or a shift of the centre the result no longer points at
    // that board position.
    const TPohled& p = Box(f)->Pohled();
    return QPoint(p.ScreenCenterX + static_cast<int>(x / 1000),
                  p.ScreenCenterY + static_cast<int>(y / 1000));
  }
  static QColor Pixel(TTavlinPohledForm* f, QPoint p) {
    // The point is in widget coordinates while pixelColor counts the image's own pixels; the two
    // agree at a device pixel ratio of 1.
    return Box(f)->grab().toImage().pixelColor(p);
  }
  static void Click(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  static void Move(TTavlinPohledForm* f, QPoint p) { QTest::mouseMove(Box(f), p); }
  // Press, Move and Release are kept apart so that a test can look at the state in the middle of a
  // drag.
  static void Press(TTavlinPohledForm* f, QPoint p) {
    QTest::mousePress(Box(f), Qt::LeftButton, {}, p);
  }
  static void Release(TTavlinPohledForm* f, QPoint p) {
    QTest::mouseRelease(Box(f), Qt::LeftButton, {}, p);
  }
  static long double X(const TBod* b) { return b->X; }
  static void Wheel(TTavlinPohledForm* f, QPoint at, int delta) {
    // Only the angle delta is filled in, the pixel delta stays null. Qt counts 120 for one notch
    // of a usual wheel, so -240 stands for two notches backwards. The event goes straight to the
    // work box and is handled before sendEvent returns.
    QWheelEvent event(at, Box(f)->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box(f), &event);
  }

  // The order of these members matters. The writer is built on the document and the assistant on
  // the writer; destruction runs backwards, so the assistant goes first, then Owner with the
  // windows still open, and the writer and the document last.
  std::unique_ptr<TTavlin> Doc = NewEmptyTavlin();
  TCanvasWriter Writer{Doc.get()};
  QWidget Owner;
  TTavlinPohledAsistent Asistent{&Writer};
};

// The starting state on an empty document, where there is no board to fit and the zoom stays at
// 100 %.
TEST_F(PohledFormTest, NewWindowShowsItsStartingSettings) {
  TTavlinPohledForm* f = Open();
  EXPECT_EQ(testing_support::ShownCaption(f), "Pohled: ");
  EXPECT_EQ(f->parentWidget(), &Owner);
  EXPECT_TRUE(f->isWindow());
  // A tool window of its owner's window, not above every window of the desktop.
  EXPECT_EQ(f->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(f->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(f->ComboBoxZoom->currentText(), "100%");
  // The module box shows the module in use.
  EXPECT_EQ(f->ComboBoxModul->currentText(), "2500");
  EXPECT_EQ(f->ComboBoxModul->currentText(), Box(f)->GetModulText());
  EXPECT_EQ(Box(f)->Pohled().Zoom, 100);
  EXPECT_EQ(static_cast<long double>(Box(f)->Pohled().Modul), 2500.0L);
  // The zoom edit box and the zoom list take turns: one is hidden while the other shows, and a
  // double click swaps them.
  EXPECT_TRUE(f->EditZoom->isHidden());
  // Both boxes start enabled although the view mode is on; the first mouse move over the work box
  // disables them, as ThicknessAndHoleBoxesWorkOnlyInConnectionMode shows.
  EXPECT_TRUE(f->ComboTloustka->isEnabled());
  EXPECT_TRUE(f->ComboHoleOut->isEnabled());
  EXPECT_EQ(f->ComboTloustka->currentText(), "");
  for (QLabel* panel : f->StatusPanels)
    EXPECT_EQ(panel->text(), "");
  EXPECT_TRUE(f->PointNoBtn->isChecked());
  EXPECT_TRUE(f->ViewModeBtn->isChecked());
  EXPECT_FALSE(f->GridBtn->isChecked());
  EXPECT_EQ(Box(f)->Pohled().EditMode, 0);
  // Asks for the window's own focus child, which is known even when the window is not the active
  // one, so no activation is needed here.
  EXPECT_EQ(f->focusWidget(), Box(f));

  const QPoint centre = f->frameGeometry().center();
  const QPoint screenCentre = f->screen()->availableGeometry().center();
  // manhattanLength adds the horizontal and the vertical offset: 25 pixels aside and 15 down make
  // 40 and still pass. This leaves room for the window frame and rounding.
  EXPECT_LE((centre - screenCentre).manhattanLength(), 40);
}

// A new view shows the whole board, as "Celá deska" does, and starts with the grid, the
// snapping, the edit mode and the point mode the user set in the last view, remembered in the
// user's settings (here a file of the test's own).
TEST_F(PohledFormTest, NewViewShowsTheWholeBoardWithTheLastViewsSettings) {
  TempDir dir;
  // Declared after the directory so that it is destroyed first: QSettings writes its pending
  // values on destruction, and the file's place has to exist until then.
  QSettings settings(QString::fromStdString(dir.File("tavlin.ini")), QSettings::IniFormat);
  // The two points mirror each other around 0, so the fitted view is centred there and both must
  // come out black at their mapped pixels.
  TBod* a = Doc->AddBod(nullptr, -100000, 20000, 0);
  TBod* b = Doc->AddBod(nullptr, 100000, -20000, 0);
  TTavlinPohledForm* f = Open();
  f->SetSettings(&settings);
  // A copy, not a reference: the zoom is changed below and the fitted values are needed for
  // comparison.
  const TPohled fitted = Box(f)->Pohled();
  // With the points' radius of 3000 the board is 206000 units wide, 206 pixels at 100 %. A box of
  // 750 pixels would hold it at up to about 364 %, and the margin takes a little off that.
  EXPECT_GT(fitted.Zoom, 300); // the board is 200 mm wide, the box about 750 pixels
  EXPECT_EQ(f->ComboBoxZoom->currentText(), QString::number(fitted.Zoom) + "%");
  for (const TBod* p : {a, b})
    EXPECT_EQ(Pixel(f, QPoint(int(Writer.BoardToScreenX(fitted, p->X)),
                              int(Writer.BoardToScreenY(fitted, p->Y)))),
              Black);
  // Moves the zoom away from the fitted one, so that the button has something to restore.
  Box(f)->SetZoom(300);
  Click(f->ZoomFitBtn);
  EXPECT_EQ(Box(f)->Pohled().Zoom, fitted.Zoom);
  EXPECT_EQ(static_cast<long double>(Box(f)->Pohled().CenterX), fitted.CenterX);
  EXPECT_FALSE(f->GridBtn->isChecked()); // nothing remembered yet: the defaults
  EXPECT_EQ(Box(f)->Pohled().EditMode, EditView);

  // The first window stays open while the next one is set up, so these choices must reach the
  // settings at the click and not only when the window closes.
  Click(f->GridBtn);
  Click(f->CatchBtn);
  Click(f->ObrysModeBtn);
  Click(f->PointAllBtn);
  TTavlinPohledForm* next = Open();
  next->SetSettings(&settings);
  EXPECT_TRUE(next->GridBtn->isChecked());
  EXPECT_TRUE(next->CatchBtn->isChecked());
  EXPECT_TRUE(next->ObrysModeBtn->isChecked());
  EXPECT_TRUE(next->PointAllBtn->isChecked());
  const TPohled& p = Box(next)->Pohled();
  EXPECT_TRUE(p.GridVisible);
  EXPECT_TRUE(p.Catch);
  EXPECT_EQ(p.EditMode, EditObrysy);
  EXPECT_EQ(p.PointMode, PointAll);
  EXPECT_EQ(Box(next)->cursor().shape(), Qt::CrossCursor);

  // Values that are no mode leave the defaults.
  settings.setValue("pohled/rezim", 7);
  // The point mode gets a text that is no number, the edit mode above a number outside its modes 0
  // to 2, so both ways of being wrong are tried.
  settings.setValue("pohled/body", "mnoho");
  TTavlinPohledForm* third = Open();
  third->SetSettings(&settings);
  EXPECT_EQ(Box(third)->Pohled().EditMode, EditView);
  EXPECT_TRUE(third->ViewModeBtn->isChecked());
  EXPECT_EQ(Box(third)->Pohled().PointMode, PointNo);
  // A bad value spoils only its own setting: the grid, switched on by the click above, is still
  // remembered.
  EXPECT_TRUE(third->GridBtn->isChecked());
}

// Every box and label of the tool bars fits its longest text at the platform's font, and no
// control of the first row covers the next one (the buttons of a group touch, as they did).
TEST_F(PohledFormTest, EveryBoxAndLabelOfTheToolBarsFitsItsLongestText) {
  TTavlinPohledForm* f = Open();
  // The pixels an edit field has for its text: its contents without the text margins, two
  // pixels each side and the cursor.
  const auto room = [](const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // A frameless edit gets line width 0, otherwise the style would take a frame off its contents
    // that is not drawn.
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // For contents 60 pixels wide and no text margins, 60 - 4 - 1 leaves 55 pixels for the text.
    return contents.width() - edit->textMargins().left() - edit->textMargins().right() - 2 * 2 - 1;
  };
  const auto expectFits = [&](const QLineEdit* edit, QStringList texts, const QComboBox* box) {
    // The items of a list are measured along with the given texts; a plain edit field passes null
    // and is checked with the given texts alone.
    if (box)
      for (int i = 0; i < box->count(); ++i)
        texts.push_back(box->itemText(i));
    for (const QString& text : texts)
      EXPECT_LE(edit->fontMetrics().horizontalAdvance(text), room(edit))
          << edit->objectName().toStdString() << " " << box << ": " << text.toStdString();
  };
  expectFits(f->ComboBoxZoom->lineEdit(), {"1000%", "10000%"}, f->ComboBoxZoom);
  expectFits(f->EditZoom, {"1000%", "10000%"}, nullptr);
  expectFits(f->ComboBoxModul->lineEdit(), {"100000"}, f->ComboBoxModul);
  for (QComboBox* box : {f->ComboTloustka, f->ComboHoleOut})
    expectFits(box->lineEdit(), {"1234567"}, box);
  for (QLineEdit* edit : {f->EditTrackWidth, f->EditPadDiameter, f->EditHoleDiameter})
    expectFits(edit, {LengthText(25.4L), LengthText(1234.5L)}, nullptr);
  for (QWidget* panel : {f->SpeedPanel, f->ToolPanel})
    for (const QLabel* label : panel->findChildren<QLabel*>())
      if (label != f->LabelNewSkupina) // the group's name takes what the row leaves
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width())
            << label->text().toStdString();

  // Collects the direct children of the first row and sorts them by position, because findChildren
  // returns them in the order of the object tree. The zoom edit box is left out, since it shows
  // only in turn with the zoom list and is no neighbour of its own.
  std::vector<QWidget*> row;
  for (QWidget* w : f->SpeedPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != f->EditZoom)
      row.push_back(w);
  std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  // QRect::right() is x + width - 1. A button at 10 that is 23 wide ends at 32, so a neighbour
  // starting at 33 touches it and passes; one at 31 fails.
  for (size_t i = 1; i < row.size(); ++i)
    EXPECT_GE(row[i]->x(), row[i - 1]->geometry().right())
        << row[i - 1]->objectName().toStdString() << " / " << row[i]->objectName().toStdString();
  // The last control has to end within the panel's minimum width, or the narrowest window would
  // cut it off.
  EXPECT_LE(row.back()->geometry().right(), f->SpeedPanel->minimumWidth());
}

TEST_F(PohledFormTest, LongHintsAreStatusTipsAndNoButtonHasAToolTip) {
  TTavlinPohledForm* f = Open();
  EXPECT_EQ(f->GridBtn->statusTip(), QString::fromUtf8("Zobrazí pomocnou mřížku"));
  EXPECT_EQ(f->CatchBtn->statusTip(),
            QString::fromUtf8("Přesunované body budou přitahovány k mřížce"));
  EXPECT_EQ(f->PointOneBtn->statusTip(), QString::fromUtf8("Zvýraznit aktivní bod"));
  EXPECT_EQ(f->ViewModeBtn->statusTip(), "");
  EXPECT_EQ(f->ObrysModeBtn->statusTip(), QString::fromUtf8("Práce s obrysy"));
  EXPECT_EQ(f->LabelTloustka->text(), QString::fromUtf8("Tloušťka:"));
  // The box sets the pads' size (HoleOut), so it is named after the pad.
  EXPECT_EQ(f->LabelDira->text(), QString::fromUtf8("Ploška:"));
  for (QToolButton* b : f->SpeedPanel->findChildren<QToolButton*>()) {
    EXPECT_EQ(b->toolTip(), "") << b->objectName().toStdString();
    EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
  }
}

TEST_F(PohledFormTest, CaptionCarriesTheDocumentsName) {
  TempDir dir;
  const std::string file = dir.File("deska.tvl");
  WriteFile(file, "<TAVLIN>\r\n <NAZEV>Deska 1</NAZEV>\r\n <VERZE>2</VERZE>\r\n"
                  " <BASE_UNIT>500.0</BASE_UNIT>\r\n</TAVLIN>\r\n");
  TTavlin named(file);
  // This test builds its own chain on the named document. The owner is declared last and so goes
  // first, taking its window along while assistant, writer and document still exist.
  TCanvasWriter writer(&named);
  TTavlinPohledAsistent asistent(&writer);
  QWidget owner;
  TTavlinPohledForm* f = asistent.AddPohled(&owner);
  EXPECT_EQ(testing_support::ShownCaption(f), QString("Pohled: Deska 1"));
  EXPECT_EQ(Box(f)->Pohled().BaseUnit, 500);
}

TEST_F(PohledFormTest, ZoomButtonsStepThroughTheList) {
  // The table starts from "100%", item 4. The buttons move the selected item by one and apply its
  // text as the zoom; at the last item a further step in changes nothing.
  TTavlinPohledForm* f = Open();
  // Each step: the button, then the zoom in force, the text shown and the selected item.
  const struct {
    QToolButton* button;
    uint16_t zoom;
    const char* text;
    int item;
  } steps[] = {
      {f->ZoomInBtn, 200, "200%", 5},      {f->ZoomInBtn, 500, "500%", 6},
      {f->ZoomInBtn, 750, "750%", 7},      {f->ZoomInBtn, 1000, "1000%", 8},
      {f->ZoomInBtn, 2500, "2500%", 9},    {f->ZoomInBtn, 5000, "5000%", 10},
      {f->ZoomInBtn, 10000, "10000%", 11}, {f->ZoomInBtn, 10000, "10000%", 11},
      {f->ZoomOutBtn, 5000, "5000%", 10},  {f->ZoomOutBtn, 2500, "2500%", 9},
      {f->ZoomOutBtn, 1000, "1000%", 8},   {f->ZoomOutBtn, 750, "750%", 7},
      {f->ZoomOutBtn, 500, "500%", 6},     {f->ZoomOutBtn, 200, "200%", 5},
      {f->ZoomOutBtn, 100, "100%", 4},     {f->ZoomOutBtn, 75, "75%", 3},
      {f->ZoomOutBtn, 50, "50%", 2},       {f->ZoomOutBtn, 25, "25%", 1},
      {f->ZoomOutBtn, 25, "25%", 0}, // "10%" is selected but refused
      {f->ZoomOutBtn, 25, "25%", 0},       {f->ZoomInBtn, 25, "25%", 1},
      {f->ZoomInBtn, 50, "50%", 2},
  };
  // Counts the steps so that a failure names the row of the table. The rows depend on each other:
  // after "10%" is refused at item 0 the zoom is still 25, so the next step in lands on item 1
  // with the same zoom, and only the one after it reaches 50.
  int n = 0;
  for (const auto& s : steps) {
    Click(s.button);
    EXPECT_EQ(Box(f)->Pohled().Zoom, s.zoom) << "step " << n;
    EXPECT_EQ(f->ComboBoxZoom->currentText(), s.text) << "step " << n;
    EXPECT_EQ(f->ComboBoxZoom->currentIndex(), s.item) << "step " << n;
    ++n;
  }
}

TEST_F(PohledFormTest, PickingTenPercentLeavesTheZoomAndTheText) {
  TTavlinPohledForm* f = Open();
  f->ComboBoxZoom->setFocus();
  for (int i = 0; i < 4; ++i)
    QTest::keyClick(f->ComboBoxZoom, Qt::Key_Up); // picks 75%, 50%, 25%, 10%
  // Picked with the keys, the refused text stays in the box while the zoom keeps 25; Return then
  // puts the zoom in force back. The step buttons restore the text at once.
  EXPECT_EQ(f->ComboBoxZoom->currentText(), "10%");
  EXPECT_EQ(Box(f)->Pohled().Zoom, 25);
  QTest::keyClick(f->ComboBoxZoom, Qt::Key_Return);
  EXPECT_EQ(f->ComboBoxZoom->currentText(), "25%");
}

TEST_F(PohledFormTest, EditZoomStepsByOnePercent) {
  TTavlinPohledForm* f = Open();
  // The double click goes to the line edit inside the list box, as a user's would, and brings up
  // the edit box. While that one shows, the same two buttons step by 1 % instead of through the
  // list.
  QTest::mouseDClick(f->ComboBoxZoom->lineEdit(), Qt::LeftButton);
  ASSERT_FALSE(f->EditZoom->isHidden());
  EXPECT_TRUE(f->ComboBoxZoom->isHidden());
  EXPECT_EQ(f->EditZoom->text(), "100%");
  Click(f->ZoomInBtn);
  EXPECT_EQ(Box(f)->Pohled().Zoom, 101);
  EXPECT_EQ(f->EditZoom->text(), "101%");
  // Both ends of the range: a step above 10000 is refused, and so is the step from 11 down to 10.
  Box(f)->SetZoom(10000);
  Click(f->ZoomInBtn);
  EXPECT_EQ(Box(f)->Pohled().Zoom, 10000);
  EXPECT_EQ(f->EditZoom->text(), "10000%");
  Click(f->ZoomOutBtn);
  EXPECT_EQ(f->EditZoom->text(), "9999%");
  Box(f)->SetZoom(11);
  Click(f->ZoomOutBtn);
  EXPECT_EQ(f->EditZoom->text(), "11%");

  QTest::mouseDClick(f->EditZoom, Qt::LeftButton);
  EXPECT_TRUE(f->EditZoom->isHidden());
  EXPECT_FALSE(f->ComboBoxZoom->isHidden());
  EXPECT_EQ(f->ComboBoxZoom->currentText(), "11%");
}

TEST_F(PohledFormTest, TypingIntoTheZoomBoxAppliesEveryKeystroke) {
  TTavlinPohledForm* f = Open();
  // hasFocus() is true only in the active window, so the focus checks further down need this one
  // to be activated first.
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  f->ComboBoxZoom->setFocus();
  // With the old text selected the first key replaces it, so the box holds just what is typed.
  f->ComboBoxZoom->lineEdit()->selectAll();
  const struct {
    char key;
    uint16_t zoom;
  } keys[] = {{'3', 100}, {'5', 35}, {'0', 350}};
  for (const auto& k : keys) {
    QTest::keyClick(f->ComboBoxZoom, k.key);
    EXPECT_EQ(Box(f)->Pohled().Zoom, k.zoom) << k.key;
  }
  EXPECT_EQ(f->ComboBoxZoom->currentText(), "350");
  QTest::keyClick(f->ComboBoxZoom, Qt::Key_Return);
  EXPECT_EQ(f->ComboBoxZoom->currentText(), "350%");
  EXPECT_TRUE(Box(f)->hasFocus());

  // The same in the edit box.
  QTest::mouseDClick(f->ComboBoxZoom->lineEdit(), Qt::LeftButton);
  f->EditZoom->selectAll();
  // The leading zero is skipped and the number read as decimal: 120, not the 80 it would be in
  // octal.
  QTest::keyClicks(f->EditZoom, "0120");
  EXPECT_EQ(Box(f)->Pohled().Zoom, 120);
  QTest::keyClick(f->EditZoom, Qt::Key_Enter);
  EXPECT_EQ(f->EditZoom->text(), "120%");
  EXPECT_TRUE(Box(f)->hasFocus());
}

TEST_F(PohledFormTest, TypingIntoTheModuleBoxSetsTheModule) {
  TTavlinPohledForm* f = Open();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  f->ComboBoxModul->setFocus();
  f->ComboBoxModul->lineEdit()->selectAll();
  // The module follows the keys without waiting for Return, which only hands the focus back to the
  // work box. Unlike the zoom, the text gets no sign appended.
  QTest::keyClicks(f->ComboBoxModul, "12");
  EXPECT_EQ(static_cast<long double>(Box(f)->Pohled().Modul), 12.0L);
  QTest::keyClick(f->ComboBoxModul, Qt::Key_Return);
  EXPECT_EQ(f->ComboBoxModul->currentText(), "12");
  EXPECT_TRUE(Box(f)->hasFocus());
}

TEST_F(PohledFormTest, ToggleAndRadioButtonsSetTheView) {
  TTavlinPohledForm* f = Open();
  // Added after the window is open, so the view keeps 100 % and the mapping below holds.
  TBod* bod = Doc->AddBod(nullptr, 30000, 20000, 0);
  const QPoint at = At(f, 30000, 20000);
  Click(f->GridBtn);
  EXPECT_TRUE(Box(f)->Pohled().GridVisible);
  // Module 2500 at 100 %: a line 5 pixels right of the centre.
  const QPoint onGrid(Box(f)->Pohled().ScreenCenterX + 5, Box(f)->Pohled().ViewTop + 7);
  // Two modules make 2 * 2500 / 1000 = 5 whole pixels, whereas a single one would end at 2.5.
  // White after the second click shows that the grid was also wiped from the picture.
  EXPECT_EQ(Pixel(f, onGrid), ToQColor(TavlinColors::GridGrey));
  Click(f->GridBtn);
  EXPECT_FALSE(Box(f)->Pohled().GridVisible);
  EXPECT_EQ(Pixel(f, onGrid), White);

  Click(f->CatchBtn);
  EXPECT_TRUE(Box(f)->Pohled().Catch);

  Click(f->SpojModeBtn);
  EXPECT_EQ(Box(f)->Pohled().EditMode, 1);
  EXPECT_FALSE(f->ViewModeBtn->isChecked());
  Click(f->PointAllBtn);
  EXPECT_EQ(Box(f)->Pohled().PointMode, PointAll);
  EXPECT_FALSE(f->PointNoBtn->isChecked());
  // The point's radius of 3000 covers 3 pixels at 100 %, so 5 pixels to the left lies outside it
  // and is green only when the marker is drawn. In the next mode only the active point gets a
  // marker, and the mouse is over none, so the pixel turns white.
  EXPECT_EQ(Pixel(f, at + QPoint(-5, 0)), ToQColor(TavlinColors::Green)); // the marker
  Click(f->PointOneBtn);
  EXPECT_EQ(Box(f)->Pohled().PointMode, PointOne);
  EXPECT_EQ(Pixel(f, at + QPoint(-5, 0)), White);
  Click(f->ObrysModeBtn);
  EXPECT_EQ(Box(f)->Pohled().EditMode, 2);
  Click(f->ViewModeBtn);
  EXPECT_EQ(Box(f)->Pohled().EditMode, 0);
  (void)bod;
}

TEST_F(PohledFormTest, ThicknessAndHoleBoxesWorkOnlyInConnectionMode) {
  TTavlinPohledForm* f = Open();
  // The move brings the boxes in line with the view mode, since they start enabled. After that a
  // click on a mode button is enough, with no further move.
  Move(f, QPoint(40, 40));
  EXPECT_FALSE(f->ComboTloustka->isEnabled());
  EXPECT_FALSE(f->ComboHoleOut->isEnabled());
  Click(f->SpojModeBtn);
  EXPECT_TRUE(f->ComboTloustka->isEnabled());
  EXPECT_TRUE(f->ComboHoleOut->isEnabled());
  Click(f->ObrysModeBtn);
  EXPECT_FALSE(f->ComboTloustka->isEnabled());
  Click(f->ViewModeBtn);
  EXPECT_FALSE(f->ComboHoleOut->isEnabled());
}

TEST_F(PohledFormTest, ThicknessBoxSetsEveryMarkedConnectionAndRepaintsEveryView) {
  // The three points lie on one horizontal line. The third connection runs along the other two but
  // is not marked, so it must keep its thickness of 1500.
  TBod* a = Doc->AddBod(nullptr, -40000, 0, 0);
  TBod* b = Doc->AddBod(nullptr, 0, 0, 0);
  TBod* c = Doc->AddBod(nullptr, 40000, 0, 0);
  TSpoj* ab = Doc->AddSpoj(a, b);
  TSpoj* bc = Doc->AddSpoj(b, c);
  TSpoj* ca = Doc->AddSpoj(c, a);
  Doc->MarkSpoj(ab);
  Doc->MarkSpoj(bc);
  TTavlinPohledForm* other = Open();
  Box(other)->SetZoom(1000); // 1500 is 15 pixels wide here, 2000 is 20
  // At 1000 % this is 5000 units right of b, clear of its circle of 30 pixels, and 9 pixels below
  // the line. Half of 15 pixels is 7.5, so the pixel starts white; half of 20 is 10, so thickness
  // 2000 covers it, in pink because the connection is marked.
  const QPoint edge(Box(other)->Pohled().ScreenCenterX + 50,
                    Box(other)->Pohled().ScreenCenterY + 9);
  EXPECT_EQ(Pixel(other, edge), White);

  TTavlinPohledForm* f = Open();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  Click(f->SpojModeBtn);
  f->ComboTloustka->setFocus();
  QTest::keyClicks(f->ComboTloustka, "2000");
  EXPECT_EQ(static_cast<long double>(ab->Thickness), 2000.0L);
  EXPECT_EQ(static_cast<long double>(bc->Thickness), 2000.0L);
  EXPECT_EQ(static_cast<long double>(ca->Thickness), 1500.0L);
  EXPECT_EQ(Pixel(other, edge), Pink);

  Doc->MarkBod(a);
  f->ComboHoleOut->setFocus();
  // A text that is no number counts as 0 and is still set on the marked point; the unmarked one
  // keeps 3000.
  QTest::keyClicks(f->ComboHoleOut, "abc");
  EXPECT_EQ(static_cast<long double>(a->HoleOut), 0.0L);
  EXPECT_EQ(static_cast<long double>(b->HoleOut), 3000.0L);
}

// A number typed key by key into a box is one undo step, which gives back the value from before
// the typing; typing again after the marks changed is a step of its own.
TEST_F(PohledFormTest, ANumberTypedIntoABoxIsOneUndoStep) {
  Doc->EnableHistory();
  TBod* a = Doc->AddBod(nullptr, -40000, 0, 0);
  TBod* b = Doc->AddBod(nullptr, 40000, 0, 0);
  TSpoj* ab = Doc->AddSpoj(a, b);
  Doc->MarkSpoj(ab);
  Doc->MarkBod(a);
  TTavlinPohledForm* f = Open();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  Click(f->SpojModeBtn);
  // Seeing this label again after two undos proves that each box made exactly one step. With one
  // step for each key, "1200" alone would need four.
  const std::string before = Doc->UndoLabel();
  f->ComboTloustka->setFocus();
  QTest::keyClicks(f->ComboTloustka, "1200");
  f->ComboHoleOut->setFocus();
  QTest::keyClicks(f->ComboHoleOut, "900");
  EXPECT_EQ(static_cast<long double>(ab->Thickness), 1200.0L);
  EXPECT_EQ(static_cast<long double>(a->HoleOut), 900.0L);
  // The later typing goes first and falls back to 3000, not to the 90 that stood there one key
  // earlier; the thickness is left as typed.
  Doc->Undo();
  EXPECT_EQ(static_cast<long double>(a->HoleOut), 3000.0L);
  EXPECT_EQ(static_cast<long double>(ab->Thickness), 1200.0L);
  Doc->Undo();
  EXPECT_EQ(static_cast<long double>(ab->Thickness), 1500.0L);
  EXPECT_EQ(Doc->UndoLabel(), before);

  Doc->Redo();
  Doc->MarkSpoj(ab); // the marks changed: a new typing
  f->ComboTloustka->setFocus();
  // Had this key been joined to the first typing, the undo would go back to 1500 instead of 1200.
  QTest::keyClicks(f->ComboTloustka, "7");
  Doc->Undo();
  EXPECT_EQ(static_cast<long double>(ab->Thickness), 1200.0L);
}

// The boxes show the active connection's thickness and point's hole; that is no edit of the
// marked objects, not even when the box later gains and loses the focus.
TEST_F(PohledFormTest, TextsShownByTheProgramChangeNothing) {
  TTavlinPohledForm* f = Open(); // at 100 %: the board comes later
  TBod* a = Doc->AddBod(nullptr, -40000, 20000, 0);
  TBod* b = Doc->AddBod(nullptr, 40000, 20000, 0);
  TSpoj* ab = Doc->AddSpoj(a, b);
  TBod* c = Doc->AddBod(nullptr, -40000, -30000, 0);
  TBod* d = Doc->AddBod(nullptr, 40000, -30000, 0);
  TSpoj* cd = Doc->AddSpoj(c, d);
  // The marked connection and point get values that differ from those the boxes will show, 1500
  // and 3000, so a write caused by merely showing a text would be noticed.
  cd->Thickness = 800.0L;
  Doc->MarkSpoj(cd);
  c->HoleOut = 1000.0L;
  Doc->MarkBod(c);
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  Click(f->SpojModeBtn);
  Move(f, At(f, 0, 20000)); // over ab, thickness 1500
  EXPECT_EQ(f->ComboTloustka->currentText(), "1500");
  // A connection under the mouse has no hole to show, so the box reads "0". That is the value
  // which would do the most harm if it were applied to the marked point.
  EXPECT_EQ(f->ComboHoleOut->currentText(), "0");
  Move(f, At(f, -40000, 20000)); // over a, hole 3000
  EXPECT_EQ(f->ComboHoleOut->currentText(), "3000");
  // Focus goes into one box and then the other without typing; the next mouse move over the work
  // box takes it back.
  f->ComboTloustka->setFocus();
  f->ComboHoleOut->setFocus();
  Move(f, QPoint(10, 10));
  EXPECT_TRUE(Box(f)->hasFocus());
  EXPECT_EQ(static_cast<long double>(cd->Thickness), 800.0L);
  EXPECT_EQ(static_cast<long double>(c->HoleOut), 1000.0L);
  EXPECT_EQ(static_cast<long double>(ab->Thickness), 1500.0L);
  // The shown text is not a picked item: no entry of the list is selected.
  EXPECT_EQ(f->ComboTloustka->currentIndex(), -1);
}

TEST_F(PohledFormTest, StatusBarShowsPositionsAndTheActiveGroup) {
  TTavlinPohledForm* f = Open(); // at 100 %: the board comes later
  TSkupina* group = Doc->AddSkupina(nullptr);
  // The byte \xe8 is č in the single-byte Central European code pages, and the panel must show it
  // as Unicode. The dot after it also ends the hex escape, which would otherwise take in further
  // hex digits.
  group->Name = "Zdroj \xe8. 2";
  TBod* bod = Doc->AddBod(group, 30000, 20000, 0);
  Doc->MarkBod(bod);
  Click(f->SpojModeBtn);
  const QPoint empty = At(f, -20000, -10000);
  Move(f, empty);
  EXPECT_EQ(f->StatusPanels[0]->text(), Position(-20000, -10000));
  EXPECT_EQ(f->StatusPanels[1]->text(), "- : -");
  EXPECT_EQ(f->StatusPanels[2]->text(), "Žádná skupina ve výběru");
  // The frame tells whether a point is being dragged: sunken at rest, raised during the drag.
  EXPECT_EQ(f->StatusPanels[1]->frameShadow(), QFrame::Sunken);

  const QPoint at = At(f, 30000, 20000);
  Move(f, at);
  EXPECT_EQ(f->StatusPanels[2]->text(), QString::fromUtf8("Zdroj č. 2"));
  Press(f, at);
  Move(f, at + QPoint(10, 5));
  EXPECT_EQ(f->StatusPanels[1]->frameShadow(), QFrame::Raised);
  // The report comes before the point moves with this step.
  EXPECT_EQ(f->StatusPanels[1]->text(), Position(30000, 20000));
  Move(f, at + QPoint(10, 6));
  // One step behind the mouse: the previous move was 10 pixels right and 5 down, which gives 30000
  // + 10000 and 20000 + 5000.
  EXPECT_EQ(f->StatusPanels[1]->text(), Position(40000, 25000));
  Release(f, at + QPoint(10, 6));
  Move(f, at + QPoint(11, 6));
  EXPECT_EQ(f->StatusPanels[1]->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(f->StatusPanels[1]->text(), Position(40000, 26000)); // the last dragged position
}

// An edit in one view shows in every other view of the document, a drag even while it is
// under way.
TEST_F(PohledFormTest, OtherViewsFollowMarksAndDragsLive) {
  TTavlinPohledForm* other = Open(); // at 100 %: the board comes later
  TTavlinPohledForm* f = Open();
  TBod* bod = Doc->AddBod(nullptr, 30000, 20000, 0);
  // Lets the windows paint the new point before its pixels are read.
  QCoreApplication::processEvents();
  Click(f->SpojModeBtn);
  const QPoint at = At(f, 30000, 20000);
  const QPoint atOther = At(other, 30000, 20000);
  EXPECT_EQ(Pixel(other, atOther), Black);
  // Press and release without a move mark the point, and the other view shows it in pink. The
  // second press below starts the drag.
  Move(f, at);
  Press(f, at);
  Release(f, at);
  EXPECT_EQ(Pixel(other, atOther), Pink);

  Move(f, at);
  Press(f, at);
  Move(f, at + QPoint(20, 10));
  // 20 pixels at 100 % are 20000 units, so the point goes from 30000 to 50000. The pixels are
  // checked before the release: pink at the new place, white at the old one.
  EXPECT_EQ(X(bod), 50000.0L);
  EXPECT_EQ(Pixel(other, atOther + QPoint(20, 10)), Pink);
  EXPECT_EQ(Pixel(other, atOther), White);
  Move(f, at + QPoint(30, 10));
  EXPECT_EQ(Pixel(other, atOther + QPoint(30, 10)), Pink);
  Release(f, at + QPoint(30, 10));
}

TEST_F(PohledFormTest, ClosingOneOfTwoViewsLeavesTheOther) {
  TTavlinPohledForm* first = Open(); // at 100 %: the board comes later
  QPointer<TTavlinPohledForm> second = Open();
  Doc->AddBod(nullptr, 30000, 20000, 0);
  // Closing only schedules the deletion, because the window has WA_DeleteOnClose. Sending the
  // deferred delete events carries it out here, and the guarded pointer shows that the window is
  // gone.
  EXPECT_TRUE(second->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  ASSERT_NE(Asistent.GetPohledy(), nullptr);
  EXPECT_EQ(Asistent.GetPohledy()->Form, first);
  EXPECT_EQ(Asistent.GetPohledy()->Next, nullptr);

  Click(first->SpojModeBtn);
  const QPoint at = At(first, 30000, 20000);
  Move(first, at);
  Press(first, at); // marks, and repaints the views still open
  Release(first, at);
  EXPECT_EQ(Pixel(first, at), Pink);
}

TEST_F(PohledFormTest, WheelAndFitShowTheirZoomInTheZoomBoxes) {
  TTavlinPohledForm* f = Open(); // at 100 %: the board comes later
  Doc->AddBod(nullptr, -100000, 20000, 0);
  Doc->AddBod(nullptr, 100000, -20000, 0);
  const QPoint at = At(f, 20000, 10000);
  Move(f, at);
  Wheel(f, at, 120);
  // One notch multiplies by 1.25, from 100 to 125. The two notches back further down divide twice:
  // 125 to 100 to 80.
  EXPECT_EQ(Box(f)->Pohled().Zoom, 125);
  EXPECT_EQ(f->ComboBoxZoom->currentText(), "125%");
  // The zoom keeps the board position under the mouse in place, so the pixel still shows x 20000.
  EXPECT_EQ(Writer.ScreenToBoardX(Box(f)->Pohled(), at.x()), 20000.0L);
  QTest::mouseDClick(f->ComboBoxZoom->lineEdit(), Qt::LeftButton);
  Wheel(f, at, -240);
  EXPECT_EQ(f->EditZoom->text(), "80%");

  Click(f->ZoomFitBtn);
  const TPohled& p = Box(f)->Pohled();
  const QString shown = QString::number(p.Zoom) + "%";
  EXPECT_EQ(f->EditZoom->text(), shown);
  // Both zoom boxes are kept up to date, including the one that is hidden at the moment.
  EXPECT_EQ(f->ComboBoxZoom->currentText(), shown);
  EXPECT_EQ(static_cast<long double>(p.CenterX), 0.0L);
  EXPECT_EQ(static_cast<long double>(p.CenterY), 0.0L);
  // The largest zoom that leaves the circles (radius 3000) inside the area with the margin.
  const auto fits = [&](uint16_t zoom) {
    // Tries another zoom on a copy, so the view itself stays as the button left it. The limits are
    // the outermost points plus their radius: 100000 + 3000 and 20000 + 3000.
    TPohled q = p;
    q.Zoom = zoom;
    return Writer.BoardToScreenX(q, -103000) >= q.ViewLeft + TCanvasWriter::FitMargin &&
           Writer.BoardToScreenX(q, 103000) <= q.ViewRight - TCanvasWriter::FitMargin &&
           Writer.BoardToScreenY(q, -23000) >= q.ViewTop + TCanvasWriter::FitMargin &&
           Writer.BoardToScreenY(q, 23000) <= q.ViewBottom - TCanvasWriter::FitMargin;
  };
  EXPECT_GT(p.Zoom, 125);
  EXPECT_TRUE(fits(p.Zoom));
  // One percent more must already break a margin, or the fit would have stopped too early.
  EXPECT_FALSE(fits(p.Zoom + 1));
  EXPECT_EQ(Pixel(f, QPoint(Writer.BoardToScreenX(p, 100000), Writer.BoardToScreenY(p, -20000))),
            Black);
  EXPECT_EQ(f->ZoomFitBtn->statusTip(), QString::fromUtf8("Zobrazí celou desku (klávesa Home)"));
}

TEST_F(PohledFormTest, UnitsPanelShowsMillimetresOrMilsAndTheDistanceFromTheCross) {
  TTavlinPohledForm* f = Open();
  QLabel* units = f->StatusPanels[3];
  const QPoint cross = At(f, -20000, 10000);
  Move(f, cross);
  EXPECT_EQ(units->text(), Units("x -20.00 mm  y 10.00 mm"));
  EXPECT_EQ(f->StatusPanels[0]->text(), Position(-20000, 10000));
  // A click on the panel switches the unit without a mouse move over the board. A mil is 0.0254
  // mm, so 20 mm become 787.40 and 10 mm become 393.70.
  QTest::mouseClick(units, Qt::LeftButton);
  EXPECT_EQ(units->text(), Units("x -787.40 mil  y 393.70 mil"));
  QTest::mouseClick(units, Qt::LeftButton);
  EXPECT_EQ(units->text(), Units("x -20.00 mm  y 10.00 mm"));

  // While the cross is on the screen, the distance from it, in the picture's own mapping.
  QTest::mousePress(Box(f), Qt::RightButton, {}, cross);
  EXPECT_EQ(units->text(), Units("x -20.00 mm  y 10.00 mm | d 0.00 mm  dx 0.00  dy 0.00"));
  // 3 pixels right and 4 up are 3 mm and -4 mm, which makes the distance a round 5 mm.
  Move(f, cross + QPoint(3, -4));
  EXPECT_EQ(units->text(), Units("x -17.00 mm  y 6.00 mm | d 5.00 mm  dx 3.00  dy -4.00"));
  QTest::mouseRelease(Box(f), Qt::RightButton, {}, cross + QPoint(3, -4));
  Box(f)->grab(); // the full repaint takes the cross away
  EXPECT_EQ(units->text().indexOf(u'|'), -1);

  // Once more in mils, with the view centred where the first cross was: the same pixel now
  // shows board (-40000, 20000).
  QTest::mouseClick(units, Qt::LeftButton);
  Move(f, cross);
  EXPECT_EQ(units->text(), Units("x -1574.80 mil  y 787.40 mil"));
  QTest::mousePress(Box(f), Qt::RightButton, {}, cross);
  Move(f, cross + QPoint(3, -4));
  // The same 3-4-5 triangle in mils: 5 / 0.0254 = 196.85, 3 / 0.0254 = 118.11 and 4 / 0.0254 =
  // 157.48.
  EXPECT_EQ(units->text(),
            Units("x -1456.69 mil  y 629.92 mil | d 196.85 mil  dx 118.11  dy -157.48"));
  QTest::mouseRelease(Box(f), Qt::RightButton, {}, cross + QPoint(3, -4));
  Box(f)->grab();
  const TPohled& p = Box(f)->Pohled();
  // The second right click moved the view's centre to (-40000, 20000), so the middle pixel now
  // reads what the cross read before. No distance follows it, because the repaint removed the
  // cross.
  Move(f, QPoint(p.ScreenCenterX, p.ScreenCenterY)); // the centre, where the cross was
  EXPECT_EQ(units->text(), Units("x -1574.80 mil  y 787.40 mil"));
  EXPECT_FALSE(units->statusTip().isEmpty());
}

} // namespace
