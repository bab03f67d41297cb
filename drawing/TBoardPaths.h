#pragma once

#include "platform/TCanvas.h"

#include <cstddef>
#include <utility>
#include <vector>

class TCanvasWriter;
struct TPohled;

// Lines on the board that every view draws over its picture, never records of the document:
// a preview of what a mill would cut. Closed loops and points (drill hits), each in its
// colour, in board units on the board's axes; one pixel wide at every zoom.
class TBoardPaths {
public:
  struct TPoint {
    double X = 0;
    double Y = 0;
  };

  void AddLoop(std::vector<TPoint> loop, TColor color);
  void AddDot(TPoint at, TColor color);
  void Clear();
  bool IsEmpty() const { return FLoops.empty() && FDots.empty(); }
  size_t LoopCount() const { return FLoops.size(); }
  size_t DotCount() const { return FDots.size(); }

  // The loops and dots that reach into the view's drawing area, in its pixels: found once for a
  // picture, drawn at its every paint without walking them all again.
  struct TPixel {
    int X = 0;
    int Y = 0;
  };
  struct TInView {
    struct TPixelLoop {
      std::vector<TPixel> Points;
      TColor Color;
    };
    std::vector<TPixelLoop> Loops;
    std::vector<std::pair<TPixel, TColor>> Dots;
  };
  TInView InView(const TCanvasWriter& writer, const TPohled& pohled) const;
  // One pixel wide, clipped to the drawing area.
  static void DrawAt(TCanvas& canvas, const TPohled& pohled, const TInView& shown);

private:
  struct TLoop {
    std::vector<TPoint> Points;
    TColor Color;
    double Left, Top, Right, Bottom; // its box, to pass over loops out of view
  };
  struct TDot {
    TPoint At;
    TColor Color;
  };

  std::vector<TLoop> FLoops;
  std::vector<TDot> FDots;
};
