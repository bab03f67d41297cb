// The drawing tools (route, pad, outline), the vertex keys of outline mode, lengths as typed
// and the properties of the marked objects, driven through a host without a window and checked
// by the board a save writes: each drawn board is compared byte for byte with the save of the
// same board made straight through the document.

#include "drawing/TCanvasWriter.h"
#include "editing/TLengthParser.h"
#include "editing/TObrysyTool.h"
#include "editing/TOutlineTool.h"
#include "editing/TPadTool.h"
#include "editing/TProperties.h"
#include "editing/TRecordingToolHost.h"
#include "editing/TRouteTool.h"
#include "model/TTavlin.h"
#include "platform/TRecordingCanvas.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

constexpr uint8_t Left = TToolButtons::Left;
constexpr uint8_t Shift = TToolModifier::Shift;
constexpr uint8_t Ctrl = TToolModifier::Ctrl;

// A save that fails is reported here, but the file is still read, so the comparison of bytes that
// follows fails as well. A later call with the same name in the same folder reads the newer save.
std::string SaveOf(TTavlin& tavlin, const TempDir& dir, const char* name) {
  const std::string file = dir.File(name);
  EXPECT_TRUE(tavlin.SaveCopyToFile(file).Saved());
  return ReadFile(file);
}

// A view of 650 x 490 pixels at 100 %, a pixel 1000 board units and board (0, 0) at the centre
// pixel; the board drawn in Doc, the one it should come to in Expected.
class DrawingToolsTest : public ::testing::Test {
public:
  // Doc gets a history, because the tests count its steps and undo them; Expected is built by
  // direct calls and is only saved. The grid step is 2500 units, so with Catch on a click at 4000
  // is 1.6 steps from zero and lands on 5000.
  DrawingToolsTest() {
    Doc->EnableHistory();
    Host.Pohled().EditMode = EditSpoje;
    Host.Pohled().Modul = 2500.0L;
  }

  // Sets the edit mode before the tool is made, then replaces the tool of an earlier call, so a
  // reference returned before is dead after the next call. T must be the type just made, which is
  // what lets the static cast hold.
  template <typename T> T& Use(uint8_t mode = EditSpoje) {
    Host.Pohled().EditMode = mode;
    // The outline mode tool adds no objects with the defaults for new ones, so its constructor
    // takes the host alone; the others also take NewObjects.
    if constexpr (std::is_same_v<T, TObrysyTool>)
      Tool = std::make_unique<T>(Host);
    else
      Tool = std::make_unique<T>(Host, NewObjects);
    return static_cast<T&>(*Tool);
  }

  // The cast drops the fraction of a pixel. At 100 % two places less than 1000 units apart can
  // fall on the same pixel, so tests that need a finer position raise Zoom first.
  int32_t X(long double x) { return static_cast<int32_t>(Writer.BoardToScreenX(Host.Pohled(), x)); }
  int32_t Y(long double y) { return static_cast<int32_t>(Writer.BoardToScreenY(Host.Pohled(), y)); }

  // As the work box hands events on: the hit test runs before every move.
  void Move(long double x, long double y, uint8_t buttons = 0, uint8_t modifiers = 0) {
    TPohled& p = Host.Pohled();
    // The hit test and the mouse position are both brought up to date before the tool hears of the
    // move, so the tool acts on what is under the mouse now and not on what was there one event
    // ago.
    Writer.FindActive(p, X(x), Y(y));
    Writer.SetMousePos(p, X(x), Y(y));
    // Without a tool a move still updates the view; the tests of the properties use this to put an
    // object under the mouse.
    if (Tool)
      Tool->Move(TToolEvent::Move(X(x), Y(y), buttons, modifiers));
  }
  // The move comes first, with no button held, so the hit test sees whatever the click before
  // added to the board. Press and release then fall on the same pixel, which makes it a click and
  // not a drag. Unlike Move, this needs a tool made by Use.
  void Click(long double x, long double y, uint8_t modifiers = 0, bool isDouble = false) {
    Move(x, y, 0, modifiers);
    TToolEvent press = TToolEvent::Press(TToolButton::Left, X(x), Y(y), Left, modifiers);
    press.Double = isDouble;
    Tool->Press(press);
    Tool->Release(TToolEvent::Release(TToolButton::Left, X(x), Y(y), 0, modifiers));
  }
  // True means the tool used the key; false leaves it to the view.
  bool Key(TToolKey key) { return Tool->Key(TToolEvent::KeyDown(key)); }

  std::string Saved() { return SaveOf(*Doc, Dir, "drawn.tvl"); }
  std::string ExpectedSave() { return SaveOf(*Expected, Dir, "expected.tvl"); }
  // Pads of the expected board come from the same NewObjects as those the tools draw, so their
  // sizes match without being repeated here.
  TBod* ExpectedPad(TSkupina* skupina, long double x, long double y) {
    return NewObjects.AddPad(*Expected, skupina, x, y);
  }
  // The width is set by hand from NewObjects, so that a test which changes TrackWidth gets the
  // same track on both boards.
  void ExpectedTrack(TBod* a, TBod* b) {
    Expected->AddSpoj(a, b)->Thickness = NewObjects.TrackWidth;
  }

  TempDir Dir;
  std::unique_ptr<TTavlin> Doc = std::make_unique<TTavlin>();
  std::unique_ptr<TTavlin> Expected = std::make_unique<TTavlin>();
  // The order of these members matters: the writer is built from Doc and the host from the writer,
  // so each must be declared after what it uses.
  TCanvasWriter Writer{Doc.get()};
  TRecordingToolHost Host{Writer, DefaultPohled(), 650, 490};
  TNewObjects NewObjects;
  // Declared last and so destroyed first, while the host and the NewObjects it was built with
  // still exist.
  std::unique_ptr<TEditTool> Tool;
};

TEST_F(DrawingToolsTest, ARouteJoinsTwoPadsThroughNewOnesOneStepASegment) {
  TSkupina* g = Doc->AddSkupina(nullptr);
  TBod* a = NewObjects.AddPad(*Doc, g, 0, 0);
  TBod* b = NewObjects.AddPad(*Doc, g, 30000, 0);
  const std::string before = Saved();
  // The expected board is built in the order the clicks build the drawn one: both given pads, then
  // for each click its pad and its track. Lists are saved in their own order, so another order of
  // the pads or tracks would give other bytes.
  TSkupina* eg = Expected->AddSkupina(nullptr);
  TBod* ea = ExpectedPad(eg, 0, 0);
  TBod* eb = ExpectedPad(eg, 30000, 0);
  TBod* e1 = ExpectedPad(eg, 10000, 10000);
  ExpectedTrack(ea, e1);
  TBod* e2 = ExpectedPad(eg, 20000, 10000);
  ExpectedTrack(e1, e2);
  ExpectedTrack(e2, eb);

  auto& route = Use<TRouteTool>();
  Click(0, 0); // on a: the route starts there, nothing made yet
  EXPECT_TRUE(route.IsRouting());
  EXPECT_EQ(Saved(), before);
  Click(10000, 10000);
  Click(20000, 10000);
  EXPECT_TRUE(route.IsRouting());
  Click(30000, 0); // on b: the route ends there
  EXPECT_FALSE(route.IsRouting());
  EXPECT_EQ(Saved(), ExpectedSave());
  // Four clicks made three segments, the first click having only chosen the start. Three undos
  // therefore lead back to the two lone pads, and each step carries the label of a route.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Doc->UndoLabel(), "kreslení spoje");
    Doc->Undo();
  }
  EXPECT_EQ(Saved(), before);
}

TEST_F(DrawingToolsTest, ARouteFromEmptyBoardMakesItsFirstPadWithItsFirstSegment) {
  TSkupina* eg = Expected->AddSkupina(nullptr);
  TBod* s = ExpectedPad(eg, -5000, 0);
  TBod* m = ExpectedPad(eg, 5000, 0);
  ExpectedTrack(s, m);

  auto& route = Use<TRouteTool>();
  Click(-5000, 0);
  // The place of the first click is only remembered. The pad there is made together with the first
  // segment, so a route given up at this point leaves no stray pad and no step to undo.
  EXPECT_EQ(Doc->GetBodCount(), 0);
  EXPECT_TRUE(Key(TToolKey::Escape)); // only the route under way goes: nothing was made
  EXPECT_FALSE(route.IsRouting());
  EXPECT_EQ(Doc->GetBodCount(), 0);
  EXPECT_FALSE(Key(TToolKey::Escape)); // nothing under way: the view drops the tool

  Click(-5000, 0);
  Click(5000, 0);
  // The press falls on the pad the click before has just made, so it ends the route and adds
  // neither a pad nor a track of zero length.
  Click(5000, 0, 0, true); // the double click's second press ends the route
  EXPECT_FALSE(route.IsRouting());
  EXPECT_EQ(Saved(), ExpectedSave());
  EXPECT_EQ(Doc->GetSkupiny()->Name.View(), DefaultSkupinaName);
  EXPECT_EQ(Doc->UndoLabel(), "kreslení spoje");
  Doc->Undo(); // the group, both pads and the track were one step
  // One sum is enough for the three checks, as no count can be below zero.
  EXPECT_EQ(Doc->GetSkupinaCount() + Doc->GetBodCount() + Doc->GetSpojCount(), 0);
}

TEST_F(DrawingToolsTest, BackspaceTakesBackTheLastSegmentAndTheRouteGoesOnFromBefore) {
  TBod* a = NewObjects.AddPad(*Doc, nullptr, 0, 0);
  auto& route = Use<TRouteTool>();
  Click(0, 0);
  Click(10000, 0);
  // Kept to show that Backspace restores the very bytes of the board and does not just lower the
  // count of tracks.
  const std::string oneSegment = Saved();
  Click(10000, 10000);
  EXPECT_EQ(Doc->GetSpojCount(), 2);
  EXPECT_TRUE(Key(TToolKey::Backspace));
  EXPECT_EQ(Saved(), oneSegment);
  EXPECT_TRUE(route.IsRouting());
  Click(20000, 0); // from the pad at 10000, 0
  ASSERT_EQ(Doc->GetSpojCount(), 2);
  // New tracks go to the head of the list, so this is the one just drawn; its Bod1 is the end it
  // was drawn from.
  EXPECT_EQ(static_cast<long double>(Doc->GetSpoje()->Bod1->X), 10000.0L);
  // The first of the two takes back the segment to 20000, 0 and the second the one to 10000, 0,
  // each with its pad. Pad a was there before the route, so it stays.
  EXPECT_TRUE(Key(TToolKey::Backspace));
  EXPECT_TRUE(Key(TToolKey::Backspace));
  EXPECT_EQ(Doc->GetSpojCount(), 0);
  EXPECT_EQ(Doc->GetBodCount(), 1);
  EXPECT_TRUE(route.IsRouting()); // back at a, where the route started
  // A change from elsewhere makes the last step another's: Backspace takes nothing back.
  Click(10000, 0);
  // Moving the pad puts a step of its own on top of the history. If Backspace undid that step, it
  // would take back the move and not the segment.
  Doc->MoveBod(a, -1000, 0);
  Key(TToolKey::Backspace);
  EXPECT_EQ(Doc->GetSpojCount(), 1);
  EXPECT_TRUE(Key(TToolKey::Enter));
  EXPECT_FALSE(route.IsRouting());
}

TEST_F(DrawingToolsTest, AClickWithoutAMoveFindsThePadTheClickBeforeMade) {
  auto& route = Use<TRouteTool>();
  Click(0, 0);
  Click(10000, 0);
  // Pressed directly and not through Click, so no hit test has run since the pad was made. The
  // tool has to notice its own new pad, or a third one would be put on top of it.
  Tool->Press(TToolEvent::Press(TToolButton::Left, X(10000), Y(0), Left)); // on the new pad
  EXPECT_FALSE(route.IsRouting());
  EXPECT_EQ(Doc->GetBodCount(), 2);
}

TEST_F(DrawingToolsTest, ShiftKeepsSegmentsAtMultiplesOf45DegreesAndThePointUnderTheMouseWins) {
  NewObjects.AddPad(*Doc, nullptr, 0, 0);
  TBod* off = NewObjects.AddPad(*Doc, nullptr, 31000, 3000); // off the grid
  Host.Pohled().Catch = true;
  Host.Pohled().Zoom = 1000; // a pixel is 100 units: the hit radius is 1 mm
  Use<TRouteTool>();
  Click(0, 0);
  // Shift turns the segment to the nearest multiple of 45 degrees seen from the last pad. The end
  // therefore drops from Y 3000 to Y 0.
  Click(10000, 3000, Shift);  // 17 degrees: along X, 10 mm
  Click(19000, 12000, Shift); // 45 degrees from (10000, 0): 9000 each way, snapped to 10000
  // Without Shift just the grid counts: 21000 is 8.4 steps of 2500 and goes to 8, 13000 is 5.2
  // steps and goes to 5.
  Click(21000, 13000);        // the grid: 20000, 12500
  // The click is about 707 units from the pad at 31000, 3000, inside the radius of 1000. The grid
  // alone would have given 32500, 2500.
  Click(31500, 3500);         // the point under the mouse wins over the grid, and ends it
  const TSpoj* s = Doc->GetSpoje();
  ASSERT_EQ(Doc->GetSpojCount(), 4);
  EXPECT_EQ(s->Bod2, off);
  // The newest track comes first, so the starts are listed from the last segment back to the
  // first. The check for four tracks above keeps the walk from running past the end of the list.
  const long double starts[][2] = {{20000, 12500}, {20000, 10000}, {10000, 0}, {0, 0}};
  for (const auto& start : starts) {
    const TBod* from = s->Bod1;
    EXPECT_EQ(static_cast<long double>(from->X), start[0]);
    EXPECT_EQ(static_cast<long double>(from->Y), start[1]);
    s = s->Next;
  }
}

TEST_F(DrawingToolsTest, TheRubberBandFollowsTheMouseAsWideAsTheTrack) {
  // At 1000 units a pixel this width is drawn as 4 pixels, the w4 in the expected line.
  NewObjects.TrackWidth = 4000;
  auto& route = Use<TRouteTool>();
  TRecordingCanvas canvas;
  Click(0, 0);
  // Only a rise is checked, so the tool may announce a change of the overlay more than once for
  // one move.
  const int changes = Host.OverlayChanges;
  Move(20000, 0);
  EXPECT_GT(Host.OverlayChanges, changes);
  route.DrawOverlay(canvas);
  const std::vector<std::string> expected = {"Line " + std::to_string(X(0)) + "," +
                                             std::to_string(Y(0)) + "-" + std::to_string(X(20000)) +
                                             "," + std::to_string(Y(0)) + " pen #0000ff w4 solid"};
  EXPECT_EQ(canvas.Drawn(), expected);
  EXPECT_NE(route.Hint().find("Backspace"), std::string::npos);
  EXPECT_EQ(Host.Hint, route.Hint());
}

TEST_F(DrawingToolsTest, PadsGoIntoTheSelectedGroupOrANewOneEachClickOneStep) {
  TSkupina* selected = Doc->AddSkupina(nullptr);
  Doc->RenameSkupina(selected, "vybraná");
  Host.Pohled().Catch = true;
  Use<TPadTool>();
  Click(1000, 1000); // snapped to 0, 0; no group selected: a new group is made for it
  // Set after the tool was made, so the tool has to ask for the selected group at each click and
  // not once at its start.
  NewObjects.SelectedSkupina = [selected] { return selected; };
  // 4000 is 1.6 grid steps and 6000 is 2.4; both round to 2 steps, which is 5000.
  Click(4000, 6000);
  ASSERT_EQ(Doc->GetBodCount(), 2);
  ASSERT_EQ(Doc->GetSkupinaCount(), 2);
  const TBod* second = Doc->GetBody();
  EXPECT_EQ(second->Skupina, selected);
  EXPECT_EQ(static_cast<long double>(second->X), 5000.0L);
  // Pads keep radii: 1000 and 400 units stand for a pad 2 mm across with a hole of 0.8 mm.
  EXPECT_EQ(static_cast<long double>(second->HoleOut), 1000.0L);
  EXPECT_EQ(static_cast<long double>(second->HoleIn), 400.0L);
  EXPECT_EQ(second->Next->Skupina->Name.View(), DefaultSkupinaName);
  EXPECT_EQ(Doc->GetSpojCount(), 0);
  EXPECT_EQ(Doc->UndoLabel(), "nová ploška");
  Doc->Undo();
  Doc->Undo();
  EXPECT_EQ(Doc->GetBodCount(), 0);
  // The group made for the first pad goes in the same step as the pad; the selected group was
  // there before and remains.
  EXPECT_EQ(Doc->GetSkupinaCount(), 1);
}

// An outline of three or four vertices, made as the tool makes it.
void ExpectOutline(TTavlin& tavlin, const std::vector<std::pair<long double, long double>>& at) {
  // The outline joins the first group of the list if the board has one. On an empty board a group
  // is made for it, as the tool does.
  TObrys* o =
      tavlin.AddObrys(tavlin.GetSkupiny() ? tavlin.GetSkupiny() : tavlin.AddSkupina(nullptr));
  // Null until the first vertex exists. Each further vertex is inserted after the one before it,
  // which keeps them in the order given.
  TObrysBod* last = nullptr;
  for (const auto& [x, y] : at)
    last = last ? tavlin.InsertObrysBodAfter(last, x, y) : tavlin.AddObrysBod(o, x, y);
}

TEST_F(DrawingToolsTest, AnOutlineClosesOnItsFirstVertexByADoubleClickOrByEnter) {
  ExpectOutline(*Expected, {{0, 0}, {20000, 0}, {10000, 15000}});
  // Three ways to close the same triangle. The click at 500, -500 is half a pixel off the first
  // vertex on each axis, and the double click repeats the place of the third; neither may add a
  // fourth vertex. The functions capture nothing, as a plain function pointer requires, and so are
  // handed the test.
  const struct {
    const char* Name;
    void (*Close)(DrawingToolsTest&);
  } cases[] = {
      {"first vertex", [](DrawingToolsTest& t) { t.Click(500, -500); }},
      {"double click", [](DrawingToolsTest& t) { t.Click(10000, 15000, 0, true); }},
      {"Enter", [](DrawingToolsTest& t) { EXPECT_TRUE(t.Key(TToolKey::Enter)); }},
  };
  // One tool serves all the cases, so each closing must also leave it ready for a new outline.
  auto& outline = Use<TOutlineTool>(EditObrysy);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Click(0, 0);
    Click(20000, 0);
    Click(10000, 15000);
    EXPECT_EQ(outline.GetVertexCount(), 3u);
    EXPECT_EQ(Doc->GetObrysCount(), 0); // nothing is made before it is closed
    c.Close(*this);
    EXPECT_EQ(outline.GetVertexCount(), 0u);
    EXPECT_EQ(Saved(), ExpectedSave());
    EXPECT_EQ(Doc->UndoLabel(), "nový obrys");
    // Takes away the outline and the group made with it. Otherwise the next case would draw onto a
    // board that already has an outline, and its save would differ.
    Doc->Undo();
    EXPECT_EQ(Doc->GetObrysCount() + Doc->GetSkupinaCount(), 0);
  }
}

TEST_F(DrawingToolsTest, AVertexOfAnotherOutlineUnderTheMouseWinsOverTheGrid) {
  ExpectOutline(*Doc, {{31000, 3000}, {41000, 3000}, {41000, 13000}});
  Host.Pohled().Catch = true;
  Host.Pohled().Zoom = 1000; // the hit radius is 1 mm
  auto& outline = Use<TOutlineTool>(EditObrysy);
  Click(0, 0);
  // The vertex is about 707 units away, within the radius of 1000.
  Click(30500, 2500); // on the vertex at 31000, 3000; the grid would give 30000, 2500
  Click(21000, 12000);
  EXPECT_TRUE(Key(TToolKey::Enter));
  EXPECT_EQ(outline.GetVertexCount(), 0u);
  ASSERT_EQ(Doc->GetObrysCount(), 2);
  // The newest outline is first in the list, so this is the second vertex of the one just drawn,
  // not of the one that was hit.
  const TObrysBod* second = Doc->GetObrysy()->FirstBod->Next;
  EXPECT_EQ(static_cast<long double>(second->X), 31000.0L);
  EXPECT_EQ(static_cast<long double>(second->Y), 3000.0L);
  EXPECT_EQ(static_cast<long double>(second->Next->X), 20000.0L);
}

TEST_F(DrawingToolsTest, TooFewVerticesAreDroppedWithAHintAndEscOrBackspaceTakeVerticesBack) {
  auto& outline = Use<TOutlineTool>(EditObrysy);
  Click(0, 0);
  Click(10000, 0);
  // The key counts as used even though two vertices make no outline: they are dropped, the reason
  // goes to the hint and no step is recorded.
  EXPECT_TRUE(Key(TToolKey::Enter));
  EXPECT_EQ(Doc->GetObrysCount(), 0);
  EXPECT_FALSE(Doc->CanUndo());
  EXPECT_NE(Host.Hint.find("tři vrcholy"), std::string::npos) << Host.Hint;

  Click(0, 0);
  Click(10000, 0);
  Click(10000, 10000);
  EXPECT_TRUE(Key(TToolKey::Backspace));
  // Three clicks less one. A larger number would mean that the two vertices dropped by Enter were
  // still there.
  EXPECT_EQ(outline.GetVertexCount(), 2u);
  EXPECT_TRUE(Key(TToolKey::Escape));
  EXPECT_EQ(outline.GetVertexCount(), 0u);
  // The first Escape dropped all the vertices at once, so the tool has nothing left to give up and
  // passes the key on.
  EXPECT_FALSE(Key(TToolKey::Escape));
  EXPECT_EQ(Doc->GetObrysCount(), 0);
}

TEST_F(DrawingToolsTest, CtrlDragDrawsARectangleOutline) {
  ExpectOutline(*Expected, {{-10000, -5000}, {40000, -5000}, {40000, 25000}, {-10000, 25000}});
  Host.Pohled().Catch = true;
  auto& outline = Use<TOutlineTool>(EditObrysy);
  // Press and release are sent apart, because Click would let go of the button at once. The start
  // is -4.2 and -1.8 grid steps, which gives the corner -10000, -5000.
  Move(-10500, -4500, 0, Ctrl);
  Tool->Press(TToolEvent::Press(TToolButton::Left, X(-10500), Y(-4500), Left, Ctrl));
  Move(10000, 10000, Left, Ctrl);
  TRecordingCanvas canvas;
  outline.DrawOverlay(canvas);
  EXPECT_EQ(canvas.Drawn().size(), 4u); // the rectangle so far
  // The far corner follows the mouse until the release: 39500 is 15.8 steps and 24500 is 9.8, so
  // it ends at 40000, 25000 and not where the drag paused.
  Move(39500, 24500, Left, Ctrl);
  Tool->Release(TToolEvent::Release(TToolButton::Left, X(39500), Y(24500), 0, Ctrl));
  EXPECT_EQ(Saved(), ExpectedSave());
  EXPECT_EQ(Doc->UndoLabel(), "nový obrys");
}

TEST_F(DrawingToolsTest, InOutlineModeInsertAddsAVertexOnTheEdgeAndBackspaceRemovesOneDownToThree) {
  ExpectOutline(*Doc, {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}});
  const std::string square = Saved();
  // The closing edge runs from the last vertex, 0, 20000, back to the first, so a vertex added on
  // it comes fifth in the list.
  ExpectOutline(*Expected, {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}, {0, 10000}});
  Host.Pohled().Catch = true;
  Use<TObrysyTool>(EditObrysy);
  Move(1000, 9000); // on the closing edge, snapped to 0, 10000
  EXPECT_TRUE(Key(TToolKey::Insert));
  EXPECT_EQ(Saved(), ExpectedSave());
  EXPECT_EQ(Doc->UndoLabel(), "nový vrchol obrysu");

  // The hit test has to run again to find the vertex just added, since Backspace removes the one
  // under the mouse.
  Move(0, 10000);
  EXPECT_TRUE(Key(TToolKey::Backspace));
  EXPECT_EQ(Saved(), square);
  EXPECT_EQ(Doc->UndoLabel(), "smazání vrcholu obrysu");
  Move(20000, 20000);
  EXPECT_TRUE(Key(TToolKey::Backspace));
  EXPECT_EQ(Doc->GetObrysBodCount(), 3);
  Move(20000, 0);
  // The key is used up even when the removal is refused; the count and the hint show the refusal.
  EXPECT_TRUE(Key(TToolKey::Backspace)); // refused: an outline keeps three
  EXPECT_EQ(Doc->GetObrysBodCount(), 3);
  EXPECT_NE(Host.Hint.find("tři"), std::string::npos);
  // Two removals succeeded, so two undos bring back the five vertices. A step recorded by the
  // refused one would leave the board one vertex short.
  Doc->Undo();
  Doc->Undo();
  EXPECT_EQ(Saved(), ExpectedSave());
}

TEST(LengthParserTest, ReadsMillimetresUnitsSumsAndProducts) {
  // A bare number is in millimetres, and a millimetre is 1000 units. So 1in-1 is 25400 less 1000,
  // which is 24400, while in 2.54*3 the 3 is a plain factor and the result is 7620.
  const struct {
    const char* Text;
    long double Units;
  } cases[] = {
      {"2.54", 2540},      {"2,54", 2540},     {" 0.8 ", 800},    {"100mil", 2540},
      {"0.1in", 2540},     {"2540um", 2540},   {"2540 µm", 2540}, {"2.54*3", 7620},
      {"3*2.54mm", 7620},  {"1in+2mm", 27400}, {"1in-1", 24400},  {"-1.5", -1500},
      {"(1+1)*2mm", 4000}, {"10/4", 2500},     {"50mil/2", 635},  {"2mm+3", 5000},
  };
  for (const auto& c : cases) {
    const TLength l = TLengthParser::Parse(c.Text);
    EXPECT_TRUE(l.Ok) << c.Text << ": " << l.Error;
    // A small tolerance, because decimal fractions such as 2.54 have no exact binary value.
    EXPECT_NEAR(static_cast<double>(l.Units), static_cast<double>(c.Units), 1e-9) << c.Text;
  }
}

TEST(LengthParserTest, RefusesWhatItCannotReadWithAReason) {
  // Each text needs its own reason, of which a telling piece is looked for. Two lengths cannot be
  // multiplied, nor a number divided by a length, and a bracket that already has a unit takes no
  // second one.
  const struct {
    const char* Text;
    const char* Says;
  } cases[] = {
      {"", "Zadejte"},          {"abc", "čekám číslo"},      {"2mm*3mm", "násobit"},
      {"1/0", "Nulou"},         {"5km", "Neznámá jednotka"}, {"1+", "chybí číslo"},
      {"2..3", "Nerozumím"},    {"(1+2", "závorka"},         {"(1mm)mil", "dvakrát"},
      {"1mm mil", "Nerozumím"}, {"1/2mm", "dělit"},
  };
  for (const auto& c : cases) {
    const TLength l = TLengthParser::Parse(c.Text);
    EXPECT_FALSE(l.Ok) << c.Text;
    EXPECT_NE(l.Error.find(c.Says), std::string::npos) << c.Text << ": " << l.Error;
  }
}

TEST_F(DrawingToolsTest, PropertiesSetAFieldOfEveryMarkedObjectAsOneStepAndRefuseBadText) {
  TBod* a = NewObjects.AddPad(*Doc, nullptr, 1000, 2000);
  TBod* b = NewObjects.AddPad(*Doc, nullptr, 3000, 2000);
  TSpoj* s = Doc->AddSpoj(a, b);
  Doc->MarkOnlyBod(a);
  Doc->MarkBod(b);
  const std::string before = Saved();
  const std::string undoBefore = Doc->UndoLabel();
  TProperties props(*Doc, Host.Pohled());
  using F = TProperties::TField;
  // The pads differ in X, so there is no shared value to show; in Y they agree.
  EXPECT_FALSE(props.Shared(F::X));
  EXPECT_EQ(props.Shared(F::Y), 2000.0L);
  EXPECT_EQ(props.Shared(F::PadDiameter), 2000.0L);
  EXPECT_FALSE(props.Has(F::Width));

  // Set returns the reason for a refusal, or an empty text when it worked. A refusal changes
  // neither the board nor the history.
  EXPECT_NE(props.Set(F::X, "12 parsecs"), "");
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Doc->UndoLabel(), undoBefore);
  EXPECT_EQ(props.Set(F::X, "0.5in"), "");
  EXPECT_EQ(static_cast<long double>(a->X), 12700.0L);
  EXPECT_EQ(static_cast<long double>(b->X), 12700.0L);
  EXPECT_EQ(props.Set(F::PadDiameter, "80mil"), "");
  // 80mil is 2032 units across, stored as half of that.
  EXPECT_EQ(static_cast<long double>(b->HoleOut), 1016.0L);
  EXPECT_EQ(props.Set(F::HoleDiameter, "1000um"), "");
  EXPECT_EQ(static_cast<long double>(a->HoleIn), 500.0L);
  EXPECT_NE(props.Set(F::HoleDiameter, "-1"), "");
  EXPECT_EQ(Doc->UndoLabel(), "vlastnosti");
  // Three settings succeeded, each one step however many pads it changed. The two refused texts
  // added none, so three undos are exactly enough.
  Doc->Undo();
  Doc->Undo();
  Doc->Undo();
  EXPECT_EQ(Saved(), before);

  Doc->MarkOnlyBod(nullptr);
  Doc->MarkOnlySpoj(s);
  TProperties track(*Doc, Host.Pohled());
  EXPECT_EQ(track.Set(F::Width, "2.54*0.5"), "");
  // The width of a track is stored whole, unlike the diameters of a pad.
  EXPECT_EQ(static_cast<long double>(s->Thickness), 1270.0L);
  EXPECT_EQ(track.Set(F::End2Y, "1in+2mm"), "");
  // A track has no ends of its own: setting the Y of its second end moves pad b.
  EXPECT_EQ(static_cast<long double>(b->Y), 27400.0L);
}

TEST_F(DrawingToolsTest, PropertiesOfTheObjectUnderTheMouseAndOfAnOutlinesVertices) {
  TSkupina* g = Doc->AddSkupina(nullptr);
  NewObjects.AddPad(*Doc, nullptr, 0, 0);
  TBod* second = NewObjects.AddPad(*Doc, nullptr, 10000, 0);
  // Nothing is marked, so the properties fall back on the pad under the mouse.
  Move(10000, 0);
  TProperties one(*Doc, Host.Pohled());
  ASSERT_EQ(one.GetBody().size(), 1u);
  EXPECT_EQ(one.Number(), 1u); // first in the list, so first in the file
  // The optional holds a value and the value is null: the pad is known to be in no group, which
  // differs from pads that disagree.
  EXPECT_EQ(one.SharedSkupina(), std::optional<TSkupina*>(nullptr));
  one.SetSkupina(g);
  EXPECT_EQ(second->Skupina, g);
  EXPECT_EQ(Doc->UndoLabel(), "vlastnosti");

  ExpectOutline(*Doc, {{0, 0}, {20000, 0}, {10000, 10000}});
  Host.Pohled().EditMode = EditObrysy;
  // A tenth of a pixel from the edge between the first two vertices. A pad lies there too, but in
  // outline mode the outline is what the properties show.
  Move(10000, 100);
  TProperties outline(*Doc, Host.Pohled());
  ASSERT_EQ(outline.Vertices().size(), 3u);
  // Vertices are numbered from 0 and true picks Y, so this is the third vertex; number 3 below is
  // already out of range.
  EXPECT_EQ(outline.SetVertex(2, true, "5mm"), "");
  EXPECT_EQ(static_cast<long double>(outline.Vertices()[2]->Y), 5000.0L);
  EXPECT_NE(outline.SetVertex(3, false, "1"), "");
  EXPECT_NE(outline.SetVertex(0, false, "x"), "");
}

TEST_F(DrawingToolsTest, MoveByAndMoveToShiftTheMarkedObjectsAsOneStep) {
  TBod* a = NewObjects.AddPad(*Doc, nullptr, 1000, 5000);
  TBod* b = NewObjects.AddPad(*Doc, nullptr, 3000, 2000);
  TBod* c = NewObjects.AddPad(*Doc, nullptr, 9000, 9000);
  Doc->MarkOnlySpoj(Doc->AddSpoj(a, b)); // the track takes both its ends
  TProperties props(*Doc, Host.Pohled());
  long double x = 0, y = 0;
  ASSERT_TRUE(props.ReferencePoint(x, y));
  // The lowest X and the lowest Y are taken apart, X from a and Y from b, so no pad need lie at
  // the reference point.
  EXPECT_EQ(x, 1000.0L);
  EXPECT_EQ(y, 2000.0L);
  const std::string undoBefore = Doc->UndoLabel();
  // The first text is good and the second is not. Nothing moves, so both must be read before
  // either is applied.
  EXPECT_NE(props.MoveBy("1", "ten"), "");
  EXPECT_EQ(Doc->UndoLabel(), undoBefore);
  EXPECT_EQ(props.MoveBy("100mil", "-1mm"), "");
  EXPECT_EQ(static_cast<long double>(a->X), 3540.0L);
  EXPECT_EQ(static_cast<long double>(b->Y), 1000.0L);
  // The reference point is now 3540, 1000, so everything marked shifts by -3540, -1000: a goes
  // from 3540, 4000 to 0, 3000 and b from 5540, 1000 to 2000, 0.
  EXPECT_EQ(props.MoveTo("0", "0"), "");
  EXPECT_EQ(static_cast<long double>(a->X), 0.0L);
  EXPECT_EQ(static_cast<long double>(a->Y), 3000.0L);
  EXPECT_EQ(static_cast<long double>(b->X), 2000.0L);
  EXPECT_EQ(static_cast<long double>(b->Y), 0.0L);
  // Pad c belongs to no marked track and stays through both moves.
  EXPECT_EQ(static_cast<long double>(c->X), 9000.0L);
  EXPECT_EQ(Doc->UndoLabel(), "vlastnosti");
}

} // namespace
