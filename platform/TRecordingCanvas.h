#pragma once

#include "platform/TCanvas.h"

#include <string>
#include <vector>

// One call made on a TRecordingCanvas, with the pen and brush as they stand once it is done.
struct TCanvasCall {
  enum class TOp {
    SetPenColor,
    SetPenWidth,
    SetPenStyle,
    SetBrushColor,
    MoveTo,
    LineTo,
    Ellipse,
    FrameRect,
    Rectangle,
    Lock,
    Unlock
  };
  TOp Op = TOp::Lock;
  // MoveTo: the new position in X1, Y1. LineTo: from the pen position (X1, Y1) to (X2, Y2).
  // Ellipse, FrameRect, Rectangle: the rectangle. SetPenWidth: the width asked for in X1.
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  TColor PenColor;
  int PenWidth = 1;
  TPenStyle PenStyle = TPenStyle::psSolid;
  TColor BrushColor;

  bool IsDrawing() const;
  // A short text of a drawing call with the pen or brush it uses, for comparisons in tests:
  //   "Line 5,10-20,10 pen #000000 w1 solid", "Ellipse 1,2-7,8 pen #ff0000 brush #ff0000",
  //   "FrameRect 1,2-11,12 brush #00ff00", "Rectangle 1,1-9,9 pen #ff0000 w1 solid brush #ffffff".
  // Other calls give their name and argument ("SetPenWidth 4", "Lock").
  std::string ToString() const;
};

std::string ColorText(TColor color); // "#rrggbb"

// A canvas that draws nothing and records every call, so that tests can check the exact
// operations a drawing pass issues. It keeps the pen and brush as a real canvas does: a
// negative pen width is ignored. It starts like a new canvas: black solid pen of width 1,
// white brush, pen position (0, 0).
class TRecordingCanvas : public TCanvas {
public:
  void SetPenColor(TColor color) override;
  void SetPenWidth(int width) override;
  void SetPenStyle(TPenStyle style) override;
  void SetBrushColor(TColor color) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void FrameRect(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void Lock() override;
  void Unlock() override;

  const std::vector<TCanvasCall>& Calls() const { return FCalls; }
  // The drawing calls only (LineTo, Ellipse, FrameRect, Rectangle) as ToString texts.
  std::vector<std::string> Drawn() const;
  void Clear() { FCalls.clear(); }

  TColor PenColor() const { return FState.PenColor; }
  int PenWidth() const { return FState.PenWidth; }
  TPenStyle PenStyle() const { return FState.PenStyle; }
  TColor BrushColor() const { return FState.BrushColor; }
  int LockDepth() const { return FLockDepth; }

private:
  void Record(TCanvasCall::TOp op, int x1 = 0, int y1 = 0, int x2 = 0, int y2 = 0);

  TCanvasCall FState{.PenColor = {0, 0, 0}, .BrushColor = {255, 255, 255}};
  int FPenX = 0, FPenY = 0;
  int FLockDepth = 0;
  std::vector<TCanvasCall> FCalls;
};
