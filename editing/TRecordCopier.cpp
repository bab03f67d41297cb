#include "editing/TRecordCopier.h"

#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <unordered_set>

void TRecordCopier::CopyGroupsOf(const TRecordSet& set, TSkupina* parent) {
  std::unordered_set<const TSkupina*> wanted;
  const auto want = [&wanted](const TSkupina* g) {
    for (; g && wanted.insert(g).second; g = g->Parent) {
    }
  };
  for (const TBod* b : set.Body)
    want(b->Skupina);
  for (const TObrys* o : set.Obrysy)
    want(o->Skupina);
  TSkupina* top = nullptr;
  for (const TSkupina* g : wanted)
    if (!g->Parent) {
      top = const_cast<TSkupina*>(g);
      break;
    }
  // Any top group will do as the start of the walk: it walks from the head of its list.
  while (top && top->Prev)
    top = top->Prev;
  CopyGroups(TSkupinaWalker(top), parent,
             [&wanted](const TSkupina* g) { return wanted.count(g) > 0; });
}

void TRecordCopier::CopyAllGroups(const TTavlin& from, TSkupina* parent) {
  CopyGroups(TSkupinaWalker(from.GetSkupiny()), parent, [](const TSkupina*) { return true; });
}

void TRecordCopier::CopySubtree(const TSkupina* root, TSkupina* parent) {
  CopyGroups(TSkupinaWalker::Subtree(const_cast<TSkupina*>(root)), parent,
             [](const TSkupina*) { return true; });
}

// A new group goes in at the head of its brothers, so the brothers of each group are made
// last to first, once their parent has been made.
template <typename Wanted>
void TRecordCopier::CopyGroups(TSkupinaWalker w, TSkupina* parent, Wanted wanted) {
  FParent = parent;
  std::unordered_map<const TSkupina*, std::vector<TSkupina*>> children;
  std::vector<const TSkupina*> order{nullptr}; // parents before their children
  while (w.Next()) {
    if (!w.Entering())
      continue;
    TSkupina* g = w.Group();
    if (!wanted(g)) {
      w.SkipChildren();
      continue;
    }
    children[w.Depth() == 0 ? nullptr : w.Parent()].push_back(g);
    order.push_back(g);
  }
  for (const TSkupina* p : order) {
    const auto found = children.find(p);
    if (found == children.end())
      continue;
    TSkupina* const into = p ? FGroups.at(p) : parent;
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
      TSkupina* copy = FTo.AddSkupina(into);
      copy->Name = (*it)->Name;
      copy->Flags = (*it)->Flags & ~MarkFlag;
      FGroups[*it] = copy;
    }
  }
}

TSkupina* TRecordCopier::GroupFor(TSkupina* original) const {
  if (FKeepGroups)
    return original;
  if (!original)
    return FParent;
  const auto found = FGroups.find(original);
  return found == FGroups.end() ? FParent : found->second;
}

TBod* TRecordCopier::CopyBod(const TBod& b) {
  long double x = b.X, y = b.Y;
  FTransform.Apply(x, y);
  TBod* copy = FTo.AddBod(GroupFor(b.Skupina), Real48(x), Real48(y), b.Number);
  copy->Flags = b.Flags & ~MarkFlag;
  copy->HoleIn = b.HoleIn;
  copy->HoleOut = b.HoleOut;
  return copy;
}

TObrys* TRecordCopier::CopyObrys(const TObrys& o) {
  std::vector<const TObrysBod*> vertices;
  for (const TObrysBod* v = o.FirstBod; v; v = v->Next)
    vertices.push_back(v);
  TObrys* copy = FTo.AddObrys(GroupFor(o.Skupina));
  copy->Flags = o.Flags & ~MarkFlag;
  if (!FReverseVertices)
    std::reverse(vertices.begin(), vertices.end()); // each goes in at the head
  for (const TObrysBod* v : vertices) {
    long double x = v->X, y = v->Y;
    FTransform.Apply(x, y);
    FTo.AddObrysBod(copy, Real48(x), Real48(y));
  }
  return copy;
}

// New records go in at the head of their lists, so the originals are copied last to first.
TRecordSet TRecordCopier::Copy(const TRecordSet& set) {
  TRecordSet copies;
  copies.Body.resize(set.Body.size());
  for (size_t i = set.Body.size(); i-- > 0;) {
    copies.Body[i] = CopyBod(*set.Body[i]);
    FBody[set.Body[i]] = copies.Body[i];
  }
  for (auto it = set.Spoje.rbegin(); it != set.Spoje.rend(); ++it) {
    const auto b1 = FBody.find((*it)->Bod1), b2 = FBody.find((*it)->Bod2);
    if (b1 == FBody.end() || b2 == FBody.end())
      continue; // a connection whose ends were not copied stays behind
    TSpoj* copy = FTo.AddSpoj(b1->second, b2->second);
    copy->Flags = (*it)->Flags & ~MarkFlag;
    copy->Thickness = (*it)->Thickness;
    copies.Spoje.push_back(copy);
  }
  std::reverse(copies.Spoje.begin(), copies.Spoje.end());
  copies.Obrysy.resize(set.Obrysy.size());
  for (size_t i = set.Obrysy.size(); i-- > 0;)
    copies.Obrysy[i] = CopyObrys(*set.Obrysy[i]);
  return copies;
}
