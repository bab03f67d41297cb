#pragma once

#include "drawing/TPrintLayout.h"
#include "drawing/TPrintSettings.h"
#include "model/Real48.h"
#include "platform/TPrintCanvas.h"

#include <vector>

class TTavlin;

// Draws a board onto the pages of a layout as true-scale primitives: outlines as closed
// polylines, the copper fill (if asked) as an area, tracks as lines of their thickness with
// round ends, pads as circles of their outer size (both grown by the etch compensation), then, as a
// drill guide, the holes open in the paper's white over everything, and the alignment marks of
// tiled sheets. The layers come in that order, each in list order, as a view paints them.
class TBoardPrinter {
public:
  static constexpr double OutlineWidth = 0.2; // mm on the page, whatever the scale
  static constexpr double MarkWidth = 0.1;
  static constexpr double MarkSize = 10; // mm across each alignment cross

  TBoardPrinter(TTavlin& tavlin, const TPrintSettings& settings);

  // The box of everything drawn (TCanvasWriter::DrawnExtent), which an export shows whole.
  TBoardBox Extent() const;
  // Every page of the layout; false when the canvas could not begin a page.
  bool Print(const TPrintLayout& layout, TPrintCanvas& canvas) const;

private:
  void PrintPage(const TPrintLayout& layout, const TPrintPage& page, TPrintCanvas& canvas) const;
  void PrintOutlines(const TPrintLayout& l, const TPrintPage& p, const TBoardBox& area,
                     TPrintCanvas& canvas) const;
  long double GrowthOf(const Real48& size) const;
  void PrintFill(const TPrintLayout& l, const TPrintPage& p, TPrintCanvas& canvas) const;
  void PrintTracks(const TPrintLayout& l, const TPrintPage& p, const TBoardBox& area,
                   TPrintCanvas& canvas) const;
  void PrintPads(const TPrintLayout& l, const TPrintPage& p, const TBoardBox& area,
                 TPrintCanvas& canvas) const;
  void PrintHoles(const TPrintLayout& l, const TPrintPage& p, const TBoardBox& area,
                  TPrintCanvas& canvas) const;
  static void PrintMarks(const TPrintPage& page, TPrintCanvas& canvas);

  TTavlin& FTavlin;
  TPrintSettings FSettings;
  long double FReach = 0; // how far the largest pad or track reaches beyond its box
  long double FGrow = 0;  // the compensation, in board units
  // The copper fill's contours in board units, one after another.
  std::vector<std::vector<std::pair<long double, long double>>> FFill;
};
