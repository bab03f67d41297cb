// Copies of marked objects as small boards of their own: their text, the paste that floats
// under the mouse, and what a clipboard of anything else does (nothing, with a reason).

#include "editing/TBoardFragment.h"
#include "drawing/TCanvasWriter.h"
#include "editing/TEditStep.h"
#include "editing/TMarkedEdits.h"
#include "editing/TPasteTool.h"
#include "editing/TRecordingToolHost.h"
#include "model/TTavlin.h"
#include "model/TavlinInvariants.h"
#include "platform/PlatformErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr uint8_t Left = TToolButtons::Left;

std::string Text(TTavlin& tavlin) {
  return TBoardFragment::TextOf(tavlin);
}

TSkupina* Named(TTavlin& tavlin, TSkupina* parent, const char* name) {
  TSkupina* g = tavlin.AddSkupina(parent);
  g->Name = name;
  return g;
}

// A document with one view of 650 x 490 pixels at 100 % (a pixel is 1000 units, the centre
// pixel shows (0, 0)), its undo history on.
struct TBoardView {
  TBoardView() { Doc->EnableHistory(); }

  int32_t X(long double x) { return static_cast<int32_t>(Writer.BoardToScreenX(Host.Pohled(), x)); }
  int32_t Y(long double y) { return static_cast<int32_t>(Writer.BoardToScreenY(Host.Pohled(), y)); }
  void Click(TEditTool& tool, long double x, long double y) {
    tool.Move(TToolEvent::Move(X(x), Y(y), 0));
    tool.Press(TToolEvent::Press(TToolButton::Left, X(x), Y(y), Left));
    tool.Release(TToolEvent::Release(TToolButton::Left, X(x), Y(y), 0));
  }
  void MarkAll() {
    for (TBod* b = Doc->GetBody(); b; b = b->Next)
      b->Flags |= MarkFlag;
    for (TSpoj* s = Doc->GetSpoje(); s; s = s->Next)
      s->Flags |= MarkFlag;
    for (TObrys* o = Doc->GetObrysy(); o; o = o->Next)
      o->Flags |= MarkFlag;
    Doc->MarksChanged();
  }
  // Moves every point and vertex back by (dx, dy).
  void MoveAll(long double dx, long double dy) {
    for (TBod* b = Doc->GetBody(); b; b = b->Next)
      Doc->MoveBod(b, b->X + dx, b->Y + dy);
    for (TObrys* o = Doc->GetObrysy(); o; o = o->Next)
      for (TObrysBod* v = o->FirstBod; v; v = v->Next)
        Doc->MoveObrysBod(v, v->X + dx, v->Y + dy);
  }

  std::unique_ptr<TTavlin> Doc = std::make_unique<TTavlin>();
  TCanvasWriter Writer{Doc.get()};
  TRecordingToolHost Host{Writer, DefaultPohled(), 650, 490};
};

// Points in a group below a group and at the top, with a connection between groups, a jumper
// and one of a point to itself; outlines in a group of their own.
void FillBoard(TTavlin& t) {
  TSkupina* top = Named(t, nullptr, "Zdroj");
  TSkupina* inner = Named(t, top, "Stabilizátor 5 V");
  TSkupina* other = Named(t, nullptr, "Obrys desky");
  TBod* a = t.AddBod(inner, 10000.0L, 5000.0L, 1);
  TBod* b = t.AddBod(inner, 20000.0L, 5000.0L, 2);
  TBod* c = t.AddBod(nullptr, 15000.5L, -7500.25L, 3);
  a->HoleOut = 900.0L;
  b->HoleIn = 400.0L;
  t.AddSpoj(a, b)->Thickness = 600.0L;
  t.AddSpoj(b, c)->Thickness = 0.0L; // a jumper
  t.AddSpoj(c, c);
  TObrys* o = t.AddObrys(other);
  for (const auto& [x, y] : {std::pair{0.0L, 0.0L}, {30000.0L, 0.0L}, {30000.0L, 20000.0L}})
    t.AddObrysBod(o, x, y);
}

TEST(BoardFragmentTest, CopyAndPasteIntoAnotherDocumentGiveTheSameObjectsMovedByTheOffset) {
  for (const uint8_t mode : {EditSpoje, EditObrysy}) {
    SCOPED_TRACE(mode);
    TBoardView from;
    FillBoard(*from.Doc);
    from.MarkAll();
    from.Host.Pohled().EditMode = mode;
    // Only the objects of the edit mode travel: remove the others from the original, so that
    // the original is what a paste must give.
    if (mode == EditSpoje) {
      for (TObrys* o = from.Doc->GetObrysy(); o; o = from.Doc->GetObrysy())
        from.Doc->DeleteObrys(o);
      TSkupina* g = from.Doc->GetSkupiny();
      from.Doc->DeleteSkupina(g); // "Obrys desky", now empty, heads the list
    } else {
      for (TBod* b = from.Doc->GetBody(); b; b = from.Doc->GetBody())
        from.Doc->DeleteBod(b);
      TSkupina* g = from.Doc->GetSkupiny()->Next; // "Zdroj", now empty
      from.Doc->DeleteSkupina(g);
    }
    const std::string original = Text(*from.Doc);
    const std::string clipboard = TMarkedEdits(from.Host).Copy().Text();

    TBoardFragment fragment;
    std::string reason;
    ASSERT_TRUE(TBoardFragment::Parse(clipboard, fragment, reason)) << reason;
    TBoardView to;
    to.Host.Pohled().EditMode = mode;
    TPasteTool tool(to.Host, std::move(fragment), "vložení", [] { return nullptr; });
    to.Click(tool, 123000, -45000);
    EXPECT_EQ(to.Host.ToolsEnded, 1);
    EXPECT_EQ(to.Doc->UndoLabel(), "vložení");
    EXPECT_EQ(CheckInvariants(*to.Doc), "");
    const long double dx = tool.Placement().MoveX, dy = tool.Placement().MoveY;
    EXPECT_NE(dx, 0);
    to.MoveAll(-dx, -dy);
    EXPECT_EQ(Text(*to.Doc), original);
  }
}

TEST(BoardFragmentTest, TheFragmentKeepsTheGroupsAboveTheCopiedObjectsOnly) {
  TBoardView view;
  TTavlin& t = *view.Doc;
  TSkupina* top = Named(t, nullptr, "Horní");
  TSkupina* empty = Named(t, top, "Prázdná");
  TSkupina* inner = Named(t, top, "Vnitřní");
  Named(t, nullptr, "Jiná");
  (void)empty;
  TBod* a = t.AddBod(inner, 0.0L, 0.0L, 1);
  t.AddBod(nullptr, 5000.0L, 0.0L, 2);
  t.MarkOnlyBod(a);
  view.Host.Pohled().EditMode = EditSpoje;
  const TBoardFragment fragment = TMarkedEdits(view.Host).Copy();
  const TTavlin& f = fragment.Board();
  ASSERT_EQ(f.GetSkupinaCount(), 2);
  EXPECT_EQ(f.GetSkupiny()->Name.Str(), "Horní");
  EXPECT_EQ(f.GetSkupiny()->Next, nullptr);
  EXPECT_EQ(f.GetSkupiny()->FirstChild->Name.Str(), "Vnitřní");
  ASSERT_EQ(f.GetBodCount(), 1);
  EXPECT_EQ(f.GetBody()->Skupina, f.GetSkupiny()->FirstChild);
  EXPECT_FALSE(f.GetBody()->Flags & MarkFlag);
}

// A point and a connection to an unmarked point: the connection is not copied; a marked
// connection brings its ends.
TEST(BoardFragmentTest, ConnectionsTravelWithBothEndsOnly) {
  TBoardView view;
  TTavlin& t = *view.Doc;
  TBod* a = t.AddBod(nullptr, 0.0L, 0.0L, 1);
  TBod* b = t.AddBod(nullptr, 5000.0L, 0.0L, 2);
  TBod* c = t.AddBod(nullptr, 9000.0L, 0.0L, 3);
  TBod* d = t.AddBod(nullptr, 9000.0L, 9000.0L, 4);
  t.AddSpoj(a, b);
  TSpoj* cd = t.AddSpoj(c, d);
  t.MarkOnlyBod(a);
  t.MarkOnlySpoj(cd);
  view.Host.Pohled().EditMode = EditSpoje;
  const TBoardFragment fragment = TMarkedEdits(view.Host).Copy();
  EXPECT_EQ(fragment.Board().GetBodCount(), 3); // a, c and d
  EXPECT_EQ(fragment.Board().GetSpojCount(), 1);
  view.Host.Pohled().EditMode = EditView;
  EXPECT_TRUE(TMarkedEdits(view.Host).Copy().IsEmpty());
}

TEST(BoardFragmentTest, CutAndUndoGiveTheBoardBackByteForByte) {
  TBoardView view;
  FillBoard(*view.Doc);
  TTavlin& t = *view.Doc;
  t.MarkOnlyBod(t.GetBody()); // c, with its jumper and its loop
  const std::string before = Text(t);
  view.Host.Pohled().EditMode = EditSpoje;
  TBoardFragment cut;
  ASSERT_TRUE(TMarkedEdits(view.Host).Cut(cut));
  EXPECT_EQ(t.GetBodCount(), 2);
  EXPECT_EQ(t.GetSpojCount(), 1);
  EXPECT_EQ(t.UndoLabel(), "vyjmutí");
  EXPECT_EQ(cut.Board().GetBodCount(), 1);
  EXPECT_EQ(cut.Board().GetSpojCount(), 1); // the loop; the jumper's other end stayed
  t.Undo();
  EXPECT_EQ(Text(t), before);
  t.Redo();
  t.Undo();
  EXPECT_EQ(Text(t), before);
}

class PasteToolTest : public ::testing::Test {
protected:
  PasteToolTest() {
    TTavlin& s = *Source.Doc;
    TBod* a = s.AddBod(Named(s, nullptr, "IC1"), 0.0L, 0.0L, 1);
    TBod* b = s.AddBod(a->Skupina, 10000.0L, 0.0L, 2);
    s.AddSpoj(a, b);
    Source.MarkAll();
    Source.Host.Pohled().EditMode = EditSpoje;
    // Something already there, marked, which the paste must unmark.
    Old = Board.Doc->AddBod(nullptr, -50000.0L, 0.0L, 1);
    Board.Doc->MarkOnlyBod(Old);
    Board.Host.Pohled().EditMode = EditSpoje;
    Target = Named(*Board.Doc, nullptr, "Cíl");
  }

  std::unique_ptr<TPasteTool> Tool(TSkupina* group) {
    return std::make_unique<TPasteTool>(Board.Host, TMarkedEdits(Source.Host).Copy(), "vložení",
                                        [group] { return group; });
  }
  std::vector<std::pair<long double, long double>> Points() {
    std::vector<std::pair<long double, long double>> points;
    for (TBod* b = Board.Doc->GetBody(); b; b = b->Next)
      if (b != Old)
        points.emplace_back(b->X, b->Y);
    return points;
  }

  TBoardView Source;
  TBoardView Board;
  TBod* Old = nullptr;
  TSkupina* Target = nullptr;
};

TEST_F(PasteToolTest, TheObjectsFollowTheMouseAndEscapeLeavesNoTrace) {
  const std::string before = Text(*Board.Doc);
  const uint64_t changes = Board.Doc->GetChangeCount();
  const std::string undo = Board.Doc->UndoLabel();
  auto tool = Tool(Target);
  tool->Move(TToolEvent::Move(Board.X(20000), Board.Y(30000), 0));
  // The centre of the box (5000, 0) under the mouse.
  EXPECT_EQ(tool->Placement().MoveX, 15000.0L);
  EXPECT_EQ(tool->Placement().MoveY, 30000.0L);
  const int overlays = Board.Host.OverlayChanges;
  tool->Move(TToolEvent::Move(Board.X(21000), Board.Y(30000), 0));
  EXPECT_EQ(tool->Placement().MoveX, 16000.0L);
  EXPECT_GT(Board.Host.OverlayChanges, overlays);
  EXPECT_TRUE(tool->Key(TToolEvent::KeyDown(TToolKey::Letter, 0, 'R')));
  EXPECT_FALSE(tool->Key(TToolEvent::KeyDown(TToolKey::Escape))); // the view drops the tool
  tool.reset();
  EXPECT_EQ(Text(*Board.Doc), before);
  EXPECT_EQ(Board.Doc->GetChangeCount(), changes);
  EXPECT_EQ(Board.Doc->UndoLabel(), undo);
  EXPECT_TRUE(Old->Flags & MarkFlag);
}

TEST_F(PasteToolTest, AClickPlacesIntoTheSelectedGroupMarkedAndNothingElseMarked) {
  Board.Host.Pohled().Catch = true; // module 2500: the offset snaps
  auto tool = Tool(Target);
  Board.Click(*tool, 21000, 31000);
  EXPECT_EQ(tool->Placement().MoveX, 15000.0L); // 21000 - 5000 = 16000 snaps to 15000
  EXPECT_EQ(tool->Placement().MoveY, 30000.0L); // 31000 snaps to 30000
  using P = std::vector<std::pair<long double, long double>>;
  EXPECT_EQ(Points(), (P{{25000.0L, 30000.0L}, {15000.0L, 30000.0L}}));
  EXPECT_FALSE(Old->Flags & MarkFlag);
  for (TBod* b = Board.Doc->GetBody(); b != Old; b = b->Next) {
    EXPECT_TRUE(b->Flags & MarkFlag);
    ASSERT_NE(b->Skupina, nullptr);
    EXPECT_EQ(b->Skupina->Name.Str(), "IC1");
    EXPECT_EQ(b->Skupina->Parent, Target);
  }
  EXPECT_TRUE(Board.Doc->GetSpoje()->Flags & MarkFlag);
  EXPECT_TRUE(tool->IsPlaced());
  EXPECT_EQ(Board.Host.ToolsEnded, 1);
  // One step takes all of it back.
  Board.Doc->Undo();
  EXPECT_EQ(Board.Doc->GetBodCount(), 1);
  EXPECT_EQ(Board.Doc->GetSkupinaCount(), 1);
}

// Turned and mirrored while floating, about the centre of the box (5000, 0) put under the
// mouse at (0, 0).
TEST_F(PasteToolTest, TurnsAndMirrorsWhileFloatingAreThoseSeenOnTheScreen) {
  using P = std::vector<std::pair<long double, long double>>;
  struct TCase {
    std::vector<std::pair<char, bool>> Keys; // letter, Shift
    P Expected;                              // where a (0, 0) and b (10000, 0) go
  };
  const TCase cases[] = {
      {{}, {{-5000.0L, 0.0L}, {5000.0L, 0.0L}}},
      {{{'R', false}}, {{0.0L, 5000.0L}, {0.0L, -5000.0L}}}, // b goes up: counter-clockwise
      {{{'R', true}}, {{0.0L, -5000.0L}, {0.0L, 5000.0L}}},
      {{{'R', false}, {'R', false}}, {{5000.0L, 0.0L}, {-5000.0L, 0.0L}}},
      {{{'F', false}}, {{5000.0L, 0.0L}, {-5000.0L, 0.0L}}},
      {{{'F', true}}, {{-5000.0L, 0.0L}, {5000.0L, 0.0L}}},
      // Turned, b is above; a mirror top to bottom then puts it below.
      {{{'R', false}, {'F', true}}, {{0.0L, -5000.0L}, {0.0L, 5000.0L}}},
      {{{'R', false}, {'F', false}}, {{0.0L, 5000.0L}, {0.0L, -5000.0L}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Keys));
    auto tool = Tool(nullptr);
    for (const auto& [letter, shift] : c.Keys)
      EXPECT_TRUE(tool->Key(
          TToolEvent::KeyDown(TToolKey::Letter, shift ? TToolModifier::Shift : 0, letter)));
    Board.Click(*tool, 0, 0);
    P points = Points();
    // b was pasted after a, so b heads the list.
    std::reverse(points.begin(), points.end());
    for (auto& [x, y] : points)
      y = y == 0 ? 0.0L : y; // -0 and 0 are the same place
    EXPECT_EQ(points, c.Expected);
    Board.Doc->Undo();
  }
}

// What the tool does with a place beyond a board's reals: the step is taken back.
TEST_F(PasteToolTest, APasteOutOfTheBoardsRangeRaisesAndItsStepTakesItAllBack) {
  const std::string before = Text(*Board.Doc);
  const TBoardFragment fragment = TMarkedEdits(Source.Host).Copy();
  TEditStep step(Board.Doc.get(), "vložení");
  // Beyond the largest real of a board (about 1.7e38), after the groups were made.
  EXPECT_THROW(fragment.PasteInto(*Board.Doc, nullptr, TPlaneTransform::Move(2e38L, 0)),
               FloatOverflowError);
  step.Abort();
  EXPECT_EQ(Text(*Board.Doc), before);
  EXPECT_EQ(CheckInvariants(*Board.Doc), "");
}

TEST(BoardFragmentTest, TextThatIsNotABoardOrHoldsNothingIsRefusedWithAReason) {
  struct TCase {
    std::string Text;
    const char* Reason;
  };
  const TCase cases[] = {
      {"", "Ve schránce není deska Tavlin."},
      {"Dobrý den, posílám desku.", "Ve schránce není deska Tavlin."},
      {std::string("\0\xff\xfe<TAV", 8), "Ve schránce není deska Tavlin."},
      {"<TAVLIN><NAZEV>x</NAZEV></TAVLIN>", "Deska ve schránce neobsahuje žádné body ani obrysy."},
      {std::string(TBoardFragment::MaxTextSize + 1, ' '),
       "Text ve schránce je příliš dlouhý (64 MB), desku z něj nelze vložit."},
  };
  for (const TCase& c : cases) {
    TBoardFragment fragment;
    std::string reason;
    EXPECT_FALSE(TBoardFragment::Parse(c.Text, fragment, reason));
    EXPECT_EQ(reason, c.Reason);
    EXPECT_TRUE(fragment.IsEmpty());
  }
}

// Every cut of a real fragment's text and random bytes spliced into it either read as a board
// that pastes into a sound document, or are refused.
TEST(BoardFragmentTest, DamagedFragmentsPasteSoundlyOrNotAtAll) {
  TBoardView from;
  FillBoard(*from.Doc);
  from.MarkAll();
  from.Host.Pohled().EditMode = EditSpoje;
  const std::string text = TMarkedEdits(from.Host).Copy().Text();
  std::mt19937 random(7);
  int pasted = 0;
  for (size_t cut = 0; cut <= text.size(); cut += 3) {
    std::string damaged = text.substr(0, cut);
    if (cut % 2)
      damaged += std::string(1 + random() % 8, static_cast<char>(random())) + text.substr(cut);
    TBoardFragment fragment;
    std::string reason;
    if (!TBoardFragment::Parse(damaged, fragment, reason)) {
      EXPECT_FALSE(reason.empty());
      continue;
    }
    TTavlin board;
    fragment.PasteInto(board, nullptr, TPlaneTransform::Move(1000, 1000));
    ASSERT_EQ(CheckInvariants(board), "") << damaged;
    ++pasted;
  }
  EXPECT_GT(pasted, 0);
}

} // namespace
