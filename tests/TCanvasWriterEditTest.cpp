#include "TCanvasWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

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
