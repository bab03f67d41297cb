#pragma once

#include "platform/TBandCanvases.h"

#include <QColor>
#include <QImage>

// The bands of a QImage: each band is filled with one colour, then painted through a
// TQtCanvas of its own on its own QImage over the same pixels (a paint device takes one painter
// at a time), clipped to its rows. Nothing else may paint on the image while bands are.
class TQtBandCanvases : public TBandCanvases {
public:
  TQtBandCanvases(QImage& image, QColor under);

  int32_t Height() const override { return FImage.height(); }
  void PaintBand(int32_t top, int32_t bottom, const std::function<void(TCanvas&)>& paint) override;

private:
  QImage& FImage;
  uchar* FBits; // the image's pixels, no longer shared with another image
  QRgb FUnder;
};
