#pragma once

#include <cstdint>
#include <string>

// How a board is printed or exported. Lengths follow the board-unit convention: one board unit
// is UnitUm micrometres (1 by default, so 1000 units make a millimetre); a board drawn in
// another unit sets it.
enum class TPrintColors : uint8_t {
  Print, // everything black on white
  View   // the view's colours (outlines blue), on white
};

// What happens to a board that is larger than the printable part of the paper at the scale.
enum class TOversize : uint8_t {
  Tile,  // over several sheets that overlap, with alignment marks
  Shrink // made smaller until it fits one sheet
};

struct TPrintSettings {
  static constexpr long double MinScale = 0.01L, MaxScale = 100.0L;
  static constexpr long double MinUnitUm = 0.001L, MaxUnitUm = 1000000.0L;

  long double Scale = 1;  // page length per board length: 1 is true size, 2 twice as large
  bool FitToPage = false; // the scale that fills the sheet instead of Scale (printing only)
  bool Mirror = false;    // left and right swapped, as toner transfer needs
  bool Tracks = true;     // tracks and pads
  bool Outlines = true;
  bool Holes = true; // pads keep their hole open as a drill guide
  TPrintColors Colors = TPrintColors::Print;
  long double UnitUm = 1;
  TOversize Oversize = TOversize::Tile;
  // Copper fill: the board inside its edge (the outlines of ProfileGroup, UTF-8, else the
  // rectangle round everything with 1 mm) farther than this from every net's copper and hole;
  // millimetres on the board, 0 for none.
  long double FillClearanceMm = 0;
  std::string ProfileGroup;
  // Etch compensation: every pad and track grows by this much all round (mm on the board).
  long double CompensationMm = 0;

  bool ScaleInRange() const { return Scale >= MinScale && Scale <= MaxScale; }
  bool UnitInRange() const { return UnitUm >= MinUnitUm && UnitUm <= MaxUnitUm; }
  bool HasLayers() const { return Tracks || Outlines; }
};
