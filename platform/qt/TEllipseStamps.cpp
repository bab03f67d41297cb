#include "platform/qt/TEllipseStamps.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {
// Circles larger than this are few on any view and cost the painter less per pixel.
constexpr int MaxSide = 64;
// Sizes kept at once; a view of a board has a few pad sizes, far fewer than this.
constexpr size_t MaxStamps = 256;
// Room round the ellipse's rectangle in the off-screen drawing: the painter's ellipses can
// reach beyond their rectangle (flat ones by several pixels at either end). A stamp whose
// drawing reaches the edge of the room is not trusted, and the painter draws that size.
constexpr int Room = 8;
constexpr QRgb StampPen = 0xffff0000, StampBrush = 0xff00ff00;
} // namespace

bool TEllipseStamps::Draw(QImage& image, const QRect& area, int x, int y, int width, int height,
                          QRgb pen, QRgb brush) {
  const TStamp* stamp = StampFor(width, height);
  if (!stamp || stamp->Runs.empty() || !area.contains(stamp->Box.translated(x, y)))
    return false;
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (const TRun& run : stamp->Runs) {
    QRgb* const first = reinterpret_cast<QRgb*>(bits + qsizetype(y + run.Dy) * stride) + x + run.Dx;
    std::fill_n(first, run.Length, run.Pen ? pen : brush);
  }
  return true;
}

TEllipseStamps& TEllipseStamps::OfThisThread() {
  thread_local TEllipseStamps stamps;
  return stamps;
}

const TEllipseStamps::TStamp* TEllipseStamps::StampFor(int width, int height) {
  if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
    return nullptr;
  const uint32_t key = uint32_t(width) << 16 | uint32_t(height);
  auto found = FStamps.find(key);
  if (found == FStamps.end()) {
    if (FStamps.size() >= MaxStamps)
      return nullptr;
    found = FStamps.emplace(key, MakeStamp(width, height)).first;
  }
  return &found->second;
}

// The painter draws the ellipse in two colours of its own on a clear image; each pixel of the
// one colour or the other becomes part of a run.
TEllipseStamps::TStamp TEllipseStamps::MakeStamp(int width, int height) {
  QImage drawing(width + 2 * Room, height + 2 * Room, QImage::Format_RGB32);
  drawing.fill(Qt::black);
  {
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen{QColor::fromRgb(StampPen)};
    pen.setWidth(0);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(QColor::fromRgb(StampBrush));
    painter.drawEllipse(QRect(Room, Room, width - 1, height - 1));
  }
  TStamp stamp;
  const QRect inner = drawing.rect().adjusted(1, 1, -1, -1);
  for (int py = 0; py < drawing.height(); ++py) {
    const QRgb* const row = reinterpret_cast<const QRgb*>(drawing.constScanLine(py));
    for (int px = 0; px < drawing.width();) {
      const QRgb color = row[px];
      int end = px + 1;
      while (end < drawing.width() && row[end] == color)
        ++end;
      if (color == StampPen || color == StampBrush) {
        stamp.Runs.push_back(
            {int16_t(px - Room), int16_t(py - Room), int16_t(end - px), color == StampPen});
        const QRect run(px, py, end - px, 1);
        if (!inner.contains(run))
          return {}; // reaches the edge: more of it may lie beyond
        stamp.Box |= run.translated(-Room, -Room);
      }
      px = end;
    }
  }
  return stamp;
}
