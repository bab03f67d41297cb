// The operations of the document that change the group tree, and the connection split.

#include "model/TTavlin.h"

#include "model/TSkupinaWalker.h"
#include "model/TTavlinHistory.h"
#include "platform/CodePage1250.h"
#include "platform/MessageDialogs.h"
#include "platform/Rounding.h"

#include <unordered_set>
#include <vector>

namespace {
// The group and every group below it.
std::unordered_set<TSkupina*> Subtree(TSkupina* root) {
  std::unordered_set<TSkupina*> groups;
  for (auto w = TSkupinaWalker::Subtree(root); w.Next();)
    if (w.Entering())
      groups.insert(w.Group());
  return groups;
}
} // namespace

void TTavlin::DeleteSkupina(TSkupina*& skupina) {
  if (!skupina)
    return;
  RemoveGroupRecursive(skupina);
  skupina = nullptr;
}

// Removes the group with everything below it: the points of these groups (with every
// connection at them, whatever group the other end is in), their outlines with the vertices,
// then the groups themselves, children before parents, and last unlinks the group from its
// siblings. The records go in one walk of each list rather than one walk per group, so a
// large subtree costs time linear in the lists; the lists and counts end as the group-by-group
// removal leaves them.
void TTavlin::RemoveGroupRecursive(TSkupina* g) {
  const std::unordered_set<TSkupina*> inside = Subtree(g);

  for (TBod* b = FBody; b;) {
    TBod* following = b->Next;
    if (b->Skupina && inside.count(b->Skupina)) {
      // Deleting b's connections never frees another point, so `following` stays valid.
      DeleteBod(b);
    }
    b = following;
  }
  for (TObrys* o = FObrysy; o;) {
    TObrys* following = o->Next;
    if (o->Skupina && inside.count(o->Skupina))
      DeleteObrys(o);
    o = following;
  }
  DetachSkupina(g);
  if (!TTavlinHistory::Retire(*this, TTavlinHistory::TKind::SkupinaOut, g))
    FreeSkupina(g);
}

// The points and outlines of the group go to its parent, and its children take its place
// among its siblings, in their order.
void TTavlin::DissolveSkupina(TSkupina*& skupina) {
  if (!skupina)
    return;
  TSkupina* g = skupina;
  TSkupina* const parent = g->Parent;

  for (TBod* b = FBody; b; b = b->Next)
    if (b->Skupina == g)
      SetBodSkupina(b, parent);
  for (TObrys* o = FObrysy; o; o = o->Next)
    if (o->Skupina == g)
      SetObrysSkupina(o, parent);
  TSkupina* after = g;
  while (TSkupina* c = g->FirstChild) {
    UnspliceSkupina(c);
    SetSkupinaParent(c, parent);
    SpliceSkupinaAfter(c, after);
    after = c;
  }

  // With no group left there is no main group to name.
  const TSkupina* main = FSkupiny == g ? g->Next : FSkupiny;
  // The message is UTF-8; the names are kept in code page 1250.
  const std::string mainName = main ? CodePage1250ToUtf8(main->Name.View()) : "(žádná)";
  ShowMessage("Skupina " + CodePage1250ToUtf8(g->Name.View()) +
              " byla rozpuštěna,\rHlavní skupina je nyní: " + mainName +
              "\rrozpuštěná skupina byla vypuštěna z paměti.");

  DetachSkupina(g);
  skupina = nullptr;
  if (!TTavlinHistory::Retire(*this, TTavlinHistory::TKind::SkupinaOut, g))
    FreeSkupina(g);
}

void TTavlin::CreateSkupinaAfter(TSkupina* after, std::string_view name) {
  if (!after && FSkupiny)
    return;
  TSkupina* g = new TSkupina;
  ++FSkupinaCount;
  g->Name = name;
  if (after) {
    g->Parent = after->Parent;
    g->Prev = after;
    g->Next = after->Next;
    if (after->Next)
      after->Next->Prev = g;
    after->Next = g;
  } else {
    FSkupiny = g;
  }
  if (TTavlinHistory* h = Journal())
    h->Record({TTavlinHistory::TKind::SkupinaIn, g});
  FModified = true;
  NoteChange();
}

void TTavlin::MergeSkupiny() {}

void TTavlin::RenameSkupina(TSkupina* skupina, std::string_view name) {
  if (!skupina)
    return;
  const TShortString renamed(name);
  if (skupina->Name == renamed)
    return;
  if (TTavlinHistory* h = Journal())
    h->RecordName(skupina, skupina->Name);
  skupina->Name = renamed;
  NoteChange();
}

// Replaces the connection by a point on it nearest to (x, y) and two connections to its ends.
// Every intermediate is stored as a 6-byte real, as the coordinates themselves are.
void TTavlin::SplitSpoj(TSpoj*& spoj, TSkupina* skupina, Real48 x, Real48 y) {
  if (!spoj)
    return;
  TBod* const a = spoj->Bod1;
  TBod* const b = spoj->Bod2;
  const Real48 dx = b->X - a->X;
  const Real48 dy = b->Y - a->Y;
  const long double len2 = (long double)dx * dx + (long double)dy * dy;
  Real48 newX = a->X;
  Real48 newY = a->Y;
  if (len2 != 0) {
    Real48 t = ((x - a->X) * (long double)dx + (y - a->Y) * (long double)dy) / len2;
    if (t > 1)
      t = 1.0L;
    if (t < 0)
      t = 0.0L;
    newX = a->X + Round(t * (long double)dx);
    newY = a->Y + Round(t * (long double)dy);
  }
  // The track looks as it did, with a new vertex: both halves keep its thickness, and the new
  // point is a bend without a hole, as wide as the track (a jumper's bend has no copper).
  const Real48 thickness = spoj->Thickness;
  DeleteSpoj(spoj);
  TBod* middle = AddBod(skupina, newX, newY, 0);
  middle->HoleIn = 0.0L;
  middle->HoleOut = thickness > 0 ? static_cast<long double>(thickness) / 2 : 0.0L;
  AddSpoj(a, middle)->Thickness = thickness;
  AddSpoj(middle, b)->Thickness = thickness;
}
