// The spatial index must never change what the hit test finds or what a view paints. Random
// boards full of ties (points, connections and outlines on the same spots, distances equal to
// the unit) are searched and painted after every batch of random edits, drags and deletions,
// and the results are compared with a plain walk of the lists written out here and with the
// writer's own passes with the index switched off.

#include "model/TTavlinIndex.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TPohledGuard.h"
#include "platform/Rounding.h"
#include "platform/TRecordingCanvas.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// The hit test as a walk of every record from the head of its list.
struct TFound {
  TBod* Bod = nullptr;
  TSpoj* Spoj = nullptr;
  TObrysBod* ObrysBod = nullptr;
  TObrys* Obrys = nullptr;
  TSkupina* Skupina = nullptr;
  bool operator==(const TFound&) const = default;
};

int64_t Distance(long double x1, long double y1, long double x2, long double y2) {
  const long double dx = x1 - x2, dy = y1 - y2;
  return Round(std::sqrt(dx * dx + dy * dy));
}

// The distance from m to the segment a-b measured at its nearest point with the offsets
// rounded to whole units; -1 for a segment of length 0.
int64_t SegmentDistance(long double ax, long double ay, long double bx, long double by,
                        long double mx, long double my) {
  const long double dx = bx - ax, dy = by - ay;
  if (dx == 0 && dy == 0)
    return -1;
  long double t = (dx * (mx - ax) + dy * (my - ay)) / (dx * dx + dy * dy);
  if (t > 1)
    t = 1;
  if (t < 0)
    t = 0;
  return Distance(ax + Round(t * dx), ay + Round(t * dy), mx, my);
}

int64_t PadLimit(long double holeOut) {
  const long double r = std::fabs(holeOut);
  return r < 0x1p52L ? Round(r) + 1 : int64_t{1} << 52;
}

TFound WalkEverything(const TTavlin& t, const TCanvasWriter& w, const TPohled& p, int x, int y) {
  const long double mx = Real48(w.ScreenToBoardX(p, x)), my = Real48(w.ScreenToBoardY(p, y));
  const int64_t radius = static_cast<int64_t>(w.ScreenToBoardLen(p, 10));
  TFound f;
  if (p.EditMode == 1) {
    // A point is also found inside its circle, up to the first whole unit beyond its radius.
    int64_t best = INT64_MAX;
    for (TBod* b = t.GetBody(); b; b = b->Next)
      if (const int64_t d = Distance(b->X, b->Y, mx, my);
          d < std::max(radius, PadLimit(b->HoleOut)) && d < best)
        best = d, f.Bod = b;
    best = radius;
    for (TSpoj* s = t.GetSpoje(); s; s = s->Next) {
      const int64_t d = SegmentDistance(s->Bod1->X, s->Bod1->Y, s->Bod2->X, s->Bod2->Y, mx, my);
      if (d >= 0 && d < best)
        best = d, f.Spoj = s;
    }
  } else if (p.EditMode == 2) {
    int64_t bestVertex = radius, bestEdge = radius;
    for (TObrys* o = t.GetObrysy(); o; o = o->Next)
      for (TObrysBod* v = o->FirstBod; v; v = v->Next) {
        if (const int64_t d = Distance(v->X, v->Y, mx, my); d < bestVertex)
          bestVertex = d, f.ObrysBod = v;
        const TObrysBod* q = v->Next ? v->Next : o->FirstBod;
        const int64_t d = SegmentDistance(v->X, v->Y, q->X, q->Y, mx, my);
        if (d >= 0 && d < bestEdge)
          bestEdge = d, f.Obrys = o;
      }
  }
  if (f.Obrys)
    f.Skupina = f.Obrys->Skupina;
  if (f.Bod)
    f.Skupina = f.Bod->Skupina;
  return f;
}

// Board positions on a lattice of 500 units, so that many distances come out equal.
constexpr long double Step = 500;

class IndexTest : public ::testing::Test {
protected:
  IndexTest() : Tavlin(testing_support::NewEmptyTavlin()), Writer(Tavlin.get()) {}

  // The groups of the tree as they are now.
  void TakeGroups() { Groups = testing_support::AllSkupiny(*Tavlin); }

  long double Lattice(int range) { return Step * (int64_t(Random() % (2 * range + 1)) - range); }

  template <typename T> T* Any(T* head) {
    const std::vector<T*> all = testing_support::ListOf(head);
    return all.empty() ? nullptr : all[Random() % all.size()];
  }

  TSkupina* AnyGroup() { return Groups.empty() ? nullptr : Groups[Random() % Groups.size()]; }

  // A point on the lattice: often on the very spot of another one, often near the point
  // added last (so that neighbours in the list are mostly neighbours on the board).
  TBod* NewBod() {
    long double x = Lattice(400), y = Lattice(400);
    TBod* head = Tavlin->GetBody();
    switch (Random() % 10) {
    case 0:
      if (TBod* twin = Any(head))
        x = twin->X, y = twin->Y;
      break;
    case 1:
      break;
    default:
      if (head)
        x = head->X + Lattice(5), y = head->Y + Lattice(5);
      break;
    }
    return Tavlin->AddBod(AnyGroup(), x, y, 0);
  }

  // A connection between two points: mostly neighbours in the list, sometimes a point to
  // itself, sometimes any two points.
  TSpoj* NewSpoj() {
    TBod* a = Any(Tavlin->GetBody());
    TBod* b = a;
    switch (Random() % 10) {
    case 0:
      break;
    case 1:
      b = Any(Tavlin->GetBody());
      break;
    default:
      for (uint64_t k = 1 + Random() % 2; b && b->Next && k > 0; --k)
        b = b->Next;
    }
    return Tavlin->AddSpoj(a, b);
  }

  // A small outline near a point, or a copy of another outline's vertices; a few have no
  // vertices or a single one.
  TObrys* NewObrys() {
    TObrys* o = Tavlin->AddObrys(AnyGroup());
    if (TObrys* twin = Random() % 8 == 0 ? Any(Tavlin->GetObrysy()) : nullptr) {
      std::vector<TObrysBod*> vertices = testing_support::ListOf(twin->FirstBod);
      for (auto v = vertices.rbegin(); v != vertices.rend(); ++v)
        Tavlin->AddObrysBod(o, (*v)->X, (*v)->Y);
      return o;
    }
    const long double x = Lattice(400), y = Lattice(400);
    const int count = int(Random() % 6);
    for (int i = 0; i < count; ++i)
      Tavlin->AddObrysBod(o, x + Lattice(6), y + Lattice(6));
    return o;
  }

  void Fill(int points, int connections, int outlines) {
    for (int i = 0; i < 12; ++i)
      Groups.push_back(Tavlin->AddSkupina(Groups.empty() || i % 3 == 0 ? nullptr : AnyGroup()));
    for (int i = 0; i < points; ++i)
      NewBod();
    for (int i = 0; i < connections; ++i)
      NewSpoj();
    for (int i = 0; i < outlines; ++i)
      NewObrys();
  }

  TPohled View(uint16_t zoom, uint8_t mode) {
    TPohled p = DefaultPohled();
    Writer.SetViewport(p, 5, 5, 645, 485);
    p.Zoom = zoom;
    p.EditMode = mode;
    p.PointMode = PointAll;
    p.CenterX = Lattice(300);
    p.CenterY = Lattice(300);
    return p;
  }

  // A mouse position: anywhere in the view, or on a point or a vertex (where ties gather).
  std::pair<int, int> Mouse(const TPohled& p) {
    if (Random() % 2 == 0) {
      const TBod* b = Any(Tavlin->GetBody());
      const TObrys* o = Any(Tavlin->GetObrysy());
      const TObrysBod* v = o ? o->FirstBod : nullptr;
      const long double x = v && Random() % 2 ? v->X : b ? b->X : Real48();
      const long double y = v && Random() % 2 ? v->Y : b ? b->Y : Real48();
      return {int(std::clamp<int64_t>(Writer.BoardToScreenX(p, x), -1000, 1000)),
              int(std::clamp<int64_t>(Writer.BoardToScreenY(p, y), -1000, 1000))};
    }
    return {int(Random() % 650), int(Random() % 490)};
  }

  void ExpectSameHits(int searches) {
    for (int i = 0; i < searches; ++i) {
      const uint16_t zoom = std::array<uint16_t, 4>{11, 100, 300, 1000}[Random() % 4];
      TPohled p = View(zoom, uint8_t(1 + Random() % 2));
      const auto [x, y] = Mouse(p);
      const TFound expected = WalkEverything(*Tavlin, Writer, p, x, y);
      Writer.FindActive(p, x, y);
      const TFound found{p.ActiveBod, p.ActiveSpoj, p.ActiveObrysBod, p.ActiveObrys,
                         p.ActiveSkupina};
      ASSERT_TRUE(found == expected)
          << "mode " << int(p.EditMode) << " zoom " << zoom << " at " << x << "," << y;
      ++Searches;
    }
  }

  std::vector<std::string> Painted(TPohled p, bool indexed) {
    Tavlin->GetIndex().SetEnabled(indexed);
    TRecordingCanvas canvas;
    Writer.DrawView(&canvas, p);
    p.BodChanged = p.SpojChanged = p.ObrysChanged = p.ObrysBodChanged = true;
    Writer.DrawChanges(&canvas, p);
    Tavlin->GetIndex().SetEnabled(true);
    std::vector<std::string> drawn;
    for (const TCanvasCall& c : canvas.Calls())
      if (c.IsDrawing())
        drawn.push_back(c.ToString());
    return drawn;
  }

  void ExpectSamePictures(int views) {
    for (int i = 0; i < views; ++i) {
      const uint16_t zoom = std::array<uint16_t, 4>{11, 100, 500, 1000}[Random() % 4];
      TPohled p = View(zoom, uint8_t(Random() % 3));
      Writer.FindActive(p, 320, 240); // something active, to be drawn in red
      if (Random() % 2)
        Tavlin->MarkNet(p.ActiveSpoj);
      const std::vector<std::string> all = Painted(p, false);
      ASSERT_EQ(Painted(p, true), all) << "zoom " << zoom << " mode " << int(p.EditMode);
      Drawn += all.size();
    }
  }

  // Random edits of every kind, a drag now and then, each through the way the program makes
  // it.
  void Edit(int edits) {
    for (int i = 0; i < edits; ++i) {
      switch (Random() % 14) {
      case 0:
      case 1:
        NewBod();
        break;
      case 2:
        NewSpoj();
        break;
      case 3:
        NewObrys();
        break;
      case 4:
        if (TObrys* o = Any(Tavlin->GetObrysy()))
          Tavlin->AddObrysBod(o, Lattice(400), Lattice(400));
        break;
      case 5: {
        TBod* b = Any(Tavlin->GetBody());
        Tavlin->DeleteBod(b);
        break;
      }
      case 6: {
        TSpoj* s = Any(Tavlin->GetSpoje());
        Tavlin->DeleteSpoj(s);
        break;
      }
      case 7: {
        TObrys* o = Any(Tavlin->GetObrysy());
        Tavlin->DeleteObrys(o);
        break;
      }
      case 8: {
        TSpoj* s = Any(Tavlin->GetSpoje());
        Tavlin->SplitSpoj(s, AnyGroup(), Lattice(400), Lattice(400));
        break;
      }
      case 9:
        Drag(true);
        break;
      case 10:
        Drag(false);
        break;
      case 11: {
        TPohled p = View(300, 1);
        Writer.FindActive(p, int(Random() % 650), int(Random() % 490));
        Writer.SetMousePos(p, int(Random() % 650), int(Random() % 490));
        Writer.AddBodAtMouse(p);
        Writer.DragTo(p, int(Random() % 650), int(Random() % 490));
        break;
      }
      case 12:
        if (TBod* b = Any(Tavlin->GetBody()))
          Tavlin->MoveBod(b, Lattice(400), Lattice(400));
        break;
      default:
        if (TObrys* o = Any(Tavlin->GetObrysy()); o && o->FirstBod)
          Tavlin->MoveObrysBod(o->FirstBod, Lattice(400), Lattice(400));
        break;
      }
    }
  }

  // A drag as the work box makes it: the owner is known, or (as a test may set a view up)
  // only the fields are.
  void Drag(bool ownerKnown) {
    TPohled p = View(std::array<uint16_t, 2>{100, 1000}[Random() % 2], uint8_t(1 + Random() % 2));
    p.Catch = Random() % 2;
    TPohledGuard guard(Tavlin.get(), p);
    if (p.EditMode == 1) {
      TBod* b = Any(Tavlin->GetBody());
      if (!b)
        return;
      p.DragX = &b->X;
      p.DragY = Random() % 4 ? &b->Y : nullptr;
      p.DragBod = ownerKnown ? b : nullptr;
    } else {
      TObrys* o = Any(Tavlin->GetObrysy());
      if (!o || !o->FirstBod)
        return;
      p.DragX = Random() % 4 ? &o->FirstBod->X : nullptr;
      p.DragY = &o->FirstBod->Y;
      p.DragObrysBod = ownerKnown ? o->FirstBod : nullptr;
    }
    for (int step = 0; step < 5; ++step) {
      const auto [x, y] = Mouse(p);
      Writer.FindActive(p, x, y);
      Writer.DragTo(p, x, y);
    }
  }

  TRecordingMessageHandler Messages; // the dissolving of a group says so
  TMessageHandlerScope Scope{Messages};
  std::mt19937_64 Random{1};
  std::unique_ptr<TTavlin> Tavlin;
  TCanvasWriter Writer;
  std::vector<TSkupina*> Groups;
  size_t Searches = 0, Drawn = 0;
};

TEST_F(IndexTest, HitTestsFindWhatAWalkOfTheListsFinds) {
  Fill(1600, 1600, 1100);
  for (int round = 0; round < 6; ++round) {
    ExpectSameHits(250);
    if (HasFatalFailure())
      return;
    Edit(300);
  }
  EXPECT_INVARIANTS(*Tavlin);
}

TEST_F(IndexTest, ViewsPaintWhatAWalkOfTheListsPaints) {
  Fill(1600, 1600, 1100);
  for (int round = 0; round < 4; ++round) {
    ExpectSamePictures(12);
    if (HasFatalFailure())
      return;
    Edit(300);
  }
  EXPECT_GT(Drawn, 10000u); // the views did show something
}

// A view of the whole board walks the lists without building the index, before and after the
// board changes; a view of a small part of it builds the index.
TEST_F(IndexTest, AViewOfTheWholeBoardBuildsNoIndex) {
  Fill(1600, 1600, 1100);
  TRecordingCanvas canvas;
  TPohled whole = View(11, EditSpoje);
  whole.CenterX = 0;
  whole.CenterY = 0;
  Writer.DrawView(&canvas, whole);
  EXPECT_FALSE(Tavlin->GetIndex().IsBuilt());
  NewBod();
  NewSpoj();
  Tavlin->MoveBod(Tavlin->GetBody()->Next, Lattice(300), Lattice(300));
  Writer.DrawView(&canvas, whole);
  EXPECT_FALSE(Tavlin->GetIndex().IsBuilt());
  TPohled part = View(1000, EditSpoje);
  Writer.DrawView(&canvas, part);
  EXPECT_TRUE(Tavlin->GetIndex().IsBuilt());
}

// Mass changes: a group deleted or dissolved with a large share of the board, a board that
// shrinks below the size worth indexing and grows again.
TEST_F(IndexTest, GroupOperationsAndShrinkingBoardsKeepTheIndexExact) {
  Fill(1600, 1600, 1100);
  ExpectSameHits(100);
  TSkupina* big = Groups[0];
  for (TBod* b = Tavlin->GetBody(); b; b = b->Next)
    if (Random() % 3 == 0)
      b->Skupina = big;
  Tavlin->DissolveSkupina(Groups[5]);
  TakeGroups();
  ExpectSameHits(200);
  ExpectSamePictures(4);
  Tavlin->DeleteSkupina(big);
  TakeGroups();
  ASSERT_INVARIANTS(*Tavlin);
  for (TObrys* o = Tavlin->GetObrysy(); o && Tavlin->GetObrysCount() > 250;) {
    TObrys* next = o->Next;
    Tavlin->DeleteObrys(o);
    o = next;
  }
  ExpectSameHits(300);
  ExpectSamePictures(6);
  Fill(1000, 1000, 700);
  ExpectSameHits(300);
  ExpectSamePictures(6);
}

} // namespace
