#pragma once

#include <cstdint>

class TTavlin;

// The largest pad radius (HoleOut) and track thickness of a document, as far as they reach
// beyond a point's centre or a track's line, in board units. They are found by a walk of the
// lists, made again only after the document changed, not for every paint or move of the mouse.
class TDrawnSizes {
public:
  long double LargestPad(const TTavlin& tavlin);
  long double LargestThickness(const TTavlin& tavlin);

private:
  void Update(const TTavlin& tavlin);

  const TTavlin* FTavlin = nullptr;
  uint64_t FChangeCount = 0;
  int32_t FBodCount = -1;
  int32_t FSpojCount = -1;
  long double FPad = 0;
  long double FThickness = 0;
};
