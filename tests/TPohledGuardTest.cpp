#include "drawing/TPohledGuard.h"

#include "drawing/TCanvasWriter.h"
#include "platform/TRecordingCanvas.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using testing_support::NewEmptyTavlin;

namespace {

// Describes the first reference of the view that points at no record of the document, or
// gives an empty string when every reference is live.
std::string DanglingIn(const TTavlin& t, const TPohled& p) {
  bool bod = !p.ActiveBod, spoj = !p.ActiveSpoj, vertex = !p.ActiveObrysBod;
  bool obrys = !p.ActiveObrys, dragX = !p.DragX, dragY = !p.DragY;
  for (TBod* b = t.GetBody(); b; b = b->Next) {
    bod = bod || b == p.ActiveBod;
    dragX = dragX || p.DragX == &b->X;
    dragY = dragY || p.DragY == &b->Y;
  }
  for (TSpoj* s = t.GetSpoje(); s; s = s->Next)
    spoj = spoj || s == p.ActiveSpoj;
  for (TObrys* o = t.GetObrysy(); o; o = o->Next) {
    obrys = obrys || o == p.ActiveObrys;
    for (TObrysBod* v = o->FirstBod; v; v = v->Next) {
      vertex = vertex || v == p.ActiveObrysBod;
      dragX = dragX || p.DragX == &v->X;
      dragY = dragY || p.DragY == &v->Y;
    }
  }
  bool skupina = !p.ActiveSkupina;
  for (TSkupina* g : testing_support::AllSkupiny(t))
    skupina = skupina || g == p.ActiveSkupina;
  for (auto [ok, name] : {std::pair{bod, "ActiveBod"},
                          {spoj, "ActiveSpoj"},
                          {vertex, "ActiveObrysBod"},
                          {obrys, "ActiveObrys"},
                          {skupina, "ActiveSkupina"},
                          {dragX, "DragX"},
                          {dragY, "DragY"}})
    if (!ok)
      return name;
  return "";
}

// One document with two views, each guarded. The group tree is root > group > sub:
//   p1 (group) at (0, 0), p2 (sub) at (20000, 0), q (root) at (0, 20000),
//   connections p1-p2 and p1-q, and a square outline in sub around (60000, 0).
// View 1 hovers in connection mode next to p1 on the connection p1-p2 and drags p1;
// view 2 hovers in outline mode on a vertex of the outline and drags it.
class TwoViews : public ::testing::Test {
protected:
  TwoViews() {
    root = t.AddSkupina(nullptr);
    group = t.AddSkupina(root);
    sub = t.AddSkupina(group);
    p1 = t.AddBod(group, 0.0L, 0.0L, 0);
    p2 = t.AddBod(sub, 20000.0L, 0.0L, 0);
    q = t.AddBod(root, 0.0L, 20000.0L, 0);
    s12 = t.AddSpoj(p1, p2);
    s1q = t.AddSpoj(p1, q);
    outline = t.AddObrys(sub);
    t.AddObrysBod(outline, 50000.0L, -10000.0L);
    t.AddObrysBod(outline, 70000.0L, -10000.0L);
    t.AddObrysBod(outline, 70000.0L, 10000.0L);
    corner = t.AddObrysBod(outline, 50000.0L, 10000.0L);

    for (TPohled* v : {&v1, &v2})
      w.SetViewport(*v, 5, 5, 645, 485);
    Hover(v1, 1, 5, 0);
    v1.DragX = &p1->X;
    v1.DragY = &p1->Y;
    Hover(v2, 2, 50, 10);
    v2.DragX = &corner->X;
    v2.DragY = &corner->Y;
  }

  // A mouse move over the pixel (dx, dy) from the centre, which shows board (0, 0).
  void Hover(TPohled& v, uint8_t mode, int32_t dx, int32_t dy) {
    v.EditMode = mode;
    w.FindActive(v, v.ScreenCenterX + dx, v.ScreenCenterY + dy);
    w.SetMousePos(v, v.ScreenCenterX + dx, v.ScreenCenterY + dy);
  }

  // Both passes in both views, every layer of the partial pass asked for, every marker shown.
  void PaintBothViews() {
    for (TPohled* v : {&v1, &v2}) {
      v->PointMode = PointAll;
      TRecordingCanvas canvas;
      w.DrawView(&canvas, *v);
      v->BodChanged = v->SpojChanged = v->ObrysBodChanged = v->ObrysChanged = true;
      w.DrawChanges(&canvas, *v);
      EXPECT_FALSE(canvas.Calls().empty());
    }
  }

  // What the work box may do with a view right after another window's edit, before any mouse
  // move renews its references (a paint, a drag, a key); then the mouse moves on and the view
  // is used and painted again.
  void UseBothViews() {
    PaintBothViews();
    for (TPohled* v : {&v1, &v2}) {
      w.DragTo(*v, v->ScreenCenterX + 1, v->ScreenCenterY + 1);
      w.SplitSpojAtMouse(*v);
      w.AddBodAtMouse(*v);
      w.DragTo(*v, v->ScreenCenterX + 2, v->ScreenCenterY + 2);
      w.CenterAt(*v, v->ScreenCenterX, v->ScreenCenterY);
      for (uint8_t mode : {1, 2}) {
        Hover(*v, mode, 3, 4);
        w.DragTo(*v, v->ScreenCenterX + 3, v->ScreenCenterY + 4);
      }
    }
    EXPECT_EQ(DanglingIn(t, v1), "");
    EXPECT_EQ(DanglingIn(t, v2), "");
    EXPECT_INVARIANTS(t);
    PaintBothViews();
  }

  TRecordingMessageHandler messages;
  TMessageHandlerScope scope{messages};
  std::unique_ptr<TTavlin> doc = NewEmptyTavlin();
  TTavlin& t = *doc;
  TCanvasWriter w{doc.get()};
  TPohled v1 = DefaultPohled();
  TPohled v2 = DefaultPohled();
  TPohledGuard guard1{doc.get(), v1};
  TPohledGuard guard2{doc.get(), v2};

  TSkupina *root, *group, *sub;
  TBod *p1, *p2, *q;
  TSpoj *s12, *s1q;
  TObrys* outline;
  TObrysBod* corner;
};

} // namespace

TEST_F(TwoViews, TheSetUpHoldsRecordsOfTheGroupInBothViews) {
  EXPECT_EQ(v1.ActiveBod, p1);
  EXPECT_EQ(v1.ActiveSpoj, s12);
  EXPECT_EQ(v1.ActiveSkupina, group);
  EXPECT_EQ(v2.ActiveObrysBod, corner);
  EXPECT_EQ(v2.ActiveObrys, outline);
  EXPECT_EQ(v2.ActiveSkupina, sub);
  EXPECT_EQ(guard1.GetTavlin(), doc.get());
}

TEST_F(TwoViews, DeletingTheGroupClearsBothViews) {
  TSkupina* victim = group;
  t.DeleteSkupina(victim);
  for (const TPohled* v : {&v1, &v2}) {
    EXPECT_EQ(v->ActiveBod, nullptr);
    EXPECT_EQ(v->ActiveSpoj, nullptr);
    EXPECT_EQ(v->ActiveObrysBod, nullptr);
    EXPECT_EQ(v->ActiveObrys, nullptr);
    EXPECT_EQ(v->ActiveSkupina, nullptr);
    EXPECT_EQ(v->DragX, nullptr);
    EXPECT_EQ(v->DragY, nullptr);
  }
  EXPECT_EQ(t.GetBody(), q);
  UseBothViews();
}

TEST_F(TwoViews, DissolvingKeepsTheRecordsAndFollowsTheirNewGroup) {
  TSkupina* victim = group;
  t.DissolveSkupina(victim);
  // The point and the drag survive; the active group is now the point's group.
  EXPECT_EQ(v1.ActiveBod, p1);
  EXPECT_EQ(v1.ActiveSpoj, s12);
  EXPECT_EQ(v1.ActiveSkupina, root);
  EXPECT_EQ(v1.DragX, &p1->X);
  EXPECT_EQ(v2.ActiveSkupina, sub); // sub itself stays
  EXPECT_EQ(v2.DragY, &corner->Y);

  victim = sub;
  t.DissolveSkupina(victim);
  EXPECT_EQ(v2.ActiveObrys, outline);
  EXPECT_EQ(v2.ActiveSkupina, root);
  EXPECT_EQ(messages.Messages().size(), 2u);

  // The space key before any mouse move puts the new point in the group its neighbour is in.
  w.AddBodAtMouse(v1);
  EXPECT_EQ(t.GetBody()->Skupina, root);
  UseBothViews();
}

TEST_F(TwoViews, SplittingFromOneViewDropsTheConnectionInTheOther) {
  Hover(v2, 1, 10, 0); // view 2 now hovers over the same connection, away from p1
  ASSERT_EQ(v2.ActiveSpoj, s12);
  v1.ActiveSpoj = s12;
  w.SplitSpojAtMouse(v2);
  EXPECT_EQ(v2.ActiveSpoj, nullptr);
  EXPECT_EQ(v1.ActiveSpoj, nullptr);
  EXPECT_EQ(v1.ActiveBod, p1); // what was not removed stays
  EXPECT_EQ(v1.DragX, &p1->X);
  EXPECT_EQ(t.GetSpojCount(), 3);
  UseBothViews();
}

TEST_F(TwoViews, DeletingAPointBeingDraggedStopsTheDrag) {
  const Real48 before = corner->X;
  TBod* victim = p1;
  t.DeleteBod(victim);
  EXPECT_EQ(v1.ActiveBod, nullptr);
  EXPECT_EQ(v1.ActiveSpoj, nullptr); // went with the point
  EXPECT_EQ(v1.DragX, nullptr);
  EXPECT_EQ(v1.DragY, nullptr);
  EXPECT_EQ(v1.ActiveSkupina, group); // the group is still there
  w.DragTo(v1, 300, 300);
  EXPECT_EQ(v2.DragX, &corner->X); // the other view drags on
  EXPECT_EQ(corner->X.GetBytes(), before.GetBytes());
  UseBothViews();
}

TEST_F(TwoViews, OnlyTheRemovedRecordsAreDropped) {
  TBod* victim = q; // takes the connection p1-q with it; view 1 holds p1 and p1-p2
  t.DeleteBod(victim);
  EXPECT_EQ(v1.ActiveBod, p1);
  EXPECT_EQ(v1.ActiveSpoj, s12);
  EXPECT_EQ(v1.DragX, &p1->X);

  TObrys* o = outline;
  t.DeleteObrys(o);
  EXPECT_EQ(v2.ActiveObrys, nullptr);
  EXPECT_EQ(v2.ActiveObrysBod, nullptr);
  EXPECT_EQ(v2.DragX, nullptr);
  EXPECT_EQ(v2.ActiveSkupina, sub);
  EXPECT_EQ(v1.ActiveBod, p1);
  UseBothViews();
}

TEST_F(TwoViews, TheViewsOutliveTheirDocument) {
  doc.reset();
  for (const TPohled* v : {&v1, &v2}) {
    EXPECT_EQ(v->ActiveBod, nullptr);
    EXPECT_EQ(v->ActiveObrys, nullptr);
    EXPECT_EQ(v->DragX, nullptr);
  }
  EXPECT_EQ(guard1.GetTavlin(), nullptr);
  // The guards are destroyed after the document and must not reach back into it.
}

TEST(PohledGuard, AGuardGoneIsNoLongerTold) {
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  std::unique_ptr<TTavlin> doc = NewEmptyTavlin();
  TSkupina* g = doc->AddSkupina(nullptr);
  TBod* b = doc->AddBod(g, 0.0L, 0.0L, 0);
  TPohled view = DefaultPohled();
  auto guard = std::make_unique<TPohledGuard>(doc.get(), view);
  view.ActiveBod = b;
  guard.reset();
  EXPECT_EQ(view.ActiveBod, b); // the guard leaves the view as it is when it goes
  doc->DeleteSkupina(g);        // and the document no longer calls it
  EXPECT_EQ(doc->GetBodCount(), 0);
}

TEST(PohledGuard, MovingToAnotherDocumentClearsAndFollowsIt) {
  std::unique_ptr<TTavlin> first = NewEmptyTavlin();
  std::unique_ptr<TTavlin> second = NewEmptyTavlin();
  TBod* old = first->AddBod(nullptr, 0.0L, 0.0L, 0);
  TBod* other = second->AddBod(nullptr, 0.0L, 0.0L, 0);
  TPohled view = DefaultPohled();
  TPohledGuard guard(nullptr, view);
  guard.SetTavlin(first.get());
  view.ActiveBod = old;
  view.DragX = &old->X;

  guard.SetTavlin(second.get());
  EXPECT_EQ(guard.GetTavlin(), second.get());
  EXPECT_EQ(view.ActiveBod, nullptr);
  EXPECT_EQ(view.DragX, nullptr);

  view.ActiveBod = other;
  first.reset(); // no longer watched: the view keeps its reference into the second document
  EXPECT_EQ(view.ActiveBod, other);
  second->DeleteBod(other);
  EXPECT_EQ(view.ActiveBod, nullptr);

  guard.SetTavlin(nullptr);
  EXPECT_EQ(guard.GetTavlin(), nullptr);
}
