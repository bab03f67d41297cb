#include "platform/qt/TQtCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QRectF>

#include <QPaintDevice>
#include <QPolygon>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

QColor ToQColor(TColor c) {
  return QColor(c.R, c.G, c.B);
}

QRgb ToQRgb(TColor c) {
  return qRgb(c.R, c.G, c.B);
}

namespace {
// The corners in order, right and bottom exclusive; false when nothing is covered.
bool Normalized(int& x1, int& y1, int& x2, int& y2) {
  if (x2 < x1)
    std::swap(x1, x2);
  if (y2 < y1)
    std::swap(y1, y2);
  return x1 < x2 && y1 < y2;
}

// QRect(x, y, w, h) outlined with a one-pixel pen covers x..x+w: one less than the covered size.
QRect OutlineRect(int x1, int y1, int x2, int y2) {
  return QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}
} // namespace

TQtCanvas::TQtCanvas(QPainter& painter) : FPainter(painter) {
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  ApplyPen();
  ApplyBrush();
}

// A width of 0 or 1 is a cosmetic pen, one pixel whatever the transformation (thin lines are
// set pixel by pixel, the pen outlines rectangles and ellipses); wider pens get the round ends
// of a wide line.
// Pen and brush reach the painter only when something is drawn with them: the board painting
// sets them for every record, and most records draw nothing with the painter itself.
void TQtCanvas::ApplyPen() {
  FPenPending = false;
  QPen pen(ToQColor(FPenColor));
  pen.setWidth(FPenWidth <= 1 ? 0 : FPenWidth);
  pen.setCosmetic(FPenWidth <= 1);
  pen.setCapStyle(FPenWidth <= 1 ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (FPenStyle == TPenStyle::psDot)
    pen.setDashPattern({1, 1});
  FPainter.setPen(pen);
}

void TQtCanvas::ApplyBrush() {
  FBrushPending = false;
  FPainter.setBrush(ToQColor(FBrushColor));
}

// The board painting sets the colours and the width for every record it draws, mostly to what
// they already are; only a change reaches the painter.
void TQtCanvas::SetPenColor(TColor color) {
  if (color == FPenColor)
    return;
  FPenColor = color;
  FPenPending = true;
}

void TQtCanvas::SetPenWidth(int width) {
  if (width < 0 || width == FPenWidth)
    return;
  FPenWidth = width;
  FPenPending = true;
}

void TQtCanvas::SetPenStyle(TPenStyle style) {
  if (style == FPenStyle)
    return;
  FPenStyle = style;
  FPenPending = true;
}

void TQtCanvas::SetBrushColor(TColor color) {
  if (color == FBrushColor)
    return;
  FBrushColor = color;
  FBrushPending = true;
}

// The image the painter draws on, when pixels may be set in it directly with the result the
// painter would give: a 32-bit image, drawn on unscaled, opaque, colours replacing what is
// there, and not shared with another image (setting a pixel would copy it first); unclipped,
// or clipped only by SetClip, whose rectangle the direct pixels keep to.
QImage* TQtCanvas::DirectImage() const {
  QPaintDevice* device = FPainter.device();
  if (!device || device->devType() != QInternal::Image)
    return nullptr;
  QImage* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  if (image->devicePixelRatio() != 1 || !image->isDetached() ||
      (FPainter.hasClipping() && !FClipped) || !FPainter.worldTransform().isIdentity() ||
      FPainter.opacity() != 1 || FPainter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return nullptr;
  return image;
}

// Where direct pixels may go: the image, within the clip.
QRect TQtCanvas::DirectArea(const QImage& image) const {
  return FClipped ? FClip & image.rect() : image.rect();
}

void TQtCanvas::MoveTo(int x, int y) {
  FPosition = QPoint(x, y);
}

void TQtCanvas::LineTo(int x, int y) {
  const QPoint from = FPosition;
  FPosition = QPoint(x, y);
  if (FPenWidth > 1) {
    // Wide tracks of a board seen whole: copies of the painter's own line of that length,
    // direction and width.
    if (FPenStyle == TPenStyle::psSolid) {
      QImage* const image = DirectImage();
      if (image && FStamps.DrawLine(*image, DirectArea(*image), from, FPosition, FPenWidth,
                                    ToQRgb(FPenColor)))
        return;
    }
    if (FPenPending)
      ApplyPen();
    FPainter.drawLine(from, FPosition);
  } else {
    DrawThinLine(from, FPosition);
  }
}

// One pixel on every step along the longer axis, the other coordinate rounded to the nearest
// pixel (halves toward the end), from the first pixel up to but not including the last, which
// is what LineTo promises. Qt's own thin lines leave out the last pixel in some directions and
// the first in others. A dotted pen sets every other pixel, counted from the start.
void TQtCanvas::DrawThinLine(QPoint from, QPoint to) {
  const int64_t dx = int64_t{to.x()} - from.x(), dy = int64_t{to.y()} - from.y();
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
  if (steps == 0)
    return;
  // Straight into the image where the painter would set the same pixels; this is most of the
  // time of painting a whole board, whose tracks are mostly one pixel wide.
  QImage* const image = DirectImage();
  uchar* const bits = image ? image->bits() : nullptr;
  const qsizetype stride = image ? image->bytesPerLine() : 0;
  const QRect area = image ? DirectArea(*image) : QRect();
  const int64_t areaLeft = area.left(), areaTop = area.top();
  const int64_t areaRight = int64_t{area.left()} + area.width();
  const int64_t areaBottom = int64_t{area.top()} + area.height();
  const QRgb rgb = ToQRgb(FPenColor);
  const auto row = [bits, stride](int64_t y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
  if (FPenStyle == TPenStyle::psSolid && (dx == 0 || dy == 0)) {
    // Grid lines, cross-hairs and straight tracks: one filled run of pixels.
    const int64_t x1 = dx < 0 ? int64_t{to.x()} + 1 : from.x();
    const int64_t y1 = dy < 0 ? int64_t{to.y()} + 1 : from.y();
    const int64_t w = dx == 0 ? 1 : std::llabs(dx), h = dy == 0 ? 1 : std::llabs(dy);
    if (!image) {
      FPainter.fillRect(QRectF(x1, y1, w, h), ToQColor(FPenColor));
      return;
    }
    const int64_t left = std::max(x1, areaLeft), right = std::min(x1 + w, areaRight);
    const int64_t top = std::max(y1, areaTop), bottom = std::min(y1 + h, areaBottom);
    for (int64_t y = top; y < bottom; ++y)
      std::fill_n(row(y) + left, std::max<int64_t>(right - left, 0), rgb);
    return;
  }
  const int64_t major0 = xMajor ? from.x() : from.y(), minor0 = xMajor ? from.y() : from.x();
  const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t minorDelta = xMajor ? dy : dx;
  // Only the steps whose pixel can land on the device are worth computing.
  int64_t first = 0, last = steps - 1;
  const QPaintDevice* device = FPainter.device();
  if (image) {
    const int64_t low = xMajor ? areaLeft : areaTop, high = xMajor ? areaRight : areaBottom;
    const int64_t a = (low - major0) * majorStep, b = (high - 1 - major0) * majorStep;
    first = std::max(first, std::min(a, b));
    last = std::min(last, std::max(a, b));
  } else if (device && FPainter.worldTransform().isIdentity()) {
    const int64_t extent = xMajor ? device->width() : device->height();
    const int64_t a = (0 - major0) * majorStep, b = (extent - 1 - major0) * majorStep;
    first = std::max(first, std::min(a, b));
    last = std::min(last, std::max(a, b));
  }
  if (first > last)
    return;
  // The minor offset of step i is (2 i |delta| + steps) div (2 steps): worked out once for
  // the first step and then carried from step to step.
  const uint64_t delta = uint64_t(std::llabs(minorDelta)), twiceSteps = 2 * uint64_t(steps);
  const unsigned __int128 start =
      static_cast<unsigned __int128>(2 * uint64_t(first)) * delta + uint64_t(steps);
  int64_t offset = static_cast<int64_t>(start / twiceSteps);
  uint64_t rest = static_cast<uint64_t>(start % twiceSteps);
  const auto forEachPixel = [&](auto&& set) {
    for (int64_t i = first; i <= last; ++i) {
      if (FPenStyle == TPenStyle::psSolid || i % 2 == 0) {
        const int64_t major = major0 + i * majorStep;
        const int64_t minor = minor0 + (minorDelta < 0 ? -offset : offset);
        if (xMajor)
          set(major, minor);
        else
          set(minor, major);
      }
      rest += 2 * delta; // below 2 * twiceSteps, since delta <= steps
      if (rest >= twiceSteps) {
        rest -= twiceSteps;
        ++offset;
      }
    }
  };
  if (image) {
    forEachPixel([&](int64_t x, int64_t y) {
      if (x >= areaLeft && x < areaRight && y >= areaTop && y < areaBottom)
        row(y)[x] = rgb;
    });
    return;
  }
  QPolygon pixels;
  forEachPixel(
      [&](int64_t x, int64_t y) { pixels << QPoint(static_cast<int>(x), static_cast<int>(y)); });
  if (pixels.isEmpty())
    return;
  FPainter.save();
  QPen pen(ToQColor(FPenColor));
  pen.setWidth(0);
  pen.setCosmetic(true);
  FPainter.setPen(pen);
  FPainter.drawPoints(pixels);
  FPainter.restore();
}

void TQtCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (!Normalized(x1, y1, x2, y2))
    return;
  // The pads of a board seen whole: copies of the painter's own ellipse, straight into the image.
  if (FPenWidth <= 1 && FPenStyle == TPenStyle::psSolid) {
    if (QImage* const image = DirectImage()) {
      if (FStamps.DrawEllipse(*image, DirectArea(*image), x1, y1, x2 - x1, y2 - y1,
                              ToQRgb(FPenColor), ToQRgb(FBrushColor)))
        return;
    }
  }
  if (FPenPending)
    ApplyPen();
  if (FBrushPending)
    ApplyBrush();
  FPainter.drawEllipse(OutlineRect(x1, y1, x2, y2));
}

void TQtCanvas::FrameRect(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1)
    return;
  const QColor color = ToQColor(FBrushColor);
  FPainter.fillRect(QRect(x1, y1, x2 - x1, 1), color);
  FPainter.fillRect(QRect(x1, y2 - 1, x2 - x1, 1), color);
  FPainter.fillRect(QRect(x1, y1, 1, y2 - y1), color);
  FPainter.fillRect(QRect(x2 - 1, y1, 1, y2 - y1), color);
}

void TQtCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (!Normalized(x1, y1, x2, y2))
    return;
  FPainter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(FBrushColor));
  if (FPenPending)
    ApplyPen();
  FPainter.save();
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawRect(OutlineRect(x1, y1, x2, y2));
  FPainter.restore();
}

// An empty rectangle clips everything away. Thin lines set straight into the image keep to the
// rectangle themselves.
void TQtCanvas::SetClip(int x1, int y1, int x2, int y2) {
  if (!Normalized(x1, y1, x2, y2))
    x2 = x1, y2 = y1;
  FClip = QRect(x1, y1, x2 - x1, y2 - y1);
  if (FBounded)
    FClip &= FBounds;
  FClipped = true;
  FPainter.setClipRect(FClip);
}

void TQtCanvas::ClearClip() {
  if (FBounded) {
    FClip = FBounds;
    FClipped = true;
    FPainter.setClipRect(FClip);
    return;
  }
  FClipped = false;
  FPainter.setClipping(false);
}

void TQtCanvas::SetBounds(int x1, int y1, int x2, int y2) {
  FBounded = false;
  SetClip(x1, y1, x2, y2);
  FBounds = FClip;
  FBounded = true;
}
