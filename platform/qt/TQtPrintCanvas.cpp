/*
 * Draws page shapes given in millimetres on a QPainter that the constructor scales once, so later
 * coordinates go to Qt unconverted. Each shape method first brings pen and brush to the state it
 * needs. FHasPen, FHasBrush, FPen and FBrush mirror what the painter was last given, which holds
 * only while nothing else sets the painter's pen or brush.
 */
#include "platform/qt/TQtPrintCanvas.h"

#include "platform/qt/TQtCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <utility>

TQtPrintCanvas::TQtPrintCanvas(QPainter& painter, double deviceUnitsPerMm,
                               std::function<bool()> newPage)
    : FPainter(painter), FScale(deviceUnitsPerMm), FNewPage(std::move(newPage)) {
  FPainter.scale(FScale, FScale);
  FPainter.setRenderHint(QPainter::Antialiasing);
  // The painter's own pen would outline every circle, and its width is in millimetres now.
  FPainter.setPen(Qt::NoPen);
  FPainter.setBrush(Qt::NoBrush);
}

bool TQtPrintCanvas::BeginPage(const TPageRect& clip) {
  // The first call does not ask for a page. On later calls an empty FNewPage counts as a refusal,
  // so such a canvas has one page.
  if (FStarted && !(FNewPage && FNewPage()))
    return false;
  FStarted = true;
  // This replaces the clip of the previous page and is in millimetres too.
  FPainter.setClipRect(QRectF(clip.Left, clip.Top, clip.Width, clip.Height));
  return true;
}

void TQtPrintCanvas::Circle(TPagePoint centre, double diameter, TColor color) {
  if (FHasPen) {
    FPainter.setPen(Qt::NoPen);
    FHasPen = false;
  }
  UseBrush(color);
  const double r = diameter / 2;
  FPainter.drawEllipse(QPointF(centre.X, centre.Y), r, r);
}

void TQtPrintCanvas::Line(TPagePoint from, TPagePoint to, double width, TColor color) {
  UsePen(width, color);
  FPainter.drawLine(QPointF(from.X, from.Y), QPointF(to.X, to.Y));
}

void TQtPrintCanvas::Polygon(std::span<const TPagePoint> points, double width, TColor color) {
  UsePen(width, color);
  if (FHasBrush) {
    FPainter.setBrush(Qt::NoBrush);
    FHasBrush = false;
  }
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const TPagePoint& p : points)
    polygon.append(QPointF(p.X, p.Y));
  FPainter.drawPolygon(polygon);
}

void TQtPrintCanvas::Area(std::span<const std::vector<TPagePoint>> contours, TColor color) {
  if (FHasPen) {
    FPainter.setPen(Qt::NoPen);
    FHasPen = false;
  }
  UseBrush(color);
  QPainterPath path;
  // With the odd-even rule a contour inside another cuts a hole, whichever way round its points
  // run.
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& contour : contours) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(contour.size()));
    for (const TPagePoint& p : contour)
      polygon.append(QPointF(p.X, p.Y));
    path.addPolygon(polygon);
    path.closeSubpath();
  }
  FPainter.drawPath(path);
}

// A width of 0 is Qt's cosmetic pen: one device pixel, the finest line there is.
void TQtPrintCanvas::UsePen(double width, TColor color) {
  // FPen keeps its old value after Circle or Area has set NoPen, so FHasPen must be tested as
  // well.
  if (FHasPen && FPen.widthF() == width && FPen.color() == ToQColor(color))
    return;
  FPen = QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  FPainter.setPen(FPen);
  FHasPen = true;
}

void TQtPrintCanvas::UseBrush(TColor color) {
  if (FHasBrush && FBrush == color)
    return;
  FPainter.setBrush(ToQColor(color));
  FBrush = color;
  FHasBrush = true;
}
