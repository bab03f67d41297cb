#pragma once

#include "TBoardBox.h"
#include "TCanvas.h"
#include "TPohled.h"

#include <cstdint>

class TMarkedMove;
class TTavlin;

// The one drawing object of a document, shared by all its views. It keeps no per-view state:
// every operation takes the view's TPohled. It maps between board coordinates (reals in board
// units) and screen pixels, paints a view, hit-tests the mouse position and carries out the
// edits made on the canvas.
class TCanvasWriter {
public:
  explicit TCanvasWriter(TTavlin* document) : Document(document) {}

  TTavlin* const Document;   // not owned; every pass does nothing without one
  TCanvas* Canvas = nullptr; // the canvas of the pass under way; not owned

  // Coordinate mapping. Pixel results are clamped to +-2^61 so that no arithmetic on them can
  // overflow; anything that far out lies outside every drawing area anyway.
  void SetViewport(TPohled& pohled, int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  long double ScreenToBoardLen(const TPohled& pohled, int32_t n) const;
  long double ScreenToBoardX(const TPohled& pohled, int32_t x) const;
  long double ScreenToBoardY(const TPohled& pohled, int32_t y) const;
  int64_t BoardToScreenLen(const TPohled& pohled, long double length) const;
  int64_t BoardToScreenX(const TPohled& pohled, long double x) const;
  int64_t BoardToScreenY(const TPohled& pohled, long double y) const;

  // Painting: the full pass, the partial pass and their layers and helpers.
  void DrawView(TCanvas* canvas, TPohled& pohled);
  void DrawChanges(TCanvas* canvas, TPohled& pohled);
  void DrawGrid(const TPohled& pohled);
  void DrawObrysy(const TPohled& pohled);
  void DrawSpoje(const TPohled& pohled);
  void DrawBody(const TPohled& pohled);
  void DrawCenterCross(const TPohled& pohled);
  void DrawLine(const TPohled& pohled, long double x1, long double y1, long double x2,
                long double y2);
  void DrawMarker(int64_t x, int64_t y, int64_t half, const TPohled& pohled);
  void DrawCross(int64_t x, int64_t y, const TPohled& pohled);
  void DrawObrys(const TPohled& pohled, const TObrys* obrys);
  void DrawObrysBodMarker(const TPohled& pohled, const TObrysBod* vertex);
  void DrawBodCircle(const TPohled& pohled, int64_t x, int64_t y, int64_t r);
  void DrawBodMarker(const TPohled& pohled, int64_t x, int64_t y, const TBod* bod);

  // Hit testing and the edits made on the canvas.
  void FindActive(TPohled& pohled, int32_t x, int32_t y);
  void FindActiveBod(TPohled& pohled, long double px, long double py);
  void FindActiveSpoj(TPohled& pohled, long double px, long double py);
  void FindActiveObrys(TPohled& pohled, long double px, long double py);
  long double SnapToModul(const TPohled& pohled, long double value) const;
  void DragTo(TPohled& pohled, int32_t x, int32_t y);
  void CenterAt(TPohled& pohled, int32_t x, int32_t y);
  void SetMousePos(TPohled& pohled, int32_t x, int32_t y);
  void SetAnchor(TPohled& pohled, int32_t x, int32_t y);
  void PanTo(TPohled& pohled, int32_t x, int32_t y);
  void AddBodAtMouse(TPohled& pohled);
  void SplitSpojAtMouse(TPohled& pohled);

  // The marked objects, those of the view's edit mode: points and connections in connection
  // mode, outlines in outline mode, nothing in view mode.
  //
  // Marks, besides the marks there were, what is drawn inside the rectangle of pixels with the
  // corners (x1, y1) and (x2, y2), edges included: the points whose centre is inside and the
  // connections with both ends inside, or the outlines with every vertex inside (never one
  // without vertices).
  void MarkInside(const TPohled& pohled, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Deletes the marked connections and the marked points with the connections at them, or the
  // marked outlines.
  void DeleteMarked(TPohled& pohled);
  // Moves the records taken by `move` by what DragTo would move its pressed record by.
  void DragMarkedTo(const TPohled& pohled, TMarkedMove& move, int32_t x, int32_t y);

private:
  TBoardBox ViewBox(const TPohled& pohled) const;
  void MoveDragged(TPohled& pohled, Real48* field, Real48 value);
};
