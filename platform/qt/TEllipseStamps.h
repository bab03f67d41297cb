#pragma once

#include <QRect>
#include <QRgb>

#include <cstdint>
#include <unordered_map>
#include <vector>

class QImage;

// Small ellipses set straight into an image, as copies of one drawn by the painter.
//
// A board seen whole is thousands of pad circles of a few sizes; the painter works out each
// one again (about 2 us apiece). Without anti-aliasing and with a one-pixel solid pen, the
// painter's ellipse moved by whole pixels sets the same pixels moved by as much, so each size
// is drawn once, off screen, into a stamp of pen and brush runs, and every further circle of
// that size is a copy of the stamp at its place.
class TEllipseStamps {
public:
  // The stamps of the calling thread: painters are used by one thread at a time, and the
  // stamps, made once, serve every picture the thread paints.
  static TEllipseStamps& OfThisThread();

  // Draws the ellipse the painter would draw in QRect(x, y, width - 1, height - 1) with a
  // one-pixel solid pen of the colour pen and a solid brush of the colour brush, into image at
  // the place asked for, when the whole of it lies within area. False, with nothing drawn,
  // when it does not, or the ellipse is larger than stamps are kept for: the caller asks the
  // painter then.
  bool Draw(QImage& image, const QRect& area, int x, int y, int width, int height, QRgb pen,
            QRgb brush);

private:
  struct TRun {
    int16_t Dx, Dy, Length;
    bool Pen; // in the pen's colour; the brush's otherwise
  };
  struct TStamp {
    QRect Box; // of every pixel the runs set, relative to the ellipse's top left corner
    std::vector<TRun> Runs; // none: the painter draws this size itself
  };

  const TStamp* StampFor(int width, int height);
  static TStamp MakeStamp(int width, int height);

  std::unordered_map<uint32_t, TStamp> FStamps; // by width and height
};
