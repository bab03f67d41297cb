#pragma once

#include "checking/TDrcResult.h"

class TTavlin;

// The design rule check of a board: finds every short and every gap, track, ring and hole
// that breaks the rules (TDrcRule), in exact double arithmetic on the board's coordinates; a
// measure strictly below its rule is a violation, and each pair of objects is reported once,
// where the two come closest.
//
// Copper is what the views and the fabrication output draw: a pad is a disc of radius HoleOut
// (none for HoleOut 0 or below), a track the points within Thickness / 2 of its segment. Nets
// join points through every connection; a connection of thickness 0 or below carries no copper
// and is listed as a jumper. The board edge is the outlines of the rules' profile group, taken
// as the fabrication output takes it.
//
// Pairs are found through a grid of the copper (TPairSweep), so the time grows with the objects
// and the violations, not with all pairs; the work is shared by several threads.
class TDesignRuleCheck {
public:
  // workers: the threads to use, 0 for one per core. plain: compare every pair of objects with
  // every other, for comparisons with the grid.
  explicit TDesignRuleCheck(int workers = 0, bool plain = false);

  // The document is only read, from several threads; it must not change meanwhile.
  TDrcResult Run(const TTavlin& tavlin, const TDesignRules& rules) const;

private:
  int FWorkers;
  bool FPlain;
};
