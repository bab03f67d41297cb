#pragma once

#include "platform/TCanvas.h"
#include "platform/qt/TPainterStamps.h"

#include <QColor>
#include <QPoint>
#include <QRect>

class QImage;
class QPainter;

// The Qt colour of one of our colours.
QColor ToQColor(TColor c);
QRgb ToQRgb(TColor c);

// The board canvas on a QPainter, with the pixel behaviour the painting relies on:
// - no anti-aliasing;
// - a pen of width 0 or 1 draws one pixel wide; a negative width is ignored;
// - LineTo draws from the pen position up to, but not including, its end pixel (a one-pixel
//   line to where the pen already is draws nothing); wider pens draw with round ends;
// - a dotted pen is one pixel on, one pixel off;
// - FrameRect draws a one-pixel border in the brush colour, Rectangle fills with the brush and
//   outlines with the pen, and Ellipse fills with the brush and outlines with the pen inside
//   the same bounding rectangle; each covers x1..x2-1 and y1..y2-1. Rectangle and Ellipse take
//   their corners in either order; an empty rectangle draws nothing.
// It starts like a new canvas: black solid pen of width 1, white brush, pen position (0, 0).
// The painter is not owned and must outlive the canvas.
class TQtCanvas : public TCanvas {
public:
  explicit TQtCanvas(QPainter& painter);

  void SetPenColor(TColor color) override;
  void SetPenWidth(int width) override;
  void SetPenStyle(TPenStyle style) override;
  void SetBrushColor(TColor color) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void FrameRect(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  bool CanClip() const override { return true; }
  void SetClip(int x1, int y1, int x2, int y2) override;
  void ClearClip() override;
  void SetBounds(int x1, int y1, int x2, int y2) override;

private:
  void ApplyPen();
  void ApplyBrush();
  void DrawThinLine(QPoint from, QPoint to);
  QImage* DirectImage() const;
  QRect DirectArea(const QImage& image) const;

  QPainter& FPainter;
  QPoint FPosition;
  TColor FPenColor{0, 0, 0};
  int FPenWidth = 1;
  TPenStyle FPenStyle = TPenStyle::psSolid;
  TColor FBrushColor{255, 255, 255};
  bool FClipped = false; // SetClip set the painter's clip to FClip, which direct pixels obey
  QRect FClip;
  bool FBounded = false; // SetBounds limited every clip to FBounds
  QRect FBounds;
  bool FPenPending = false;   // the painter does not have the pen yet
  bool FBrushPending = false; // nor the brush
  TPainterStamps& FStamps = TPainterStamps::OfThisThread();
};
