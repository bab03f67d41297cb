/*
 * Finds the first group of a given name in a walk over the group tree and gathers it with its
 * whole subtree in a set, so that testing an outline takes one lookup.
 */
#include "fabrication/TProfileGroup.h"

#include "fabrication/TavlinUtf8.h"
#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"

TProfileGroup::TProfileGroup(const TTavlin& tavlin, const std::string& utf8Name) {
  if (utf8Name.empty())
    return;
  for (TConstSkupinaWalker w(tavlin.GetSkupiny()); w.Next();)
    if (w.Entering() && NameToUtf8(w.Group()->Name.View()) == utf8Name) {
      FGroup = w.Group();
      break;
    }
  if (!FGroup)
    return;
  for (auto w = TConstSkupinaWalker::Subtree(FGroup); w.Next();)
    if (w.Entering())
      FSubtree.insert(w.Group());
}

bool TProfileGroup::Holds(const TObrys* obrys) const {
  // When no group was found the set is empty, so no outline belongs.
  return obrys->Skupina && FSubtree.count(obrys->Skupina) != 0;
}
