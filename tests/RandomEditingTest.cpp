// Random editing: many seeded sequences of edits of every kind, made on the document directly
// and through the hit tests of two views (each with its own guard, as two view windows of one
// document have), with saves and re-reads in between, most of them as undo steps, and with
// undos and redos among them. After every step the document's invariants must hold and
// neither view may refer to a record that is gone. At the end of a sequence every step is
// taken back, which must give the board as it was when its history began, and made again,
// which must give the board as it was at the end. Under the sanitizers this is where a freed
// record still in use shows up.
//
// TAVLIN_RANDOM_EDIT_SEQUENCES sets how many sequences run (a few dozen by default, enough for
// every test run), TAVLIN_RANDOM_EDIT_SEED the first seed; a failure names its seed, and
// running that one seed alone repeats it.

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohledGuard.h"
#include "platform/Rounding.h"
#include "platform/TRecordingCanvas.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

using testing_support::TempDir;

namespace {
uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The n-th record of a list, n counted from the head; nil for an empty list.
template <typename T> T* Nth(T* head, size_t n) {
  for (T* r = head; r; r = r->Next, --n)
    if (n == 0)
      return r;
  return nullptr;
}

// One view: its record and the guard that keeps the record's references alive.
struct TView {
  TPohled Pohled = DefaultPohled();
  std::unique_ptr<TPohledGuard> Guard;
};

class TRandomEditor {
public:
  TRandomEditor(uint64_t seed, const std::string& folder)
      : FRandom(seed), FFile(folder + "/board.tvl"), FDocument(testing_support::NewEmptyTavlin()),
        FWriter(std::make_unique<TCanvasWriter>(FDocument.get())) {
    for (TView& v : FViews) {
      FWriter->SetViewport(v.Pohled, 0, 0, 800, 600);
      v.Pohled.BaseUnit = FDocument->GetBaseUnit();
      v.Guard = std::make_unique<TPohledGuard>(FDocument.get(), v.Pohled);
    }
    StartHistory();
  }

  // Runs one random operation and returns its name.
  std::string Step();
  // Takes back every step, then makes every step again, checking the board at both ends;
  // sets Fault when either differs.
  void UndoAndRedoAll();

  const TTavlin& Document() const { return *FDocument; }
  // Empty when both views refer only to records of the document, else what is wrong.
  std::string CheckViews() const;
  // Set by a step whose outcome is wrong in a way the document cannot tell: a file read back
  // unlike the document saved, a hit test that finds other records than a walk of the lists.
  std::string Fault;

private:
  using TOperation = std::pair<const char*, void (TRandomEditor::*)()>;
  static const std::vector<TOperation> Operations;

  int64_t Below(int64_t n) { return std::uniform_int_distribution<int64_t>(0, n - 1)(FRandom); }
  bool Chance(int percent) { return Below(100) < percent; }
  long double Coordinate() { return std::uniform_int_distribution<int>(-200000, 200000)(FRandom); }
  TBod* AnyBod() { return Nth(FDocument->GetBody(), Below(FDocument->GetBodCount() + 1)); }
  TSpoj* AnySpoj() { return Nth(FDocument->GetSpoje(), Below(FDocument->GetSpojCount() + 1)); }
  TObrys* AnyObrys() { return Nth(FDocument->GetObrysy(), Below(FDocument->GetObrysCount() + 1)); }
  TSkupina* AnySkupina();
  TView& AnyView() { return FViews[Below(2)]; }
  int32_t PixelNear(int64_t screen) { return int32_t(std::clamp<int64_t>(screen, -4000, 4000)); }

  void AddBod();
  void AddSpoj();
  void AddObrys();
  void AddSkupina();
  void DeleteBod();
  void DeleteSpoj();
  void DeleteObrys();
  void Mark();
  void SetSizesOfMarked();
  void CreateSkupinaAfter();
  void DeleteSkupina();
  void DissolveSkupina();
  void SplitSpoj();
  void MoveMouse();
  void PressAndDrag();
  void SpaceKey();
  void InsertKey();
  void ChangeView();
  void Paint();
  void SaveAndRead();
  void Undo();
  void Redo();
  void StartHistory();
  // The board as a save writes it, with the marks left out: marks are no steps.
  std::string WrittenWithoutMarks();

  void MoveMouseIn(TView& view);
  // The hit test, checked against a plain walk of the lists.
  void FindActive(TPohled& p, int32_t x, int32_t y);

  std::mt19937_64 FRandom;
  std::string FFile;
  TRecordingMessageHandler FMessages;
  TMessageHandlerScope FScope{FMessages};
  std::unique_ptr<TTavlin> FDocument;
  std::unique_ptr<TCanvasWriter> FWriter;
  std::array<TView, 2> FViews;
  std::string FHistoryStart; // the board when the document's history began
};

// Weighted: the view operations come often, as they do in use; saves rarely, as they are slow.
const std::vector<TRandomEditor::TOperation> TRandomEditor::Operations = {
    {"AddBod", &TRandomEditor::AddBod},
    {"AddBod", &TRandomEditor::AddBod},
    {"AddBod", &TRandomEditor::AddBod},
    {"AddSpoj", &TRandomEditor::AddSpoj},
    {"AddSpoj", &TRandomEditor::AddSpoj},
    {"AddSpoj", &TRandomEditor::AddSpoj},
    {"AddObrys", &TRandomEditor::AddObrys},
    {"AddSkupina", &TRandomEditor::AddSkupina},
    {"AddSkupina", &TRandomEditor::AddSkupina},
    {"DeleteBod", &TRandomEditor::DeleteBod},
    {"DeleteSpoj", &TRandomEditor::DeleteSpoj},
    {"DeleteObrys", &TRandomEditor::DeleteObrys},
    {"Mark", &TRandomEditor::Mark},
    {"Mark", &TRandomEditor::Mark},
    {"SetSizesOfMarked", &TRandomEditor::SetSizesOfMarked},
    {"CreateSkupinaAfter", &TRandomEditor::CreateSkupinaAfter},
    {"DeleteSkupina", &TRandomEditor::DeleteSkupina},
    {"DissolveSkupina", &TRandomEditor::DissolveSkupina},
    {"SplitSpoj", &TRandomEditor::SplitSpoj},
    {"MoveMouse", &TRandomEditor::MoveMouse},
    {"MoveMouse", &TRandomEditor::MoveMouse},
    {"PressAndDrag", &TRandomEditor::PressAndDrag},
    {"PressAndDrag", &TRandomEditor::PressAndDrag},
    {"SpaceKey", &TRandomEditor::SpaceKey},
    {"SpaceKey", &TRandomEditor::SpaceKey},
    {"InsertKey", &TRandomEditor::InsertKey},
    {"InsertKey", &TRandomEditor::InsertKey},
    {"ChangeView", &TRandomEditor::ChangeView},
    {"Paint", &TRandomEditor::Paint},
    {"Undo", &TRandomEditor::Undo},
    {"Undo", &TRandomEditor::Undo},
    {"Redo", &TRandomEditor::Redo},
};

std::string TRandomEditor::Step() {
  FMessages.Clear();
  if (Chance(2)) {
    SaveAndRead();
    return "SaveAndRead";
  }
  const TOperation& op = Operations[Below(Operations.size())];
  // Most edits are steps of their own, as the windows make them; the others run outside any
  // step and join the step of the edits around them.
  const bool step = Chance(80);
  if (step)
    FDocument->BeginStep(op.first);
  (this->*op.second)();
  if (step)
    FDocument->EndStep();
  return op.first;
}

void TRandomEditor::Undo() {
  FDocument->Undo();
}

void TRandomEditor::Redo() {
  FDocument->Redo();
}

void TRandomEditor::StartHistory() {
  FDocument->EnableHistory();
  FHistoryStart = WrittenWithoutMarks();
}

std::string TRandomEditor::WrittenWithoutMarks() {
  std::vector<std::pair<uint8_t*, uint8_t>> marked;
  const auto unmark = [&marked](uint8_t& flags) {
    if (flags & MarkFlag) {
      marked.emplace_back(&flags, flags);
      flags &= static_cast<uint8_t>(~MarkFlag);
    }
  };
  for (TBod* b = FDocument->GetBody(); b; b = b->Next)
    unmark(b->Flags);
  for (TSpoj* s = FDocument->GetSpoje(); s; s = s->Next)
    unmark(s->Flags);
  for (TObrys* o = FDocument->GetObrysy(); o; o = o->Next)
    unmark(o->Flags);
  for (TSkupina* g : testing_support::AllSkupiny(*FDocument))
    unmark(g->Flags);
  const std::string copy = FFile + ".copy";
  const bool written = FDocument->SaveCopyToFile(copy).Saved();
  for (const auto& [flags, value] : marked)
    *flags = value;
  return written ? testing_support::ReadFile(copy) : std::string("(not written)");
}

void TRandomEditor::UndoAndRedoAll() {
  while (FDocument->CanRedo()) // steps taken back at the end of the sequence come again first
    FDocument->Redo();
  const std::string end = WrittenWithoutMarks();
  size_t steps = 0;
  while (FDocument->CanUndo()) {
    FDocument->Undo();
    ++steps;
  }
  if (WrittenWithoutMarks() != FHistoryStart) {
    Fault = "undoing all " + std::to_string(steps) + " steps gives another board";
    return;
  }
  while (FDocument->CanRedo())
    FDocument->Redo();
  if (WrittenWithoutMarks() != end)
    Fault = "redoing all " + std::to_string(steps) + " steps gives another board";
}

TSkupina* TRandomEditor::AnySkupina() {
  const std::vector<TSkupina*> groups = testing_support::AllSkupiny(*FDocument);
  const int64_t pick = Below(groups.size() + 1);
  return pick < int64_t(groups.size()) ? groups[pick] : nullptr;
}

void TRandomEditor::AddBod() {
  FDocument->AddBod(AnySkupina(), Coordinate(), Coordinate(), uint16_t(Below(20)));
}

void TRandomEditor::AddSpoj() {
  FDocument->AddSpoj(AnyBod(), AnyBod());
}

void TRandomEditor::AddObrys() {
  TObrys* obrys = Chance(70) ? FDocument->AddObrys(AnySkupina()) : AnyObrys();
  const long double x = Coordinate(), y = Coordinate();
  for (int64_t i = Below(6); i > 0; --i)
    FDocument->AddObrysBod(obrys, x + Below(40000), y + Below(40000));
}

void TRandomEditor::AddSkupina() {
  FDocument->AddSkupina(AnySkupina());
}

void TRandomEditor::DeleteBod() {
  TBod* bod = AnyBod();
  FDocument->DeleteBod(bod);
}

void TRandomEditor::DeleteSpoj() {
  TSpoj* spoj = AnySpoj();
  FDocument->DeleteSpoj(spoj);
}

void TRandomEditor::DeleteObrys() {
  TObrys* obrys = AnyObrys();
  FDocument->DeleteObrys(obrys);
}

void TRandomEditor::Mark() {
  switch (Below(8)) {
  case 0:
    return FDocument->MarkBod(AnyBod());
  case 1:
    return FDocument->MarkOnlyBod(AnyBod());
  case 2:
    return FDocument->MarkSpoj(AnySpoj());
  case 3:
    return FDocument->MarkOnlySpoj(AnySpoj());
  case 4:
    return FDocument->MarkObrys(AnyObrys());
  case 5:
    return FDocument->MarkOnlyObrys(AnyObrys());
  case 6:
    if (TSkupina* g = AnySkupina())
      g->Flags ^= MarkFlag; // the document window's mark key
    return;
  default:
    return FDocument->MarkNet(AnySpoj());
  }
}

void TRandomEditor::SetSizesOfMarked() {
  if (Chance(50))
    FDocument->SetThicknessOfMarked(Below(5000));
  else
    FDocument->SetHoleOfMarked(Below(5000));
}

void TRandomEditor::CreateSkupinaAfter() {
  FDocument->CreateSkupinaAfter(AnySkupina(), "Nova skupina");
  if (Chance(10))
    FDocument->MergeSkupiny();
}

void TRandomEditor::DeleteSkupina() {
  TSkupina* g = AnySkupina();
  FDocument->DeleteSkupina(g);
}

void TRandomEditor::DissolveSkupina() {
  TSkupina* g = AnySkupina();
  FDocument->DissolveSkupina(g);
}

void TRandomEditor::SplitSpoj() {
  TSpoj* spoj = AnySpoj();
  FDocument->SplitSpoj(spoj, AnySkupina(), Coordinate(), Coordinate());
}

// What the hit test must find, by the rules themselves: every record in list order, each
// distance in board units rounded to an integer, taken only when strictly below the best so
// far, which starts at the 10-pixel radius (for a point: at its circle's radius, if larger).
struct TExpectedHits {
  explicit TExpectedHits(int64_t radius)
      : Radius(radius), BestBod(radius), BestSpoj(radius), BestVertex(radius), BestEdge(radius) {}

  static int64_t Distance(long double ax, long double ay, long double bx, long double by) {
    return Round(std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by)));
  }
  // The distance to the nearest point of a segment, its offsets rounded; -1 for a segment of
  // length 0, which is never hit.
  static int64_t SegmentDistance(long double ax, long double ay, long double bx, long double by,
                                 long double mx, long double my) {
    const long double dx = bx - ax, dy = by - ay;
    if (dx == 0 && dy == 0)
      return -1;
    const long double t =
        std::clamp((dx * (mx - ax) + dy * (my - ay)) / (dx * dx + dy * dy), 0.0L, 1.0L);
    return Distance(ax + Round(t * dx), ay + Round(t * dy), mx, my);
  }
  template <typename T> static void Take(int64_t d, int64_t& best, T*& found, T* record) {
    if (d >= 0 && d < best) {
      best = d;
      found = record;
    }
  }

  void Walk(const TTavlin& t, uint8_t mode, long double mx, long double my) {
    if (mode == 1) {
      for (TBod* b = t.GetBody(); b; b = b->Next) {
        // Inside its circle a point is found beyond the radius too, up to the first whole
        // unit past its own radius.
        const long double r = std::fabs(static_cast<long double>(b->HoleOut));
        const int64_t inside = r < 0x1p52L ? Round(r) + 1 : int64_t{1} << 52;
        const int64_t d = Distance(b->X, b->Y, mx, my);
        if (d < std::max(Radius, inside) && (!Bod || d < BestBod)) {
          BestBod = d;
          Bod = b;
        }
      }
      for (TSpoj* s = t.GetSpoje(); s; s = s->Next)
        Take(SegmentDistance(s->Bod1->X, s->Bod1->Y, s->Bod2->X, s->Bod2->Y, mx, my), BestSpoj,
             Spoj, s);
    } else if (mode == 2) {
      for (TObrys* o = t.GetObrysy(); o; o = o->Next)
        for (TObrysBod* v = o->FirstBod; v; v = v->Next) {
          const TObrysBod* w = v->Next ? v->Next : o->FirstBod;
          Take(Distance(v->X, v->Y, mx, my), BestVertex, Vertex, v);
          Take(SegmentDistance(v->X, v->Y, w->X, w->Y, mx, my), BestEdge, Obrys, o);
        }
    }
  }

  int64_t Radius, BestBod, BestSpoj, BestVertex, BestEdge;
  TBod* Bod = nullptr;
  TSpoj* Spoj = nullptr;
  TObrysBod* Vertex = nullptr;
  TObrys* Obrys = nullptr;
};

void TRandomEditor::FindActive(TPohled& p, int32_t x, int32_t y) {
  FWriter->FindActive(p, x, y);
  TExpectedHits expected(int64_t(FWriter->ScreenToBoardLen(p, 10)));
  expected.Walk(*FDocument, p.EditMode, Real48(FWriter->ScreenToBoardX(p, x)),
                Real48(FWriter->ScreenToBoardY(p, y)));
  if (p.ActiveBod != expected.Bod || p.ActiveSpoj != expected.Spoj ||
      p.ActiveObrysBod != expected.Vertex || p.ActiveObrys != expected.Obrys)
    Fault = "the hit test at (" + std::to_string(x) + ", " + std::to_string(y) +
            ") found other records than a walk of the lists";
}

// The mouse goes near a record more often than not, so that the hit tests find something.
void TRandomEditor::MoveMouseIn(TView& view) {
  TPohled& p = view.Pohled;
  int32_t x = int32_t(Below(800)), y = int32_t(Below(600));
  const TBod* bod = AnyBod();
  const TObrys* obrys = AnyObrys();
  const TObrysBod* vertex = obrys ? obrys->FirstBod : nullptr;
  const int64_t jitter = Below(25) - 12;
  if (Chance(60) && bod) {
    x = PixelNear(FWriter->BoardToScreenX(p, bod->X) + jitter);
    y = PixelNear(FWriter->BoardToScreenY(p, bod->Y) - jitter);
  } else if (Chance(50) && vertex) {
    x = PixelNear(FWriter->BoardToScreenX(p, vertex->X) + jitter);
    y = PixelNear(FWriter->BoardToScreenY(p, vertex->Y) + jitter);
  }
  FindActive(p, x, y);
  FWriter->SetMousePos(p, x, y);
}

void TRandomEditor::MoveMouse() {
  TView& view = AnyView();
  view.Pohled.EditMode = uint8_t(Below(3));
  MoveMouseIn(view);
}

// A left button press as the work box handles it in each mode, then a few moves with the
// button held.
void TRandomEditor::PressAndDrag() {
  TView& view = AnyView();
  TPohled& p = view.Pohled;
  p.EditMode = uint8_t(Below(3));
  MoveMouseIn(view);
  p.DragX = p.DragY = nullptr;
  p.DragBod = nullptr;
  p.DragObrysBod = nullptr;
  const bool ownerKnown = Chance(80); // else the document must find out on its own
  const int32_t x0 = int32_t(Below(800)), y0 = int32_t(Below(600));
  if (p.EditMode == 0) {
    FWriter->SetAnchor(p, x0, y0);
  } else if (p.EditMode == 1) {
    if (p.ActiveBod && (p.ActiveBod->Flags & MarkFlag)) {
      p.DragX = &p.ActiveBod->X;
      p.DragY = &p.ActiveBod->Y;
      p.DragBod = ownerKnown ? p.ActiveBod : nullptr;
    }
    FDocument->MarkOnlyBod(p.ActiveBod);
    if (p.ActiveSpoj && (p.ActiveSpoj->Flags & MarkFlag))
      FDocument->MarkNet(p.ActiveSpoj);
    else
      FDocument->MarkOnlySpoj(p.ActiveSpoj);
  } else {
    TObrysBod* v = p.ActiveObrysBod;
    if (v && v->Obrys && (v->Obrys->Flags & MarkFlag)) {
      p.DragX = &v->X;
      p.DragY = &v->Y;
      p.DragObrysBod = ownerKnown ? v : nullptr;
    }
    FDocument->MarkOnlyObrys(p.ActiveObrys);
  }
  for (int64_t i = Below(4); i > 0; --i) {
    const int32_t x = int32_t(Below(800)), y = int32_t(Below(600));
    FindActive(p, x, y);
    FWriter->SetMousePos(p, x, y);
    if (p.EditMode == 0)
      FWriter->PanTo(p, x, y);
    else
      FWriter->DragTo(p, x, y);
  }
}

void TRandomEditor::SpaceKey() {
  TView& view = AnyView();
  view.Pohled.EditMode = 1;
  if (Chance(70))
    MoveMouseIn(view);
  FWriter->AddBodAtMouse(view.Pohled);
}

void TRandomEditor::InsertKey() {
  TView& view = AnyView();
  view.Pohled.EditMode = 1;
  if (Chance(70))
    MoveMouseIn(view);
  FWriter->SplitSpojAtMouse(view.Pohled);
}

void TRandomEditor::ChangeView() {
  TPohled& p = AnyView().Pohled;
  switch (Below(4)) {
  case 0:
    p.Zoom = uint16_t(11 + Below(990));
    return;
  case 1:
    return FWriter->CenterAt(p, int32_t(Below(800)), int32_t(Below(600)));
  case 2:
    p.Catch = !p.Catch;
    return;
  default:
    p.PointMode = TPointMode(Below(3));
    p.GridVisible = Chance(20) && p.Zoom >= 100;
    return;
  }
}

// Both views paint, fully and then the hover feedback, as after an edit every view repaints.
void TRandomEditor::Paint() {
  for (TView& v : FViews) {
    TRecordingCanvas canvas;
    FWriter->DrawView(&canvas, v.Pohled);
    FWriter->DrawChanges(&canvas, v.Pohled);
  }
}

// The board is saved and read back; the copy read must be as sound and as large as the
// document, and sometimes the editing goes on in the copy, as after opening the saved file.
void TRandomEditor::SaveAndRead() {
  FMessages.Answer(mbYes);
  FDocument->SaveToFile(FFile);
  auto copy = std::make_unique<TTavlin>(FFile);
  const std::string broken = CheckInvariants(*copy);
  const auto& d = *FDocument;
  if (!broken.empty())
    Fault = "the file read back: " + broken;
  else if (copy->GetBodCount() != d.GetBodCount() || copy->GetSpojCount() != d.GetSpojCount() ||
           copy->GetObrysBodCount() != d.GetObrysBodCount() ||
           copy->GetSkupinaCount() != d.GetSkupinaCount())
    Fault = "the file read back holds other counts than the document saved";
  if (!Chance(50))
    return;
  FWriter = std::make_unique<TCanvasWriter>(copy.get());
  for (TView& v : FViews)
    v.Guard->SetTavlin(copy.get());
  FDocument = std::move(copy);
  StartHistory();
}

std::string TRandomEditor::CheckViews() const {
  std::unordered_set<const void*> live;
  std::unordered_set<const Real48*> coordinates;
  for (const TBod* b = FDocument->GetBody(); b; b = b->Next) {
    live.insert(b);
    coordinates.insert({&b->X, &b->Y});
  }
  for (const TSpoj* s = FDocument->GetSpoje(); s; s = s->Next)
    live.insert(s);
  for (const TObrys* o = FDocument->GetObrysy(); o; o = o->Next) {
    live.insert(o);
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next) {
      live.insert(v);
      coordinates.insert({&v->X, &v->Y});
    }
  }
  for (const TSkupina* g : testing_support::AllSkupiny(*FDocument))
    live.insert(g);
  for (size_t i = 0; i < FViews.size(); ++i) {
    const TPohled& p = FViews[i].Pohled;
    const std::string view = "view " + std::to_string(i) + " ";
    for (const void* r :
         {(const void*)p.ActiveBod, (const void*)p.ActiveSpoj, (const void*)p.ActiveObrys,
          (const void*)p.ActiveObrysBod, (const void*)p.ActiveSkupina})
      if (r && !live.count(r))
        return view + "refers to a record that is gone";
    if ((p.DragX && !coordinates.count(p.DragX)) || (p.DragY && !coordinates.count(p.DragY)))
      return view + "drags a coordinate of a record that is gone";
    if ((p.DragBod && !live.count(p.DragBod)) || (p.DragObrysBod && !live.count(p.DragObrysBod)))
      return view + "drags a record that is gone";
  }
  return {};
}

// The saves flush to the disk; a folder in memory, where there is one, keeps hundreds of them
// quick.
class TScratchFolder {
public:
  TScratchFolder() {
    std::string memory = "/dev/shm/tavlin-random-edit-XXXXXX";
    if (::mkdtemp(memory.data()))
      FMemory = memory;
  }
  ~TScratchFolder() {
    std::error_code ec;
    if (!FMemory.empty())
      std::filesystem::remove_all(FMemory, ec);
  }
  std::string Path() const { return FMemory.empty() ? FDisk.Path().string() : FMemory; }

private:
  TempDir FDisk;
  std::string FMemory;
};

void RunSequence(uint64_t seed, int steps) {
  SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with TAVLIN_RANDOM_EDIT_SEED=" +
               std::to_string(seed) + " TAVLIN_RANDOM_EDIT_SEQUENCES=1)");
  const TScratchFolder folder;
  TRandomEditor editor(seed, folder.Path());
  for (int step = 0; step < steps; ++step) {
    const std::string op = editor.Step();
    SCOPED_TRACE("step " + std::to_string(step) + ": " + op);
    ASSERT_INVARIANTS(editor.Document());
    ASSERT_EQ(editor.CheckViews(), "");
    ASSERT_EQ(editor.Fault, "");
  }
  editor.UndoAndRedoAll();
  ASSERT_INVARIANTS(editor.Document());
  ASSERT_EQ(editor.CheckViews(), "");
  ASSERT_EQ(editor.Fault, "");
}
} // namespace

TEST(RandomEditing, EverySequenceKeepsTheDocumentAndTheViewsSound) {
  const uint64_t first = EnvNumber("TAVLIN_RANDOM_EDIT_SEED", 1);
  const uint64_t sequences = EnvNumber("TAVLIN_RANDOM_EDIT_SEQUENCES", 100);
  for (uint64_t seed = first; seed < first + sequences; ++seed) {
    RunSequence(seed, 300);
    if (HasFatalFailure())
      return;
  }
}
