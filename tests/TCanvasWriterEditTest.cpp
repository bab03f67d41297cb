#include "drawing/TCanvasWriter.h"

#include "editing/TEditStep.h"
#include "editing/TMarkedMove.h"
#include "model/TTavlinIndex.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using testing_support::NewEmptyTavlin;

namespace {

// A document with one view of it, 640 x 480 pixels, whose centre pixel shows board (0, 0).
struct Board {
  explicit Board(uint16_t zoom = 100) {
    p.Zoom = zoom;
    w.SetViewport(p, 5, 5, 645, 485);
  }
  std::unique_ptr<TTavlin> doc = NewEmptyTavlin();
  TTavlin& t = *doc;
  TCanvasWriter w{doc.get()};
  TPohled p = DefaultPohled();

  // A mouse move over the pixel (dx, dy) away from the centre.
  void Hover(uint8_t mode, int32_t dx = 0, int32_t dy = 0) {
    p.EditMode = mode;
    w.FindActive(p, p.ScreenCenterX + dx, p.ScreenCenterY + dy);
  }
};

// The four kinds of object the hit test finds, each placed so that its nearest spot lies at
// board (0, d), straight below the mouse at the centre.
enum class Kind { Point, Connection, Vertex, Edge };
const Kind AllKinds[] = {Kind::Point, Kind::Connection, Kind::Vertex, Kind::Edge};

std::string Name(Kind k) {
  switch (k) {
  case Kind::Point:
    return "point";
  case Kind::Connection:
    return "connection";
  case Kind::Vertex:
    return "vertex";
  case Kind::Edge:
    return "edge";
  }
  return "";
}

const void* AddAt(TTavlin& t, Kind k, long double d) {
  switch (k) {
  case Kind::Point:
    return t.AddBod(nullptr, 0.0L, d, 0);
  case Kind::Connection: // horizontal, its ends far away
    return t.AddSpoj(t.AddBod(nullptr, -50000.0L, d, 0), t.AddBod(nullptr, 50000.0L, d, 0));
  case Kind::Vertex: { // an outline of one vertex
    TObrys* o = t.AddObrys(nullptr);
    return t.AddObrysBod(o, 0.0L, d);
  }
  case Kind::Edge: { // a wide rectangle whose top edge runs along y = d
    TObrys* o = t.AddObrys(nullptr);
    t.AddObrysBod(o, -50000.0L, d + 100000);
    t.AddObrysBod(o, 50000.0L, d + 100000);
    t.AddObrysBod(o, 50000.0L, d);
    t.AddObrysBod(o, -50000.0L, d);
    return o;
  }
  }
  return nullptr;
}

const void* Found(Board& b, Kind k) {
  b.Hover(k == Kind::Point || k == Kind::Connection ? 1 : 2);
  switch (k) {
  case Kind::Point:
    return b.p.ActiveBod;
  case Kind::Connection:
    return b.p.ActiveSpoj;
  case Kind::Vertex:
    return b.p.ActiveObrysBod;
  case Kind::Edge:
    return b.p.ActiveObrys;
  }
  return nullptr;
}

} // namespace

TEST(HitTest, FindsOnlyWhatRoundsStrictlyInsideTheRadius) {
  // The radius is 10000 board units at 100 %, 3333 at 300 %; distances round halves to even.
  const struct {
    uint16_t zoom;
    long double distance;
    bool found;
  } cases[] = {
      {100, 9999.4L, true},  {100, 9999.5L, false}, {100, 10000.0L, false}, {300, 3332.5L, true},
      {300, 3332.6L, false}, {300, 3333.5L, false}, {100, 0.0L, true},
  };
  for (Kind k : AllKinds)
    for (auto c : cases) {
      Board b(c.zoom);
      const void* object = AddAt(b.t, k, c.distance);
      EXPECT_EQ(Found(b, k), c.found ? object : nullptr)
          << Name(k) << " at " << static_cast<double>(c.distance) << ", zoom " << c.zoom;
    }
}

TEST(HitTest, EqualRoundedDistancesGoToTheHeadOfTheList) {
  // The older record is added first; the newer one heads its list.
  const struct {
    long double older, newer;
    bool newerWins;
  } cases[] = {
      {5000.0L, 5000.0L, true},
      {4999.6L, 5000.4L, true}, // both round to 5000: the real distance does not decide
      {4999.4L, 5000.4L, false},
      {5000.6L, 4999.6L, true},
  };
  for (Kind k : AllKinds)
    for (auto c : cases) {
      Board b;
      const void* older = AddAt(b.t, k, c.older);
      const void* newer = AddAt(b.t, k, c.newer);
      EXPECT_EQ(Found(b, k), c.newerWins ? newer : older)
          << Name(k) << " " << static_cast<double>(c.older) << " / "
          << static_cast<double>(c.newer);
    }
}

// A pad is found anywhere inside its drawn circle, its outline included, besides within the
// hit radius of its centre; of the pads found the nearest centre wins.
TEST(HitTest, APointIsFoundInsideItsCircleAndTheNearestCentreWins) {
  const struct {
    long double y, holeOut;
    bool found;
  } single[] = {
      {25000, 30000, true},     {30000, 30000, true},   {30000.4L, 30000, true},
      {30000.6L, 30000, false}, {-40000, -45000, true}, {12000, 3000, false},
      {9999.4L, 0, true},
  };
  for (auto c : single) {
    Board b;
    TBod* pad = b.t.AddBod(nullptr, 0, c.y, 0);
    pad->HoleOut = c.holeOut;
    b.Hover(EditSpoje);
    EXPECT_EQ(b.p.ActiveBod, c.found ? pad : nullptr)
        << static_cast<double>(c.y) << " r " << static_cast<double>(c.holeOut);
  }
  // A big pad under a small one: the small one's centre is nearer the mouse.
  Board b;
  TBod* big = b.t.AddBod(nullptr, 0, 20000, 0);
  big->HoleOut = 50000;
  TBod* small = b.t.AddBod(nullptr, 0, -15000, 0);
  small->HoleOut = 16000;
  b.Hover(EditSpoje);
  EXPECT_EQ(b.p.ActiveBod, small);
  b.Hover(EditSpoje, 0, 10); // now at board (0, 10000): the big one's centre is nearer
  EXPECT_EQ(b.p.ActiveBod, big);
  b.Hover(EditSpoje, 0, 75); // outside the big one's circle, beyond every radius
  EXPECT_EQ(b.p.ActiveBod, nullptr);
  // A size set through the document counts at once.
  b.t.MarkOnlyBod(big);
  b.t.SetHoleOfMarked(60000);
  b.Hover(EditSpoje, 0, 75);
  EXPECT_EQ(b.p.ActiveBod, big);
}

TEST(HitTest, TheIndexedSearchFindsThePadsAWalkFinds) {
  Board b(300);
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) {
      TBod* pad = b.t.AddBod(nullptr, (i - 20) * 1517.3L, (j - 20) * 1431.9L, 0);
      pad->HoleOut = ((i * 7 + j * 13) % 11) * 900.0L; // up to 9000, 27 pixels
    }
  TBod* huge = b.t.AddBod(nullptr, 40000, 40000, 0);
  huge->HoleOut = 45000;
  ASSERT_GE(b.t.GetBodCount(), TTavlinIndex::MinimumRecords);
  const auto found = [&](bool indexed) {
    b.t.GetIndex().SetEnabled(indexed);
    std::vector<const TBod*> active;
    for (int dx = -120; dx <= 120; dx += 7)
      for (int dy = -120; dy <= 120; dy += 9) {
        b.Hover(EditSpoje, dx, dy);
        active.push_back(b.p.ActiveBod);
      }
    return active;
  };
  const std::vector<const TBod*> walked = found(false);
  EXPECT_TRUE(std::find(walked.begin(), walked.end(), huge) != walked.end());
  EXPECT_TRUE(found(true) == walked);
}

TEST(HitTest, OtherModesSearchNothingAndLeaveTheirFlagsAlone) {
  Board b;
  TSkupina* g = b.t.AddSkupina(nullptr);
  TBod* bod = b.t.AddBod(g, 0.0L, 0.0L, 0);
  TSpoj* spoj = b.t.AddSpoj(bod, b.t.AddBod(g, 5000.0L, 0.0L, 0));
  TObrys* obrys = b.t.AddObrys(g);
  TObrysBod* vertex = b.t.AddObrysBod(obrys, 0.0L, 0.0L);
  b.t.AddObrysBod(obrys, 5000.0L, 0.0L);

  const struct {
    uint8_t mode;
    bool bodFlags, obrysFlags; // whether the search setting them runs
  } cases[] = {{0, false, false}, {3, false, false}, {1, true, false}, {2, false, true}};
  for (auto c : cases)
    for (bool before : {false, true}) {
      b.p.ActiveBod = bod;
      b.p.ActiveSpoj = spoj;
      b.p.ActiveObrysBod = vertex;
      b.p.ActiveObrys = obrys;
      b.p.ActiveSkupina = g;
      b.p.BodChanged = b.p.SpojChanged = b.p.ObrysBodChanged = b.p.ObrysChanged = before;
      b.Hover(c.mode);
      SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << ", flags " << before);
      EXPECT_EQ(b.p.ActiveBod, c.bodFlags ? bod : nullptr);
      EXPECT_EQ(b.p.ActiveSpoj, c.bodFlags ? spoj : nullptr);
      EXPECT_EQ(b.p.ActiveObrysBod, c.obrysFlags ? vertex : nullptr);
      EXPECT_EQ(b.p.ActiveObrys, c.obrysFlags ? obrys : nullptr);
      EXPECT_EQ(b.p.ActiveSkupina, c.mode == 1 || c.mode == 2 ? g : nullptr);
      // The searches clear their field first, so a found object always counts as a change.
      EXPECT_EQ(b.p.BodChanged, c.bodFlags ? true : before);
      EXPECT_EQ(b.p.SpojChanged, c.bodFlags ? true : before);
      EXPECT_EQ(b.p.ObrysBodChanged, c.obrysFlags ? true : before);
      EXPECT_EQ(b.p.ObrysChanged, c.obrysFlags ? true : before);
    }
  // Moving off everything clears the fields and reports the change.
  for (uint8_t mode : {1, 2}) {
    b.p.BodChanged = b.p.SpojChanged = b.p.ObrysBodChanged = b.p.ObrysChanged = true;
    b.Hover(mode, 0, 100);
    EXPECT_EQ(b.p.ActiveBod, nullptr);
    EXPECT_EQ(b.p.ActiveObrys, nullptr);
    EXPECT_EQ(b.p.ActiveSkupina, nullptr);
    EXPECT_EQ(b.p.BodChanged, mode != 1);
    EXPECT_EQ(b.p.SpojChanged, mode != 1);
    EXPECT_EQ(b.p.ObrysBodChanged, mode != 2);
    EXPECT_EQ(b.p.ObrysChanged, mode != 2);
  }
}

TEST(HitTest, ConnectionsAreMeasuredToTheirNearestWholeUnitPoint) {
  const struct {
    const char* what;
    long double ax, ay, bx, by;
    bool found;
  } cases[] = {
      {"45 degrees rising", -30000, -16000, 30000, 44000, true}, // 9899.5 away
      {"45 degrees falling", -30000, 44000, 30000, -16000, true},
      {"45 degrees, too far", -30000, -15800, 30000, 44200, false}, // 10041
      {"vertical", 9999, -50000, 9999, 50000, true},
      {"zero length under the mouse", 0, 0, 0, 0, false},
      {"mouse beyond the first end", 6000, 8000, 20000, 8000, false}, // 10000 to that end
      {"mouse beyond the second end", -20000, 8000, -6000, 8000, false},
      {"mouse beyond an end, near it", 6000, 7000, 20000, 7000, true},
      // The foot of the perpendicular is 9999.500007 away, but with its offsets rounded to
      // whole units the nearest point is 9999.00005 away.
      {"offsets rounded", -30000, 9997, 29999, 10002, true},
  };
  for (auto c : cases) {
    Board b;
    TSpoj* s = b.t.AddSpoj(b.t.AddBod(nullptr, c.ax, c.ay, 0), b.t.AddBod(nullptr, c.bx, c.by, 0));
    b.Hover(1);
    EXPECT_EQ(b.p.ActiveSpoj, c.found ? s : nullptr) << c.what;
  }

  // A zero-length connection at the head of the list does not hide one behind it.
  Board b;
  TSpoj* s = b.t.AddSpoj(b.t.AddBod(nullptr, -5000.0L, 3000.0L, 0),
                         b.t.AddBod(nullptr, 5000.0L, 3000.0L, 0));
  TBod* here = b.t.AddBod(nullptr, 0.0L, 0.0L, 0);
  b.t.AddSpoj(here, here);
  b.Hover(1);
  EXPECT_EQ(b.p.ActiveSpoj, s);
  EXPECT_EQ(b.p.ActiveBod, here);
}

TEST(HitTest, OutlineVertexAndEdgeAreFoundIndependently) {
  Board b;
  TSkupina* gEdge = b.t.AddSkupina(nullptr);
  TSkupina* gVertex = b.t.AddSkupina(nullptr);

  // A triangle whose only edge near the mouse is the closing one: vertices are kept newest
  // first, so the first one added is the last in the list and joins back to the newest.
  TObrys* triangle = b.t.AddObrys(gEdge);
  b.t.AddObrysBod(triangle, -50000.0L, 5000.0L);
  b.t.AddObrysBod(triangle, 0.0L, 100000.0L);
  b.t.AddObrysBod(triangle, 50000.0L, 5000.0L);
  // A single vertex nearer the mouse than the triangle's edge, in another group.
  TObrys* single = b.t.AddObrys(gVertex);
  TObrysBod* v = b.t.AddObrysBod(single, 1000.0L, 1000.0L);
  b.t.AddObrys(gVertex); // no vertices at all

  b.Hover(2);
  EXPECT_EQ(b.p.ActiveObrysBod, v);
  EXPECT_EQ(b.p.ActiveObrys, triangle);
  EXPECT_EQ(b.p.ActiveSkupina, gEdge); // the outline's group, not the vertex's
  EXPECT_TRUE(b.p.ObrysBodChanged);
  EXPECT_TRUE(b.p.ObrysChanged);

  // Two vertices on one spot make edges of zero length: the vertex is found, the outline not.
  Board c;
  TObrys* pair = c.t.AddObrys(gVertex);
  c.t.AddObrysBod(pair, 0.0L, 2000.0L);
  TObrysBod* head = c.t.AddObrysBod(pair, 0.0L, 2000.0L);
  c.Hover(2);
  EXPECT_EQ(c.p.ActiveObrysBod, head);
  EXPECT_EQ(c.p.ActiveObrys, nullptr);
  EXPECT_EQ(c.p.ActiveSkupina, nullptr);
}

TEST(HitTest, TheActiveGroupIsThePointsGroup) {
  Board b;
  TSkupina* g = b.t.AddSkupina(nullptr);
  TBod* p = b.t.AddBod(g, 0.0L, 9000.0L, 0);
  TSpoj* s = b.t.AddSpoj(p, b.t.AddBod(g, 0.0L, 50000.0L, 0));
  b.Hover(1);
  EXPECT_EQ(b.p.ActiveBod, p);
  EXPECT_EQ(b.p.ActiveSkupina, g);
  b.Hover(1, 0, 30); // only the connection is near
  EXPECT_EQ(b.p.ActiveBod, nullptr);
  EXPECT_EQ(b.p.ActiveSpoj, s);
  EXPECT_EQ(b.p.ActiveSkupina, nullptr);
}

TEST(HitTest, AWriterWithoutADocumentFindsNothing) {
  TCanvasWriter w(nullptr);
  TPohled p = DefaultPohled();
  w.SetViewport(p, 5, 5, 645, 485);
  TBod stray;
  p.ActiveBod = &stray;
  p.EditMode = 1;
  w.FindActive(p, 100, 100);
  EXPECT_EQ(p.ActiveBod, nullptr);
  EXPECT_FALSE(p.BodChanged);
  w.AddBodAtMouse(p);
  w.SplitSpojAtMouse(p);
  EXPECT_EQ(p.DragX, nullptr);
}

TEST(Snapping, HalvesGoToTheEvenMultiple) {
  TCanvasWriter w(nullptr);
  TPohled p = DefaultPohled();
  p.Catch = true;
  const struct {
    long double in, out;
  } cases[] = {{3750, 5000}, {6250, 5000}, {-3750, -5000},  {8750, 10000}, {1250, 0},
               {-1250, 0},   {1249.9L, 0}, {1250.1L, 2500}, {-6250, -5000}};
  for (auto c : cases)
    EXPECT_EQ(w.SnapToModul(p, c.in), c.out) << static_cast<double>(c.in);

  // The result is held to 6-byte-real precision.
  p.Modul = 0.1L;
  const long double snapped = w.SnapToModul(p, 0.3L);
  EXPECT_EQ(snapped, static_cast<long double>(Real48(snapped)));
  EXPECT_NEAR(static_cast<double>(snapped), 0.3, 1e-9);

  p.Catch = false;
  EXPECT_EQ(w.SnapToModul(p, 3750.25L), 3750.25L);
  p.Catch = true;
  p.Modul = 0.0L; // no grid to snap to
  EXPECT_EQ(w.SnapToModul(p, 3750.25L), 3750.25L);
}

TEST(CanvasEdits, DragToMovesOnlyWhatItIsGiven) {
  Board b;
  TBod* bod = b.t.AddBod(nullptr, 100.0L, 200.0L, 0);
  const TPohled before = b.p;
  b.w.DragTo(b.p, 10, 10); // nothing held
  EXPECT_EQ(static_cast<long double>(bod->X), 100.0L);
  EXPECT_EQ(static_cast<long double>(bod->Y), 200.0L);
  EXPECT_EQ(b.p.CenterX.GetBytes(), before.CenterX.GetBytes());

  b.p.Catch = true;
  b.p.DragX = &bod->X;
  b.p.DragY = &bod->Y;
  b.w.DragTo(b.p, b.p.ScreenCenterX + 4, b.p.ScreenCenterY - 6); // 4000, -6000 on the board
  EXPECT_EQ(static_cast<long double>(bod->X), 5000.0L);
  EXPECT_EQ(static_cast<long double>(bod->Y), -5000.0L);

  b.p.Catch = false;
  b.p.DragY = nullptr; // one axis only
  b.w.DragTo(b.p, b.p.ScreenCenterX + 3, b.p.ScreenCenterY + 3);
  EXPECT_EQ(static_cast<long double>(bod->X), 3000.0L);
  EXPECT_EQ(static_cast<long double>(bod->Y), -5000.0L);
}

TEST(CanvasEdits, CentringAndPanningKeepTheGrabbedPointUnderTheMouse) {
  Board b(300);
  const int32_t cx = b.p.ScreenCenterX, cy = b.p.ScreenCenterY;
  b.p.CenterX = 1000.5L;
  b.p.CenterY = -250.0L;

  b.w.SetMousePos(b.p, cx - 7, cy + 7);
  EXPECT_EQ(static_cast<long double>(b.p.MouseX), 1000.5L - 2333);
  EXPECT_EQ(static_cast<long double>(b.p.MouseY), -250.0L + 2333);

  b.w.CenterAt(b.p, cx + 3, cy - 3);
  EXPECT_EQ(static_cast<long double>(b.p.CenterX), 1000.5L + 1000);
  EXPECT_EQ(static_cast<long double>(b.p.CenterY), -250.0L - 1000);

  // The anchor is taken 10 pixels left of where the mouse then is.
  Board c;
  c.p.CenterX = 7000.0L;
  c.w.SetAnchor(c.p, cx - 10, cy);
  EXPECT_EQ(static_cast<long double>(c.p.AnchorX), -3000.0L);
  c.w.PanTo(c.p, cx, cy);
  EXPECT_EQ(static_cast<long double>(c.p.CenterX), -3000.0L);
  EXPECT_EQ(static_cast<long double>(c.p.CenterY), 0.0L);
  EXPECT_EQ(c.w.ScreenToBoardX(c.p, cx), static_cast<long double>(c.p.AnchorX));
  c.w.PanTo(c.p, cx, cy); // the same position again changes nothing
  EXPECT_EQ(static_cast<long double>(c.p.CenterX), -3000.0L);
  c.w.PanTo(c.p, cx + 4, cy - 2);
  EXPECT_EQ(c.w.ScreenToBoardX(c.p, cx + 4), static_cast<long double>(c.p.AnchorX));
  EXPECT_EQ(c.w.ScreenToBoardY(c.p, cy - 2), static_cast<long double>(c.p.AnchorY));
}

TEST(CanvasEdits, TheSpaceKeyExtendsATrackFromTheActivePoint) {
  Board b;
  TSkupina* g = b.t.AddSkupina(nullptr);
  TBod* from = b.t.AddBod(g, 0.0L, 0.0L, 0);
  b.Hover(1);
  ASSERT_EQ(b.p.ActiveBod, from);
  b.w.SetMousePos(b.p, b.p.ScreenCenterX + 3, b.p.ScreenCenterY + 4);

  for (int press = 1; press <= 2; ++press) { // a key repeat: no mouse move in between
    b.w.AddBodAtMouse(b.p);
    TBod* added = b.t.GetBody();
    EXPECT_EQ(b.t.GetBodCount(), 1 + press);
    EXPECT_EQ(b.t.GetSpojCount(), press);
    EXPECT_EQ(added->Skupina, g);
    EXPECT_EQ(static_cast<long double>(added->X), 3000.0L);
    EXPECT_EQ(static_cast<long double>(added->Y), 4000.0L);
    EXPECT_EQ(b.t.GetSpoje()->Bod1, from);
    EXPECT_EQ(b.t.GetSpoje()->Bod2, added);
    EXPECT_EQ(b.p.DragX, &added->X);
    EXPECT_EQ(b.p.DragY, &added->Y);
    EXPECT_EQ(b.p.ActiveBod, from); // kept until the next mouse move
  }
  EXPECT_EQ(from->SpojCount, 2);

  b.w.DragTo(b.p, b.p.ScreenCenterX + 10, b.p.ScreenCenterY);
  EXPECT_EQ(static_cast<long double>(b.t.GetBody()->X), 10000.0L);
  EXPECT_INVARIANTS(b.t);
}

TEST(CanvasEdits, TheSpaceKeyWithNoActivePointStartsATrack) {
  Board b;
  b.w.SetMousePos(b.p, b.p.ScreenCenterX - 2, b.p.ScreenCenterY);
  b.w.AddBodAtMouse(b.p);
  ASSERT_EQ(b.t.GetBodCount(), 2);
  ASSERT_EQ(b.t.GetSpojCount(), 1);
  TBod* held = b.t.GetBody();
  TBod* start = held->Next;
  EXPECT_EQ(b.t.GetSpoje()->Bod1, start);
  EXPECT_EQ(b.t.GetSpoje()->Bod2, held);
  EXPECT_EQ(held->Skupina, nullptr);
  EXPECT_EQ(static_cast<long double>(start->X), -2000.0L);
  EXPECT_EQ(static_cast<long double>(held->X), -2000.0L);
  EXPECT_EQ(b.p.DragX, &held->X);
  // The zero-length connection is never found.
  b.Hover(1, -2, 0);
  EXPECT_EQ(b.p.ActiveSpoj, nullptr);
  EXPECT_EQ(b.p.ActiveBod, held);
  EXPECT_INVARIANTS(b.t);
}

TEST(CanvasEdits, TheInsertKeySplitsTheActiveConnectionAtTheMouse) {
  Board b;
  TSkupina* g = b.t.AddSkupina(nullptr);
  TBod* a = b.t.AddBod(g, -20000.0L, 0.0L, 0);
  TBod* e = b.t.AddBod(g, 20000.0L, 0.0L, 0);
  b.t.AddSpoj(a, e);

  b.Hover(1, 0, 0);          // the connection only
  b.w.SplitSpojAtMouse(b.p); // ActiveSkupina is none without an active point
  EXPECT_EQ(b.t.GetBodCount(), 3);
  EXPECT_EQ(b.p.ActiveSpoj, nullptr);
  EXPECT_EQ(b.t.GetBody()->Skupina, nullptr);

  b.Hover(1, 2, 3);
  b.w.SetMousePos(b.p, b.p.ScreenCenterX + 2, b.p.ScreenCenterY + 3);
  ASSERT_NE(b.p.ActiveSpoj, nullptr);
  b.p.ActiveSkupina = g;
  b.w.SplitSpojAtMouse(b.p);
  EXPECT_EQ(b.p.ActiveSpoj, nullptr);
  EXPECT_EQ(b.t.GetBodCount(), 4);
  EXPECT_EQ(b.t.GetSpojCount(), 3);
  EXPECT_EQ(static_cast<long double>(b.t.GetBody()->X), 2000.0L);
  EXPECT_EQ(static_cast<long double>(b.t.GetBody()->Y), 0.0L);
  EXPECT_EQ(b.t.GetBody()->Skupina, g);

  b.w.SplitSpojAtMouse(b.p); // no active connection: nothing happens
  EXPECT_EQ(b.t.GetSpojCount(), 3);
  EXPECT_INVARIANTS(b.t);
}

namespace {

template <typename T> bool Marked(const T* r) {
  return r->Flags & MarkFlag;
}

TObrys* AddOutline(TTavlin& t, std::initializer_list<std::pair<long double, long double>> at) {
  TObrys* o = t.AddObrys(nullptr);
  for (auto [x, y] : at)
    t.AddObrysBod(o, x, y);
  return o;
}

// Far from everything else, enough points that the spatial index is searched rather than the
// list walked.
void AddFarFiller(TTavlin& t) {
  for (int i = 0; i < TTavlinIndex::MinimumRecords + 100; ++i)
    t.AddBod(nullptr, 5e8L + i * 1000, 5e8L, 0);
}

} // namespace

// The rectangle is 10 pixels either way across and 5 up and down from the centre: board
// -10000..10000 across and -5000..5000 down at 100 %. A point is drawn on the pixel nearest to
// it, halves to the even one: 400 units beyond the edge's board position it is still drawn on
// the edge pixel, 10.5 pixels out on pixel 10, and 5.5 pixels down on pixel 6.
TEST(MarkInside, TakesThePointsDrawnOnTheRectanglesPixelsEdgesIncluded) {
  const struct {
    long double x, y;
    bool inside;
  } cases[] = {
      {0, 0, true},          {10000, 5000, true}, {-10000, -5000, true}, {10400, 0, true},
      {-10400, -5400, true}, {10500, 0, true},    {0, 5500, false},      {10600, 0, false},
      {-10600, 0, false},    {0, -5600, false},   {40000, 0, false},
  };
  for (auto c : cases) {
    Board b;
    TBod* bod = b.t.AddBod(nullptr, c.x, c.y, 0);
    b.p.EditMode = 1;
    const int32_t cx = b.p.ScreenCenterX, cy = b.p.ScreenCenterY;
    b.w.MarkInside(b.p, cx + 10, cy + 5, cx - 10, cy - 5); // corners in either order
    EXPECT_EQ(Marked(bod), c.inside)
        << static_cast<double>(c.x) << ", " << static_cast<double>(c.y);
  }
}

TEST(MarkInside, AddsWhatLiesWhollyInsideOfTheEditModesObjectsOnly) {
  Board b;
  TBod* in1 = b.t.AddBod(nullptr, -5000, 0, 0);
  TBod* in2 = b.t.AddBod(nullptr, 5000, 0, 0);
  TBod* out = b.t.AddBod(nullptr, 50000, 0, 0);
  TBod* farOut = b.t.AddBod(nullptr, -50000, 0, 0);
  TSpoj* inside = b.t.AddSpoj(in1, in2);
  TSpoj* oneEndOut = b.t.AddSpoj(in2, out);
  TSpoj* crossing = b.t.AddSpoj(farOut, out); // runs through the rectangle, ends outside
  TObrys* whole = AddOutline(b.t, {{-8000, -4000}, {8000, -4000}, {0, 4000}});
  TObrys* partly = AddOutline(b.t, {{-8000, -4000}, {8000, 4000}, {30000, 0}});
  TObrys* empty = b.t.AddObrys(nullptr);
  b.t.MarkBod(out); // marks there were stay
  b.t.MarkObrys(partly);
  const int32_t cx = b.p.ScreenCenterX, cy = b.p.ScreenCenterY;
  const auto band = [&](uint8_t mode) {
    b.p.EditMode = mode;
    b.w.MarkInside(b.p, cx - 20, cy - 20, cx + 20, cy + 20);
  };

  band(0);
  band(3);
  for (TBod* p : {in1, in2})
    EXPECT_FALSE(Marked(p));
  EXPECT_FALSE(Marked(whole));

  band(2);
  EXPECT_TRUE(Marked(whole));
  EXPECT_TRUE(Marked(partly));
  EXPECT_FALSE(Marked(empty)); // an outline without vertices is never inside
  EXPECT_FALSE(Marked(in1));

  band(1);
  EXPECT_TRUE(Marked(in1));
  EXPECT_TRUE(Marked(in2));
  EXPECT_TRUE(Marked(out));
  EXPECT_FALSE(Marked(farOut));
  EXPECT_TRUE(Marked(inside));
  EXPECT_FALSE(Marked(oneEndOut));
  EXPECT_FALSE(Marked(crossing));

  // A rectangle over the whole view still leaves out the outline without vertices.
  b.p.EditMode = 2;
  b.w.MarkInside(b.p, b.p.ViewLeft, b.p.ViewTop, b.p.ViewRight, b.p.ViewBottom);
  EXPECT_FALSE(Marked(empty));
}

// On a board large enough to be indexed, the records near the rectangle's edges lie at every
// fraction of a pixel: the search must not lose any that the walk of the lists takes.
TEST(MarkInside, TheIndexedSearchMarksWhatAWalkMarks) {
  Board b(300); // a pixel spans 333.33 board units
  std::vector<TBod*> body;
  for (int i = 0; i < 45; ++i)
    for (int j = 0; j < 45; ++j) {
      body.push_back(b.t.AddBod(nullptr, (i - 22) * 517.3L, (j - 22) * 431.9L, 0));
      if (j > 0)
        b.t.AddSpoj(body[body.size() - 2], body.back());
    }
  std::vector<TObrys*> outlines;
  for (int i = 0; i < 40; ++i) { // zigzags of 30 vertices, enough to be indexed as well
    outlines.push_back(b.t.AddObrys(nullptr));
    for (int k = 0; k < 30; ++k)
      b.t.AddObrysBod(outlines.back(), (i - 20) * 311.7L + k * 23.1L, (k % 2 ? 1 : -1) * 1900.3L);
  }
  ASSERT_GE(b.t.GetObrysCount() + b.t.GetObrysBodCount(), TTavlinIndex::MinimumRecords);
  const int32_t cx = b.p.ScreenCenterX, cy = b.p.ScreenCenterY;
  const auto marks = [&](bool indexed) {
    b.t.GetIndex().SetEnabled(indexed);
    b.t.MarkOnlyBod(nullptr);
    b.t.MarkOnlySpoj(nullptr);
    b.t.MarkOnlyObrys(nullptr);
    for (uint8_t mode : {1, 2}) {
      b.p.EditMode = mode;
      b.w.MarkInside(b.p, cx - 13, cy + 17, cx + 21, cy - 9);
    }
    std::set<const void*> marked;
    for (TBod* p = b.t.GetBody(); p; p = p->Next)
      if (Marked(p))
        marked.insert(p);
    for (TSpoj* s = b.t.GetSpoje(); s; s = s->Next)
      if (Marked(s))
        marked.insert(s);
    for (TObrys* o : outlines)
      if (Marked(o))
        marked.insert(o);
    return marked;
  };
  const std::set<const void*> walked = marks(false);
  EXPECT_GT(walked.size(), 100u);
  EXPECT_LT(walked.size(), body.size());
  const std::set<const void*> indexed = marks(true);
  EXPECT_EQ(indexed.size(), walked.size());
  EXPECT_TRUE(indexed == walked);
}

TEST(DeleteMarked, TakesTheMarkedObjectsOfTheEditModeWithTheConnectionsAtDeletedPoints) {
  const struct {
    uint8_t mode;
    int body, spoje, obrysy;
  } cases[] = {{0, 4, 4, 2}, {3, 4, 4, 2}, {1, 3, 1, 2}, {2, 4, 4, 1}};
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode));
    Board b;
    TBod* a = b.t.AddBod(nullptr, 0, 0, 0);
    TBod* p = b.t.AddBod(nullptr, 1000, 0, 0);
    TBod* q = b.t.AddBod(nullptr, 2000, 0, 0);
    TBod* d = b.t.AddBod(nullptr, 3000, 0, 0);
    b.t.AddSpoj(a, p);
    TSpoj* pq = b.t.AddSpoj(p, q);
    TSpoj* qd = b.t.AddSpoj(q, d);
    TSpoj* da = b.t.AddSpoj(d, a);
    TObrys* markedObrys = AddOutline(b.t, {{0, 0}, {1000, 1000}});
    TObrys* kept = AddOutline(b.t, {{0, 0}, {2000, 2000}});
    b.t.MarkBod(p);
    b.t.MarkSpoj(pq); // marked, and at a marked point as well
    b.t.MarkSpoj(qd);
    b.t.MarkObrys(markedObrys);
    b.p.EditMode = c.mode;
    b.w.DeleteMarked(b.p);
    EXPECT_EQ(b.t.GetBodCount(), c.body);
    EXPECT_EQ(b.t.GetSpojCount(), c.spoje);
    EXPECT_EQ(b.t.GetObrysCount(), c.obrysy);
    if (c.mode == 1) {
      EXPECT_EQ(b.t.GetSpoje(), da);
      EXPECT_EQ(q->SpojCount, 0);
      EXPECT_EQ(a->SpojCount, 1);
    }
    if (c.mode == 2) {
      EXPECT_EQ(b.t.GetObrysy(), kept);
    }
    EXPECT_INVARIANTS(b.t);
  }
}

TEST(MarkedMove, StartsOnlyOnOneOfSeveralMarkedRecords) {
  Board b;
  TBod* a = b.t.AddBod(nullptr, 0, 0, 0);
  TBod* c = b.t.AddBod(nullptr, 1000, 0, 0);
  TSpoj* ac = b.t.AddSpoj(a, c);
  TMarkedMove move;
  EXPECT_FALSE(move.StartBody(&b.t, a)); // nothing marked
  b.t.MarkBod(a);
  b.t.MarkSpoj(ac);
  EXPECT_FALSE(move.StartBody(&b.t, a)); // the only marked point: a connection does not count
  EXPECT_FALSE(move.StartBody(&b.t, c)); // not marked itself
  b.t.MarkBod(c);
  EXPECT_FALSE(move.StartBody(nullptr, a));
  EXPECT_TRUE(move.StartBody(&b.t, a));
  EXPECT_EQ(move.GetCount(), 2u);
  EXPECT_TRUE(move.IsActive());

  TObrys* o1 = AddOutline(b.t, {{0, 0}, {1000, 0}, {0, 1000}});
  TObrys* o2 = AddOutline(b.t, {{5000, 0}, {6000, 0}});
  b.t.MarkObrys(o1);
  EXPECT_FALSE(move.StartObrysy(&b.t, o1->FirstBod));
  EXPECT_FALSE(move.IsActive()); // a failed start drops the earlier one
  b.t.MarkObrys(o2);
  EXPECT_TRUE(move.StartObrysy(&b.t, o1->FirstBod));
  EXPECT_EQ(move.GetCount(), 5u);
  b.t.MarkOnlyObrys(o2);
  EXPECT_FALSE(move.StartObrysy(&b.t, o1->FirstBod)); // its outline is not marked
}

TEST(MarkedMove, EveryRecordMovesByThePressedOnesSnappedOffsetFromTheStart) {
  Board b;
  AddFarFiller(b.t); // the hit tests below search the index, which the moves must keep exact
  TBod* pressed = b.t.AddBod(nullptr, 3400, -1300, 0);
  TBod* other = b.t.AddBod(nullptr, 20000.5L, 7000, 0);
  TBod* unmarked = b.t.AddBod(nullptr, -30000, 0, 0);
  b.t.AddSpoj(pressed, unmarked);
  b.t.MarkBod(pressed);
  b.t.MarkBod(other);
  b.p.Catch = true; // module 2500
  TMarkedMove move;
  ASSERT_TRUE(move.StartBody(&b.t, pressed));
  const int32_t cx = b.p.ScreenCenterX, cy = b.p.ScreenCenterY;
  const auto expectAt = [](TBod* bod, long double x, long double y) {
    EXPECT_EQ(static_cast<long double>(bod->X), x);
    EXPECT_EQ(static_cast<long double>(bod->Y), y);
  };

  move.DragTo(b.w, b.p, cx + 40, cy + 61); // 40000, 61000: snapped to 40000, 60000
  expectAt(pressed, 40000, 60000);
  expectAt(other, 56600.5L, 68300);
  expectAt(unmarked, -30000, 0);
  move.DragTo(b.w, b.p, cx + 89, cy - 11); // snapped to 90000, -10000: from the start
  expectAt(pressed, 90000, -10000);
  expectAt(other, 106600.5L, -1700);
  b.Hover(1, 107, -2);
  EXPECT_EQ(b.p.ActiveBod, other);
  b.Hover(1, 57, 68);
  EXPECT_EQ(b.p.ActiveBod, nullptr); // nothing left where `other` was a move ago

  b.p.Catch = false;
  move.DragTo(b.w, b.p, cx + 2, cy + 1);
  expectAt(pressed, 2000, 1000);
  expectAt(other, 18600.5L, 9300);
  move.MoveTo(3400, -1300); // back to the start: everything back
  expectAt(other, 20000.5L, 7000);

  TObrys* o1 = AddOutline(b.t, {{0, 0}, {1000, 0}});
  TObrys* o2 = AddOutline(b.t, {{-7000, 2000}});
  TObrys* o3 = AddOutline(b.t, {{9000, 9000}});
  b.t.MarkObrys(o1);
  b.t.MarkObrys(o2);
  ASSERT_TRUE(move.StartObrysy(&b.t, o1->FirstBod)); // the vertex at 1000, 0
  b.p.Catch = true;
  move.DragTo(b.w, b.p, cx + 4, cy + 6);
  const auto vertexAt = [](TObrysBod* v, long double x, long double y) {
    EXPECT_EQ(static_cast<long double>(v->X), x);
    EXPECT_EQ(static_cast<long double>(v->Y), y);
  };
  vertexAt(o1->FirstBod, 5000, 5000);
  vertexAt(o1->FirstBod->Next, 4000, 5000);
  vertexAt(o2->FirstBod, -3000, 7000);
  vertexAt(o3->FirstBod, 9000, 9000);
  EXPECT_INVARIANTS(b.t);
}

TEST(MarkedMove, RecordsFreedDuringTheMoveAndTheDocumentItselfAreLeftAlone) {
  Board b;
  TBod* a = b.t.AddBod(nullptr, 0, 0, 0);
  TBod* gone = b.t.AddBod(nullptr, 1000, 0, 0);
  TBod* c = b.t.AddBod(nullptr, 2000, 0, 0);
  TObrys* o1 = AddOutline(b.t, {{0, 5000}});
  TObrys* o2 = AddOutline(b.t, {{0, 6000}, {100, 6000}});
  for (TBod* p : {a, gone, c})
    b.t.MarkBod(p);
  b.t.MarkObrys(o1);
  b.t.MarkObrys(o2);
  TMarkedMove points, vertices;
  ASSERT_TRUE(points.StartBody(&b.t, a));
  ASSERT_TRUE(vertices.StartObrysy(&b.t, o1->FirstBod));
  b.t.DeleteBod(gone);
  b.t.DeleteObrys(o2);
  points.MoveTo(500, 0);
  vertices.MoveTo(0, 5500);
  EXPECT_EQ(static_cast<long double>(c->X), 2500.0L);
  EXPECT_EQ(static_cast<long double>(o1->FirstBod->Y), 5500.0L);
  EXPECT_INVARIANTS(b.t);

  b.doc.reset(); // while both still hold their records
  EXPECT_FALSE(points.IsActive());
  points.MoveTo(0, 0);
  vertices.Stop();
}

// These need the document's undo history.
TEST(EditStep, EveryBeginIsEndedOnceWhicheverGoesFirst) {
  auto doc = NewEmptyTavlin();
  doc->EnableHistory();
  {
    TEditStep step(doc.get(), "přidání bodu");
    doc->AddBod(nullptr, 0, 0, 0);
    doc->AddBod(nullptr, 1000, 0, 0);
  }
  EXPECT_EQ(doc->UndoLabel(), "přidání bodu");
  TEditStep step;
  step.Begin(doc.get(), "přesun bodu");
  doc->MoveBod(doc->GetBody(), 5000, 0);
  step.Begin(doc.get(), "rozdělení spoje"); // the step before ends first
  doc->AddBod(nullptr, 2000, 0, 0);
  step.End();
  step.End(); // once only
  EXPECT_FALSE(step.IsOpen());
  doc->AddBod(nullptr, 3000, 0, 0); // outside every step now: a step of its own
  EXPECT_EQ(doc->UndoLabel(), "úprava");
  doc->Undo();
  EXPECT_EQ(doc->UndoLabel(), "rozdělení spoje");
  doc->Undo();
  EXPECT_EQ(doc->UndoLabel(), "přesun bodu");
  doc->Undo();
  EXPECT_EQ(static_cast<long double>(doc->GetBody()->X), 1000.0L);
  doc->Undo();
  EXPECT_EQ(doc->GetBodCount(), 0);
  EXPECT_FALSE(doc->CanUndo());

  step.Begin(doc.get(), "přesun bodu");
  EXPECT_TRUE(step.IsOpen());
  doc.reset(); // the document goes with the step open: nothing is left to end
  EXPECT_FALSE(step.IsOpen());
  step.End();
  TEditStep none(nullptr, "přesun bodu");
  EXPECT_FALSE(none.IsOpen());
}

TEST(ZoomToFit, DrawnExtentTakesCirclesAndTrackWidthsWhole) {
  Board b;
  EXPECT_TRUE(b.w.DrawnExtent().IsEmpty());
  TBod* left = b.t.AddBod(nullptr, -10000.0L, 0.0L, 0);
  TBod* low = b.t.AddBod(nullptr, 0.0L, 30000.0L, 0);
  left->HoleOut = low->HoleOut = 1000.0L;
  b.t.AddSpoj(left, low)->Thickness = 4000.0L; // half of it reaches past both circles
  b.t.AddBod(nullptr, 50000.0L, 0.0L, 0)->HoleOut = -20000.0L; // from a file: as wide
  b.t.AddObrysBod(b.t.AddObrys(nullptr), 0.0L, -40000.0L);
  const TBoardBox box = b.w.DrawnExtent();
  EXPECT_EQ(box.Left, -12000);
  EXPECT_EQ(box.Right, 70000);
  EXPECT_EQ(box.Top, -40000);
  EXPECT_EQ(box.Bottom, 32000);
}

TEST(ZoomToFit, TakesTheLargestZoomAtWhichEverythingDrawnFits) {
  // The drawing area is 640 x 480 pixels round the centre pixel (325, 245); with the margin of
  // three pixels each half of the board may take 317 pixels across and 237 down. A point's
  // circle has a radius of 3000 unless set.
  const auto points = [](std::vector<std::pair<long double, long double>> at) {
    return [at](TTavlin& t) {
      for (auto [x, y] : at)
        t.AddBod(nullptr, x, y, 0);
    };
  };
  const struct {
    const char* what;
    std::function<void(TTavlin&)> build;
    uint16_t zoom;
    long double centerX, centerY;
  } cases[] = {
      {"one point, by its circle",
       [](TTavlin& t) { t.AddBod(nullptr, 50000.0L, -20000.0L, 0)->HoleOut = 100000.0L; }, 237,
       50000, -20000},
      {"wide: 503000 units take 315 pixels at 63 %, 320 at 64 %",
       points({{-500000, 0}, {500000, 0}}), 63, 0, 0},
      {"tall", points({{0, -500000}, {0, 500000}}), 47, 0, 0},
      {"outlines only",
       [](TTavlin& t) {
         TObrys* o = t.AddObrys(nullptr);
         t.AddObrysBod(o, -200000.0L, -100000.0L);
         t.AddObrysBod(o, 400000.0L, -100000.0L);
         t.AddObrysBod(o, 400000.0L, 300000.0L);
       },
       105, 100000, 100000},
      {"a connection by its width",
       [](TTavlin& t) {
         t.AddSpoj(t.AddBod(nullptr, 0.0L, -50000.0L, 0), t.AddBod(nullptr, 0.0L, 50000.0L, 0))
             ->Thickness = 200000.0L;
       },
       158, 0, 0},
      {"too big even at 11 %", points({{-10000000, 0}, {10000000, 4000000}}), 11, 0, 2000000},
      {"too small for 10000 %",
       [](TTavlin& t) { t.AddBod(nullptr, 123457.0L, -7.0L, 0)->HoleOut = 10.0L; }, 10000, 123457,
       -7},
      {"the default circle at 10000 % takes 600 pixels", points({{123457, -7}}), 7916, 123457, -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board b(300);
    b.p.CenterX = 999.0L;
    c.build(b.t);
    EXPECT_TRUE(b.w.ZoomToFit(b.p));
    EXPECT_EQ(b.p.Zoom, c.zoom);
    EXPECT_EQ(static_cast<long double>(b.p.CenterX), c.centerX);
    EXPECT_EQ(static_cast<long double>(b.p.CenterY), c.centerY);
  }
}

TEST(ZoomToFit, AnEmptyBoardKeepsTheViewAndAFarOneIsNoFault) {
  Board b(300);
  b.p.CenterX = 7000.0L;
  b.t.AddObrys(nullptr); // an outline without vertices draws nothing
  b.t.AddSkupina(nullptr);
  EXPECT_FALSE(b.w.ZoomToFit(b.p));
  EXPECT_EQ(b.p.Zoom, 300);
  EXPECT_EQ(static_cast<long double>(b.p.CenterX), 7000.0L);
  TCanvasWriter none(nullptr);
  EXPECT_FALSE(none.ZoomToFit(b.p));

  // A damaged board at the edge of what a coordinate holds: the centre stays storable.
  b.t.AddBod(nullptr, 1.5e38L, 0.0L, 0)->HoleOut = 1.5e38L;
  EXPECT_TRUE(b.w.ZoomToFit(b.p));
  EXPECT_EQ(b.p.Zoom, 11);
  EXPECT_GT(static_cast<long double>(b.p.CenterX), 1e37L);
}
