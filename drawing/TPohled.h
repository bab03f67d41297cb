#pragma once

#include "drawing/TPixelTrack.h"
#include "model/Real48.h"

#include <cstdint>

struct TBod;
struct TSpoj;
struct TObrys;
struct TObrysBod;
struct TSkupina;

enum TPointMode : uint8_t { PointNo = 0, PointOne = 1, PointAll = 2 };
// What the mouse edits in a view: nothing (browsing), connections or outlines. EditMode may hold
// any other value too, which edits nothing either.
enum TEditMode : uint8_t { EditView = 0, EditSpoje = 1, EditObrysy = 2 };

// What the passes of a view have left on its canvas, as far as a partial pass needs it to
// repaint only round the objects whose colour changed: the mapping and modes they drew with, the
// pixels of the connection and the point last drawn as active (which stay red until they are
// drawn again), and how far beyond its line or centre any connection or point drawn reaches.
// Known only while the picture outside those pixels is what repainting the connection and point
// layers over it would leave, but for the stale boxes; anything else drawn on the canvas makes it
// unknown.
struct TPaintedState {
  // The fields of the view that decide where and how a pass draws.
  struct TView {
    long double CenterX = 0, CenterY = 0;
    int32_t ScreenCenterX = 0, ScreenCenterY = 0;
    int32_t ViewLeft = 0, ViewTop = 0, ViewRight = 0, ViewBottom = 0;
    uint16_t Zoom = 0;
    int32_t BaseUnit = 0;
    uint8_t PointMode = 0, EditMode = 0;
    friend bool operator==(const TView&, const TView&) = default;
  };

  bool Known = false;
  TView View;
  TPixelTrack ActiveSpoj;
  TPixelBox ActiveBod;
  // The connection drawn active, for its place in the list; nil when none was, or it is gone.
  const TSpoj* ActiveSpojRecord = nullptr;
  int64_t Reach = 0;
  // Where a pass of the points alone left what a pass of both layers would not: the marker of a
  // point no longer active stays until connections are drawn over it. A pass of the connections
  // repaints these boxes whole. A few boxes at most; more are merged into one.
  std::vector<TPixelBox> Stale;
  static constexpr size_t MostStale = 8;
  void AddStale(const TPixelBox& box) {
    if (box.IsEmpty())
      return;
    if (Stale.size() >= MostStale) {
      for (size_t i = 1; i < Stale.size(); ++i)
        Stale[0].Include(Stale[i]);
      Stale.resize(1);
    }
    Stale.push_back(box);
  }
};

// The state of one view: what is under the mouse, what is dragged, which board point is at the
// centre, zoom and grid, modes, the drawing area and the flags that tie mouse handling to
// repainting. A plain record, copied by value; the work box holds one.
struct TPohled {
  TBod* ActiveBod = nullptr;
  TSpoj* ActiveSpoj = nullptr;
  TObrysBod* ActiveObrysBod = nullptr;
  TObrys* ActiveObrys = nullptr;
  TSkupina* ActiveSkupina = nullptr;
  Real48* DragX = nullptr; // the X field of the point or vertex being dragged
  Real48* DragY = nullptr;
  // The record whose fields DragX and DragY are, if known: the drag then moves it through the
  // document, which keeps its spatial index exact. A drag of fields of unknown owner makes the
  // document rebuild its index before the next search.
  TBod* DragBod = nullptr;
  TObrysBod* DragObrysBod = nullptr;
  bool CenterCross = false;
  Real48 CenterX;
  Real48 CenterY;
  Real48 AnchorX;
  Real48 AnchorY;
  Real48 MouseX;
  Real48 MouseY;
  bool GridVisible = false;
  bool Catch = false;
  Real48 Modul;
  bool BodChanged = false;
  bool SpojChanged = false;
  bool ObrysBodChanged = false;
  bool ObrysChanged = false;
  int32_t ScreenCenterX = 0;
  int32_t ScreenCenterY = 0;
  int32_t ViewLeft = 0;
  int32_t ViewTop = 0;
  int32_t ViewRight = 0;
  int32_t ViewBottom = 0;
  uint16_t Zoom = 0;
  int32_t BaseUnit = 0;
  TPointMode PointMode = PointNo;
  uint8_t EditMode = EditView; // a TEditMode
  bool ButtonDown = false;
  bool Panning = false;
  TPaintedState Painted;
};

// A record with the defaults a new work box gives its view: cross-hair on, module 2500,
// zoom 100 %, 1000 board units per pixel.
TPohled DefaultPohled();
