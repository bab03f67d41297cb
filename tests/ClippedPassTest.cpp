// On the program's canvas, which clips, a pass draws every pad, track and outline that lies
// partly inside the drawing area, cut at its edges, and nothing outside it. Inside, the picture
// is, pixel for pixel, the part of a bigger picture of the same board in which everything lies
// well inside the area; outside, every pixel is as it was.

#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "model/TTavlin.h"
#include "platform/qt/TQtCanvas.h"
#include "tests/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr int Width = 320, Height = 240, Margin = 5;
// The bigger picture reaches this far beyond the small one on every side.
constexpr int Beyond = 300;
const QRgb Outside = qRgb(10, 200, 30);

class ClippedPassTest : public ::testing::Test {
protected:
  // The view of a picture of the given size whose drawing area starts `margin` pixels in.
  TPohled View(int width, int height, int margin) {
    TPohled p = DefaultPohled();
    Writer.SetViewport(p, margin, margin, width - margin, height - margin);
    p.EditMode = EditSpoje;
    p.PointMode = PointAll;
    return p;
  }

  QImage Paint(int width, int height, int margin) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Outside);
    TPohled p = View(width, height, margin);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    Writer.DrawView(&canvas, p);
    return image;
  }

  // A board coordinate of a pixel of the small picture, up to `spread` pixels beyond it.
  long double Near(int extent, int spread) {
    const int pixel = int(Random() % uint32_t(extent + 2 * spread)) - spread;
    return (pixel - extent / 2) * 1000.0L + int(Random() % 1000);
  }

  std::mt19937 Random{11};
  std::unique_ptr<TTavlin> Tavlin = testing_support::NewEmptyTavlin();
  TCanvasWriter Writer{Tavlin.get()};
};

TEST_F(ClippedPassTest, EverythingPartlyInsideIsDrawnCutAtTheEdgesAndNothingOutside) {
  std::vector<TBod*> points;
  for (int i = 0; i < 300; ++i) {
    TBod* b = Tavlin->AddBod(nullptr, Near(Width, 60), Near(Height, 60), 0);
    b->HoleOut = 1000.0L * int(Random() % 40); // up to 39 pixels
    if (Random() % 6 == 0)
      Tavlin->MarkBod(b);
    points.push_back(b);
  }
  for (int i = 0; i < 200; ++i) {
    TSpoj* s = Tavlin->AddSpoj(points[Random() % points.size()], points[Random() % points.size()]);
    s->Thickness = 1000.0L * int(Random() % 30);
  }
  for (int i = 0; i < 10; ++i) {
    TObrys* o = Tavlin->AddObrys(nullptr);
    for (int v = 0; v < 5; ++v)
      Tavlin->AddObrysBod(o, Near(Width, 100), Near(Height, 100));
  }
  const QImage small = Paint(Width, Height, Margin);
  const QImage big = Paint(Width + 2 * Beyond, Height + 2 * Beyond, Margin);
  int inside = 0, drawnAtTheEdge = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const bool inArea = Margin <= x && x <= Width - Margin && Margin <= y && y <= Height - Margin;
      if (!inArea) {
        ASSERT_EQ(small.pixel(x, y), Outside) << x << ", " << y;
        continue;
      }
      ASSERT_EQ(small.pixel(x, y), big.pixel(x + Beyond, y + Beyond)) << x << ", " << y;
      ++inside;
      if ((x == Margin || y == Margin) && small.pixel(x, y) != qRgb(255, 255, 255))
        ++drawnAtTheEdge;
    }
  EXPECT_GT(inside, 70000);
  EXPECT_GT(drawnAtTheEdge, 20); // pads and tracks do reach the edges
}

// A pad whose circle is too big for the painter's ellipse is filled row by row: inside its
// circle every pixel of the area, outside it none, and nothing beyond the area.
TEST_F(ClippedPassTest, AHugePadFillsWhatTheAreaShowsOfIt) {
  const long double r = 100000; // pixels
  TBod* b = Tavlin->AddBod(nullptr, -(r - 40) * 1000, 0, 0);
  b->HoleOut = r * 1000;
  const QImage small = Paint(Width, Height, Margin);
  const int edge = Width / 2 + 40; // where the circle's right side crosses the area
  for (int x = 0; x < Width; ++x) {
    const QRgb pixel = small.pixel(x, Height / 2 + 30);
    if (x < Margin || x > Width - Margin)
      EXPECT_EQ(pixel, Outside) << x;
    else if (x < edge - 2)
      EXPECT_EQ(pixel, ToQRgb(TavlinColors::Black)) << x;
    else if (x > edge + 2)
      EXPECT_EQ(pixel, Outside) << x;
  }
  for (int y = 0; y < Margin; ++y)
    EXPECT_EQ(small.pixel(20, y), Outside);
}

} // namespace
