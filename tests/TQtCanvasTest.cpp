#include "platform/qt/TQtCanvas.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "model/TTavlin.h"
#include "tests/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

namespace {
constexpr QRgb Paper = 0xff808080; // neither white nor any colour drawn below

// Draws on a fresh image filled with Paper and hands it back.
QImage Paint(int width, int height, const std::function<void(TCanvas&)>& draw) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Paper);
  QPainter painter(&image);
  TQtCanvas canvas(painter);
  draw(canvas);
  return image;
}

QRgb Rgb(TColor c) {
  return qRgb(c.R, c.G, c.B);
}

// One row (or column) of the image as text: '#' for the colour asked for, '.' for anything else.
std::string Row(const QImage& image, int y, QRgb color) {
  std::string s;
  for (int x = 0; x < image.width(); ++x)
    s += image.pixel(x, y) == color ? '#' : '.';
  return s;
}
std::string Column(const QImage& image, int x, QRgb color) {
  std::string s;
  for (int y = 0; y < image.height(); ++y)
    s += image.pixel(x, y) == color ? '#' : '.';
  return s;
}
} // namespace

TEST(QtCanvas, LinesStopBeforeTheirEndPixelInEveryDirection) {
  const QRgb black = Rgb(TavlinColors::Black);
  const QImage image = Paint(12, 12, [](TCanvas& c) {
    c.MoveTo(2, 1);
    c.LineTo(9, 1); // right
    c.LineTo(9, 8); // down, on from where the last line stopped
    c.MoveTo(8, 10);
    c.LineTo(1, 10); // left
    c.MoveTo(1, 8);
    c.LineTo(1, 3); // up
    c.MoveTo(7, 7);
    c.LineTo(4, 4); // diagonal, up and left
    c.MoveTo(5, 2);
    c.LineTo(5, 2); // a line of no length draws nothing
  });
  EXPECT_EQ(Row(image, 1, black), "..########.."); // (9, 1) starts the second line
  EXPECT_EQ(Column(image, 9, black), ".#######....");
  EXPECT_EQ(Row(image, 10, black), "..#######...");
  EXPECT_EQ(Column(image, 1, black), "....#####...");
  EXPECT_EQ(Row(image, 7, black).substr(4, 4), "...#");
  EXPECT_EQ(image.pixel(6, 6), black);
  EXPECT_EQ(image.pixel(5, 5), black);
  EXPECT_EQ(image.pixel(4, 4), Paper);
  EXPECT_EQ(image.pixel(5, 2), Paper);
}

TEST(QtCanvas, PenWidthsAndStyles) {
  const QRgb red = Rgb(TavlinColors::Red);
  const QImage image = Paint(20, 20, [](TCanvas& c) {
    c.SetPenColor(TavlinColors::Red);
    c.SetPenWidth(0); // one pixel, like width 1
    c.MoveTo(0, 2);
    c.LineTo(19, 2);
    c.SetPenWidth(5);
    c.SetPenWidth(-3); // ignored: the pen stays 5 wide
    c.MoveTo(2, 10);
    c.LineTo(17, 10);
    c.SetPenWidth(1);
    c.SetPenStyle(TPenStyle::psDot);
    c.MoveTo(0, 17);
    c.LineTo(12, 17);
  });
  EXPECT_EQ(Column(image, 10, red).substr(0, 5), "..#..");
  EXPECT_EQ(Column(image, 10, red).substr(7, 7), ".#####.");
  EXPECT_EQ(Row(image, 17, red).substr(0, 13), "#.#.#.#.#.#..");
  // No anti-aliasing: nothing but the paper and the pen colour.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_TRUE(image.pixel(x, y) == Paper || image.pixel(x, y) == red) << x << "," << y;
}

TEST(QtCanvas, RectanglesLeaveOutTheirRightAndBottomEdges) {
  const QRgb red = Rgb(TavlinColors::Red), white = Rgb(TavlinColors::White);
  const QRgb green = Rgb(TavlinColors::Green);
  const QImage image = Paint(12, 12, [](TCanvas& c) {
    c.SetPenColor(TavlinColors::Red);
    c.SetBrushColor(TavlinColors::White);
    c.Rectangle(1, 1, 11, 11); // the work box frame on a 12x12 box
    c.SetBrushColor(TavlinColors::Green);
    c.FrameRect(3, 3, 8, 7); // in the brush colour, the pen plays no part
  });
  EXPECT_EQ(Row(image, 0, Paper), "############");
  EXPECT_EQ(Row(image, 1, red), ".##########.");
  EXPECT_EQ(Row(image, 10, red), ".##########.");
  EXPECT_EQ(Column(image, 10, red), ".##########.");
  EXPECT_EQ(Row(image, 11, Paper), "############");
  EXPECT_EQ(Column(image, 11, Paper), "############");
  EXPECT_EQ(Row(image, 3, green), "...#####....");
  EXPECT_EQ(Row(image, 4, green), "...#...#....");
  EXPECT_EQ(Row(image, 6, green), "...#####....");
  EXPECT_EQ(image.pixel(8, 5), white);
  EXPECT_EQ(image.pixel(5, 7), white);
  EXPECT_EQ(image.pixel(5, 5), white);
}

TEST(QtCanvas, EllipseIsFilledAndOutlinedInsideItsRectangle) {
  const QRgb black = Rgb(TavlinColors::Black), pink = Rgb(TavlinColors::Pink);
  const QImage image = Paint(14, 14, [](TCanvas& c) {
    c.SetPenColor(TavlinColors::Black);
    c.SetBrushColor(TavlinColors::Pink);
    c.Ellipse(12, 12, 2, 2); // corners in either order
  });
  EXPECT_EQ(image.pixel(7, 7), pink);
  EXPECT_EQ(image.pixel(2, 7), black);  // left edge of the box
  EXPECT_EQ(image.pixel(11, 7), black); // right edge x2 - 1
  EXPECT_EQ(image.pixel(7, 2), black);
  EXPECT_EQ(image.pixel(7, 11), black);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(image.pixel(i, 12), Paper) << i;
    EXPECT_EQ(image.pixel(12, i), Paper) << i;
    EXPECT_EQ(image.pixel(i, 1), Paper) << i;
    EXPECT_EQ(image.pixel(1, i), Paper) << i;
  }
}

// The writer's operations through this canvas: grid columns in grid grey at the offsets the
// rounding gives, lines ending one pixel short, the cross-hair in black.
TEST(QtCanvas, BoardPixelsLandWhereTheWriterPutsThem) {
  auto tavlin = testing_support::NewEmptyTavlin();
  TBod* a = tavlin->AddBod(nullptr, -20000.0L, 31000.0L, 1);
  TBod* b = tavlin->AddBod(nullptr, 20000.0L, 31000.0L, 2);
  a->HoleOut = b->HoleOut = 0.0L;            // no circles over the ends
  tavlin->AddSpoj(a, b)->Thickness = 400.0L; // maps to 0 pixels: one pixel wide
  TCanvasWriter writer(tavlin.get());
  TPohled p = DefaultPohled();
  p.GridVisible = true;
  const QImage image = Paint(130, 110, [&](TCanvas& c) {
    writer.SetViewport(p, 5, 5, 125, 105);
    writer.DrawView(&c, p);
  });
  const int cx = p.ScreenCenterX, cy = p.ScreenCenterY;
  ASSERT_EQ(cx, 65);
  const QRgb grey = Rgb(TavlinColors::GridGrey), black = Rgb(TavlinColors::Black);
  std::string greyColumns;
  for (int dx = -12; dx <= 12; ++dx)
    greyColumns += image.pixel(cx + dx, cy + 41) == grey ? '#' : '.';
  EXPECT_EQ(greyColumns, "#.#.#..#..#.#.#..#..#.#.#");
  // A vertical grid line runs from ViewTop to just above ViewBottom.
  EXPECT_EQ(image.pixel(cx + 2, 4), Paper);
  EXPECT_EQ(image.pixel(cx + 2, 5), grey);
  EXPECT_EQ(image.pixel(cx + 2, 104), grey);
  EXPECT_EQ(image.pixel(cx + 2, 105), Paper);
  // The connection: from cx - 20 up to, not including, cx + 20, where the grid shows.
  EXPECT_EQ(image.pixel(cx - 20, cy + 31), black);
  EXPECT_EQ(image.pixel(cx + 19, cy + 31), black);
  EXPECT_EQ(image.pixel(cx + 20, cy + 31), grey);
  EXPECT_EQ(image.pixel(cx + 19, cy + 30), grey); // one pixel wide: the grid row above shows
  EXPECT_EQ(image.pixel(cx - 12, cy), black);     // an arm of the cross-hair
  EXPECT_NE(image.pixel(cx, cy), black);          // its open centre
}

// Thin lines go straight into a plain image; with the painter clipped (to the whole image, so
// the clipping itself changes nothing) they go through the painter. Both give the same pixels,
// for straight lines and slanted ones, solid and dotted, and lines running off the image.
TEST(QtCanvas, ThinLinesSetThePixelsThePainterSets) {
  const auto draw = [](TCanvas& c) {
    uint32_t seed = 7;
    const auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 8) % uint32_t(range)) - range / 4;
    };
    for (int i = 0; i < 400; ++i) {
      c.SetPenColor({uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29)});
      c.SetPenStyle(i % 3 == 0 ? TPenStyle::psDot : TPenStyle::psSolid);
      c.SetPenWidth(i % 2);
      const int x = next(120), y = next(100);
      c.MoveTo(x, y);
      switch (i % 4) { // some straight, some leaving the image far away
      case 0:
        c.LineTo(next(120), y);
        break;
      case 1:
        c.LineTo(x, next(100));
        break;
      case 2:
        c.LineTo(next(120) * 1000, next(100) * 1000);
        break;
      default:
        c.LineTo(next(120), next(100));
      }
    }
  };
  const QImage direct = Paint(90, 70, draw);
  QImage throughPainter(90, 70, QImage::Format_RGB32);
  throughPainter.fill(Paper);
  {
    QPainter painter(&throughPainter);
    painter.setClipRect(0, 0, 90, 70);
    TQtCanvas canvas(painter);
    draw(canvas);
  }
  for (int y = 0; y < direct.height(); ++y)
    for (int x = 0; x < direct.width(); ++x)
      ASSERT_EQ(direct.pixel(x, y), throughPainter.pixel(x, y)) << x << "," << y;
  EXPECT_NE(direct, Paint(90, 70, [](TCanvas&) {})); // something was drawn
}

namespace {
// Draws on a fresh image through the canvas twice: once as a view paints, where shapes seen
// before are copied straight into the image, and once with every shape left to the painter
// (opaque colours give the same pixels in either composition mode, but only SourceOver is
// drawn directly). The two must be the same, pixel for pixel.
void ExpectThePaintersPixels(QSize size, const std::function<void(TCanvas&)>& draw) {
  QImage direct(size, QImage::Format_RGB32), throughPainter(size, QImage::Format_RGB32);
  direct.fill(Paper);
  throughPainter.fill(Paper);
  {
    QPainter painter(&direct);
    TQtCanvas canvas(painter);
    draw(canvas);
  }
  {
    QPainter painter(&throughPainter);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    TQtCanvas canvas(painter);
    draw(canvas);
  }
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      ASSERT_EQ(direct.pixel(x, y), throughPainter.pixel(x, y))
          << x << "," << y << " on " << size.width() << "x" << size.height();
  QImage blank(size, QImage::Format_RGB32);
  blank.fill(Paper);
  EXPECT_NE(direct, blank); // something was drawn
}

// A pseudo-random number in [0, range).
int Next(uint32_t& seed, int range) {
  seed = seed * 1103515245u + 12345u;
  return int((seed >> 8) % uint32_t(range));
}
} // namespace

// Ellipses and wide lines of the sizes a view draws, each shape three times, overlapping, in
// many colours, some across the image's or the clip's edge, some larger than the stamps.
TEST(QtCanvas, ShapesSetThePixelsThePainterSets) {
  ExpectThePaintersPixels(QSize(170, 130), [](TCanvas& c) {
    uint32_t seed = 11;
    for (int i = 0; i < 900; ++i) {
      c.SetPenColor({uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29)});
      c.SetBrushColor({uint8_t(i * 31), uint8_t(i * 5), uint8_t(i * 17)});
      c.SetPenStyle(i % 7 == 0 ? TPenStyle::psDot : TPenStyle::psSolid);
      if (i == 450)
        c.SetClip(20, 15, 150, 110);
      const int w = i % 5 == 0 ? Next(seed, 80) : Next(seed, 24);
      const int h = i % 3 == 0 ? w : Next(seed, 24) - (i % 4 == 0 ? 30 : 0);
      const int width = i % 2 ? 0 : 2 + Next(seed, 18);
      for (int copy = 0; copy < 3; ++copy) {
        const int x = Next(seed, 200) - 20, y = Next(seed, 150) - 20;
        c.SetPenWidth(width);
        c.Ellipse(x, y, x + w, y + h);
        c.MoveTo(x, y);
        c.LineTo(x + w - 12, y + h);
      }
    }
    for (int copy = 0; copy < 2; ++copy) { // shapes at the ends of the coordinates
      c.SetPenWidth(3);
      c.MoveTo(INT_MAX - 5, 10);
      c.LineTo(INT_MAX - 3, 12);
      c.MoveTo(INT_MIN + 2, INT_MIN + 3);
      c.LineTo(INT_MIN, INT_MIN);
      c.SetPenWidth(1);
      c.Ellipse(INT_MAX - 8, INT_MAX - 8, INT_MAX - 1, INT_MAX - 1);
    }
  });
}

// The copies hold at every distance from the corner a view can have: every size a copy is
// kept for, all over a strip as long as the largest picture, across and down.
TEST(QtCanvas, ShapeCopiesHoldAllOverALargePicture) {
  for (const QSize size : {QSize(8192, 100), QSize(100, 8192)})
    ExpectThePaintersPixels(size, [size](TCanvas& c) {
      uint32_t seed = 5;
      for (int side = 1; side <= 66; ++side)
        for (int i = 0; i < 24; ++i) {
          c.SetBrushColor({uint8_t(side * 3), uint8_t(i * 10), 200});
          const int w = i % 2 ? side : 1 + Next(seed, 66), h = i % 3 ? side : 1 + Next(seed, 66);
          const int width = 2 + Next(seed, 16);
          for (int copy = 0; copy < 2; ++copy) {
            const int x = Next(seed, size.width() - w), y = Next(seed, size.height() - h);
            c.SetPenWidth(1);
            c.Ellipse(x, y, x + w, y + h);
            // A line across the same box, one way or the other.
            c.SetPenWidth(width);
            c.MoveTo(i % 4 < 2 ? x : x + w - 1, y);
            c.LineTo(i % 4 < 2 ? x + w - 1 : x, y + h - 1);
          }
          // A long line along the strip, of up to 260 pixels, in two places.
          const bool across = size.width() > size.height();
          const int along = Next(seed, 521) - 260, aside = Next(seed, 61) - 30;
          const QPoint d = across ? QPoint(along, aside) : QPoint(aside, along);
          for (int copy = 0; copy < 2; ++copy) {
            const int at = 300 + Next(seed, std::max(size.width(), size.height()) - 600);
            const QPoint from = across ? QPoint(at, 50) : QPoint(50, at);
            c.MoveTo(from.x(), from.y());
            c.LineTo(from.x() + d.x(), from.y() + d.y());
          }
        }
    });
}

// A one-pixel line sets, for every step along its longer axis but the last, the pixel whose
// other coordinate is nearest the true line, halves rounded toward the line's end.
TEST(QtCanvas, ThinLinesFollowTheNearestPixelRule) {
  const QRgb black = Rgb(TavlinColors::Black);
  uint32_t seed = 3;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(range));
  };
  for (int line = 0; line < 300; ++line) {
    const int x1 = next(60), y1 = next(60), x2 = next(60), y2 = next(60);
    const QImage image = Paint(60, 60, [&](TCanvas& c) {
      c.MoveTo(x1, y1);
      c.LineTo(x2, y2);
    });
    QImage expected(60, 60, QImage::Format_RGB32);
    expected.fill(Paper);
    const int dx = x2 - x1, dy = y2 - y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i < steps; ++i) {
      const int minorDelta = xMajor ? dy : dx;
      const int offset = (2 * i * std::abs(minorDelta) + steps) / (2 * steps);
      const int major = (xMajor ? x1 : y1) + ((xMajor ? dx : dy) < 0 ? -i : i);
      const int minor = (xMajor ? y1 : x1) + (minorDelta < 0 ? -offset : offset);
      expected.setPixel(xMajor ? major : minor, xMajor ? minor : major, black);
    }
    ASSERT_EQ(image, expected) << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

// The bounds hold every clip within them, and clearing a clip goes back to the bounds.
TEST(QtCanvas, ClipsStayWithinTheBounds) {
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TQtCanvas c(painter);
    c.SetBounds(10, 10, 50, 30);
    c.SetBrushColor({0, 0, 255});
    c.SetPenColor({0, 0, 255});
    c.SetClip(0, 0, 60, 20); // reaches beyond the bounds on three sides
    c.Rectangle(0, 0, 60, 40);
    c.ClearClip();
    c.SetPenWidth(1);
    c.SetPenColor({255, 0, 0});
    c.MoveTo(0, 25);
    c.LineTo(60, 25);
  }
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool inBounds = 10 <= x && x < 50 && 10 <= y && y < 30;
      QRgb expected = qRgb(255, 255, 255);
      if (inBounds && y < 20)
        expected = qRgb(0, 0, 255);
      else if (inBounds && y == 25)
        expected = qRgb(255, 0, 0);
      ASSERT_EQ(image.pixel(x, y), expected) << x << ", " << y;
    }
}
