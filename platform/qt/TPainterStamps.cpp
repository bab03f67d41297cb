#include "platform/qt/TPainterStamps.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {
// Larger shapes are few on any view and cost the painter less per pixel. Tracks repeat their
// length and direction more than pads their size, and a line's stamp is a run or two a row.
constexpr int MaxSide = 64, MaxSpan = 256, MaxWidth = 16;
// Stamps kept, and their runs, in all: enough for the pads and the tracks of a big board seen
// whole, and at most about 8 MB. Shapes beyond them are left to the painter.
constexpr size_t MaxStamps = 4096, MaxRuns = size_t(1) << 20;
// Shapes seen once, which a second sight makes a stamp of. Past this many the list starts
// anew: a shape forgotten costs one more drawing by the painter.
constexpr size_t MaxSeen = size_t(1) << 16;
// Room round the shape in the off-screen drawing: the painter's ellipses can reach beyond
// their rectangle (flat ones by several pixels at either end). A stamp whose drawing reaches
// the edge of the room is not trusted, and the painter draws that shape.
constexpr int Room = 8;
constexpr int ScratchSide = MaxSpan + MaxWidth + 2 * Room;
constexpr QRgb StampPen = 0xffff0000, StampBrush = 0xff00ff00;

// Places far beyond any picture are left to the painter, so that a stamp's box moved there
// cannot leave the range of int.
bool Placeable(QPoint p) {
  constexpr int Far = 1 << 30;
  return -Far < p.x() && p.x() < Far && -Far < p.y() && p.y() < Far;
}

enum TKind : uint64_t { KindEllipse = 1, KindLine = 2 };
uint64_t Key(TKind kind, int a, int b, int c) {
  return kind << 60 | uint64_t(uint16_t(a)) << 32 | uint64_t(uint16_t(b)) << 16 | uint16_t(c);
}

QPen StampPenOfWidth(int width) {
  QPen pen{QColor::fromRgb(StampPen)};
  pen.setWidth(width);
  pen.setCosmetic(width == 0);
  pen.setCapStyle(width == 0 ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}
} // namespace

TPainterStamps& TPainterStamps::OfThisThread() {
  thread_local TPainterStamps stamps;
  return stamps;
}

bool TPainterStamps::DrawEllipse(QImage& image, const QRect& area, int x, int y, int width,
                                 int height, QRgb pen, QRgb brush) {
  if (width < 1 || height < 1 || width > MaxSide || height > MaxSide || !Placeable({x, y}))
    return false;
  const auto draw = [width, height](QPainter& painter, QPoint origin) {
    painter.setPen(StampPenOfWidth(0));
    painter.setBrush(QColor::fromRgb(StampBrush));
    painter.drawEllipse(QRect(origin.x(), origin.y(), width - 1, height - 1));
  };
  const TStamp* stamp = StampFor(Key(KindEllipse, width, height, 0), QSize(width, height), draw);
  if (!stamp)
    return false;
  Copy(*stamp, image, area, QPoint(x, y), pen, brush);
  return true;
}

bool TPainterStamps::DrawLine(QImage& image, const QRect& area, QPoint from, QPoint to, int width,
                              QRgb pen) {
  if (!Placeable(from) || !Placeable(to) || width < 2 || width > MaxWidth)
    return false;
  const QPoint d = to - from;
  if (std::abs(d.x()) > MaxSpan || std::abs(d.y()) > MaxSpan)
    return false;
  // The drawing's origin is the line's start, placed so that the whole line is on the drawing.
  const QPoint shift(std::max(0, -d.x()), std::max(0, -d.y()));
  const auto draw = [d, width, shift](QPainter& painter, QPoint origin) {
    painter.setPen(StampPenOfWidth(width));
    painter.drawLine(origin + shift, origin + shift + d);
  };
  const QSize size(std::abs(d.x()) + width, std::abs(d.y()) + width);
  const TStamp* stamp = StampFor(Key(KindLine, d.x(), d.y(), width), size, draw);
  if (!stamp)
    return false;
  Copy(*stamp, image, area, from - shift, pen, pen);
  return true;
}

// Threads that start painting at once all look for their first shapes together: the stamps
// are shared out by key over shards of their own, so that they seldom wait for each other.
TPainterStamps::TShared& TPainterStamps::Shared(uint64_t key) {
  static std::array<TShared, Shards> shards;
  return shards[size_t((key * 0x9e3779b97f4a7c15u) >> 58) % Shards];
}

// A thread finds the stamps it used before in its own table, without a lock; stamps are never
// changed or dropped once made, so a pointer to one stays good.
const TPainterStamps::TStamp* TPainterStamps::StampFor(uint64_t key, QSize size,
                                                       const TDrawing& draw) {
  if (const auto known = FKnown.find(key); known != FKnown.end())
    return known->second->Runs.empty() ? nullptr : known->second;
  TShared& shared = Shared(key);
  {
    const std::lock_guard lock(shared.Lock);
    if (const auto found = shared.Stamps.find(key); found != shared.Stamps.end())
      return Known(key, found->second);
    if (shared.Stamps.size() >= MaxStamps / Shards || shared.Runs >= MaxRuns / Shards)
      return nullptr;
    // The painter draws a shape at its first sight: a routed board's tracks mostly have a
    // length and direction of their own, and a stamp used once costs more than the shape.
    if (shared.Seen.size() >= MaxSeen / Shards)
      shared.Seen.clear();
    if (shared.Seen.insert(key).second)
      return nullptr;
  }
  // Made outside the lock, on this thread's scratch; another thread may make the same one
  // meanwhile, and the first one kept serves both.
  TStamp made = MakeStamp(size, draw);
  const std::lock_guard lock(shared.Lock);
  const auto [stamp, added] = shared.Stamps.emplace(key, std::move(made));
  if (added)
    shared.Runs += stamp->second.Runs.size();
  shared.Seen.erase(key);
  return Known(key, stamp->second);
}

const TPainterStamps::TStamp* TPainterStamps::Known(uint64_t key, const TStamp& stamp) {
  FKnown.emplace(key, &stamp);
  return stamp.Runs.empty() ? nullptr : &stamp;
}

// The painter draws the shape in two colours of its own on a clear part of the scratch image,
// as the canvas has it draw (no anti-aliasing); each pixel of the one colour or the other
// becomes part of a run. The scratch image and its painter live as long as the stamps:
// starting a painter costs about as much as drawing a shape. The raster painter draws at once,
// so the pixels may be read while it is active.
TPainterStamps::TStamp TPainterStamps::MakeStamp(QSize size, const TDrawing& draw) {
  const QRect drawing(0, 0, size.width() + 2 * Room, size.height() + 2 * Room);
  if (!FScratchPainter) {
    FScratch = QImage(ScratchSide, ScratchSide, QImage::Format_RGB32);
    FScratchPainter = std::make_unique<QPainter>(&FScratch);
    FScratchPainter->setRenderHint(QPainter::Antialiasing, false);
  }
  QPainter& painter = *FScratchPainter;
  painter.setClipRect(drawing);
  for (int py = 0; py < drawing.height(); ++py)
    std::fill_n(reinterpret_cast<QRgb*>(FScratch.scanLine(py)), drawing.width(), qRgb(0, 0, 0));
  draw(painter, QPoint(Room, Room));
  TStamp stamp;
  const QRect inner = drawing.adjusted(1, 1, -1, -1);
  for (int py = 0; py < drawing.height(); ++py) {
    const QRgb* const row = reinterpret_cast<const QRgb*>(FScratch.constScanLine(py));
    for (int px = 0; px < drawing.width();) {
      const QRgb color = row[px];
      int end = px + 1;
      while (end < drawing.width() && row[end] == color)
        ++end;
      if (color == StampPen || color == StampBrush) {
        const QRect run(px, py, end - px, 1);
        if (!inner.contains(run)) {
          stamp.Runs.clear(); // reaches the edge: more of it may lie beyond
          return stamp;
        }
        stamp.Runs.push_back(
            {int16_t(px - Room), int16_t(py - Room), int16_t(end - px), color == StampPen});
        stamp.Box |= run.translated(-Room, -Room);
      }
      px = end;
    }
  }
  return stamp;
}

// A shape across the edge of the area keeps to it as the painter's clip would: only the parts
// of its runs inside are set (the bands of a picture painted at once meet such edges often).
void TPainterStamps::Copy(const TStamp& stamp, QImage& image, const QRect& area, QPoint at,
                          QRgb pen, QRgb brush) {
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + qsizetype(y) * stride); };
  if (area.contains(stamp.Box.translated(at))) {
    for (const TRun& run : stamp.Runs)
      std::fill_n(row(at.y() + run.Dy) + at.x() + run.Dx, run.Length, run.Pen ? pen : brush);
    return;
  }
  for (const TRun& run : stamp.Runs) {
    const int y = at.y() + run.Dy;
    const int left = std::max(at.x() + run.Dx, area.left());
    const int right = std::min(at.x() + run.Dx + run.Length, area.left() + area.width());
    if (y >= area.top() && y < area.top() + area.height() && left < right)
      std::fill_n(row(y) + left, right - left, run.Pen ? pen : brush);
  }
}
