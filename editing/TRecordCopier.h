#pragma once

#include "editing/TPlaneTransform.h"
#include "editing/TRecordSet.h"
#include "model/TSkupinaWalker.h"

#include <unordered_map>

class TTavlin;
struct TSkupina;

// Copies points, connections and outlines into a document, each coordinate through a
// transform, with every other field as it was except the mark, which the copies do not take.
// The copies lie in the document's lists in the order of the originals, and the groups made
// for them in the order of the groups they copy. A coordinate that does not fit a board's
// reals raises FloatOverflowError; whoever copies inside an undo step takes the step back.
class TRecordCopier {
public:
  TRecordCopier(TTavlin& to, const TPlaneTransform& transform) : FTo(to), FTransform(transform) {}

  // The copies go into the groups of the originals (a copy within one document).
  void KeepGroups() { FKeepGroups = true; }
  // The vertices of each outline copy go in the other order: a board read from its text holds
  // them so (the reader adds each vertex at the head, the writer writes from the head).
  void ReverseVertices() { FReverseVertices = true; }
  // The groups the set's records lie in, with every group above them, are made again below
  // parent (nil: the top of the tree); a record of no group goes into parent.
  void CopyGroupsOf(const TRecordSet& set, TSkupina* parent);
  // Every group of the document, made again below parent.
  void CopyAllGroups(const TTavlin& from, TSkupina* parent);
  // The group and every group below it, made again below parent.
  void CopySubtree(const TSkupina* root, TSkupina* parent);

  // The copies, in list order.
  TRecordSet Copy(const TRecordSet& set);

private:
  // Makes the groups of `wanted` below parent, each list of brothers in its order.
  template <typename Wanted>
  void CopyGroups(TSkupinaWalker walker, TSkupina* parent, Wanted wanted);
  TSkupina* GroupFor(TSkupina* original) const;
  TBod* CopyBod(const TBod& b);
  TObrys* CopyObrys(const TObrys& o);

  TTavlin& FTo;
  TPlaneTransform FTransform;
  bool FKeepGroups = false;
  bool FReverseVertices = false;
  TSkupina* FParent = nullptr;
  std::unordered_map<const TSkupina*, TSkupina*> FGroups;
  std::unordered_map<const TBod*, TBod*> FBody;
};
