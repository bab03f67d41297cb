#pragma once

#include "model/TBoardBox.h"

#include <cstdint>
#include <vector>

class TTavlin;
struct TBod;
struct TSpoj;
struct TObrys;
struct TSkupina;

// The objects a copy, a turn, a mirror or an array acts on, each list in the document's list
// order. In connection mode: the marked points and the end points of the marked connections,
// the marked connections and every connection between two marked points; in outline mode the
// marked outlines; in view mode nothing.
struct TRecordSet {
  std::vector<TBod*> Body;
  std::vector<TSpoj*> Spoje;
  std::vector<TObrys*> Obrysy;

  static TRecordSet Marked(const TTavlin& tavlin, uint8_t editMode);
  // Whether Marked would hold anything, found without gathering it.
  static bool AnyMarked(const TTavlin& tavlin, uint8_t editMode);
  // The records of the group and of every group below it, the connections between two of
  // its points among them.
  static TRecordSet InGroup(const TTavlin& tavlin, const TSkupina* group);
  // Every record of the document.
  static TRecordSet All(const TTavlin& tavlin);

  bool IsEmpty() const { return Body.empty() && Obrysy.empty(); }
  // Sets the mark of every record; whoever calls it tells the document (MarksChanged).
  void Mark() const;
  // The box of the points' centres and of the outlines' vertices.
  TBoardBox Box() const;
};
