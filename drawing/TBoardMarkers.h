#pragma once

#include <vector>

class TCanvas;
class TCanvasWriter;
struct TPohled;

// Places on the board that every view marks over its picture, such as what a design rule
// check found: never records of the document. A marker keeps its size in pixels at every zoom.
class TBoardMarkers {
public:
  struct TMarker {
    double X = 0; // board units
    double Y = 0;
  };

  static constexpr int Radius = 7; // pixels

  void Set(std::vector<TMarker> markers) { FMarkers = std::move(markers); }
  void Clear() { FMarkers.clear(); }
  const std::vector<TMarker>& Markers() const { return FMarkers; }
  bool IsEmpty() const { return FMarkers.empty(); }

  // The pixels of the markers that reach into the view's drawing area: found once for a
  // picture, drawn at its every paint (a hover, a band dragged out) without walking them all.
  struct TPixel {
    int X = 0;
    int Y = 0;
  };
  std::vector<TPixel> InView(const TCanvasWriter& writer, const TPohled& pohled) const;
  // A square with a cross at each of them, clipped to the drawing area.
  static void DrawAt(TCanvas& canvas, const TPohled& pohled, const std::vector<TPixel>& pixels);

private:
  std::vector<TMarker> FMarkers;
};
