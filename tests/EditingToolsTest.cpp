// The tools of the edit modes, driven by recorded events through a host without a window, and
// checked by the board they leave (as a save writes it) and by the undo history.

#include "drawing/TCanvasWriter.h"
#include "editing/TObrysyTool.h"
#include "editing/TRecordingToolHost.h"
#include "editing/TSpojeTool.h"
#include "editing/TViewTool.h"
#include "model/TTavlin.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

constexpr uint8_t Left = TToolButtons::Left;

// A board with one view of 650 x 490 pixels at 100 %, where a pixel is 1000 board units and
// the centre pixel shows board (0, 0), and the tool of an edit mode in it.
class EditingToolsTest : public ::testing::Test {
protected:
  EditingToolsTest() { Doc->EnableHistory(); }

  template <typename T> T& Use(uint8_t mode) {
    Host.Pohled().EditMode = mode;
    Tool = std::make_unique<T>(Host);
    return static_cast<T&>(*Tool);
  }

  int32_t X(long double x) { return static_cast<int32_t>(Writer.BoardToScreenX(Host.Pohled(), x)); }
  int32_t Y(long double y) { return static_cast<int32_t>(Writer.BoardToScreenY(Host.Pohled(), y)); }

  // The events as the work box hands them on: a move runs the hit test first, a press while
  // the view is held keeps the drag target, and the view is held from a press to the release.
  void Move(long double x, long double y, uint8_t buttons = 0) {
    TPohled& p = Host.Pohled();
    Writer.FindActive(p, X(x), Y(y));
    Writer.SetMousePos(p, X(x), Y(y));
    Tool->Move(TToolEvent::Move(X(x), Y(y), buttons));
  }
  void Press(long double x, long double y, uint8_t modifiers = 0) {
    TPohled& p = Host.Pohled();
    if (!p.ButtonDown) {
      p.DragX = p.DragY = nullptr;
      p.DragBod = nullptr;
      p.DragObrysBod = nullptr;
    }
    Tool->Press(TToolEvent::Press(TToolButton::Left, X(x), Y(y), Left, modifiers));
    p.ButtonDown = true;
  }
  void Release(long double x, long double y) {
    TPohled& p = Host.Pohled();
    p.ButtonDown = false;
    p.Panning = false;
    Tool->Release(TToolEvent::Release(TToolButton::Left, X(x), Y(y), 0));
  }
  void Drag(long double x1, long double y1, long double x2, long double y2) {
    Move(x1, y1);
    Press(x1, y1);
    Move((x1 + x2) / 2, (y1 + y2) / 2, Left);
    Move(x2, y2, Left);
    Release(x2, y2);
  }
  bool Key(TToolKey key) { return Tool->Key(TToolEvent::KeyDown(key)); }

  // The board as a save writes it.
  std::string Saved() {
    const std::string file = Dir.File("board.tvl");
    EXPECT_TRUE(Doc->SaveCopyToFile(file).Saved());
    return ReadFile(file);
  }

  TempDir Dir;
  std::unique_ptr<TTavlin> Doc = std::make_unique<TTavlin>();
  TCanvasWriter Writer{Doc.get()};
  TRecordingToolHost Host{Writer, DefaultPohled(), 650, 490};
  std::unique_ptr<TEditTool> Tool;
};

bool Marked(const TBod* b) {
  return b->Flags & MarkFlag;
}

TEST_F(EditingToolsTest, ConnectionToolMarksAtThePressAndDragsThePointAtOnceAsOneStep) {
  Use<TSpojeTool>(EditSpoje);
  TBod* a = Doc->AddBod(nullptr, 10000.0L, 10000.0L, 1);
  TBod* b = Doc->AddBod(nullptr, 50000.0L, 10000.0L, 2);
  Doc->AddSpoj(a, b);
  Doc->MarkOnlyBod(b);
  const std::string undoBefore = Doc->UndoLabel();
  const std::string before = Saved();

  Drag(10000, 10000, 30000, 40000); // unmarked: the press marks it, the drag moves it
  EXPECT_TRUE(Marked(a));
  EXPECT_FALSE(Marked(b));
  EXPECT_EQ(static_cast<long double>(a->X), 30000.0L);
  EXPECT_EQ(static_cast<long double>(a->Y), 40000.0L);
  EXPECT_EQ(Doc->UndoLabel(), "přesun bodu");
  const std::string moved = Saved();

  Drag(30000, 40000, 20000, 0); // now marked: it moves again, snapped to nothing
  EXPECT_EQ(static_cast<long double>(a->X), 20000.0L);
  EXPECT_EQ(static_cast<long double>(a->Y), 0.0L);
  Doc->Undo();
  EXPECT_EQ(Saved(), moved);
  Doc->Undo();
  Doc->MarkOnlyBod(b); // marks are no steps: as they were, for the comparison
  Doc->MarkOnlySpoj(nullptr);
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Doc->UndoLabel(), undoBefore);

  // A click marks and moves nothing, and leaves no step.
  Move(50000, 10000);
  Press(50000, 10000);
  Release(50000, 10000);
  EXPECT_TRUE(Marked(b));
  Doc->MarkOnlySpoj(nullptr); // the connection under the mouse was marked too
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Doc->UndoLabel(), undoBefore);
}

TEST_F(EditingToolsTest, EscapeDuringADragPutsEverythingBackAndLeavesNoStep) {
  Use<TSpojeTool>(EditSpoje);
  TBod* a = Doc->AddBod(nullptr, 0.0L, 0.0L, 1);
  TBod* b = Doc->AddBod(nullptr, 20000.0L, 0.0L, 2);
  Doc->AddSpoj(a, b);
  Doc->MarkOnlyBod(a);
  Doc->MarkBod(b); // both marked: they move together
  const std::string before = Saved();
  const std::string undoBefore = Doc->UndoLabel();

  Move(0, 0);
  Press(0, 0);
  Move(5000, 5000, Left);
  Move(10000, 30000, Left);
  EXPECT_EQ(static_cast<long double>(b->X), 30000.0L);
  EXPECT_TRUE(Key(TToolKey::Escape));
  EXPECT_EQ(Saved(), before);
  Move(40000, 40000, Left); // the button still held drags nothing more
  Release(40000, 40000);
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Doc->UndoLabel(), undoBefore);
  EXPECT_FALSE(Doc->CanRedo());
  EXPECT_FALSE(Key(TToolKey::Escape)); // nothing under way
}

TEST_F(EditingToolsTest, ARectangleMarksWhatItHoldsAndItsOverlayFollowsTheMouse) {
  auto& tool = Use<TSpojeTool>(EditSpoje);
  TBod* in1 = Doc->AddBod(nullptr, 10000.0L, 10000.0L, 1);
  TBod* in2 = Doc->AddBod(nullptr, 20000.0L, 20000.0L, 2);
  TBod* out = Doc->AddBod(nullptr, 80000.0L, 20000.0L, 3);
  TSpoj* inside = Doc->AddSpoj(in1, in2);
  TSpoj* across = Doc->AddSpoj(in2, out);
  const std::string undoBefore = Doc->UndoLabel();

  Move(-5000, -5000);
  Press(-5000, -5000);
  Move(40000, 40000, Left);
  EXPECT_TRUE(tool.IsBanding());
  EXPECT_GT(Host.OverlayChanges, 0);
  Release(40000, 40000);
  EXPECT_FALSE(tool.IsBanding());
  EXPECT_TRUE(Marked(in1));
  EXPECT_TRUE(Marked(in2));
  EXPECT_FALSE(Marked(out));
  EXPECT_TRUE(inside->Flags & MarkFlag);
  EXPECT_FALSE(across->Flags & MarkFlag);
  EXPECT_EQ(Doc->UndoLabel(), undoBefore); // marks are no step
}

TEST_F(EditingToolsTest, SpaceBarAddsAPointThatTheNextPressDrags) {
  Use<TSpojeTool>(EditSpoje);
  TBod* a = Doc->AddBod(nullptr, 0.0L, 0.0L, 1);
  Move(0, 0); // over the point: the new one joins it
  EXPECT_TRUE(Key(TToolKey::Space));
  EXPECT_TRUE(Host.Pohled().ButtonDown);
  ASSERT_EQ(Doc->GetBodCount(), 2);
  EXPECT_EQ(Doc->UndoLabel(), "přidání bodu");
  TBod* added = Doc->GetBody();
  ASSERT_NE(added, a);
  Press(0, 0); // held: drags the new point, not the one under the mouse
  Move(30000, 20000, Left);
  Release(30000, 20000);
  EXPECT_EQ(static_cast<long double>(added->X), 30000.0L);
  EXPECT_EQ(static_cast<long double>(added->Y), 20000.0L);
  EXPECT_EQ(Doc->UndoLabel(), "přesun bodu");
  EXPECT_EQ(Doc->GetSpojCount(), 1);
}

TEST_F(EditingToolsTest, InsertSplitsAndDeleteDeletesTheMarkedObjectsEachAsOneStep) {
  Use<TSpojeTool>(EditSpoje);
  TBod* a = Doc->AddBod(nullptr, 0.0L, 0.0L, 1);
  TBod* b = Doc->AddBod(nullptr, 40000.0L, 0.0L, 2);
  Doc->AddSpoj(a, b);
  Doc->MarkOnlyBod(a);
  const std::string before = Saved();
  Move(20000, 0);
  EXPECT_TRUE(Key(TToolKey::Insert));
  EXPECT_EQ(Doc->GetBodCount(), 3);
  EXPECT_EQ(Doc->GetSpojCount(), 2);
  EXPECT_EQ(Doc->UndoLabel(), "rozdělení spoje");

  EXPECT_TRUE(Key(TToolKey::Delete));
  EXPECT_EQ(Doc->GetBodCount(), 2);
  EXPECT_EQ(Doc->GetSpojCount(), 1);
  EXPECT_EQ(Doc->UndoLabel(), "smazání označených");
  Doc->Undo();
  Doc->Undo();
  EXPECT_EQ(Saved(), before);
}

TEST_F(EditingToolsTest, OutlineToolMarksTheVertexsOutlineAndDragsTheVertexAtOnce) {
  Use<TObrysyTool>(EditObrysy);
  TObrys* o = Doc->AddObrys(nullptr);
  TObrysBod* v = Doc->AddObrysBod(o, 0.0L, 0.0L);
  Doc->AddObrysBod(o, 40000.0L, 0.0L);
  Doc->AddObrysBod(o, 20000.0L, 30000.0L);
  TObrys* other = Doc->AddObrys(nullptr);
  Doc->AddObrysBod(other, -60000.0L, 0.0L);
  Doc->AddObrysBod(other, -40000.0L, 0.0L);
  Doc->AddObrysBod(other, -50000.0L, 20000.0L);
  Doc->MarkOnlyObrys(other);
  Drag(0, 0, 10000, 10000); // marks the outline and moves the vertex
  EXPECT_TRUE(o->Flags & MarkFlag);
  EXPECT_FALSE(other->Flags & MarkFlag);
  EXPECT_EQ(static_cast<long double>(v->X), 10000.0L);
  EXPECT_EQ(static_cast<long double>(v->Y), 10000.0L);
  EXPECT_EQ(Doc->UndoLabel(), "přesun vrcholu obrysu");
  Drag(10000, 10000, 5000, 0);
  EXPECT_EQ(static_cast<long double>(v->X), 5000.0L);
  // Delete takes the marked outline.
  EXPECT_TRUE(Key(TToolKey::Delete));
  EXPECT_EQ(Doc->GetObrysCount(), 1);
  EXPECT_EQ(Doc->GetObrysy(), other);
}

TEST_F(EditingToolsTest, ViewToolPansFromThePressAndEditsNothing) {
  auto& tool = Use<TViewTool>(EditView);
  Doc->AddBod(nullptr, 0.0L, 0.0L, 1);
  const std::string before = Saved();
  EXPECT_EQ(tool.Cursor(), TToolCursor::Hand);
  const int32_t x0 = X(0), y0 = Y(0);
  Move(0, 0);
  Press(0, 0);
  EXPECT_TRUE(Host.Pohled().Panning);
  Tool->Move(TToolEvent::Move(x0 + 30, y0 + 40, Left));
  EXPECT_EQ(static_cast<long double>(Host.Pohled().CenterX), -30000.0L);
  EXPECT_EQ(static_cast<long double>(Host.Pohled().CenterY), -40000.0L);
  EXPECT_GT(Host.ViewRepaints, 0);
  Release(0, 0);
  EXPECT_EQ(Saved(), before);
  Doc->MarkOnlyBod(Doc->GetBody());
  Key(TToolKey::Delete);
  EXPECT_EQ(Doc->GetBodCount(), 1);
}

} // namespace
