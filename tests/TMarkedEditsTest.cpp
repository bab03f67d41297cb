// Turns, mirrors, arrays and the move to the grid of the marked objects: tables of small
// boards, the identities that must give the board back byte for byte, one undo step each.

#include "editing/TMarkedEdits.h"
#include "drawing/TCanvasWriter.h"
#include "editing/TBoardFragment.h"
#include "editing/TRecordingToolHost.h"
#include "model/TTavlin.h"
#include "model/TavlinInvariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using TPoints = std::vector<std::pair<long double, long double>>;

// The members depend on each other in the order they are declared: Writer takes the board's
// pointer, Host takes Writer and Edits takes Host. A test that replaces Doc must therefore build
// its own writer, host and edits, because those of the fixture still refer to the board that was
// destroyed.
class MarkedEditsTest : public ::testing::Test {
protected:
  MarkedEditsTest() {
    Doc->EnableHistory();
    Host.Pohled().EditMode = EditSpoje;
  }

  // The whole board as text. Comparing it before and after is how the tests show that an undo, an
  // identity or a refusal left no trace.
  std::string Text() { return TBoardFragment::TextOf(*Doc); }
  // The points, last added first as the list has them, marked ones only.
  TPoints Marked() {
    TPoints points;
    for (TBod* b = Doc->GetBody(); b; b = b->Next)
      if (b->Flags & MarkFlag)
        points.emplace_back(b->X + 0.0L, b->Y + 0.0L); // + 0: -0 is 0
    return points;
  }
  void AddMarked(const TPoints& points) {
    for (const auto& [x, y] : points)
      Doc->MarkBod(Doc->AddBod(nullptr, x, y, 1));
  }

  std::unique_ptr<TTavlin> Doc = std::make_unique<TTavlin>();
  TCanvasWriter Writer{Doc.get()};
  TRecordingToolHost Host{Writer, DefaultPohled(), 650, 490};
  TMarkedEdits Edits{Host};
};

// Three points of the box (0, 0) - (4000, 2000), centre (2000, 1000); an unmarked one stays.
TEST_F(MarkedEditsTest, TurnsAndMirrorsMoveTheMarkedPointsAboutTheCentreOfTheirBox) {
  struct TCase {
    const char* Name;
    std::function<bool(TMarkedEdits&)> Edit;
    bool Catch;
    TPoints Expected; // for (4000, 2000), (4000, 0), (0, 0)
    const char* Label;
  };
  // Y grows downwards, so Turn(90) takes an offset (dx, dy) from the centre to (dy, -dx): (4000,
  // 2000) is (2000, 1000) from (2000, 1000) and lands at (3000, -1000). Snapped, the same point is
  // (1500, 2000) from (2500, 0) and lands at (4500, -1500). A left-right mirror gives 2 * 2000 -
  // 4000 = 0, or 2 * 2500 - 4000 = 1000 when snapped.
  const TCase cases[] = {
      {"R",
       [](TMarkedEdits& e) { return e.Turn(90); },
       false,
       {{3000.0L, -1000.0L}, {1000.0L, -1000.0L}, {1000.0L, 3000.0L}},
       "otočení o 90°"},
      {"Shift+R",
       [](TMarkedEdits& e) { return e.Turn(-90); },
       false,
       {{1000.0L, 3000.0L}, {3000.0L, 3000.0L}, {3000.0L, -1000.0L}},
       "otočení o -90°"},
      {"180",
       [](TMarkedEdits& e) { return e.Turn(180); },
       false,
       {{0.0L, 0.0L}, {0.0L, 2000.0L}, {4000.0L, 2000.0L}},
       "otočení o 180°"},
      {"F",
       [](TMarkedEdits& e) { return e.Mirror(true); },
       false,
       {{0.0L, 2000.0L}, {0.0L, 0.0L}, {4000.0L, 0.0L}},
       "zrcadlení zleva doprava"},
      {"Shift+F",
       [](TMarkedEdits& e) { return e.Mirror(false); },
       false,
       {{4000.0L, 0.0L}, {4000.0L, 2000.0L}, {0.0L, 2000.0L}},
       "zrcadlení shora dolů"},
      // Snapping to the module 2500 puts the centre at (2500, 0).
      {"R snapped",
       [](TMarkedEdits& e) { return e.Turn(90); },
       true,
       {{4500.0L, -1500.0L}, {2500.0L, -1500.0L}, {2500.0L, 2500.0L}},
       "otočení o 90°"},
      {"F snapped",
       [](TMarkedEdits& e) { return e.Mirror(true); },
       true,
       {{1000.0L, 2000.0L}, {1000.0L, 0.0L}, {5000.0L, 0.0L}},
       "zrcadlení zleva doprava"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Doc = std::make_unique<TTavlin>();
    Doc->EnableHistory();
    TCanvasWriter writer{Doc.get()};
    TRecordingToolHost host{writer, DefaultPohled(), 650, 490};
    host.Pohled().EditMode = EditSpoje;
    host.Pohled().Catch = c.Catch;
    // This point lies outside the box of the marked ones. If unmarked points counted, the centre
    // would shift and the expected coordinates would be missed, even if the point itself did not
    // move.
    TBod* still = Doc->AddBod(nullptr, 9000.0L, 9000.0L, 1);
    AddMarked({{0, 0}, {4000, 0}, {4000, 2000}});
    const std::string before = Text();
    TMarkedEdits edits(host);
    ASSERT_TRUE(c.Edit(edits));
    EXPECT_EQ(Marked(), c.Expected);
    EXPECT_EQ(static_cast<long double>(still->X), 9000.0L);
    EXPECT_EQ(Doc->UndoLabel(), c.Label);
    // A single undo has to restore everything, so the edit may not be split into one step per
    // point.
    Doc->Undo();
    EXPECT_EQ(Text(), before);
  }
}

TEST_F(MarkedEditsTest, AnyAngleTurnsAboutTheCentre) {
  AddMarked({{-1000, 0}, {1000, 0}});
  ASSERT_TRUE(Edits.Turn(45));
  // The first entry is the point added last, (1000, 0). A turn by 45 degrees gives 1000 / sqrt(2),
  // which has no exact value, hence the tolerance.
  const TPoints p = Marked();
  EXPECT_NEAR(p[0].first, 707.1068L, 1e-3L);
  EXPECT_NEAR(p[0].second, -707.1068L, 1e-3L); // up and right: counter-clockwise
  EXPECT_NEAR(p[1].first, -707.1068L, 1e-3L);
  EXPECT_NEAR(p[1].second, 707.1068L, 1e-3L);
}

// Outline mode turns the vertices of the marked outlines; connection mode takes the ends of
// the marked connections with the marked points.
TEST_F(MarkedEditsTest, EachModeMovesItsOwnMarkedObjects) {
  TBod* a = Doc->AddBod(nullptr, 0.0L, 0.0L, 1);
  TBod* b = Doc->AddBod(nullptr, 2000.0L, 0.0L, 2);
  // Neither end is marked itself, only the connection. Both ends still turn about their centre
  // (1000, 0), which takes b from (2000, 0) to (1000, -1000).
  Doc->MarkSpoj(Doc->AddSpoj(a, b));
  TObrys* o = Doc->AddObrys(nullptr);
  Doc->AddObrysBod(o, 0.0L, 0.0L);
  Doc->AddObrysBod(o, 0.0L, 4000.0L);
  Doc->MarkObrys(o);
  EXPECT_TRUE(Edits.CanAct()); // a marked connection alone is enough
  ASSERT_TRUE(Edits.Turn(90));
  EXPECT_EQ(static_cast<long double>(b->Y), -1000.0L);
  EXPECT_EQ(static_cast<long double>(o->FirstBod->X), 0.0L); // untouched
  Host.Pohled().EditMode = EditObrysy;
  // The box of the outline has its centre at (0, 2000), so the vertex (0, 4000), offset (0, 2000),
  // goes to (2000, 2000). The points must stay where the first turn left them.
  ASSERT_TRUE(Edits.Turn(90));
  EXPECT_EQ(static_cast<long double>(o->FirstBod->X), 2000.0L); // was (0, 4000)
  EXPECT_EQ(static_cast<long double>(o->FirstBod->Y), 2000.0L);
  EXPECT_EQ(static_cast<long double>(b->Y), -1000.0L);
  Host.Pohled().EditMode = EditView;
  EXPECT_FALSE(Edits.CanAct());
  EXPECT_FALSE(Edits.Turn(90));
}

// Random boards, marked in part, with fractions and far coordinates, snapped and not.
TEST_F(MarkedEditsTest, FourTurnsAndTwoMirrorsGiveTheBoardBackByteForByte) {
  // The fixed seed gives the same boards on each run, so a failing round can be repeated.
  std::mt19937 random(11);
  for (int round = 0; round < 6; ++round) {
    Doc = std::make_unique<TTavlin>();
    TCanvasWriter writer{Doc.get()};
    TRecordingToolHost host{writer, DefaultPohled(), 650, 490};
    host.Pohled().Catch = round % 2;
    std::uniform_int_distribution<int> coordinate(-2000000, 2000000);
    std::vector<TBod*> points;
    for (int i = 0; i < 300; ++i) {
      // The last two rounds use quarters of a unit. These are exact in binary, so a difference in
      // the text comes from the edit and not from the input.
      const long double scale = round < 4 ? 1.0L : 0.25L;
      TBod* b = Doc->AddBod(nullptr, coordinate(random) * scale, coordinate(random) * scale, 1);
      if (random() % 3)
        Doc->MarkBod(b);
      if (!points.empty())
        Doc->AddSpoj(b, points[random() % points.size()]);
      points.push_back(b);
    }
    for (int i = 0; i < 20; ++i) {
      TObrys* o = Doc->AddObrys(nullptr);
      for (int v = 0; v < 4; ++v)
        Doc->AddObrysBod(o, coordinate(random), coordinate(random));
      if (i % 2)
        Doc->MarkObrys(o);
    }
    const std::string before = Text();
    TMarkedEdits edits(host);
    for (const uint8_t mode : {EditSpoje, EditObrysy}) {
      host.Pohled().EditMode = mode;
      for (const long double degrees : {90.0L, -90.0L}) {
        // Four quarter turns cancel out only if all of them use the same centre. Without snapping,
        // a box turned about its own centre keeps it. With snapping, the box centre lies off the
        // node, but its offset merely turns round the node, so the nearest node stays the same.
        for (int turn = 0; turn < 4; ++turn)
          ASSERT_TRUE(edits.Turn(degrees));
        EXPECT_EQ(Text(), before) << round << " " << degrees;
      }
      for (const bool leftRight : {true, false}) {
        ASSERT_TRUE(edits.Mirror(leftRight));
        // One mirror must change the board; otherwise an edit that did nothing would pass the
        // check after the second one.
        EXPECT_NE(Text(), before);
        ASSERT_TRUE(edits.Mirror(leftRight));
        EXPECT_EQ(Text(), before) << round << " " << leftRight;
      }
    }
    EXPECT_EQ(CheckInvariants(*Doc), "");
  }
}

TEST_F(MarkedEditsTest, AnArrayCopiesTheMarkedObjectsIntoTheirGroupsAsOneStep) {
  TSkupina* header = Doc->AddSkupina(nullptr);
  TBod* a = Doc->AddBod(header, 0.0L, 0.0L, 1);
  TBod* b = Doc->AddBod(header, 0.0L, 1000.0L, 2);
  // The connection is not marked, but both its ends are, and that is enough for it to be copied
  // with them.
  Doc->AddSpoj(a, b);
  Doc->MarkOnlyBod(a);
  Doc->MarkBod(b);
  const std::string before = Text();
  ASSERT_TRUE(Edits.Array(3, 2, 2540, 10000));
  // The 3 by 2 places include the original, so two points become 2 * 6 = 12 and one connection
  // becomes 6.
  EXPECT_EQ(Doc->GetBodCount(), 12);
  EXPECT_EQ(Doc->GetSpojCount(), 6);
  EXPECT_EQ(Doc->UndoLabel(), "opakování");
  std::set<std::pair<long double, long double>> at;
  for (TBod* p = Doc->GetBody(); p; p = p->Next) {
    EXPECT_EQ(p->Skupina, header);
    EXPECT_TRUE(p->Flags & MarkFlag);
    at.emplace(p->X, p->Y);
  }
  // Twelve points and twelve different places, all of them found, mean that no copy is missing and
  // no two points coincide.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 2; ++row)
      for (long double y : {0.0L, 1000.0L})
        EXPECT_TRUE(at.count({2540.0L * column, 10000.0L * row + y})) << column << " " << row;
  EXPECT_EQ(CheckInvariants(*Doc), "");
  Doc->Undo();
  EXPECT_EQ(Text(), before);
}

TEST_F(MarkedEditsTest, ArraysTooBigOrOutOfRangeAreRefusedAndChangeNothing) {
  AddMarked({{0, 0}});
  const std::string before = Text();
  const std::string undo = Doc->UndoLabel();
  EXPECT_FALSE(Edits.Array(1, 1, 100, 100)); // the original alone: nothing to add
  EXPECT_EQ(Edits.Error(), "");
  // 2000 * 2000 places less the original are 3999999 copies of one point, above the limit of
  // 2000000 records. In the next refusal the count is small, but the third column would lie at
  // 2e38.
  EXPECT_FALSE(Edits.Array(2000, 2000, 100, 100));
  EXPECT_EQ(Edits.Error(),
            "Tolik kopií (3999999) by přidalo přes 2000000 záznamů, nic se nezměnilo.");
  EXPECT_FALSE(Edits.Array(3, 1, 1e38L, 0));
  EXPECT_EQ(Edits.Error(), "Souřadnice by byly mimo rozsah desky, nic se nezměnilo.");
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(Doc->UndoLabel(), undo);
  // An edit that was carried out and then taken back would leave something to redo, so this shows
  // that the refusal comes before any change.
  EXPECT_FALSE(Doc->CanRedo());
}

TEST_F(MarkedEditsTest, ToTheGridMovesEveryMarkedPointAndVertexToTheNearestNode) {
  // Each point goes to its own nearest node, so distances between points may change. With module
  // 2500 the halfway mark is 1250: 1200 goes to 0 and 3800 to 5000, while 6249, just under 6250,
  // goes down to 5000.
  AddMarked({{1200, -1200}, {3800, 6249}});
  TBod* still = Doc->AddBod(nullptr, 1234.0L, 1.0L, 1);
  TObrys* o = Doc->AddObrys(nullptr);
  Doc->AddObrysBod(o, 1300.0L, -3800.0L);
  Doc->MarkObrys(o);
  ASSERT_TRUE(Edits.ToGrid()); // module 2500, snapping off: the command snaps all the same
  EXPECT_EQ(Marked(), (TPoints{{5000.0L, 5000.0L}, {0.0L, 0.0L}}));
  EXPECT_EQ(static_cast<long double>(still->X), 1234.0L);
  EXPECT_EQ(Doc->UndoLabel(), "zarovnání na mřížku");
  // The outline was marked all along, but its vertex is moved by the second call, in outline mode:
  // 1300 goes to 2500 and -3800 to -5000.
  Host.Pohled().EditMode = EditObrysy;
  ASSERT_TRUE(Edits.ToGrid());
  EXPECT_EQ(static_cast<long double>(o->FirstBod->X), 2500.0L);
  EXPECT_EQ(static_cast<long double>(o->FirstBod->Y), -5000.0L);
}

} // namespace
