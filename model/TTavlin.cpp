#include "TTavlin.h"

#include "TTavlinIndex.h"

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
} // namespace

TTavlin::TTavlin(const std::string& fileName) : TTavlin(fileName, fileName) {}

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
  FreeAll();
}

void TTavlin::AddListener(TTavlinListener* listener) {
  if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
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
  // Depth first without recursion: a deep tree must not exhaust the stack.
  TSkupina* g = FSkupiny;
  while (g) {
    if (g->FirstChild) {
      g = g->FirstChild;
      continue;
    }
    TSkupina* const parent = g->Parent;
    TSkupina* const next = g->Next;
    (parent ? parent->FirstChild : FSkupiny) = next;
    if (next)
      next->Prev = nullptr;
    delete g;
    --FSkupinaCount;
    g = next ? next : parent;
  }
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
  return s;
}

TObrys* TTavlin::AddObrys(TSkupina* skupina) {
  TObrys* o = FObrysPool.New();
  o->Skupina = skupina;
  LinkAtHead(o, FObrysy);
  ++FObrysCount;
  FIndex->ObrysAdded(o);
  NoteChange();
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
  return v;
}

TSkupina* TTavlin::AddSkupina(TSkupina* parent) {
  TSkupina* g = new TSkupina;
  g->Parent = parent;
  LinkAtHead(g, parent ? parent->FirstChild : FSkupiny);
  ++FSkupinaCount;
  NoteChange();
  return g;
}

void TTavlin::DeleteSpoj(TSpoj*& spoj) {
  if (!spoj)
    return;
  TSpoj* s = spoj;
  Notify([s](TTavlinListener& l) { l.SpojRemoving(s); });
  FIndex->SpojRemoving(s);
  --s->Bod1->SpojCount;
  --s->Bod2->SpojCount;
  UnlinkSpojEnd(s->Bod1, s->End[0]);
  UnlinkSpojEnd(s->Bod2, s->End[1]);
  Unlink(s, FSpoje);
  FSpojPool.Delete(s);
  --FSpojCount;
  FModified = true;
  NoteChange();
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
  Notify([b](TTavlinListener& l) { l.BodRemoving(b); });
  FIndex->BodRemoving(b);
  Unlink(b, FBody);
  FBodPool.Delete(b);
  --FBodCount;
  FModified = true;
  NoteChange();
  bod = nullptr;
}

void TTavlin::DeleteObrys(TObrys*& obrys) {
  if (!obrys)
    return;
  TObrys* o = obrys;
  FIndex->ObrysRemoving(o);
  while (o->FirstBod) {
    TObrysBod* v = o->FirstBod;
    Notify([v](TTavlinListener& l) { l.ObrysBodRemoving(v); });
    o->FirstBod = v->Next;
    FObrysBodPool.Delete(v);
    --FObrysBodCount;
  }
  Notify([o](TTavlinListener& l) { l.ObrysRemoving(o); });
  Unlink(o, FObrysy);
  FObrysPool.Delete(o);
  --FObrysCount;
  FModified = true;
  NoteChange();
  obrys = nullptr;
}

void TTavlin::MoveBod(TBod* bod, Real48 x, Real48 y) {
  if (!bod || (Same(bod->X, x) && Same(bod->Y, y)))
    return;
  NoteChange();
  FIndex->BodMoving(bod);
  bod->X = x;
  bod->Y = y;
}

void TTavlin::MoveObrysBod(TObrysBod* vertex, Real48 x, Real48 y) {
  if (!vertex || (Same(vertex->X, x) && Same(vertex->Y, y)))
    return;
  NoteChange();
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
}

void TTavlin::MarkOnlyBod(TBod* bod) {
  for (TBod* b = FBody; b; b = b->Next)
    b->Flags &= ~MarkFlag;
  MarkBod(bod);
}

void TTavlin::MarkSpoj(TSpoj* spoj) {
  if (spoj)
    spoj->Flags |= MarkFlag;
}

void TTavlin::MarkOnlySpoj(TSpoj* spoj) {
  for (TSpoj* s = FSpoje; s; s = s->Next)
    s->Flags &= ~MarkFlag;
  MarkSpoj(spoj);
}

void TTavlin::MarkObrys(TObrys* obrys) {
  if (obrys)
    obrys->Flags |= MarkFlag;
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
  MarkOnlySpoj(nullptr);
  if (!spoj)
    return;
  std::vector<TBod*> points{spoj->Bod1, spoj->Bod2};
  std::vector<TSpojEnd*> ends;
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
      s->Thickness = thickness;
      NoteChange();
    }
}

void TTavlin::SetHoleOfMarked(Real48 size) {
  for (TBod* b = FBody; b; b = b->Next)
    if ((b->Flags & MarkFlag) && !Same(b->HoleOut, size)) {
      b->HoleOut = size;
      NoteChange();
    }
}
