#pragma once

#include "platform/TPrintCanvas.h"

#include <vector>

// A print canvas that keeps every call, for tests of what printing and export draw.
class TRecordingPrintCanvas : public TPrintCanvas {
public:
  struct TCall {
    enum class TOp { Circle, Line, Polygon, Area };
    TOp Op = TOp::Circle;
    std::vector<TPagePoint> Points; // the centre, the two ends or the vertices (an area's
                                    // contours one after the other)
    std::vector<size_t> Contours;   // an area's: how many points each contour has
    double Size = 0;                // the diameter or the line width
    TColor Color;
    int Page = 0; // counted from 0
  };

  bool BeginPage(const TPageRect& clip) override;
  void Circle(TPagePoint centre, double diameter, TColor color) override;
  void Line(TPagePoint from, TPagePoint to, double width, TColor color) override;
  void Polygon(std::span<const TPagePoint> points, double width, TColor color) override;
  void Area(std::span<const std::vector<TPagePoint>> contours, TColor color) override;

  std::vector<TPageRect> Pages; // the clip of each page begun
  std::vector<TCall> Calls;
  // BeginPage fails from this page on (counted from 0); never when negative.
  int FailAtPage = -1;
};
