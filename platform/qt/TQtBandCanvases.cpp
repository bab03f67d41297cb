/*
 * Paints an image in horizontal bands: the constructor takes the pixel pointer once, then each
 * band call clamps its rows, fills them and hands the callback a canvas limited to them.
 */
#include "platform/qt/TQtBandCanvases.h"

#include "platform/qt/TQtCanvas.h"

#include <QPainter>

#include <algorithm>

// Calling bits() here detaches the image before any band starts, so bands write through one
// pointer that stays valid only while the image keeps its buffer.
TQtBandCanvases::TQtBandCanvases(QImage& image, QColor under)
    : FImage(image), FBits(image.bits()), FUnder(under.rgba()) {}

void TQtBandCanvases::PaintBand(int32_t top, int32_t bottom,
                                const std::function<void(TCanvas&)>& paint) {
  top = std::max(top, 0);
  bottom = std::min(bottom, FImage.height());
  if (top >= bottom || FImage.isNull())
    return;
  QImage band(FBits, FImage.width(), FImage.height(), FImage.bytesPerLine(), FImage.format());
  band.setDevicePixelRatio(FImage.devicePixelRatio());
  band.setColorTable(FImage.colorTable());
  const QRect rows(0, top, FImage.width(), bottom - top);
  // The band's own first touch of fresh memory: the system's zeroing of new pages is shared out
  // over the threads too.
  const QImage::Format format = FImage.format();
  // An opaque colour has the same 32-bit value in all three formats; a translucent one would need
  // premultiplying in the last.
  const bool direct =
      qAlpha(FUnder) == 255 && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                                format == QImage::Format_ARGB32_Premultiplied);
  if (direct)
    for (int y = top; y < bottom; ++y)
      std::fill_n(reinterpret_cast<QRgb*>(FBits + qsizetype(y) * FImage.bytesPerLine()),
                  FImage.width(), FUnder);
  QPainter painter(&band);
  if (!direct) {
    // Source replaces old pixels instead of blending a translucent colour with them; TQtCanvas
    // sets pixels directly only under SourceOver, hence the switch back.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rows, QColor::fromRgba(FUnder));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  TQtCanvas canvas(painter);
  // Bounds outlast the callback's own SetClip and ClearClip calls; bottom is exclusive, so 100 to
  // 200 covers rows 100 to 199.
  canvas.SetBounds(rows.left(), rows.top(), rows.left() + rows.width(), rows.top() + rows.height());
  paint(canvas);
}
