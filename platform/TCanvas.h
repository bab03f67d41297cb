#pragma once

#include <cstdint>

// The drawing surface the board painting talks to. The program paints through a QPainter
// (TQtCanvas); tests record the calls (TRecordingCanvas).
//
// The behaviour painting relies on: no anti-aliasing; a pen of width 0 or 1 draws one pixel
// wide and a negative width is ignored (the pen keeps its width); LineTo draws from the current
// position up to, but not including, its end pixel and moves there; FrameRect draws a one-pixel
// border in the brush colour and Rectangle fills with the brush and outlines with the pen, both
// covering x1..x2-1 and y1..y2-1; Ellipse outlines with the pen and fills with the brush inside
// the same bounding rectangle. Pen and brush keep their settings until changed.

struct TColor {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};

enum class TPenStyle { psSolid, psDot };

class TCanvas {
public:
  virtual ~TCanvas() = default;
  virtual void SetPenColor(TColor color) = 0;
  virtual void SetPenWidth(int width) = 0;
  virtual void SetPenStyle(TPenStyle style) = 0;
  virtual void SetBrushColor(TColor color) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void FrameRect(int x1, int y1, int x2, int y2) = 0;
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  // Whether SetClip limits the drawing; a canvas that cannot clip draws everywhere.
  virtual bool CanClip() const { return false; }
  // Limits drawing to x1..x2-1, y1..y2-1 (within the bounds, if set) until ClearClip.
  virtual void SetClip(int x1, int y1, int x2, int y2) {}
  // Drawing goes on within the bounds only, if set.
  virtual void ClearClip() {}
  // Limits drawing to x1..x2-1, y1..y2-1 for the life of the canvas: every clip set later lies
  // within these bounds (the rows of one band of a picture, say).
  virtual void SetBounds(int x1, int y1, int x2, int y2) {}
  // One thread paints; the lock is kept for callers that bracket a pass with it.
  virtual void Lock() {}
  virtual void Unlock() {}
};
