#pragma once

#include <cstdint>
#include <string>

// What a board is checked against. Sizes are physical, in millimetres; 0 turns a rule off
// (nothing measures below 0 but overlaps). One board unit is NmPerUnit nanometres.
struct TDesignRules {
  double Clearance = 0.3; // copper of two nets, edge to edge
  double MinWidth = 0.3;  // a track's thickness
  double MinRing = 0.25;  // HoleOut - HoleIn of a pad with a hole
  double MinDrill = 0.6;  // a hole's diameter, 2 * HoleIn
  double HoleGap = 0.5;   // two holes, edge to edge
  double Edge = 0.5;      // copper to the board edge
  // The diameter of the isolation mill: copper of two nets closer than it cannot be milled
  // apart; 0: not checked (a board to be etched).
  double IsolationTool = 0;
  // The group whose outlines (with those of the groups below it) are the board edge, as the
  // fabrication output takes it (UTF-8; the first group of that name); empty: the edge is not
  // checked.
  std::string ProfileGroup;
  int64_t NmPerUnit = 1000;

  // The largest size a rule may have, in millimetres.
  static constexpr double MaxSize = 1000;

  bool operator==(const TDesignRules&) const = default;
};
