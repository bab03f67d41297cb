/*
 * Exercises the group operations of a document and the splitting of a connection without a window.
 * Tests build a small tree, call one operation, then check the sibling lists, the counters, the
 * owner of points and outlines, and often the modified state. Delete, dissolve and split take the
 * caller's pointer by reference and set it to null, so a test that still needs an address keeps a
 * second pointer. Dissolving also reports a message, which the fixture records.
 */
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::NewEmptyTavlin;

using testing_support::ListOf;

namespace {
// Members are built from the top down: the document comes first, t refers to it, and the recorder
// exists before the scope that is made from it.
class GroupsTest : public ::testing::Test {
protected:
  std::unique_ptr<TTavlin> doc = NewEmptyTavlin();
  TTavlin& t = *doc;
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope{messages};

  // Puts the group first among its siblings, so the trees below are written from last to first.
  // Adding a group this way does not mark the document as modified, which makes the later
  // IsModified checks meaningful.
  TSkupina* Group(TSkupina* parent, const char* name) {
    TSkupina* g = t.AddSkupina(parent);
    g->Name = name;
    return g;
  }
};
} // namespace

TEST_F(GroupsTest, DeletingTheHeadOfTheRootListMovesTheHeadOn) {
  TSkupina* second = Group(nullptr, "second");
  TSkupina* head = Group(nullptr, "head");
  t.DeleteSkupina(head);
  // The argument is a reference to the caller's variable, which is cleared so that it cannot be
  // used after the group is gone.
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(t.GetSkupiny(), second);
  // The old head was in front of this group; the link back to it must go too.
  EXPECT_EQ(second->Prev, nullptr);
  EXPECT_EQ(t.GetSkupinaCount(), 1);
  EXPECT_TRUE(t.IsModified());
  EXPECT_INVARIANTS(t);

  t.DeleteSkupina(second);
  EXPECT_EQ(t.GetSkupiny(), nullptr);
  EXPECT_EQ(t.GetSkupinaCount(), 0);
  EXPECT_INVARIANTS(t);

  TSkupina* none = nullptr;
  t.DeleteSkupina(none); // nothing happens
}

TEST_F(GroupsTest, DeletingASubtreeRemovesExactlyItsContents) {
  // root: A (children B (child C), D), E. Points and outlines spread over them, and
  // connections crossing from the subtree of A to E.
  TSkupina* e = Group(nullptr, "E");
  TSkupina* a = Group(nullptr, "A");
  TSkupina* d = Group(a, "D");
  TSkupina* b = Group(a, "B");
  TSkupina* c = Group(b, "C");
  TBod* pa = t.AddBod(a, 0.0L, 0.0L, 1);
  TBod* pb = t.AddBod(b, 1.0L, 0.0L, 2);
  TBod* pc = t.AddBod(c, 2.0L, 0.0L, 3);
  TBod* pd = t.AddBod(d, 3.0L, 0.0L, 4);
  TBod* pe1 = t.AddBod(e, 4.0L, 0.0L, 5);
  TBod* pe2 = t.AddBod(e, 5.0L, 0.0L, 6);
  // Of these four connections, one lies within the subtree, two cross to pe1 and one stays within
  // E. Deleting A removes the first three, so pe1 drops from three connections to one.
  t.AddSpoj(pa, pb);
  t.AddSpoj(pc, pe1);
  t.AddSpoj(pe1, pd);
  t.AddSpoj(pe2, pe1);
  // Outlines go to the deleted group itself, to its grandchild and to the group that stays. Each
  // has two points, so one outline with two points must remain.
  for (TSkupina* g : {a, c, e}) {
    TObrys* o = t.AddObrys(g);
    t.AddObrysBod(o, 0.0L, 0.0L);
    t.AddObrysBod(o, 1.0L, 1.0L);
  }

  t.DeleteSkupina(a);
  EXPECT_EQ(t.GetSkupinaCount(), 1);
  EXPECT_EQ(t.GetSkupiny(), e);
  EXPECT_EQ(t.GetBodCount(), 2);
  EXPECT_EQ(t.GetSpojCount(), 1);
  EXPECT_EQ(t.GetObrysCount(), 1);
  EXPECT_EQ(t.GetObrysBodCount(), 2);
  EXPECT_EQ(pe1->SpojCount, 1); // lost the two crossing connections
  // New points are put at the head of the list, hence pe2 before pe1.
  EXPECT_EQ(ListOf(t.GetBody()), (std::vector<TBod*>{pe2, pe1}));
  EXPECT_TRUE(t.IsModified());
  EXPECT_INVARIANTS(t);
}

// Covers both kinds of relinking: a middle child joins its two neighbours, and a first child also
// moves the parent's FirstChild.
TEST_F(GroupsTest, DeletingAMiddleChildRelinksItsSiblings) {
  TSkupina* parent = Group(nullptr, "P");
  TSkupina* last = Group(parent, "last");
  TSkupina* middle = Group(parent, "middle");
  TSkupina* first = Group(parent, "first");
  t.DeleteSkupina(middle);
  EXPECT_EQ(ListOf(parent->FirstChild), (std::vector<TSkupina*>{first, last}));
  // The delete clears the variable it is given, so a copy is passed.
  TSkupina* f = first;
  t.DeleteSkupina(f);
  EXPECT_EQ(parent->FirstChild, last);
  EXPECT_INVARIANTS(t);
}

// G stands between prev and next and has three children, so the splice has to join both ends and
// keep the inner order: prev, c1, c2, c3, next. The point and the outline of G pass to P. Seven
// groups become six, and no point, connection or outline is lost.
TEST_F(GroupsTest, DissolvingPutsTheChildrenInItsPlace) {
  TSkupina* parent = Group(nullptr, "P");
  TSkupina* next = Group(parent, "next");
  TSkupina* g = Group(parent, "G");
  TSkupina* prev = Group(parent, "prev");
  TSkupina* c3 = Group(g, "c3");
  TSkupina* c2 = Group(g, "c2");
  TSkupina* c1 = Group(g, "c1");
  TBod* p = t.AddBod(g, 0.0L, 0.0L, 1);
  TBod* q = t.AddBod(prev, 0.0L, 0.0L, 2);
  t.AddSpoj(p, q);
  TObrys* o = t.AddObrys(g);

  t.DissolveSkupina(g);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(ListOf(parent->FirstChild), (std::vector<TSkupina*>{prev, c1, c2, c3, next}));
  for (TSkupina* c : {c1, c2, c3})
    EXPECT_EQ(c->Parent, parent);
  EXPECT_EQ(p->Skupina, parent);
  EXPECT_EQ(o->Skupina, parent);
  EXPECT_EQ(t.GetSkupinaCount(), 6);
  EXPECT_EQ(t.GetBodCount(), 2);
  EXPECT_EQ(t.GetSpojCount(), 1);
  EXPECT_EQ(t.GetObrysCount(), 1);
  EXPECT_TRUE(t.IsModified());
  ASSERT_EQ(messages.Messages().size(), 1u);
  // A group with a parent names that parent as the main group; a root group names the head of the
  // root list, as the tests further down show.
  EXPECT_EQ(messages.Messages()[0].Text, "Skupina G byla rozpuštěna,\rHlavní skupina je nyní: P\r"
                                         "rozpuštěná skupina byla vypuštěna z paměti.");
  EXPECT_TRUE(messages.Messages()[0].Plain);
  EXPECT_INVARIANTS(t);
}

// With no sibling in front of G, the parent's FirstChild has to be pointed at G's first child.
TEST_F(GroupsTest, DissolvingAFirstChildWithChildren) {
  TSkupina* parent = Group(nullptr, "P");
  TSkupina* sibling = Group(parent, "S");
  TSkupina* g = Group(parent, "G");
  TSkupina* gc = Group(g, "GC");
  t.DissolveSkupina(g);
  EXPECT_EQ(parent->FirstChild, gc);
  EXPECT_EQ(ListOf(parent->FirstChild), (std::vector<TSkupina*>{gc, sibling}));
  EXPECT_INVARIANTS(t);
}

TEST_F(GroupsTest, DissolvingAChildlessRootGroupNamesTheNewHead) {
  TSkupina* second = Group(nullptr, "Druha");
  TSkupina* head = Group(nullptr, "Prvni");
  TBod* p = t.AddBod(head, 0.0L, 0.0L, 1);
  t.DissolveSkupina(head);
  EXPECT_EQ(t.GetSkupiny(), second);
  EXPECT_EQ(second->Prev, nullptr);
  // A root group has no parent to take over its contents, so the point ends up in no group.
  EXPECT_EQ(p->Skupina, nullptr);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].Text,
            "Skupina Prvni byla rozpuštěna,\rHlavní skupina je nyní: Druha\r"
            "rozpuštěná skupina byla vypuštěna z paměti.");
  EXPECT_INVARIANTS(t);
}

TEST_F(GroupsTest, DissolvingTheOnlyGroupSaysNoGroupIsLeft) {
  // Uses the longest name a group can hold, to show that the message carries it uncut.
  TSkupina* only = Group(nullptr, std::string(64, 'n').c_str());
  t.DissolveSkupina(only);
  EXPECT_EQ(t.GetSkupiny(), nullptr);
  EXPECT_EQ(t.GetSkupinaCount(), 0);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].Text, "Skupina " + std::string(64, 'n') +
                                             " byla rozpuštěna,\rHlavní skupina je nyní: "
                                             "(žádná)\rrozpuštěná skupina byla vypuštěna z "
                                             "paměti.");
  TSkupina* none = nullptr;
  t.DissolveSkupina(none);
  // Dissolving null adds no message: the count is still the one from before.
  EXPECT_EQ(messages.Messages().size(), 1u);
}

// Covers a place at the end of the list and one in the middle. The name is cut to 64 characters,
// and the new group shares the parent of the one it follows.
TEST_F(GroupsTest, CreateAfterPlacesTheGroupBehindTheGivenOne) {
  TSkupina* parent = Group(nullptr, "P");
  TSkupina* last = Group(parent, "last");
  TSkupina* first = Group(parent, "first");
  t.CreateSkupinaAfter(last, std::string(70, 'z'));
  ASSERT_NE(last->Next, nullptr);
  TSkupina* made = last->Next;
  EXPECT_EQ(made->Name.Str(), std::string(64, 'z'));
  EXPECT_EQ(made->Parent, parent);
  EXPECT_EQ(made->Flags, 0);
  EXPECT_EQ(ListOf(parent->FirstChild), (std::vector<TSkupina*>{first, last, made}));
  t.CreateSkupinaAfter(first, "mid");
  EXPECT_EQ(ListOf(parent->FirstChild)[1]->Name, "mid");
  EXPECT_EQ(t.GetSkupinaCount(), 5);
  EXPECT_TRUE(t.IsModified());
  EXPECT_INVARIANTS(t);
}

// A null predecessor is accepted only as the start of an empty tree. In a document that has groups
// the call does nothing and leaves it unmodified.
TEST_F(GroupsTest, CreateAfterNothingOnlyStartsAnEmptyTree) {
  Group(nullptr, "P");
  t.CreateSkupinaAfter(nullptr, "X");
  EXPECT_EQ(t.GetSkupinaCount(), 1);
  EXPECT_FALSE(t.IsModified());

  auto fresh = NewEmptyTavlin();
  fresh->CreateSkupinaAfter(nullptr, "Nova skupina");
  ASSERT_NE(fresh->GetSkupiny(), nullptr);
  EXPECT_EQ(fresh->GetSkupiny()->Name, "Nova skupina");
  EXPECT_EQ(fresh->GetSkupinaCount(), 1);
  EXPECT_TRUE(fresh->IsModified());
  EXPECT_INVARIANTS(*fresh);
  // With a single group there is nothing to merge, and the group must stay.
  t.MergeSkupiny();
  EXPECT_EQ(t.GetSkupinaCount(), 1);
}

namespace {
struct SplitCase {
  // The two ends of the connection, followed by the place where the split is asked for, which need
  // not lie on the connection.
  long double ax, ay, bx, by, x, y;
  // Where the new point is expected.
  long double nx, ny;
};
} // namespace

class SplitTest : public GroupsTest, public ::testing::WithParamInterface<SplitCase> {};

// The requested place is projected onto the line from A to B, limited to the stretch between them,
// and the offset from A is rounded. For A (0, 0), B (10, -10) and the place (5, -5) that gives (50
// + 50) / 200 = 0.5, so the point lands on (5, -5). The old connection is replaced by A to new and
// new to B, which leaves A and B with one connection each.
TEST_P(SplitTest, NewPointLiesOnTheConnection) {
  const SplitCase c = GetParam();
  TSkupina* g = Group(nullptr, "G");
  TBod* a = t.AddBod(nullptr, c.ax, c.ay, 1);
  TBod* b = t.AddBod(nullptr, c.bx, c.by, 2);
  TSpoj* s = t.AddSpoj(a, b);
  // Sets a second bit besides the mark, to show that the halves start with no flags at all.
  s->Flags = MarkFlag | 1;
  s->Thickness = 4000.0L;

  t.SplitSpoj(s, g, c.x, c.y);
  EXPECT_EQ(s, nullptr);
  TBod* n = t.GetBody();
  EXPECT_EQ(static_cast<long double>(n->X), c.nx);
  EXPECT_EQ(static_cast<long double>(n->Y), c.ny);
  EXPECT_EQ(n->Skupina, g);
  EXPECT_EQ(n->Number, 0);
  EXPECT_EQ(n->SpojCount, 2);
  // A bend: no hole, as wide as the track.
  EXPECT_EQ(static_cast<long double>(n->HoleIn), 0.0L);
  EXPECT_EQ(static_cast<long double>(n->HoleOut), 2000.0L);
  EXPECT_EQ(a->SpojCount, 1);
  EXPECT_EQ(b->SpojCount, 1);
  // The half leading to B is at the head of the list, with the one from A behind it. Both keep the
  // direction of the original.
  TSpoj* toB = t.GetSpoje();
  ASSERT_NE(toB->Next, nullptr);
  TSpoj* fromA = toB->Next;
  EXPECT_EQ(toB->Bod1, n);
  EXPECT_EQ(toB->Bod2, b);
  EXPECT_EQ(fromA->Bod1, a);
  EXPECT_EQ(fromA->Bod2, n);
  // The halves keep the thickness, not the mark.
  for (TSpoj* made : {toB, fromA}) {
    EXPECT_EQ(made->Flags, 0);
    EXPECT_EQ(static_cast<long double>(made->Thickness), 4000.0L);
  }
  EXPECT_EQ(t.GetBodCount(), 3);
  EXPECT_EQ(t.GetSpojCount(), 2);
  EXPECT_TRUE(t.IsModified());
  EXPECT_INVARIANTS(t);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SplitTest,
    ::testing::Values(
        // 45 degrees, at the midpoint: t = 0.5.
        SplitCase{0, 0, 10, -10, 5, -5, 5, -5},
        // Beyond B (t above 1) lands on A + Round(d): on B for whole offsets ...
        SplitCase{0, 0, 100, 0, 500, 40, 100, 0},
        // ... and half a unit off for a fractional one (99.5 rounds to even 100 from 0.5 off).
        SplitCase{0.5L, 0, 100, 0, 500, 0, 100.5L, 0},
        // Before A (t below 0): on A.
        SplitCase{10, 10, 20, 10, -50, 3, 10, 10},
        // Offsets exactly half way round to even: t*dx = 2.5 -> 2 and 3.5 -> 4.
        SplitCase{0, 0, 8, 0, 2.5L, 0, 2, 0}, SplitCase{0, 0, 8, 0, 3.5L, 0, 4, 0},
        // Both ends on one spot: the new point takes A's place.
        SplitCase{7, 8, 7, 8, 100, 100, 7, 8}));

// A jumper wire has no copper: its halves stay jumpers and its bend has no pad.
TEST_F(GroupsTest, SplitJumperKeepsItsThicknessAndMakesABendWithoutCopper) {
  // The rounds add to one document, but new points and connections go to the head of their lists,
  // so the checks read those of the current round. Zero and -300 give a pad of 0, not -150, while
  // 0.5 is still copper and gives 0.25.
  for (const long double thickness : {0.0L, -300.0L, 0.5L}) {
    TBod* a = t.AddBod(nullptr, 0, 0, 1);
    TBod* b = t.AddBod(nullptr, 1000, 0, 2);
    TSpoj* s = t.AddSpoj(a, b);
    s->Thickness = thickness;
    t.SplitSpoj(s, nullptr, 500, 0);
    const TBod* n = t.GetBody();
    EXPECT_EQ(static_cast<long double>(n->HoleIn), 0.0L) << thickness;
    EXPECT_EQ(static_cast<long double>(n->HoleOut), thickness > 0 ? thickness / 2 : 0.0L)
        << thickness;
    EXPECT_EQ(static_cast<long double>(t.GetSpoje()->Thickness), thickness);
    EXPECT_EQ(static_cast<long double>(t.GetSpoje()->Next->Thickness), thickness);
  }
  EXPECT_INVARIANTS(t);
}

TEST_F(GroupsTest, SplitOfNothingChangesNothing) {
  TSpoj* none = nullptr;
  t.SplitSpoj(none, nullptr, 0.0L, 0.0L);
  EXPECT_EQ(t.GetBodCount(), 0);
  EXPECT_FALSE(t.IsModified());
}
