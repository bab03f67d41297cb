#pragma once

#include "model/TavlinTypes.h"

#include <cstddef>
#include <vector>

// Walks a group tree depth first, the way the document window lists it: every group is
// entered, then the groups below it are walked, then it is left. The path is kept on the heap,
// not on the call stack, so a tree of any depth is safe; the walk follows FirstChild and Next
// only, so it also serves to check the Parent links.
//
// A group may be freed while it is being left: the walk has already read what follows it.
//
//   for (TSkupinaWalker w(tavlin.GetSkupiny()); w.Next();)
//     if (w.Entering()) ...
template <typename G> class TBasicSkupinaWalker {
public:
  // Walks first and the groups after it in its list, each with everything below it.
  explicit TBasicSkupinaWalker(G* first) : FFirst(first) {}
  // Walks root and everything below it, but not the groups after root.
  static TBasicSkupinaWalker Subtree(G* root) {
    TBasicSkupinaWalker walker(root);
    walker.FOnlyFirst = true;
    return walker;
  }

  // Goes to the next step; false once the walk is over. The first call gives the first step.
  bool Next() {
    if (!FStarted) {
      FStarted = true;
      return FFirst ? Enter(FFirst) : false;
    }
    if (FEntering) {
      G* const g = FPath.back();
      if (!FSkipChildren && g->FirstChild)
        return Enter(g->FirstChild);
      return Leave();
    }
    FPath.pop_back();
    if (FAfter && !(FOnlyFirst && FPath.empty()))
      return Enter(FAfter);
    if (FPath.empty())
      return false;
    return Leave();
  }

  G* Group() const { return FPath.back(); }
  // Whether the current step enters the group (else it leaves it).
  bool Entering() const { return FEntering; }
  // 0 for the groups of the first list, 1 for the groups below them, and so on.
  size_t Depth() const { return FPath.size() - 1; }
  // The group the walk came down from to reach this one; nil at depth 0.
  G* Parent() const { return FPath.size() > 1 ? FPath[FPath.size() - 2] : nullptr; }
  // On entering a group: leave it next, without walking the groups below it.
  void SkipChildren() { FSkipChildren = true; }

private:
  bool Enter(G* g) {
    FPath.push_back(g);
    FEntering = true;
    FSkipChildren = false;
    return true;
  }
  bool Leave() {
    FEntering = false;
    FAfter = FPath.back()->Next;
    return true;
  }

  G* FFirst;
  std::vector<G*> FPath; // from the first list down to the current group
  G* FAfter = nullptr;   // what follows the group being left, read before it may be freed
  bool FStarted = false;
  bool FEntering = false;
  bool FSkipChildren = false;
  bool FOnlyFirst = false;
};

using TSkupinaWalker = TBasicSkupinaWalker<TSkupina>;
using TConstSkupinaWalker = TBasicSkupinaWalker<const TSkupina>;
