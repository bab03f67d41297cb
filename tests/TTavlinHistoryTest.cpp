#include "model/TTavlinHistory.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testing_support::ReadFile;
using testing_support::TempDir;

using testing_support::ListOf;

namespace {

// A board with nested groups, points in several groups, a connection from a point to itself,
// points with several connections and outlines with vertices; its history is on.
struct TBoard {
  explicit TBoard(const std::string& file) : Doc(std::make_unique<TTavlin>(file)) {
    TTavlin& t = *Doc;
    Top = t.AddSkupina(nullptr);
    Top->Name = "Top";
    Inner = t.AddSkupina(Top);
    Inner->Name = "Inner";
    Inner2 = t.AddSkupina(Top);
    Inner2->Name = "Inner2";
    Other = t.AddSkupina(nullptr);
    Other->Name = "Other";
    for (int i = 0; i < 8; ++i) {
      TSkupina* g = i < 3 ? Inner : i < 5 ? Top : i < 7 ? Other : Inner2;
      P.push_back(t.AddBod(g, 1000.0L * i, 500.0L * (i % 3), static_cast<uint16_t>(i + 1)));
    }
    S.push_back(t.AddSpoj(P[0], P[1]));
    S.push_back(t.AddSpoj(P[1], P[2]));
    S.push_back(t.AddSpoj(P[2], P[2])); // to itself
    S.push_back(t.AddSpoj(P[1], P[5]));
    S.push_back(t.AddSpoj(P[3], P[4]));
    S.push_back(t.AddSpoj(P[6], P[1]));
    for (TSkupina* g : {Inner, Other}) {
      TObrys* o = t.AddObrys(g);
      for (int v = 0; v < 4; ++v)
        t.AddObrysBod(o, 100.0L * v, 50.0L * (v % 2));
      O.push_back(o);
    }
    t.EnableHistory();
  }

  std::unique_ptr<TTavlin> Doc;
  TSkupina* Top;
  TSkupina* Inner;
  TSkupina* Inner2;
  TSkupina* Other;
  std::vector<TBod*> P;
  std::vector<TSpoj*> S;
  std::vector<TObrys*> O;
};

// Everything a save writes, and what it does not: the order of the connection ends at each
// point, the counts and the flag of the file format. The invariants must hold too.
std::string State(TTavlin& t, const std::string& file) {
  EXPECT_TRUE(t.SaveCopyToFile(file).Saved());
  std::string s = ReadFile(file);
  std::map<const TSpoj*, size_t> number;
  for (const TSpoj* spoj : ListOf(t.GetSpoje()))
    number.emplace(spoj, number.size());
  for (const TBod* b : ListOf(t.GetBody())) {
    s += "\nends:";
    for (const TSpojEnd* e = b->FirstEnd; e; e = e->Next)
      s += " " + std::to_string(number.at(e->Spoj)) + (e == &e->Spoj->End[0] ? "a" : "b");
    s += " count " + std::to_string(b->SpojCount);
  }
  s += "\ncounts " + std::to_string(t.GetBodCount()) + " " + std::to_string(t.GetSpojCount()) +
       " " + std::to_string(t.GetObrysCount()) + " " + std::to_string(t.GetObrysBodCount()) + " " +
       std::to_string(t.GetSkupinaCount()) + " modified " + std::to_string(t.IsModified());
  EXPECT_INVARIANTS(t);
  return s;
}

using TEdit = std::function<void(TBoard&)>;

struct TSequence {
  const char* Name;
  std::vector<TEdit> Steps; // each is one step
  TEdit Setup = nullptr;    // before the steps (marks, which are no step)
};

const std::vector<TSequence>& Sequences() {
  static const std::vector<TSequence> sequences = {
      {"drag a point in many moves", {[](TBoard& b) {
         for (int i = 1; i <= 5; ++i)
           b.Doc->MoveBod(b.P[1], 7000.0L + i, -300.0L * i);
       }}},
      {"move a vertex twice",
       {[](TBoard& b) { b.Doc->MoveObrysBod(b.O[0]->FirstBod, 9.0L, 9.0L); },
        [](TBoard& b) { b.Doc->MoveObrysBod(b.O[0]->FirstBod, 19.0L, -9.0L); }}},
      {"delete points with their connections",
       {[](TBoard& b) { b.Doc->DeleteBod(b.P[1]); },   // mid-list, four connections
        [](TBoard& b) { b.Doc->DeleteBod(b.P[2]); }}}, // with its connection to itself
      {"delete connections and an outline", {[](TBoard& b) {
         b.Doc->DeleteSpoj(b.S[2]);
         b.Doc->DeleteSpoj(b.S[4]);
         b.Doc->DeleteObrys(b.O[1]);
       }}},
      {"a space-bar point and a split",
       {[](TBoard& b) {
          TBod* added = b.Doc->AddBod(b.Top, 5.0L, 6.0L, 0);
          b.Doc->AddSpoj(b.P[3], added);
          b.Doc->MoveBod(added, 55.0L, 66.0L);
        },
        [](TBoard& b) { b.Doc->SplitSpoj(b.S[0], b.Other, 500.0L, 100.0L); }}},
      {"delete a group with its subgroups", {[](TBoard& b) { b.Doc->DeleteSkupina(b.Top); }}},
      {"dissolve groups with children, points and outlines",
       {[](TBoard& b) { b.Doc->DissolveSkupina(b.Top); },
        [](TBoard& b) { b.Doc->DissolveSkupina(b.Other); }}},
      {"dissolve a group without children in the middle of its siblings",
       {[](TBoard& b) { b.Doc->DissolveSkupina(b.Inner); }}},
      {"create, rename and delete groups",
       {[](TBoard& b) { b.Doc->CreateSkupinaAfter(b.Inner, "Nova skupina"); },
        [](TBoard& b) { b.Doc->RenameSkupina(b.Inner2, "Prejmenovana"); },
        [](TBoard& b) { b.Doc->DeleteSkupina(b.Inner); }}},
      {"thickness and hole of marked records",
       {[](TBoard& b) { b.Doc->SetThicknessOfMarked(600.0L); },
        [](TBoard& b) { b.Doc->SetHoleOfMarked(1200.0L); }},
       [](TBoard& b) {
         b.Doc->MarkSpoj(b.S[1]);
         b.Doc->MarkSpoj(b.S[3]);
         b.Doc->MarkBod(b.P[0]);
       }},
      {"a new outline, a vertex, then the group goes",
       {[](TBoard& b) {
          TObrys* o = b.Doc->AddObrys(b.Inner2);
          b.Doc->AddObrysBod(o, 1.0L, 2.0L);
          b.Doc->AddObrysBod(o, 3.0L, 4.0L);
        },
        [](TBoard& b) { b.Doc->AddObrysBod(b.O[0], 7.0L, 7.0L); },
        [](TBoard& b) { b.Doc->DeleteSkupina(b.Top); }}},
      {"vertices inserted after others and deleted",
       {[](TBoard& b) {
          TObrysBod* second = b.O[0]->FirstBod->Next;
          b.Doc->InsertObrysBodAfter(second, 11.0L, 12.0L);
          b.Doc->InsertObrysBodAfter(b.O[1]->FirstBod->Next->Next->Next, 13.0L, 14.0L); // last
        },
        [](TBoard& b) {
          TObrysBod* first = b.O[1]->FirstBod;
          TObrysBod* middle = b.O[0]->FirstBod->Next->Next;
          b.Doc->DeleteObrysBod(first);
          b.Doc->DeleteObrysBod(middle); // the one inserted before
        },
        [](TBoard& b) { b.Doc->DeleteObrys(b.O[0]); }}},
  };
  return sequences;
}

class HistoryTest : public ::testing::Test {
protected:
  HistoryTest() : FScope(FMessages) {}

  std::string State(TTavlin& t) { return ::State(t, FDir.File("copy.tvl")); }

  TempDir FDir;
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope;
};

} // namespace

// Undoing every step gives back the board before them byte for byte, redoing every step the
// board after them, and so does any back and forth in between. The board is then closed in
// the state it is in, with records out of the document held by the history.
TEST_F(HistoryTest, UndoAndRedoRestoreEveryListAndFieldExactly) {
  for (const TSequence& sequence : Sequences()) {
    for (size_t closeAfter = 0; closeAfter < 3; ++closeAfter) {
      SCOPED_TRACE(std::string(sequence.Name) + ", closed in state " + std::to_string(closeAfter));
      TBoard board(FDir.File("deska.tvl"));
      TTavlin& t = *board.Doc;
      if (sequence.Setup)
        sequence.Setup(board);
      std::vector<std::string> states{State(t)};
      for (const TEdit& edit : sequence.Steps) {
        t.BeginStep("krok");
        edit(board);
        t.EndStep();
        states.push_back(State(t));
      }
      const size_t n = sequence.Steps.size();
      for (size_t i = n; i > 0; --i) {
        ASSERT_TRUE(t.CanUndo());
        t.Undo();
        EXPECT_EQ(State(t), states[i - 1]) << "after undoing step " << i;
      }
      EXPECT_FALSE(t.CanUndo());
      for (size_t i = 1; i <= n; ++i) {
        ASSERT_TRUE(t.CanRedo());
        t.Redo();
        EXPECT_EQ(State(t), states[i]) << "after redoing step " << i;
      }
      EXPECT_FALSE(t.CanRedo());
      // Back and forth once more, then leave the board all undone, half way or all made.
      for (size_t i = 0; i < n; ++i)
        t.Undo();
      for (size_t i = 0; i < n; ++i)
        t.Redo();
      EXPECT_EQ(State(t), states[n]);
      const size_t undo = closeAfter == 0 ? n : closeAfter == 1 ? n / 2 : 0;
      for (size_t i = 0; i < undo; ++i)
        t.Undo();
      EXPECT_EQ(State(t), states[n - undo]);
    }
  }
}

// A new step after undoing drops the steps that could be made again, and frees what they
// put into the document.
TEST_F(HistoryTest, ANewStepAfterUndoDropsTheRedoSteps) {
  TBoard board(FDir.File("deska.tvl"));
  TTavlin& t = *board.Doc;
  t.BeginStep("přidání bodu");
  TBod* added = t.AddBod(board.Top, 1.0L, 1.0L, 0);
  t.AddSpoj(board.P[0], added);
  t.EndStep();
  const std::string before = State(t);
  t.BeginStep("zrušení skupiny");
  t.DeleteSkupina(board.Inner);
  t.EndStep();
  t.Undo();
  t.Undo();
  EXPECT_EQ(t.RedoLabel(), "přidání bodu");
  t.BeginStep("přesun bodu");
  t.MoveBod(board.P[3], 3.0L, 3.0L);
  t.EndStep();
  EXPECT_FALSE(t.CanRedo());
  EXPECT_EQ(t.UndoLabel(), "přesun bodu");
  t.Undo();
  EXPECT_FALSE(t.CanUndo());
  EXPECT_NE(State(t), before);
  EXPECT_EQ(t.GetBodCount(), 8);
}

// Steps are named by their label; nested steps join the outer one; a step that changes
// nothing is no step; changes outside a step make one of their own until the next step.
TEST_F(HistoryTest, StepsAreNamedJoinedAndMadeOnlyByChanges) {
  TBoard board(FDir.File("deska.tvl"));
  TTavlin& t = *board.Doc;
  EXPECT_FALSE(t.CanUndo());
  t.BeginStep("přesun bodu");
  t.EndStep();
  EXPECT_FALSE(t.CanUndo()) << "a press that moves nothing";

  t.BeginStep("smazání označených");
  t.BeginStep("vnitřní");
  t.DeleteSpoj(board.S[0]);
  t.EndStep();
  t.DeleteSpoj(board.S[1]);
  t.EndStep();
  EXPECT_EQ(t.UndoLabel(), "smazání označených");

  t.MarkOnlyBod(board.P[0]); // marks are no step
  EXPECT_EQ(t.UndoLabel(), "smazání označených");
  t.MoveBod(board.P[0], 1.0L, 1.0L);
  t.MoveBod(board.P[1], 1.0L, 1.0L);
  EXPECT_EQ(t.UndoLabel(), "úprava");
  t.BeginStep("přejmenování skupiny");
  t.RenameSkupina(board.Top, "X");
  t.EndStep();
  t.Undo();
  t.Undo();
  EXPECT_EQ(static_cast<long double>(board.P[0]->X), 0.0L);
  EXPECT_EQ(static_cast<long double>(board.P[1]->X), 1000.0L);
  EXPECT_EQ(t.UndoLabel(), "smazání označených");
  t.Undo();
  EXPECT_EQ(t.GetSpojCount(), 6);
}

// Back at the last save nothing is unsaved; a save point in steps that were dropped can no
// longer be reached.
TEST_F(HistoryTest, TheSavePointDecidesTheUnsavedState) {
  TBoard board(FDir.File("deska.tvl"));
  TTavlin& t = *board.Doc;
  FMessages.Answer(mbYes);
  ASSERT_EQ(t.SaveToFile(FDir.File("deska.tvl")).Result, TSaveResult::Saved);
  EXPECT_FALSE(t.IsUnsaved());
  const auto move = [&](long double x) {
    t.BeginStep("přesun bodu");
    t.MoveBod(board.P[0], x, 0.0L);
    t.EndStep();
  };
  move(1.0L);
  EXPECT_TRUE(t.IsUnsaved());
  t.Undo();
  EXPECT_FALSE(t.IsUnsaved());
  t.Undo(); // nothing more: stays saved
  EXPECT_FALSE(t.IsUnsaved());
  t.Redo();
  EXPECT_TRUE(t.IsUnsaved());
  move(2.0L);
  FMessages.Answer(mbYes);
  ASSERT_EQ(t.SaveToFile(FDir.File("deska.tvl")).Result, TSaveResult::Saved);
  t.Undo();
  EXPECT_TRUE(t.IsUnsaved());
  t.Redo();
  EXPECT_FALSE(t.IsUnsaved());
  t.Undo();
  move(3.0L); // the saved state is gone with the step that was taken back
  t.Undo();
  EXPECT_TRUE(t.IsUnsaved());
  t.Redo();
  EXPECT_TRUE(t.IsUnsaved());
}

// Listeners hear of every record an undo or a redo takes out of the document, so that no
// view keeps a reference to it.
TEST_F(HistoryTest, ListenersHearOfRecordsThatUndoAndRedoTakeOut) {
  struct TRemovals : TTavlinListener {
    std::vector<const void*> Gone;
    void BodRemoving(TBod* b) override { Gone.push_back(b); }
    void SpojRemoving(TSpoj* s) override { Gone.push_back(s); }
    void ObrysRemoving(TObrys* o) override { Gone.push_back(o); }
    void ObrysBodRemoving(TObrysBod* v) override { Gone.push_back(v); }
    void SkupinaRemoving(TSkupina* g) override { Gone.push_back(g); }
  } removals;
  TBoard board(FDir.File("deska.tvl"));
  TTavlin& t = *board.Doc;
  t.AddListener(&removals);
  t.BeginStep("přidání bodu");
  TBod* added = t.AddBod(board.Top, 1.0L, 1.0L, 0);
  TSpoj* spoj = t.AddSpoj(board.P[0], added);
  t.EndStep();
  t.Undo();
  EXPECT_EQ(removals.Gone, (std::vector<const void*>{spoj, added}));

  removals.Gone.clear();
  TObrys* o = board.O[0];
  TObrysBod* first = o->FirstBod;
  t.BeginStep("zrušení skupiny");
  t.DeleteSkupina(board.Inner);
  t.EndStep();
  const std::vector<const void*> byDelete = removals.Gone;
  t.Undo();
  removals.Gone.clear();
  t.Redo();
  EXPECT_EQ(removals.Gone, byDelete);
  EXPECT_NE(std::find(removals.Gone.begin(), removals.Gone.end(), first), removals.Gone.end());
  EXPECT_NE(std::find(removals.Gone.begin(), removals.Gone.end(), o), removals.Gone.end());
  t.RemoveListener(&removals);
}

// The history keeps at most its number of steps, the oldest going first.
TEST_F(HistoryTest, TheOldestStepsGoFirst) {
  TBoard board(FDir.File("deska.tvl"));
  TTavlin& t = *board.Doc;
  const size_t steps = TTavlinHistory::MaxSteps + 5;
  for (size_t i = 1; i <= steps; ++i) {
    t.BeginStep("přidání bodu");
    t.AddBod(board.Top, static_cast<long double>(i), 0.0L, 0);
    t.EndStep();
  }
  size_t undone = 0;
  while (t.CanUndo()) {
    t.Undo();
    ++undone;
  }
  EXPECT_EQ(undone, TTavlinHistory::MaxSteps);
  EXPECT_EQ(t.GetBodCount(), 8 + 5);
  EXPECT_TRUE(t.IsUnsaved()) << "the state as read is out of reach";
}

// Esc in the middle of a gesture: every change of the open step is taken back and the step is
// gone, as if it had never begun; the steps before it stay, and a step after it is new.
TEST_F(HistoryTest, AnAbortedStepLeavesTheBoardAndTheHistoryAsBefore) {
  for (const TSequence& sequence : Sequences()) {
    SCOPED_TRACE(sequence.Name);
    TBoard board(FDir.File("deska.tvl"));
    TTavlin& t = *board.Doc;
    if (sequence.Setup)
      sequence.Setup(board);
    t.BeginStep("první");
    t.MoveBod(board.P[7], -1.0L, -1.0L);
    t.EndStep();
    const std::string before = State(t);
    const bool unsaved = t.IsUnsaved();
    t.BeginStep("krok");
    sequence.Steps.front()(board);
    t.AbortStep();
    t.EndStep(); // the keeper's end does nothing more
    EXPECT_EQ(State(t), before);
    EXPECT_EQ(t.IsUnsaved(), unsaved);
    EXPECT_EQ(t.UndoLabel(), "první");
    EXPECT_FALSE(t.CanRedo());
    t.Undo();
    EXPECT_EQ(static_cast<long double>(board.P[7]->X), 7000.0L);
  }
}

// A value typed key by key into one box is one step; another key, a save or another step in
// between starts a new one.
TEST_F(HistoryTest, StepsWithTheSameMergeKeyJoinIntoOne) {
  TBoard board(FDir.File("deska.tvl"));
  TTavlin& t = *board.Doc;
  t.MarkSpoj(board.S[1]);
  const long double original = board.S[1]->Thickness;
  for (const long double typed : {1.0L, 15.0L, 150.0L, 1500.0L}) {
    t.BeginStep("tloušťka spojů", "box#1");
    t.SetThicknessOfMarked(typed);
    t.EndStep();
  }
  EXPECT_EQ(t.UndoLabel(), "tloušťka spojů");
  t.Undo();
  EXPECT_EQ(static_cast<long double>(board.S[1]->Thickness), original);
  EXPECT_FALSE(t.CanUndo());
  t.Redo();
  EXPECT_EQ(static_cast<long double>(board.S[1]->Thickness), 1500.0L);

  const auto typed = [&t](const char* key, long double value) {
    t.BeginStep("tloušťka spojů", key);
    t.SetThicknessOfMarked(value);
    t.EndStep();
  };
  typed("box#2", 800.0L); // another key
  t.Undo();
  EXPECT_EQ(static_cast<long double>(board.S[1]->Thickness), 1500.0L);
  typed("box#2", 800.0L);
  ASSERT_TRUE(t.SaveToFile(FDir.File("saved.tvl")).Saved());
  typed("box#2", 900.0L); // after a save
  t.Undo();
  EXPECT_EQ(static_cast<long double>(board.S[1]->Thickness), 800.0L);
  EXPECT_FALSE(t.IsUnsaved());
}

// Whoever follows the document hears of its first change or mark change once, until it says
// it has seen them.
TEST(DocumentChanges, AreAnnouncedOnceUntilSeen) {
  struct TCounter : TTavlinListener {
    int Heard = 0;
    void DocumentChanged(TTavlin*) override { ++Heard; }
  } counter;
  TTavlin t; // of no file
  EXPECT_EQ(t.GetFileName(), "");
  EXPECT_EQ(t.GetBodCount(), 0);
  t.AddListener(&counter);
  TBod* a = t.AddBod(nullptr, 0.0L, 0.0L, 1);
  t.AddBod(nullptr, 1.0L, 0.0L, 2);
  EXPECT_EQ(counter.Heard, 1);
  t.ChangesSeen();
  const uint64_t marks = t.GetMarkCount();
  t.MarkOnlyBod(a);
  t.MarkOnlyBod(nullptr);
  EXPECT_EQ(counter.Heard, 2);
  EXPECT_GT(t.GetMarkCount(), marks);
  t.ChangesSeen();
  t.MarksChanged(); // marks set by hand
  EXPECT_EQ(counter.Heard, 3);
  t.RemoveListener(&counter);
}

// The memory bound counts what the steps hold: every group made or deleted (a deleted group
// with the groups below it), every outline with its vertices.
TEST_F(HistoryTest, TheMemoryCountedIsWhatTheStepsHold) {
  TTavlin t;
  t.EnableHistory();
  t.BeginStep("skupiny");
  TSkupina* top = t.AddSkupina(nullptr);
  for (int i = 0; i < 500; ++i)
    t.AddSkupina(top);
  t.EndStep();
  const size_t made = t.HistoryBytes();
  EXPECT_GE(made, 501 * sizeof(TSkupina));
  t.BeginStep("smazání");
  t.DeleteSkupina(top);
  t.EndStep();
  EXPECT_GE(t.HistoryBytes() - made, 501 * sizeof(TSkupina));
  t.BeginStep("obrys");
  TObrys* o = t.AddObrys(nullptr);
  for (int i = 0; i < 300; ++i)
    t.AddObrysBod(o, i, 0.0L);
  t.EndStep();
  const size_t outline = t.HistoryBytes();
  t.BeginStep("smazání obrysu");
  t.DeleteObrys(o);
  t.EndStep();
  EXPECT_GE(t.HistoryBytes() - outline, 300 * sizeof(TObrysBod));
}
