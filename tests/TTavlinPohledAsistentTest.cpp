#include "views/TTavlinPohledAsistent.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "platform/qt/TQtCanvas.h"
#include "tests/QtTestEnvironment.h"
#include "tests/TestSupport.h"
#include "views/TTavlinPohledForm.h"
#include "views/TWorkBox.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>
#include <vector>

using testing_support::NewEmptyTavlin;

// Qt allows a QWidget to be created only once a QApplication exists, so a plain core application
// would not be enough here.
TAVLIN_QT_TEST_APPLICATION(QApplication);

namespace {

const QColor Black = ToQColor(TavlinColors::Black);
const QColor White = ToQColor(TavlinColors::White);

// Returns the forms in list order and checks the back links on the way: the head must have a null
// Prev, and each later item must point back to the one just visited. EXPECT is used because a
// fatal ASSERT cannot be used in a function that returns a value.
std::vector<TTavlinPohledForm*> Listed(const TTavlinPohledAsistent& asistent) {
  std::vector<TTavlinPohledForm*> forms;
  const TPohledItem* prev = nullptr;
  for (const TPohledItem* item = asistent.GetPohledy(); item; item = item->Next) {
    EXPECT_EQ(item->Prev, prev);
    prev = item;
    forms.push_back(item->Form);
  }
  return forms;
}

// The work box pixel showing board (x, y) of a view centred at 0 with the zoom at 100 %.
QPoint At(TTavlinPohledForm* f, long double x, long double y) {
  // One pixel covers 1000 board units, so (30000, 20000) lies 30 pixels right of the centre and 20
  // below it. The cast drops fractions toward zero.
  const TPohled& p = f->GetWorkBox()->Pohled();
  return QPoint(p.ScreenCenterX + static_cast<int>(x / 1000),
                p.ScreenCenterY + static_cast<int>(y / 1000));
}

QColor Pixel(TTavlinPohledForm* f, QPoint p) {
  return f->GetWorkBox()->grab().toImage().pixelColor(p);
}

class PohledAsistentTest : public ::testing::Test {
protected:
  // Members are destroyed in reverse order: the assistant first, then Owner with its remaining
  // child windows, then the writer, and last the document that the writer was built on.
  std::unique_ptr<TTavlin> Doc = NewEmptyTavlin();
  TCanvasWriter Writer{Doc.get()};
  QWidget Owner;
  TTavlinPohledAsistent Asistent{&Writer};
};

TEST_F(PohledAsistentTest, ViewsAreListedNewestFirstAndBoundToTheWriter) {
  EXPECT_EQ(Asistent.GetPohledy(), nullptr);
  Asistent.RepaintAll(); // nothing open: nothing happens
  TTavlinPohledForm* first = Asistent.AddPohled(&Owner);
  TTavlinPohledForm* second = Asistent.AddPohled(&Owner);
  TTavlinPohledForm* third = Asistent.AddPohled(&Owner);
  EXPECT_EQ(Listed(Asistent), (std::vector{third, second, first}));
  for (TTavlinPohledForm* f : {first, second, third}) {
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->parentWidget(), &Owner);
    EXPECT_EQ(f->GetWorkBox()->GetCanvasWriter(), &Writer);
    EXPECT_EQ(f->GetWorkBox()->GetAsistent(), &Asistent);
  }
  EXPECT_EQ(Asistent.GetCanvasWriter(), &Writer);
}

TEST_F(PohledAsistentTest, RemovePohledDropsOnlyTheGivenWindow) {
  TTavlinPohledForm* first = Asistent.AddPohled(&Owner);
  TTavlinPohledForm* second = Asistent.AddPohled(&Owner);
  TTavlinPohledForm* third = Asistent.AddPohled(&Owner);
  // Being on the stack, this form is destroyed before Owner and detaches from it, so Owner does
  // not delete it again.
  TTavlinPohledForm stranger(&Owner, nullptr);
  Asistent.RemovePohled(&stranger);
  Asistent.RemovePohled(nullptr);
  EXPECT_EQ(Listed(Asistent), (std::vector{third, second, first}));
  // Taking out the middle item makes both neighbours relink; Listed then checks the Prev of the
  // item that followed it.
  Asistent.RemovePohled(second);
  EXPECT_EQ(Listed(Asistent), (std::vector{third, first}));
  EXPECT_TRUE(second->isVisible()); // the window itself is not touched
  Asistent.RemovePohled(third);
  Asistent.RemovePohled(first);
  EXPECT_EQ(Asistent.GetPohledy(), nullptr);
}

TEST_F(PohledAsistentTest, RepaintAllRedrawsEveryOpenViewOnly) {
  TTavlinPohledForm* kept = Asistent.AddPohled(&Owner);
  QPointer<TTavlinPohledForm> closed = Asistent.AddPohled(&Owner);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(kept));
  // Added once the views are shown, which would show a board there was as a whole.
  TBod* bod = Doc->AddBod(nullptr, 30000, 20000, 0);
  QCoreApplication::processEvents();
  const QPoint at = At(kept, 30000, 20000);
  EXPECT_EQ(Pixel(kept, at), Black);
  closed->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(closed.isNull());
  EXPECT_EQ(Listed(Asistent), (std::vector{kept}));

  bod->X = -30000.0L;                // an edit made elsewhere
  EXPECT_EQ(Pixel(kept, at), Black); // not shown before the views are asked to repaint
  Asistent.RepaintAll();
  EXPECT_EQ(Pixel(kept, at), White);
  EXPECT_EQ(Pixel(kept, At(kept, -30000, 20000)), Black);
}

TEST_F(PohledAsistentTest, HiddenViewShowsTheCurrentBoardWhenShownAgain) {
  TBod* bod = Doc->AddBod(nullptr, 30000, 20000, 0);
  TTavlinPohledForm* view = Asistent.AddPohled(&Owner);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  const QPoint at = At(view, 30000, 20000);
  EXPECT_EQ(Pixel(view, at), Black);
  view->hide();
  bod->X = -30000.0L;
  // The repaint request arrives while the view is hidden, yet the old position must be white once
  // it is shown again.
  Asistent.RepaintAll();
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  EXPECT_EQ(Pixel(view, at), White);
}

TEST_F(PohledAsistentTest, DestroyingTheAssistantLeavesTheWindowsToTheirOwner) {
  auto owner = std::make_unique<QWidget>();
  auto asistent = std::make_unique<TTavlinPohledAsistent>(&Writer);
  QPointer<TTavlinPohledForm> first = asistent->AddPohled(owner.get());
  QPointer<TTavlinPohledForm> second = asistent->AddPohled(owner.get());
  asistent.reset();
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  // The owner takes them along without their close handling, which would reach the
  // assistant that is gone.
  owner.reset();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
}

// However a listed window goes, the list must not keep it: a later repaint would reach it.
TEST_F(PohledAsistentTest, WindowDestroyedWithItsOwnerLeavesTheList) {
  TTavlinPohledForm* kept = Asistent.AddPohled(&Owner);
  auto otherOwner = std::make_unique<QWidget>();
  // The returned pointer is not kept, since the form dies with otherOwner.
  Asistent.AddPohled(otherOwner.get());
  otherOwner.reset();
  EXPECT_EQ(Listed(Asistent), (std::vector{kept}));
  Asistent.RepaintAll();
}

TEST_F(PohledAsistentTest, ViewsLiveOnAfterTheirDocumentWindowFreesTheDocument) {
  // The document window frees writer, document and assistant before its windows go.
  auto owner = std::make_unique<QWidget>();
  auto doc = NewEmptyTavlin();
  auto writer = std::make_unique<TCanvasWriter>(doc.get());
  auto asistent = std::make_unique<TTavlinPohledAsistent>(writer.get());
  TTavlinPohledForm* view = asistent->AddPohled(owner.get());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  writer.reset();
  doc.reset();
  asistent.reset();
  owner.reset(); // the work box's guard must not reach the freed document
}

} // namespace
