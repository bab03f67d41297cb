#pragma once

#include "platform/TCanvas.h"

#include <cstdint>
#include <functional>

// One picture cut into bands of rows, so that several threads can paint it at once: the canvas
// of a band draws only on the band's rows, and bands on different threads do not disturb each
// other. The program paints through TQtBandCanvases.
class TBandCanvases {
public:
  virtual ~TBandCanvases() = default;
  // The rows of the picture.
  virtual int32_t Height() const = 0;
  // Calls paint with a new canvas that draws only on rows top..bottom-1, on the calling thread.
  // May be called from several threads at once for bands that do not overlap.
  virtual void PaintBand(int32_t top, int32_t bottom,
                         const std::function<void(TCanvas&)>& paint) = 0;
};
