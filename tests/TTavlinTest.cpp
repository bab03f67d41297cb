/*
 * Exercises a board document that holds points (TBod), connections between two points (TSpoj),
 * outlines with their own vertices (TObrys, TObrysBod) and nested groups (TSkupina). The first
 * tests edit an empty document in memory through its add, delete, mark and find calls, then
 * compare lists, counters and the invariant check. The later ones work with real files in a
 * temporary folder, with a recording handler standing in for the messages and questions. Two
 * notions of change run side by side: IsModified, which reacts to few edits, and IsUnsaved with
 * GetChangeCount, which follow whatever a save would write.
 */
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::NewEmptyTavlin;

using testing_support::ListOf;

namespace {
// Tests the mark bit alone, so a record with other flag bits set, such as 0x81, still counts as
// unmarked.
bool Marked(uint8_t flags) {
  return (flags & MarkFlag) != 0;
}

class TavlinTest : public ::testing::Test {
protected:
  // Must stay declared before t: members are initialized in declaration order, and t binds to the
  // object that doc owns.
  std::unique_ptr<TTavlin> doc = NewEmptyTavlin();
  TTavlin& t = *doc;
};
} // namespace

TEST_F(TavlinTest, NewDocumentIsEmpty) {
  EXPECT_EQ(t.GetBody(), nullptr);
  EXPECT_EQ(t.GetSpoje(), nullptr);
  EXPECT_EQ(t.GetObrysy(), nullptr);
  EXPECT_EQ(t.GetSkupiny(), nullptr);
  EXPECT_EQ(t.GetBodCount() + t.GetSpojCount() + t.GetObrysCount() + t.GetSkupinaCount() +
                t.GetObrysBodCount(),
            0);
  EXPECT_EQ(t.GetName(), "");
  EXPECT_EQ(t.GetBaseUnit(), 1000);
  EXPECT_FALSE(t.IsModified());
  EXPECT_FALSE(t.IsUnsaved());
  EXPECT_EQ(t.GetVerze(), 1);
  EXPECT_EQ(t.GetFileName(), ""); // of no file
}

// Each add puts the new record at the front of its list, so the expected lists read in reverse
// order of creation: a then b gives {b, a}. The same holds for the vertices of an outline and the
// children of a group.
TEST_F(TavlinTest, AddsFillDefaultsAndGoToTheHead) {
  TSkupina* g = t.AddSkupina(nullptr);
  TSkupina* child = t.AddSkupina(g);
  TSkupina* child2 = t.AddSkupina(g);
  TBod* a = t.AddBod(g, 2540.0L, 5080.0L, 7);
  TBod* b = t.AddBod(child, -1.5L, 2.0L, 8);
  TSpoj* s = t.AddSpoj(a, b);
  TObrys* o = t.AddObrys(g);
  TObrysBod* v1 = t.AddObrysBod(o, 0.0L, 0.0L);
  TObrysBod* v2 = t.AddObrysBod(o, 10.0L, 0.0L);

  EXPECT_EQ(ListOf(t.GetBody()), (std::vector<TBod*>{b, a}));
  EXPECT_EQ(ListOf(o->FirstBod), (std::vector<TObrysBod*>{v2, v1}));
  EXPECT_EQ(ListOf(g->FirstChild), (std::vector<TSkupina*>{child2, child}));
  EXPECT_EQ(child->Parent, g);
  EXPECT_EQ(g->Name, DefaultSkupinaName);
  EXPECT_EQ(g->Flags, 0);
  // The cast makes both sides plain long double. The expected values are whole numbers, which are
  // held exactly, so strict equality works here.
  EXPECT_EQ(static_cast<long double>(a->X), 2540.0L);
  EXPECT_EQ(a->Number, 7);
  EXPECT_EQ(static_cast<long double>(a->HoleIn), 800.0L);
  EXPECT_EQ(static_cast<long double>(a->HoleOut), 3000.0L);
  EXPECT_EQ(a->Flags, 0);
  EXPECT_EQ(static_cast<long double>(s->Thickness), 1500.0L);
  EXPECT_EQ(s->Bod1, a);
  EXPECT_EQ(s->Bod2, b);
  EXPECT_EQ(a->SpojCount, 1);
  EXPECT_EQ(v1->Obrys, o);
  EXPECT_EQ(t.GetBodCount(), 2);
  EXPECT_EQ(t.GetSpojCount(), 1);
  EXPECT_EQ(t.GetObrysCount(), 1);
  EXPECT_EQ(t.GetObrysBodCount(), 2);
  EXPECT_EQ(t.GetSkupinaCount(), 3);
  // Seven kinds of default and nine adds later, the modified flag is still clear; adding is
  // noticed by the unsaved state instead.
  EXPECT_FALSE(t.IsModified());
  EXPECT_INVARIANTS(t);
}

// A connection needs both ends and a vertex needs its outline. When one is null the add returns
// null, and the counter of the end that does exist must not move.
TEST_F(TavlinTest, AddsWithAMissingPartnerChangeNothing) {
  TBod* a = t.AddBod(nullptr, 0.0L, 0.0L, 1);
  EXPECT_EQ(t.AddSpoj(a, nullptr), nullptr);
  EXPECT_EQ(t.AddSpoj(nullptr, a), nullptr);
  EXPECT_EQ(t.AddObrysBod(nullptr, 1.0L, 1.0L), nullptr);
  EXPECT_EQ(t.GetSpojCount(), 0);
  EXPECT_EQ(a->SpojCount, 0);
  EXPECT_EQ(t.GetObrysBodCount(), 0);
  EXPECT_INVARIANTS(t);
}

TEST_F(TavlinTest, GroupNamesKeepSixtyFourCharacters) {
  TSkupina* g = t.AddSkupina(nullptr);
  // All 70 characters are equal, so this checks the length that is kept, not which six characters
  // are dropped.
  g->Name = std::string(70, 'x');
  EXPECT_EQ(g->Name.Str(), std::string(64, 'x'));
}

TEST_F(TavlinTest, DeletingAPointTakesItsConnections) {
  TBod* p = t.AddBod(nullptr, 0.0L, 0.0L, 1);
  TBod* q[3];
  for (auto& n : q) {
    n = t.AddBod(nullptr, 1.0L, 1.0L, 2);
    // p is the second end of each connection, so deleting it has to find connections by either
    // end, not just by the first.
    t.AddSpoj(n, p);
  }
  TBod* lone = t.AddBod(nullptr, 5.0L, 5.0L, 3);
  TSpoj* kept = t.AddSpoj(q[0], lone);

  // DeleteBod sets the caller's pointer to null, so it gets a copy here. p keeps the old address
  // afterwards and must not be dereferenced.
  TBod* victim = p;
  t.DeleteBod(victim);
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(t.GetBodCount(), 4);
  // Of four connections, three touched the deleted point and one remains. q[0] had two, one to p
  // and one to lone, and drops to 1; the other two drop from 1 to 0.
  EXPECT_EQ(t.GetSpojCount(), 1);
  EXPECT_EQ(t.GetSpoje(), kept);
  EXPECT_EQ(q[0]->SpojCount, 1);
  EXPECT_EQ(q[1]->SpojCount, 0);
  EXPECT_EQ(q[2]->SpojCount, 0);
  EXPECT_TRUE(t.IsModified());
  EXPECT_INVARIANTS(t);
}

// SpojCount counts connection ends, so a connection from a point to itself adds 2. Deleting it
// must take off both ends yet unlink the record once.
TEST_F(TavlinTest, SelfConnectionCountsTwiceAndGoesOnce) {
  TBod* p = t.AddBod(nullptr, 0.0L, 0.0L, 1);
  TSpoj* loop = t.AddSpoj(p, p);
  EXPECT_EQ(p->SpojCount, 2);
  EXPECT_INVARIANTS(t);

  TSpoj* again = t.AddSpoj(p, p);
  t.DeleteSpoj(again);
  EXPECT_EQ(again, nullptr);
  // Two loops made the count 4; removing one brings it back to 2 and leaves the older loop as the
  // only list entry.
  EXPECT_EQ(p->SpojCount, 2);
  EXPECT_EQ(t.GetSpoje(), loop);
  EXPECT_INVARIANTS(t);

  t.AddSpoj(p, p);
  // Two loops hang on p again. Deleting the point must remove each of them once, although both of
  // their ends lead to the same point.
  t.DeleteBod(p);
  EXPECT_EQ(t.GetSpojCount(), 0);
  EXPECT_EQ(t.GetBodCount(), 0);
  EXPECT_INVARIANTS(t);
}

TEST_F(TavlinTest, DeletesUnlinkFromAnywhereInTheList) {
  // Delete the middle, the head and the tail of each list in turn.
  std::vector<TBod*> pts;
  for (int i = 0; i < 5; ++i)
    pts.push_back(t.AddBod(nullptr, i, i, i));
  std::vector<TObrys*> obrysy;
  for (int i = 0; i < 3; ++i) {
    obrysy.push_back(t.AddObrys(nullptr));
    for (int k = 0; k < 4; ++k)
      t.AddObrysBod(obrysy.back(), k, k);
  }
  // The list runs newest first, 4 3 2 1 0, so index 2 is the middle, 4 the head and 0 the tail.
  // What is left is 3 and 1, in that order.
  for (int index : {2, 4, 0}) {
    // The delete nulls this local copy, not the vector's entry, so pts keeps stale addresses for
    // the deleted points; only pts[3] and pts[1] are used later.
    TBod* b = pts[index];
    t.DeleteBod(b);
    ASSERT_INVARIANTS(t);
  }
  EXPECT_EQ(ListOf(t.GetBody()), (std::vector<TBod*>{pts[3], pts[1]}));
  TObrys* o = obrysy[1];
  t.DeleteObrys(o);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(t.GetObrysCount(), 2);
  // Three outlines of four vertices make 12; deleting one takes its own four along and leaves 8.
  EXPECT_EQ(t.GetObrysBodCount(), 8);
  EXPECT_EQ(ListOf(t.GetObrysy()), (std::vector<TObrys*>{obrysy[2], obrysy[0]}));
  EXPECT_INVARIANTS(t);

  // The deletes write null back through their argument, so they need variables rather than a
  // literal nullptr. A null argument is accepted and changes nothing.
  TBod* none = nullptr;
  TSpoj* noSpoj = nullptr;
  TObrys* noObrys = nullptr;
  t.DeleteBod(none);
  t.DeleteSpoj(noSpoj);
  t.DeleteObrys(noObrys);
  EXPECT_EQ(t.GetBodCount(), 2);
}

// New points go to the head, so the earliest one lies nearest the tail. A search that stopped at
// the first match from the head would return the third point added instead of the first.
TEST_F(TavlinTest, FindBodByNumberReturnsTheEarliestAdded) {
  TBod* first7 = t.AddBod(nullptr, 0.0L, 0.0L, 7);
  t.AddBod(nullptr, 0.0L, 0.0L, 3);
  t.AddBod(nullptr, 0.0L, 0.0L, 7);
  EXPECT_EQ(t.FindBodByNumber(7), first7);
  EXPECT_EQ(t.FindBodByNumber(9), nullptr);
}

// Each MarkOnly call clears the mark on the other records of its kind before or while marking the
// given one, and null leaves none marked. Marking is not an edit, so the modified flag stays
// clear.
TEST_F(TavlinTest, MarkOnlyVariantsClearEverythingElse) {
  TBod* a = t.AddBod(nullptr, 0.0L, 0.0L, 1);
  TBod* b = t.AddBod(nullptr, 0.0L, 0.0L, 2);
  b->Flags = 0x81;
  TSpoj* s1 = t.AddSpoj(a, b);
  TSpoj* s2 = t.AddSpoj(a, b);
  TObrys* o1 = t.AddObrys(nullptr);
  TObrys* o2 = t.AddObrys(nullptr);

  t.MarkBod(b);
  // The mark is bit 0x40: 0x81 becomes 0xC1 when marked and returns to 0x81 when the mark is
  // cleared.
  EXPECT_EQ(b->Flags, 0xC1); // other bits stay
  t.MarkOnlyBod(a);
  EXPECT_EQ(b->Flags, 0x81);
  EXPECT_TRUE(Marked(a->Flags));
  t.MarkOnlyBod(nullptr);
  EXPECT_FALSE(Marked(a->Flags));

  t.MarkSpoj(s1);
  t.MarkOnlySpoj(s2);
  EXPECT_FALSE(Marked(s1->Flags));
  EXPECT_TRUE(Marked(s2->Flags));
  t.MarkObrys(o1);
  t.MarkOnlyObrys(o2);
  EXPECT_FALSE(Marked(o1->Flags));
  EXPECT_TRUE(Marked(o2->Flags));
  t.MarkOnlyObrys(nullptr);
  EXPECT_FALSE(Marked(o2->Flags));
  EXPECT_FALSE(t.IsModified());
}

TEST_F(TavlinTest, MarkNetMarksExactlyTheConnectedComponent) {
  // A cycle p0-p1-p2-p0 with a branch p2-p3-p4, a self loop at p4, and a separate pair.
  std::vector<TBod*> p;
  for (int i = 0; i < 7; ++i)
    p.push_back(t.AddBod(nullptr, i, 0.0L, i));
  std::vector<TSpoj*> net{t.AddSpoj(p[0], p[1]), t.AddSpoj(p[1], p[2]), t.AddSpoj(p[2], p[0]),
                          t.AddSpoj(p[3], p[2]), t.AddSpoj(p[3], p[4]), t.AddSpoj(p[4], p[4])};
  // Marked beforehand to show that MarkNet also clears marks outside the net, while the mark on
  // point p[6] has to survive because only connections are touched.
  TSpoj* other = t.AddSpoj(p[5], p[6]);
  t.MarkSpoj(other);
  t.MarkBod(p[6]);

  // Starts at p3-p4, so the walk must reach the cycle through p3-p2, and the loop at p4, whichever
  // end a connection stores first. The cycle and the loop must not keep it running forever.
  t.MarkNet(net[4]);
  for (TSpoj* s : net)
    EXPECT_TRUE(Marked(s->Flags));
  EXPECT_FALSE(Marked(other->Flags));
  EXPECT_TRUE(Marked(p[6]->Flags)); // point marks untouched
  EXPECT_FALSE(Marked(p[0]->Flags));

  t.MarkNet(nullptr);
  for (TSpoj* s = t.GetSpoje(); s; s = s->Next)
    EXPECT_FALSE(Marked(s->Flags));
  EXPECT_FALSE(t.IsModified());
}

// Starting from the last link, the walk has to cover the whole chain. One level of recursion per
// connection would go a million calls deep, and rescanning the list for each link would take far
// too long.
TEST_F(TavlinTest, MarkNetOnAMillionConnectionChain) {
  constexpr int n = 1000000;
  TBod* prev = t.AddBod(nullptr, 0.0L, 0.0L, 0);
  TSpoj* last = nullptr;
  for (int i = 1; i <= n; ++i) {
    TBod* next = t.AddBod(nullptr, i, 0.0L, 0);
    last = t.AddSpoj(prev, next);
    prev = next;
  }
  TBod* island = t.AddBod(nullptr, 0.0L, 0.0L, 0);
  // A loop on a point of its own shares nothing with the chain, so it shows that the marking stops
  // at the net's edge.
  TSpoj* apart = t.AddSpoj(island, island);
  t.MarkNet(last);
  int marked = 0;
  for (TSpoj* s = t.GetSpoje(); s; s = s->Next)
    marked += Marked(s->Flags);
  EXPECT_EQ(marked, n);
  EXPECT_FALSE(Marked(apart->Flags));
}

// Thickness goes to marked connections and the hole size to marked points, as HoleOut. With
// nothing marked the call does nothing, so s1 keeps its default 1500. Neither call sets the
// modified flag.
TEST_F(TavlinTest, BulkEditsChangeOnlyMarkedRecords) {
  TBod* a = t.AddBod(nullptr, 0.0L, 0.0L, 1);
  TBod* b = t.AddBod(nullptr, 0.0L, 0.0L, 2);
  TSpoj* s1 = t.AddSpoj(a, b);
  TSpoj* s2 = t.AddSpoj(a, b);
  t.SetThicknessOfMarked(2000.0L); // nothing marked
  EXPECT_EQ(static_cast<long double>(s1->Thickness), 1500.0L);
  t.MarkSpoj(s2);
  t.MarkBod(a);
  t.SetThicknessOfMarked(2000.0L);
  t.SetHoleOfMarked(1200.0L);
  EXPECT_EQ(static_cast<long double>(s1->Thickness), 1500.0L);
  EXPECT_EQ(static_cast<long double>(s2->Thickness), 2000.0L);
  EXPECT_EQ(static_cast<long double>(a->HoleOut), 1200.0L);
  EXPECT_EQ(static_cast<long double>(b->HoleOut), 3000.0L);
  EXPECT_FALSE(t.IsModified());
}

namespace {
// Notes only the kind of each record, in call order, and keeps no pointers, since the records are
// about to be removed.
struct RecordingListener : TTavlinListener {
  std::vector<std::string> events;
  void BodRemoving(TBod*) override { events.push_back("bod"); }
  void SpojRemoving(TSpoj*) override { events.push_back("spoj"); }
  void ObrysRemoving(TObrys*) override { events.push_back("obrys"); }
  void ObrysBodRemoving(TObrysBod*) override { events.push_back("vertex"); }
  void SkupinaRemoving(TSkupina*) override { events.push_back("skupina"); }
};
} // namespace

TEST_F(TavlinTest, ListenersHearOfEveryRecordBeforeItGoes) {
  RecordingListener l;
  t.AddListener(&l);
  TBod* a = t.AddBod(nullptr, 0.0L, 0.0L, 1);
  t.AddSpoj(a, a);
  TObrys* o = t.AddObrys(nullptr);
  t.AddObrysBod(o, 0.0L, 0.0L);
  t.DeleteBod(a);
  t.DeleteObrys(o);
  // Dependents are announced before their owner: the connection before its point, the vertex
  // before its outline. The self connection is reported once, not once per end.
  EXPECT_EQ(l.events, (std::vector<std::string>{"spoj", "bod", "vertex", "obrys"}));
  // The document belongs to the fixture and outlives l, so it must let go of the pointer before l
  // leaves scope. The delete that follows shows that no more events arrive.
  t.RemoveListener(&l);
  t.AddBod(nullptr, 0.0L, 0.0L, 1);
  TBod* b = t.GetBody();
  t.DeleteBod(b);
  EXPECT_EQ(l.events.size(), 4u);
}

TEST(TavlinTeardown, FreesDeepTreesAndBigListsWithoutRecursion) {
  auto doc = NewEmptyTavlin();
  TSkupina* g = nullptr;
  // Each group becomes the child of the one before, giving a single chain 200000 levels deep; the
  // first has no parent because g starts as null.
  for (int depth = 0; depth < 200000; ++depth)
    g = doc->AddSkupina(g);
  // Walks down the chain and puts one point into each group, so the teardown meets a deep tree and
  // a long list together.
  for (TSkupina* top = doc->GetSkupiny(); top; top = top->FirstChild) {
    doc->AddBod(top, 0.0L, 0.0L, 1);
    if (top->FirstChild == nullptr)
      break;
  }
  EXPECT_EQ(doc->GetSkupinaCount(), 200000);
  EXPECT_INVARIANTS(*doc);
  doc.reset(); // must neither overflow the stack nor leak (checked by the sanitizer build)
}

// Every edit a save would write leaves unsaved changes; marks, the expanded state of groups
// and edits that change nothing do not. Each case starts from a small saved board.
TEST(TavlinUnsavedChanges, EveryWrittenChangeCountsAndNothingElse) {
  // Edit is a plain function pointer, so the lambdas cannot capture anything and get the board's
  // parts as arguments. Changes is the expected answer for both the unsaved state and the change
  // counter.
  struct TCase {
    const char* Name;
    bool Changes;
    void (*Edit)(TTavlin& t, TSkupina* g, TBod* a, TSpoj* s, TObrys* o);
  };
  const TCase cases[] = {
      {"add a point", true,
       [](TTavlin& t, TSkupina* g, TBod*, TSpoj*, TObrys*) { t.AddBod(g, 1.0L, 2.0L, 0); }},
      {"delete a connection", true,
       [](TTavlin& t, TSkupina*, TBod*, TSpoj* s, TObrys*) { t.DeleteSpoj(s); }},
      {"delete an outline", true,
       [](TTavlin& t, TSkupina*, TBod*, TSpoj*, TObrys* o) { t.DeleteObrys(o); }},
      {"move a point", true,
       [](TTavlin& t, TSkupina*, TBod* a, TSpoj*, TObrys*) { t.MoveBod(a, 7.0L, 0.0L); }},
      {"move a point where it is", false,
       [](TTavlin& t, TSkupina*, TBod* a, TSpoj*, TObrys*) { t.MoveBod(a, a->X, a->Y); }},
      {"move a vertex", true,
       [](TTavlin& t, TSkupina*, TBod*, TSpoj*, TObrys* o) {
         t.MoveObrysBod(o->FirstBod, 3.0L, 3.0L);
       }},
      {"split", true,
       [](TTavlin& t, TSkupina* g, TBod*, TSpoj* s, TObrys*) { t.SplitSpoj(s, g, 5.0L, 0.0L); }},
      {"thickness of marked", true,
       [](TTavlin& t, TSkupina*, TBod*, TSpoj* s, TObrys*) {
         // Marking alone counts as no change, as the "marks" case shows, so the result comes from
         // the thickness going from 1500 to 600.
         t.MarkSpoj(s);
         t.SetThicknessOfMarked(600.0L);
       }},
      {"thickness, nothing marked", false,
       [](TTavlin& t, TSkupina*, TBod*, TSpoj*, TObrys*) { t.SetThicknessOfMarked(600.0L); }},
      {"thickness it already has", false,
       [](TTavlin& t, TSkupina*, TBod*, TSpoj* s, TObrys*) {
         t.MarkSpoj(s);
         // Writes back the value the marked connection already holds: being marked is not enough,
         // the value has to differ.
         t.SetThicknessOfMarked(s->Thickness);
       }},
      {"hole of marked", true,
       [](TTavlin& t, TSkupina*, TBod* a, TSpoj*, TObrys*) {
         t.MarkBod(a);
         t.SetHoleOfMarked(900.0L);
       }},
      {"rename a group", true,
       [](TTavlin& t, TSkupina* g, TBod*, TSpoj*, TObrys*) { t.RenameSkupina(g, "Jina"); }},
      {"rename to the same name", false,
       [](TTavlin& t, TSkupina* g, TBod*, TSpoj*, TObrys*) { t.RenameSkupina(g, g->Name.View()); }},
      {"create a group", true,
       [](TTavlin& t, TSkupina* g, TBod*, TSpoj*, TObrys*) {
         t.CreateSkupinaAfter(g, "Nova skupina");
       }},
      {"create without a group", false,
       [](TTavlin& t, TSkupina*, TBod*, TSpoj*, TObrys*) { t.CreateSkupinaAfter(nullptr, "X"); }},
      {"delete a group", true,
       [](TTavlin& t, TSkupina* g, TBod*, TSpoj*, TObrys*) { t.DeleteSkupina(g); }},
      {"dissolve a group", true,
       [](TTavlin& t, TSkupina* g, TBod*, TSpoj*, TObrys*) { t.DissolveSkupina(g); }},
      {"marks", false,
       [](TTavlin& t, TSkupina*, TBod* a, TSpoj* s, TObrys* o) {
         t.MarkOnlyBod(a);
         t.MarkNet(s);
         t.MarkObrys(o);
       }},
      {"merge", false, [](TTavlin& t, TSkupina*, TBod*, TSpoj*, TObrys*) { t.MergeSkupiny(); }},
  };
  testing_support::TempDir dir;
  const std::string file = dir.File("deska.tvl");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Declared before scope, and scope before the document, so in reverse order the document goes
    // first, then the installation, and last the handler itself.
    TRecordingMessageHandler quiet;
    TMessageHandlerScope scope(quiet);
    // The previous case left a saved board under this name. Without the removal the new document
    // would start from that file, and the save below would ask before replacing it.
    std::filesystem::remove(file);
    TTavlin t(file);
    TSkupina* g = t.AddSkupina(nullptr);
    TBod* a = t.AddBod(g, 0.0L, 0.0L, 1);
    TSpoj* s = t.AddSpoj(a, t.AddBod(g, 10.0L, 0.0L, 2));
    TObrys* o = t.AddObrys(g);
    t.AddObrysBod(o, 0.0L, 5.0L);
    ASSERT_TRUE(t.IsUnsaved());
    ASSERT_EQ(t.SaveToFile(file).Result, TSaveResult::Saved);
    ASSERT_FALSE(t.IsUnsaved());
    // Taken after the save, so the comparison below sees the edit alone and not the adds that
    // built the board.
    const uint64_t before = t.GetChangeCount();

    c.Edit(t, g, a, s, o);
    EXPECT_EQ(t.IsUnsaved(), c.Changes);
    EXPECT_EQ(t.GetChangeCount() != before, c.Changes);
  }
}

// The unsaved state is told to listeners only when it flips; the modified flag of the file
// format keeps its own rules (a moved point does not set it).
TEST(TavlinUnsavedChanges, ListenersHearTheStateFlipAndFModifiedIsSeparate) {
  // Counts calls without regard to direction, so going unsaved and becoming saved again add one
  // each.
  struct TCounter : TTavlinListener {
    int Calls = 0;
    void UnsavedChanged(TTavlin*) override { ++Calls; }
  } counter;
  testing_support::TempDir dir;
  TRecordingMessageHandler quiet;
  TMessageHandlerScope scope(quiet);
  TTavlin t(dir.File("a.tvl"));
  t.AddListener(&counter);
  TBod* a = t.AddBod(nullptr, 0.0L, 0.0L, 0);
  t.MoveBod(a, 1.0L, 1.0L);
  t.MoveBod(a, 2.0L, 1.0L);
  // The add flipped the state; the two moves found it already unsaved and told nobody.
  EXPECT_EQ(counter.Calls, 1);
  EXPECT_FALSE(t.IsModified());
  // The save succeeds despite this answer, because a.tvl does not exist yet and so no question is
  // asked. Once the file is there, the same answer makes the save end as Declined.
  quiet.Answer(mbNo);
  EXPECT_EQ(t.SaveToFile(dir.File("a.tvl")).Result, TSaveResult::Saved);
  EXPECT_EQ(counter.Calls, 2);
  EXPECT_FALSE(t.IsUnsaved());
  // Declined and failed saves keep the changes.
  t.MoveBod(a, 3.0L, 1.0L);
  quiet.Answer(mbNo);
  EXPECT_EQ(t.SaveToFile(dir.File("a.tvl")).Result, TSaveResult::Declined);
  EXPECT_EQ(t.SaveToFile(dir.File("no-such-folder/a.tvl")).Result, TSaveResult::Failed);
  EXPECT_TRUE(t.IsUnsaved());
  // Only the third move flipped the state, from 2 calls to 3; the declined and the failed save
  // left it as it was.
  EXPECT_EQ(counter.Calls, 3);
  t.RemoveListener(&counter);
}

// A copy is written as a save would write the board, but asks and tells nothing and leaves
// the document's state alone; a board read from elsewhere keeps its own file name.
TEST(TavlinUnsavedChanges, ACopyChangesNothingAndReadsBackUnderTheOwnName) {
  testing_support::TempDir dir;
  TRecordingMessageHandler quiet;
  TMessageHandlerScope scope(quiet);
  TTavlin t(dir.File("a.tvl"));
  TSkupina* g = t.AddSkupina(nullptr);
  t.AddBod(g, 2540.0L, 0.0L, 0);
  ASSERT_TRUE(t.SaveCopyToFile(dir.File("copy.tvl")).Saved());
  EXPECT_TRUE(t.IsUnsaved());
  EXPECT_EQ(t.GetVerze(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.tvl")));
  // Drops what was recorded so far; the later Clear does the same, so that the final check on
  // Messages speaks for the read alone.
  quiet.Clear();
  ASSERT_EQ(t.SaveToFile(dir.File("saved.tvl")).Result, TSaveResult::Saved);
  // Nothing was edited between the two writes, so the copy and the regular save must match byte
  // for byte.
  EXPECT_EQ(testing_support::ReadFile(dir.File("copy.tvl")),
            testing_support::ReadFile(dir.File("saved.tvl")));
  EXPECT_FALSE(t.SaveCopyToFile(dir.File("missing/copy.tvl")).Saved());

  quiet.Clear();
  // The first path is the name the document keeps, the second the file it is read from. a.tvl is
  // not on disk here, so the one point must have come from the copy.
  TTavlin back(dir.File("a.tvl"), dir.File("copy.tvl"));
  EXPECT_EQ(back.GetFileName(), dir.File("a.tvl"));
  EXPECT_EQ(back.GetBodCount(), 1);
  EXPECT_EQ(back.GetLoadResult(), TLoadResult::Board);
  EXPECT_FALSE(back.IsUnsaved());
  EXPECT_TRUE(quiet.Messages().empty());
}

// Reading and saving hand back what happened and why; the handler given to a save hears of it,
// the current one does not.
TEST(TavlinFileOutcome, ReadsAndSavesSayWhatHappenedAndWhy) {
  testing_support::TempDir dir;
  TRecordingMessageHandler current;
  TMessageHandlerScope scope(current);
  TTavlin t(dir.File("a.tvl"));
  EXPECT_EQ(t.GetLoadOutcome().Result, TLoadResult::Missing);
  // The outcome carries the same text that the current handler was shown.
  EXPECT_EQ(t.GetLoadOutcome().Reason, current.Messages().back().Text);
  const std::string folder = dir.Path().string();
  // A folder exists but cannot be read as a board, so the reason is a failed load.
  EXPECT_EQ(TTavlin(folder).GetLoadOutcome().Reason,
            "Soubor \"" + folder + "\" se nepodařilo načíst.");
  // Emptied so that the check near the end proves that saves with their own handler send nothing
  // to the current one.
  current.Clear();

  TRecordingMessageHandler given;
  const TSaveOutcome saved = t.SaveToFile(dir.File("a.tvl"), given);
  EXPECT_TRUE(saved.Saved());
  EXPECT_EQ(saved.Reason, "");
  given.Answer(mbNo);
  EXPECT_EQ(t.SaveToFile(dir.File("a.tvl"), given).Result, TSaveResult::Declined);
  const std::string missing = dir.File("no-such-folder/a.tvl");
  const TSaveOutcome failed = t.SaveToFile(missing, given);
  EXPECT_EQ(failed.Result, TSaveResult::Failed);
  EXPECT_EQ(failed.Reason, "Není možné vytvořit soubor \"" + missing + "\"");
  EXPECT_EQ(given.Messages().back().Text, failed.Reason);
  EXPECT_EQ(given.Messages().size(), 3u); // saved, the question, the failure
  EXPECT_TRUE(current.Messages().empty());
  // A copy takes no handler, so its failure shows only in the returned outcome, with the same
  // reason as a regular save.
  EXPECT_EQ(t.SaveCopyToFile(missing).Reason, failed.Reason);
}
