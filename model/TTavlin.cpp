#include "model/TTavlin.h"

#include "model/TSkupinaWalker.h"
#include "model/TTavlinHistory.h"
#include "model/TTavlinIndex.h"

#include <algorithm>

namespace {
// Unlinks r from a list whose head is `head`, as every record list does it.
template <typename T> void Unlink(T* r, T*& head) {
  if (r->Next)
    r->Next->Prev = r->Prev;
  if (r->Prev)
    r->Prev->Next = r->Next;
  else
    head = r->Next;
}

// A value set to what it already is (a move to where a record lies, a click that starts no
// drag, a snap to the same spot) is no change.
bool Same(Real48 a, Real48 b) {
  return static_cast<long double>(a) == static_cast<long double>(b);
}

template <typename T> void LinkAtHead(T* r, T*& head) {
  r->Prev = nullptr;
  r->Next = head;
  if (head)
    head->Prev = r;
  head = r;
}

// Puts a record back between the neighbours it had when Unlink took it out.
template <typename T> void Relink(T* r, T*& head) {
  if (r->Prev)
    r->Prev->Next = r;
  else
    head = r;
  if (r->Next)
    r->Next->Prev = r;
}

using TKind = TTavlinHistory::TKind;
} // namespace

TTavlin::TTavlin(const std::string& fileName) : TTavlin(fileName, fileName) {}

TTavlin::TTavlin() : FIndex(std::make_unique<TTavlinIndex>(*this)) {}

TTavlin::TTavlin(const std::string& fileName, const std::string& readFrom)
    : FIndex(std::make_unique<TTavlinIndex>(*this)) {
  try {
    LoadFromFile(readFrom);
  } catch (...) {
    FreeAll(); // no destructor runs for a constructor that throws
    throw;
  }
  FFileName = fileName;
}

TTavlin::~TTavlin() {
  Notify([this](TTavlinListener& l) { l.TavlinDestroying(this); });
  if (FHistory)
    FHistory->Release();
  FreeAll();
  FHistory.reset();
}

TTavlinHistory* TTavlin::Journal() const {
  return FHistory && FHistory->Recording() ? FHistory.get() : nullptr;
}

// A new listener hears of the next change, whatever came before it.
void TTavlin::AddListener(TTavlinListener* listener) {
  if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
  FAnnounced = false;
}

void TTavlin::RemoveListener(TTavlinListener* listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

// Teardown frees connections, points, outlines (each with its vertices) and then the group
// tree, depth first; every count ends at 0 and every head at nil. Records kept in blocks go
// with their blocks, all at once.
void TTavlin::FreeAll() {
  FIndex->Forget();
  if constexpr (TRecordPool<TBod>::DropsRecords) {
    FSpoje = nullptr;
    FBody = nullptr;
    FObrysy = nullptr;
    FSpojCount = FBodCount = FObrysCount = FObrysBodCount = 0;
    FSpojPool.Drop();
    FBodPool.Drop();
    FObrysBodPool.Drop();
    FObrysPool.Drop();
  }
  while (FSpoje) {
    TSpoj* s = FSpoje;
    FSpoje = s->Next;
    FSpojPool.Delete(s);
    --FSpojCount;
  }
  while (FBody) {
    TBod* b = FBody;
    FBody = b->Next;
    FBodPool.Delete(b);
    --FBodCount;
  }
  while (FObrysy) {
    TObrys* o = FObrysy;
    FObrysy = o->Next;
    while (o->FirstBod) {
      TObrysBod* v = o->FirstBod;
      o->FirstBod = v->Next;
      FObrysBodPool.Delete(v);
      --FObrysBodCount;
    }
    FObrysPool.Delete(o);
    --FObrysCount;
  }
  // Each group goes when it is left, after the groups below it.
  for (TSkupinaWalker w(FSkupiny); w.Next();)
    if (!w.Entering()) {
      delete w.Group();
      --FSkupinaCount;
    }
  FSkupiny = nullptr;
}

void TTavlin::SetUnsaved(bool unsaved) {
  if (FUnsaved == unsaved)
    return;
  FUnsaved = unsaved;
  Notify([this](TTavlinListener& l) { l.UnsavedChanged(this); });
}

void TTavlin::LinkSpojEnd(TBod* bod, TSpoj* spoj, TSpojEnd& end) {
  end.Spoj = spoj;
  LinkAtHead(&end, bod->FirstEnd);
}

void TTavlin::UnlinkSpojEnd(TBod* bod, TSpojEnd& end) {
  Unlink(&end, bod->FirstEnd);
}

TBod* TTavlin::AddBod(TSkupina* skupina, Real48 x, Real48 y, uint16_t number) {
  TBod* b = FBodPool.New();
  b->Skupina = skupina;
  b->X = x;
  b->Y = y;
  b->Number = number;
  LinkAtHead(b, FBody);
  ++FBodCount;
  FIndex->BodAdded(b);
  NoteChange();
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::BodIn, b});
  return b;
}

TSpoj* TTavlin::AddSpoj(TBod* bod1, TBod* bod2) {
  if (!bod1 || !bod2)
    return nullptr;
  TSpoj* s = FSpojPool.New();
  s->Bod1 = bod1;
  s->Bod2 = bod2;
  LinkSpojEnd(bod1, s, s->End[0]);
  LinkSpojEnd(bod2, s, s->End[1]);
  ++bod1->SpojCount;
  ++bod2->SpojCount;
  LinkAtHead(s, FSpoje);
  ++FSpojCount;
  FIndex->SpojAdded(s);
  NoteChange();
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::SpojIn, s});
  return s;
}

TObrys* TTavlin::AddObrys(TSkupina* skupina) {
  TObrys* o = FObrysPool.New();
  o->Skupina = skupina;
  LinkAtHead(o, FObrysy);
  ++FObrysCount;
  FIndex->ObrysAdded(o);
  NoteChange();
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::ObrysIn, o});
  return o;
}

TObrysBod* TTavlin::AddObrysBod(TObrys* obrys, Real48 x, Real48 y) {
  if (!obrys)
    return nullptr;
  FIndex->ObrysChanging(obrys);
  TObrysBod* v = FObrysBodPool.New();
  v->X = x;
  v->Y = y;
  v->Obrys = obrys;
  LinkAtHead(v, obrys->FirstBod);
  ++FObrysBodCount;
  NoteChange();
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::ObrysBodIn, v});
  return v;
}

TObrysBod* TTavlin::InsertObrysBodAfter(TObrysBod* after, Real48 x, Real48 y) {
  if (!after || !after->Obrys)
    return nullptr;
  TObrys* const obrys = after->Obrys;
  FIndex->ObrysChanging(obrys);
  TObrysBod* v = FObrysBodPool.New();
  v->X = x;
  v->Y = y;
  v->Obrys = obrys;
  v->Prev = after;
  v->Next = after->Next;
  Relink(v, obrys->FirstBod);
  ++FObrysBodCount;
  NoteChange();
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::ObrysBodIn, v});
  return v;
}

TSkupina* TTavlin::AddSkupina(TSkupina* parent) {
  TSkupina* g = new TSkupina;
  g->Parent = parent;
  LinkAtHead(g, parent ? parent->FirstChild : FSkupiny);
  ++FSkupinaCount;
  NoteChange();
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::SkupinaIn, g});
  return g;
}

void TTavlin::DeleteSpoj(TSpoj*& spoj) {
  if (!spoj)
    return;
  TSpoj* s = spoj;
  DetachSpoj(s);
  if (!TTavlinHistory::Retire(*this, TKind::SpojOut, s))
    FreeSpoj(s);
  spoj = nullptr;
}

void TTavlin::DeleteBod(TBod*& bod) {
  if (!bod)
    return;
  TBod* b = bod;
  // The connections at the point go first; a connection to itself is deleted once (its
  // second end leaves the list together with the first).
  while (b->FirstEnd) {
    TSpoj* s = b->FirstEnd->Spoj;
    DeleteSpoj(s);
  }
  DetachBod(b);
  if (!TTavlinHistory::Retire(*this, TKind::BodOut, b))
    FreeBod(b);
  bod = nullptr;
}

void TTavlin::DeleteObrys(TObrys*& obrys) {
  if (!obrys)
    return;
  TObrys* o = obrys;
  DetachObrys(o);
  if (!TTavlinHistory::Retire(*this, TKind::ObrysOut, o))
    FreeObrys(o);
  obrys = nullptr;
}

void TTavlin::DeleteObrysBod(TObrysBod*& vertex) {
  if (!vertex || !vertex->Obrys)
    return;
  TObrysBod* v = vertex;
  DetachObrysBod(v);
  if (!TTavlinHistory::Retire(*this, TKind::ObrysBodOut, v))
    FreeObrysBod(v);
  vertex = nullptr;
}

void TTavlin::MoveBod(TBod* bod, Real48 x, Real48 y) {
  if (!bod || (Same(bod->X, x) && Same(bod->Y, y)))
    return;
  NoteChange();
  if (TTavlinHistory* h = Journal(); h && !h->MovedInStep(bod))
    h->Record({TKind::BodXY, bod, bod->X, bod->Y});
  FIndex->BodMoving(bod);
  bod->X = x;
  bod->Y = y;
}

void TTavlin::MoveObrysBod(TObrysBod* vertex, Real48 x, Real48 y) {
  if (!vertex || (Same(vertex->X, x) && Same(vertex->Y, y)))
    return;
  NoteChange();
  if (TTavlinHistory* h = Journal(); h && !h->MovedInStep(vertex))
    h->Record({TKind::ObrysBodXY, vertex, vertex->X, vertex->Y});
  if (vertex->Obrys)
    FIndex->ObrysChanging(vertex->Obrys);
  else
    FIndex->Forget(); // a vertex of no outline: no box to take it out of
  vertex->X = x;
  vertex->Y = y;
}

void TTavlin::CoordinatesChanged() {
  NoteChange();
  FIndex->Forget();
}

TBod* TTavlin::FindBodByNumber(uint16_t number) const {
  TBod* found = nullptr;
  for (TBod* b = FBody; b; b = b->Next)
    if (b->Number == number)
      found = b;
  return found;
}

void TTavlin::MarkBod(TBod* bod) {
  if (bod)
    bod->Flags |= MarkFlag;
  NoteMarks();
}

void TTavlin::MarkOnlyBod(TBod* bod) {
  for (TBod* b = FBody; b; b = b->Next)
    b->Flags &= ~MarkFlag;
  MarkBod(bod);
}

void TTavlin::MarkSpoj(TSpoj* spoj) {
  if (spoj)
    spoj->Flags |= MarkFlag;
  NoteMarks();
}

void TTavlin::MarkOnlySpoj(TSpoj* spoj) {
  for (TSpoj* s = FSpoje; s; s = s->Next)
    s->Flags &= ~MarkFlag;
  MarkSpoj(spoj);
}

void TTavlin::MarkObrys(TObrys* obrys) {
  if (obrys)
    obrys->Flags |= MarkFlag;
  NoteMarks();
}

void TTavlin::MarkOnlyObrys(TObrys* obrys) {
  for (TObrys* o = FObrysy; o; o = o->Next)
    o->Flags &= ~MarkFlag;
  MarkObrys(obrys);
}

// The net is the connected component (points as nodes, connections as edges) holding the
// start connection; the order in which it is traced leaves no trace. It is traced breadth
// first over the connection ends kept at each point, with two queues: points whose ends are
// still to be looked at, and connection ends still to be looked at. Each record is fetched
// from memory when it is queued and used only when its turn comes, so the many fetches of a
// large net overlap instead of waiting one after another; a net of a million tracks is marked
// in linear time and without deep recursion.
void TTavlin::MarkNet(TSpoj* spoj) {
  MarkOnlySpoj(nullptr); // a mark change
  if (!spoj)
    return;
  // The work lists keep their memory from one trace to the next: fresh pages for a net of a
  // million connections would cost more than the trace itself.
  std::vector<TBod*>& points = FNetPoints;
  std::vector<TSpojEnd*>& ends = FNetEnds;
  points.assign({spoj->Bod1, spoj->Bod2});
  ends.clear();
  size_t nextPoint = 0, nextEnd = 0;
  // An end lies inside its connection, whose flags and ends lie up to 64 bytes before it.
  const auto queueEnd = [&ends](TSpojEnd* e) {
    if (e) {
      __builtin_prefetch(e);
      __builtin_prefetch(reinterpret_cast<const char*>(e) - 32);
      ends.push_back(e);
    }
  };
  while (nextPoint < points.size() || nextEnd < ends.size()) {
    if (nextEnd == ends.size()) {
      queueEnd(points[nextPoint++]->FirstEnd);
      continue;
    }
    TSpojEnd* e = ends[nextEnd++];
    queueEnd(e->Next);
    TSpoj* s = e->Spoj;
    if (s->Flags & MarkFlag)
      continue;
    s->Flags |= MarkFlag;
    TBod* other = e == &s->End[0] ? s->Bod2 : s->Bod1;
    __builtin_prefetch(&other->FirstEnd);
    points.push_back(other);
    // Points are taken up again while enough ends are queued to keep the memory busy.
    while (nextPoint < points.size() && ends.size() - nextEnd < 16)
      queueEnd(points[nextPoint++]->FirstEnd);
  }
}

void TTavlin::SetThicknessOfMarked(Real48 thickness) {
  for (TSpoj* s = FSpoje; s; s = s->Next)
    if ((s->Flags & MarkFlag) && !Same(s->Thickness, thickness)) {
      if (TTavlinHistory* h = Journal())
        h->Record({TKind::Thickness, s, s->Thickness});
      s->Thickness = thickness;
      NoteChange();
    }
}

void TTavlin::SetHoleOfMarked(Real48 size) {
  for (TBod* b = FBody; b; b = b->Next)
    if ((b->Flags & MarkFlag) && !Same(b->HoleOut, size)) {
      if (TTavlinHistory* h = Journal())
        h->Record({TKind::HoleOut, b, b->HoleOut});
      b->HoleOut = size;
      NoteChange();
    }
}

void TTavlin::SetBodSizes(TBod* bod, Real48 holeOut, Real48 holeIn) {
  if (!bod)
    return;
  TTavlinHistory* h = Journal();
  if (!Same(bod->HoleOut, holeOut)) {
    if (h)
      h->Record({TKind::HoleOut, bod, bod->HoleOut});
    bod->HoleOut = holeOut;
    NoteChange();
  }
  if (!Same(bod->HoleIn, holeIn)) {
    if (h)
      h->Record({TKind::HoleIn, bod, bod->HoleIn});
    bod->HoleIn = holeIn;
    NoteChange();
  }
}

void TTavlin::SetSpojThickness(TSpoj* spoj, Real48 thickness) {
  if (!spoj || Same(spoj->Thickness, thickness))
    return;
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::Thickness, spoj, spoj->Thickness});
  spoj->Thickness = thickness;
  NoteChange();
}

void TTavlin::SetSkupinaOfBod(TBod* bod, TSkupina* skupina) {
  if (!bod || bod->Skupina == skupina)
    return;
  SetBodSkupina(bod, skupina);
  NoteChange();
}

void TTavlin::SetSkupinaOfObrys(TObrys* obrys, TSkupina* skupina) {
  if (!obrys || obrys->Skupina == skupina)
    return;
  SetObrysSkupina(obrys, skupina);
  NoteChange();
}

// ---------------------------------------------------------------------------------------------
// Records out of the document and back

void TTavlin::DetachBod(TBod* b) {
  Notify([b](TTavlinListener& l) { l.BodRemoving(b); });
  FIndex->BodRemoving(b);
  Unlink(b, FBody);
  --FBodCount;
}

void TTavlin::AttachBod(TBod* b) {
  Relink(b, FBody);
  ++FBodCount;
  FIndex->BodRelinked(b);
}

// The ends leave their points' lists first, the first end first; putting back goes the other
// way round, so that even a connection from a point to itself returns exactly.
void TTavlin::DetachSpoj(TSpoj* s) {
  Notify([s](TTavlinListener& l) { l.SpojRemoving(s); });
  FIndex->SpojRemoving(s);
  --s->Bod1->SpojCount;
  --s->Bod2->SpojCount;
  UnlinkSpojEnd(s->Bod1, s->End[0]);
  UnlinkSpojEnd(s->Bod2, s->End[1]);
  Unlink(s, FSpoje);
  --FSpojCount;
}

void TTavlin::AttachSpoj(TSpoj* s) {
  Relink(s, FSpoje);
  Relink(&s->End[1], s->Bod2->FirstEnd);
  Relink(&s->End[0], s->Bod1->FirstEnd);
  ++s->Bod1->SpojCount;
  ++s->Bod2->SpojCount;
  ++FSpojCount;
  FIndex->SpojRelinked(s);
}

void TTavlin::DetachObrys(TObrys* o) {
  FIndex->ObrysRemoving(o);
  for (TObrysBod* v = o->FirstBod; v; v = v->Next) {
    Notify([v](TTavlinListener& l) { l.ObrysBodRemoving(v); });
    --FObrysBodCount;
  }
  Notify([o](TTavlinListener& l) { l.ObrysRemoving(o); });
  Unlink(o, FObrysy);
  --FObrysCount;
}

void TTavlin::AttachObrys(TObrys* o) {
  Relink(o, FObrysy);
  ++FObrysCount;
  for (TObrysBod* v = o->FirstBod; v; v = v->Next)
    ++FObrysBodCount;
  FIndex->ObrysRelinked(o);
}

void TTavlin::DetachObrysBod(TObrysBod* v) {
  Notify([v](TTavlinListener& l) { l.ObrysBodRemoving(v); });
  FIndex->ObrysChanging(v->Obrys);
  Unlink(v, v->Obrys->FirstBod);
  --FObrysBodCount;
}

void TTavlin::AttachObrysBod(TObrysBod* v) {
  FIndex->ObrysChanging(v->Obrys);
  Relink(v, v->Obrys->FirstBod);
  ++FObrysBodCount;
}

// The groups below it stay linked below it; listeners hear of them children first.
void TTavlin::DetachSkupina(TSkupina* g) {
  int32_t count = 0;
  for (auto w = TSkupinaWalker::Subtree(g); w.Next();)
    if (!w.Entering()) {
      TSkupina* victim = w.Group();
      Notify([victim](TTavlinListener& l) { l.SkupinaRemoving(victim); });
      ++count;
    }
  Unlink(g, SiblingHead(g));
  FSkupinaCount -= count;
}

void TTavlin::AttachSkupina(TSkupina* g) {
  Relink(g, SiblingHead(g));
  for (auto w = TSkupinaWalker::Subtree(g); w.Next();)
    FSkupinaCount += w.Entering() ? 1 : 0;
}

void TTavlin::UnspliceSkupina(TSkupina* g) {
  Unlink(g, SiblingHead(g));
  if (TTavlinHistory* h = Journal())
    h->RecordSplice(TKind::SkupinaSpliceOut, g, g->Prev, g->Next);
}

void TTavlin::SpliceSkupina(TSkupina* g) {
  Relink(g, SiblingHead(g));
}

void TTavlin::SpliceSkupinaAfter(TSkupina* g, TSkupina* after) {
  g->Prev = after;
  g->Next = after->Next;
  Relink(g, SiblingHead(g));
  if (TTavlinHistory* h = Journal())
    h->RecordSplice(TKind::SkupinaSpliceIn, g, g->Prev, g->Next);
}

void TTavlin::FreeObrys(TObrys* o) {
  while (TObrysBod* v = o->FirstBod) {
    o->FirstBod = v->Next;
    FreeObrysBod(v);
  }
  FObrysPool.Delete(o);
}

void TTavlin::FreeSkupina(TSkupina* g) {
  for (auto w = TSkupinaWalker::Subtree(g); w.Next();)
    if (!w.Entering())
      delete w.Group();
}

void TTavlin::SetBodSkupina(TBod* b, TSkupina* skupina) {
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::BodSkupina, b, {}, {}, b->Skupina});
  b->Skupina = skupina;
}

void TTavlin::SetObrysSkupina(TObrys* o, TSkupina* skupina) {
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::ObrysSkupina, o, {}, {}, o->Skupina});
  o->Skupina = skupina;
}

void TTavlin::SetSkupinaParent(TSkupina* g, TSkupina* parent) {
  if (TTavlinHistory* h = Journal())
    h->Record({TKind::SkupinaParent, g, {}, {}, g->Parent});
  g->Parent = parent;
}

// ---------------------------------------------------------------------------------------------
// The undo history

void TTavlin::EnableHistory() {
  if (FHistory)
    return;
  FHistory = std::make_unique<TTavlinHistory>(*this);
  if (FUnsaved)
    FHistory->MarkUnsavedFromStart();
}

bool TTavlin::HasHistory() const {
  return FHistory != nullptr;
}

void TTavlin::BeginStep(std::string_view label) {
  if (FHistory)
    FHistory->BeginStep(label);
}

void TTavlin::BeginStep(std::string_view label, std::string_view mergeKey) {
  if (FHistory)
    FHistory->BeginStep(label, mergeKey);
}

void TTavlin::AbortStep() {
  if (FHistory)
    FHistory->AbortStep();
}

void TTavlin::EndStep() {
  if (FHistory)
    FHistory->EndStep();
}

bool TTavlin::CanUndo() const {
  return FHistory && FHistory->CanUndo();
}

bool TTavlin::CanRedo() const {
  return FHistory && FHistory->CanRedo();
}

std::string TTavlin::UndoLabel() const {
  return FHistory ? FHistory->UndoLabel() : std::string();
}

std::string TTavlin::RedoLabel() const {
  return FHistory ? FHistory->RedoLabel() : std::string();
}

void TTavlin::Undo() {
  if (FHistory)
    FHistory->Undo();
}

size_t TTavlin::HistoryBytes() const {
  return FHistory ? FHistory->Bytes() : 0;
}

void TTavlin::Redo() {
  if (FHistory)
    FHistory->Redo();
}

void TTavlin::MarkSaved() {
  if (FHistory)
    FHistory->MarkSaved();
  SetUnsaved(false);
}

void TTavlin::MarkUnsaved() {
  if (FHistory)
    FHistory->MarkUnsavedFromStart();
  SetUnsaved(true);
}
