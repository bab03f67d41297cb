#pragma once

#include "drawing/TPixelBox.h"

#include <cstdint>
#include <vector>

// The pixels a connection can draw on: those within Pad of the line between its ends (in
// either axis), round ends included.
struct TPixelTrack {
  int64_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int64_t Pad = -1; // below 0: no pixels at all

  bool IsEmpty() const { return Pad < 0; }
  TPixelBox Box() const;
  // Boxes within `area` that together hold every pixel of the track there: the line cut into
  // at most `most` pieces of at least `length` pixels along its longer axis, each piece's box
  // widened by Pad. A long slanted track lies in far fewer pixels than its box.
  std::vector<TPixelBox> Pieces(const TPixelBox& area, int64_t length, int64_t most) const;
};
