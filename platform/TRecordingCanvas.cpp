/*
 * Turns canvas calls into a list of records that can be compared as text. FState holds the current
 * pen and brush; the setters change it first and then record, and every record starts as a copy of
 * it, so a drawing call carries the settings it was made with. The pen position is kept apart, in
 * FPenX and FPenY, and gives lines their starting point.
 */
#include "platform/TRecordingCanvas.h"

#include <cstdio>

namespace {
std::string Rect(const TCanvasCall& c) {
  return std::to_string(c.X1) + "," + std::to_string(c.Y1) + "-" + std::to_string(c.X2) + "," +
         std::to_string(c.Y2);
}

std::string Pen(const TCanvasCall& c) {
  return "pen " + ColorText(c.PenColor) + " w" + std::to_string(c.PenWidth) +
         (c.PenStyle == TPenStyle::psDot ? " dot" : " solid");
}
} // namespace

std::string ColorText(TColor color) {
  // Room for the # sign, six hex digits and the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.R, color.G, color.B);
  return text;
}

bool TCanvasCall::IsDrawing() const {
  // MoveTo, the setters and the locks leave no mark, so Drawn passes over them.
  return Op == TOp::LineTo || Op == TOp::Ellipse || Op == TOp::FrameRect || Op == TOp::Rectangle;
}

std::string TCanvasCall::ToString() const {
  switch (Op) {
  case TOp::SetPenColor:
    return "SetPenColor " + ColorText(PenColor);
  case TOp::SetPenWidth:
    // X1 holds the width asked for, which differs from PenWidth when a negative one was ignored.
    return "SetPenWidth " + std::to_string(X1);
  case TOp::SetPenStyle:
    return std::string("SetPenStyle ") + (PenStyle == TPenStyle::psDot ? "dot" : "solid");
  case TOp::SetBrushColor:
    return "SetBrushColor " + ColorText(BrushColor);
  case TOp::MoveTo:
    return "MoveTo " + std::to_string(X1) + "," + std::to_string(Y1);
  case TOp::LineTo:
    return "Line " + Rect(*this) + " " + Pen(*this);
  case TOp::Ellipse:
    return "Ellipse " + Rect(*this) + " " + Pen(*this) + " brush " + ColorText(BrushColor);
  case TOp::FrameRect:
    return "FrameRect " + Rect(*this) + " brush " + ColorText(BrushColor);
  case TOp::Rectangle:
    return "Rectangle " + Rect(*this) + " " + Pen(*this) + " brush " + ColorText(BrushColor);
  case TOp::Lock:
    return "Lock";
  case TOp::Unlock:
    return "Unlock";
  }
  return "?";
}

void TRecordingCanvas::Record(TCanvasCall::TOp op, int x1, int y1, int x2, int y2) {
  // Copied by value, so later changes of pen or brush leave earlier records as they were.
  TCanvasCall call = FState;
  call.Op = op;
  call.X1 = x1;
  call.Y1 = y1;
  call.X2 = x2;
  call.Y2 = y2;
  FCalls.push_back(call);
}

void TRecordingCanvas::SetPenColor(TColor color) {
  FState.PenColor = color;
  Record(TCanvasCall::TOp::SetPenColor);
}

void TRecordingCanvas::SetPenWidth(int width) {
  // A negative width leaves the pen as it was, but the call is still recorded with the value
  // given.
  if (width >= 0)
    FState.PenWidth = width;
  Record(TCanvasCall::TOp::SetPenWidth, width);
}

void TRecordingCanvas::SetPenStyle(TPenStyle style) {
  FState.PenStyle = style;
  Record(TCanvasCall::TOp::SetPenStyle);
}

void TRecordingCanvas::SetBrushColor(TColor color) {
  FState.BrushColor = color;
  Record(TCanvasCall::TOp::SetBrushColor);
}

void TRecordingCanvas::MoveTo(int x, int y) {
  FPenX = x;
  FPenY = y;
  Record(TCanvasCall::TOp::MoveTo, x, y);
}

void TRecordingCanvas::LineTo(int x, int y) {
  // Recorded before the position moves, since the old position is the start of the line.
  Record(TCanvasCall::TOp::LineTo, FPenX, FPenY, x, y);
  FPenX = x;
  FPenY = y;
}

void TRecordingCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Record(TCanvasCall::TOp::Ellipse, x1, y1, x2, y2);
}

void TRecordingCanvas::FrameRect(int x1, int y1, int x2, int y2) {
  Record(TCanvasCall::TOp::FrameRect, x1, y1, x2, y2);
}

void TRecordingCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Record(TCanvasCall::TOp::Rectangle, x1, y1, x2, y2);
}

void TRecordingCanvas::Lock() {
  // Lock adds one and Unlock takes one away, so balanced pairs bring the depth back to where it
  // began.
  ++FLockDepth;
  Record(TCanvasCall::TOp::Lock);
}

void TRecordingCanvas::Unlock() {
  --FLockDepth;
  Record(TCanvasCall::TOp::Unlock);
}

// Gives only the drawing calls, in call order. Their texts already contain the pen or brush they
// used, so leaving out the setters loses nothing of how a shape looked.
std::vector<std::string> TRecordingCanvas::Drawn() const {
  std::vector<std::string> drawn;
  for (const TCanvasCall& c : FCalls)
    if (c.IsDrawing())
      drawn.push_back(c.ToString());
  return drawn;
}
