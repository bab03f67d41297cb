#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Small shapes set straight into an image, as copies of one the painter drew.
//
// A board seen whole is thousands of pad circles of a few sizes and thousands of short wide
// tracks, many of the same length, direction and width; the painter works out each one again
// (a few microseconds apiece, most of a whole paint). Without anti-aliasing, the painter's
// ellipse or line moved by whole pixels sets the same pixels moved by as much, so each shape is
// drawn once, off screen, into a stamp of pen and brush runs, and every later one of that shape
// is a copy of the stamp at its place. The first of a shape is left to the painter, and the
// second makes the stamp: many shapes of a board (the tracks of a routed one) come only once.
class TPainterStamps {
public:
  // The stamps as the calling thread sees them: painters are used by one thread at a time.
  // The stamps themselves are shared by every thread and serve every picture painted later.
  static TPainterStamps& OfThisThread();

  // The ellipse the painter draws in QRect(x, y, width - 1, height - 1) with a one-pixel solid
  // pen of the colour pen and a solid brush of the colour brush.
  bool DrawEllipse(QImage& image, const QRect& area, int x, int y, int width, int height, QRgb pen,
                   QRgb brush);
  // The line the painter draws from one point to the other with a solid pen of the width and
  // colour, round ends and mitred joins.
  bool DrawLine(QImage& image, const QRect& area, QPoint from, QPoint to, int width, QRgb pen);
  // Both draw into image at the place asked for, only the pixels within area (which must lie
  // within the image); false, with nothing drawn, when the shape is seen for the first time,
  // or when it is larger than stamps are kept for or no more stamps are kept: the caller asks
  // the painter then.

private:
  struct TRun {
    int16_t Dx, Dy, Length;
    bool Pen; // in the pen's colour; the brush's otherwise
  };
  struct TStamp {
    QRect Box;              // of every pixel the runs set, relative to the shape's origin
    std::vector<TRun> Runs; // none: the painter draws this shape itself
  };
  using TDrawing = std::function<void(QPainter&, QPoint origin)>;

  // What every thread shares: the stamps made, the shapes seen once.
  struct TShared {
    std::mutex Lock;
    std::unordered_map<uint64_t, TStamp> Stamps; // by kind and size of shape
    std::unordered_set<uint64_t> Seen;           // shapes seen once, without a stamp
    size_t Runs = 0;                             // in all stamps
  };
  static constexpr size_t Shards = 64;
  static TShared& Shared(uint64_t key);

  const TStamp* StampFor(uint64_t key, QSize size, const TDrawing& draw);
  const TStamp* Known(uint64_t key, const TStamp& stamp);
  TStamp MakeStamp(QSize size, const TDrawing& draw);
  static void Copy(const TStamp& stamp, QImage& image, const QRect& area, QPoint at, QRgb pen,
                   QRgb brush);

  std::unordered_map<uint64_t, const TStamp*> FKnown; // the shared stamps this thread used
  QImage FScratch;                                    // where this thread draws stamps
  std::unique_ptr<QPainter> FScratchPainter;          // on FScratch
};
