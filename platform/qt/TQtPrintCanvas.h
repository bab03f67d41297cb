#pragma once

#include "platform/TPrintCanvas.h"

#include <QPen>

#include <functional>

class QPainter;

// The print canvas on a QPainter, which serves a printer, a PDF, an SVG and an image alike.
// Millimetres of the page become device units by a scale the owner sets up (the painter's
// transform stays as the caller left it, times that scale). Shapes are anti-aliased vector
// primitives: circles, round-capped lines and closed polylines. The first page begins on the
// painter as it is; each later one first calls newPage, which returns false when the device
// could not start another. Pen and brush are set only when they change, so that a big board
// does not pay for a state change per record.
class TQtPrintCanvas : public TPrintCanvas {
public:
  TQtPrintCanvas(QPainter& painter, double deviceUnitsPerMm, std::function<bool()> newPage);

  bool BeginPage(const TPageRect& clip) override;
  void Circle(TPagePoint centre, double diameter, TColor color) override;
  void Line(TPagePoint from, TPagePoint to, double width, TColor color) override;
  void Polygon(std::span<const TPagePoint> points, double width, TColor color) override;
  void Area(std::span<const std::vector<TPagePoint>> contours, TColor color) override;

private:
  void UsePen(double width, TColor color);
  void UseBrush(TColor color);

  QPainter& FPainter;
  double FScale;
  std::function<bool()> FNewPage;
  bool FStarted = false;
  QPen FPen;
  bool FHasPen = false, FHasBrush = false;
  TColor FBrush;
};
