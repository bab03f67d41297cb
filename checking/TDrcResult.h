#pragma once

#include "checking/TDesignRules.h"
#include "checking/TDrcViolation.h"

#include <array>
#include <cstddef>
#include <deque>
#include <vector>

// Everything a design rule check found on a board, as plain data: the rules it used, the
// violations (ordered by rule, then top to bottom and left to right), the jumpers and the nets.
// It refers to the document's records and is valid until the document changes.
struct TDrcResult {
  // Whether the board edge was checked, and if not why.
  enum class TEdge : uint8_t {
    Checked,
    NoGroup,    // no profile group was named
    Missing,    // the board has no group of that name
    NoOutlines, // the group (and those below it) holds no outline
  };

  TDesignRules Rules;
  // A deque, not a vector: a board may have millions, and the check adds them list by list
  // without ever holding two copies.
  std::deque<TDrcViolation> Violations;
  std::vector<TSpoj*> Jumpers; // connections of thickness 0 or below, in list order
  size_t Nets = 0;             // every point is in exactly one net
  TEdge Edge = TEdge::NoGroup;
  std::array<size_t, DrcRuleCount> Counts{}; // violations of each rule

  size_t Count(TDrcRule rule) const { return Counts[size_t(rule)]; }
  // What a rule requires, in millimetres: its size in the rules; a short requires the
  // clearance and no ring the ring (a rule of 0 or below requires 0).
  double Required(TDrcRule rule) const;
  // Board units in millimetres.
  double Millimetres(double units) const { return units * double(Rules.NmPerUnit) / 1e6; }
};
