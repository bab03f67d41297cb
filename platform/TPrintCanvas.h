#pragma once

#include "platform/TCanvas.h"

#include <span>
#include <vector>

// A point and a rectangle on a printed page or an exported drawing, in millimetres from the
// page's top left corner, x to the right and y down.
struct TPagePoint {
  double X = 0, Y = 0;
  friend bool operator==(const TPagePoint&, const TPagePoint&) = default;
};

struct TPageRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double Right() const { return Left + Width; }
  double Bottom() const { return Top + Height; }
  bool Contains(TPagePoint p) const {
    return Left <= p.X && p.X <= Right() && Top <= p.Y && p.Y <= Bottom();
  }
  friend bool operator==(const TPageRect&, const TPageRect&) = default;
};

// The surface printing and vector export draw on: true-scale primitives in millimetres of the
// page, with fractional coordinates (the screen's TCanvas has whole pixels only). A printer, a
// PDF, an SVG and an image all take the same calls (TQtPrintCanvas); tests record them
// (TRecordingPrintCanvas).
class TPrintCanvas {
public:
  virtual ~TPrintCanvas() = default;
  // Starts the next page; what the page draws stays inside clip. False when the device could
  // not start the page (the printing then stops).
  virtual bool BeginPage(const TPageRect& clip) = 0;
  // A filled circle.
  virtual void Circle(TPagePoint centre, double diameter, TColor color) = 0;
  // A line of the width with round ends; width 0 is the finest line the device draws.
  virtual void Line(TPagePoint from, TPagePoint to, double width, TColor color) = 0;
  // The closed polyline through the points, not filled.
  virtual void Polygon(std::span<const TPagePoint> points, double width, TColor color) = 0;
  // The area inside the closed contours, filled by the even-odd rule: a contour inside another
  // is a hole in it.
  virtual void Area(std::span<const std::vector<TPagePoint>> contours, TColor color) = 0;
};
