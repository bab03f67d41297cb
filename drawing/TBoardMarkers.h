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

  // A square with a cross at every marker inside the view's drawing area.
  void Draw(TCanvas& canvas, const TCanvasWriter& writer, const TPohled& pohled) const;

private:
  std::vector<TMarker> FMarkers;
};
