#pragma once

#include "platform/qt/TQtBandCanvases.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

// The bands of a picture whose pixels (0xffRRGGBB) someone else keeps: painted through an image
// over them, never copied.
class TQtPixelBands : public TBandCanvases {
public:
  TQtPixelBands(uint32_t* firstRow, int width, int height, size_t bytesPerLine, uint32_t under);
  // A new one for the caller to delete; nil without the memory.
  static TBandCanvases* New(uint32_t* firstRow, int width, int height, size_t bytesPerLine,
                            uint32_t under);

  int32_t Height() const override { return FBands.Height(); }
  void PaintBand(int32_t top, int32_t bottom, const std::function<void(TCanvas&)>& paint) override {
    FBands.PaintBand(top, bottom, paint);
  }

private:
  QImage FImage; // before FBands, which paints on it
  TQtBandCanvases FBands;
};
