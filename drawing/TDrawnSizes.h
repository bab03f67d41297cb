#pragma once

#include <cstdint>

class TTavlin;

// The largest pad radius (HoleOut) and track thickness of a document, as far as they reach
// beyond a point's centre or a track's line, in board units. Each is found by a walk of its
// list, made again only after the document changed, not for every paint or move of the mouse.
class TDrawnSizes {
public:
  long double LargestPad(const TTavlin& tavlin);
  long double LargestThickness(const TTavlin& tavlin);

private:
  // A document as it was when a walk was made: the counts join the change count, which a
  // document read anew at the same address could otherwise repeat.
  struct TSeen {
    const TTavlin* Tavlin = nullptr;
    uint64_t ChangeCount = 0;
    int32_t Count = -1;
    bool Is(const TTavlin& tavlin, int32_t count) const;
  };

  TSeen FPadsSeen;
  TSeen FThicknessSeen;
  long double FPad = 0;
  long double FThickness = 0;
};
