#pragma once

#include "checking/TDrcResult.h"

#include <iosfwd>
#include <string>

// The report of `tavlin-tool drc`: what the design rule check found on a board, as readable
// lines or as one JSON object, every length in millimetres on the board's own axes.
//
// JSON: {"board": NAME, "rules": {rule: mm, ...}, "violations": [{"rule": RULE, "distance_mm":
// D, "required_mm": R, "at_mm": [X, Y], "objects": [OBJ, ...]}, ...], "jumpers": [OBJ, ...],
// "nets": N}, where an OBJ is {"kind": "point", "at_mm": [X, Y]}, {"kind": "connection",
// "from_mm": [X1, Y1], "to_mm": [X2, Y2]} or {"kind": "outline", "vertex_mm": [X, Y]}. Numbers
// are the shortest decimal that reads back as the same double.
class TDrcReport {
public:
  // boardName in UTF-8.
  TDrcReport(const TDrcResult& result, std::string boardName)
      : FResult(result), FBoard(std::move(boardName)) {}

  void WriteText(std::ostream& out) const;
  void WriteJson(std::ostream& out) const;

  // The rule's name in both forms: "short", "clearance", "width", "ring", "drill",
  // "hole_gap", "edge", "no_ring".
  static const char* Key(TDrcRule rule);

private:
  class TWriter;

  const TDrcResult& FResult;
  std::string FBoard;
};
