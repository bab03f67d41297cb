#pragma once

#include "drawing/TDrawnSizes.h"
#include "drawing/TPixelBox.h"
#include "drawing/TPixelTrack.h"
#include "drawing/TPohled.h"
#include "model/TBoardBox.h"
#include "platform/TCanvas.h"

#include <cstdint>
#include <functional>

class TBandCanvases;
class TPaintThreads;
class TPixelMap;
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
  // Whether the partial pass may repaint only round what changed, on a canvas that can clip;
  // without, it repaints whole layers (what tests compare it with).
  bool RepaintAround = true;
  // The group selected in the document window's tree, set before each pass: its points, the
  // tracks between them and its outlines, and those of the groups below it, are drawn in the
  // highlight colour (marks and the active object win). None by default.
  const TSkupina* Highlighted = nullptr;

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
  // The full pass with what lies under it, painted in horizontal bands by several threads at
  // once: pixel for pixel the picture that `background` and then DrawView paint on one canvas
  // of the whole picture, and the view notes the same for the partial passes after it. The
  // background is painted on every band's canvas; without a document it is all there is.
  void DrawViewInBands(TBandCanvases& canvases, TPohled& pohled,
                       const std::function<void(TCanvas&)>& background);
  void DrawViewInBands(TBandCanvases& canvases, TPohled& pohled,
                       const std::function<void(TCanvas&)>& background, TPaintThreads& threads);
  // A picture painted once and never again (the command line's): its bands walk the lists it
  // shows mostly instead of building their index first, which costs more than the walks.
  void SetPaintsOnce(bool once) { FPaintsOnce = once; }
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

  // Zooming and moving a view: the wheel, the middle button and the fit to the whole board.
  static constexpr uint16_t MinZoom = 11;
  static constexpr uint16_t MaxZoom = 10000;
  // How much a notch of the wheel zooms, and how far it pans: a fraction of the drawing area.
  static constexpr long double WheelZoomFactor = 1.25L;
  static constexpr int32_t WheelPanFraction = 8;
  // The pixels left free round the board by the fit, inside the drawing area.
  static constexpr int32_t FitMargin = 3;

  // The zoom `notches` notches of the wheel away from `zoom` (toward the board for positive
  // notches), a factor of WheelZoomFactor each, rounded to a whole percent and held within
  // MinZoom..MaxZoom.
  static uint16_t WheelZoom(uint16_t zoom, int32_t notches);
  // Moves the centre so that the board point (boardX, boardY) lies under the pixel (x, y).
  void PlaceUnder(TPohled& pohled, long double boardX, long double boardY, int32_t x,
                  int32_t y) const;
  // Sets the zoom; the board point under the pixel (x, y) stays under it.
  void ZoomAt(TPohled& pohled, uint16_t zoom, int32_t x, int32_t y) const;
  // Moves the picture by (dx, dy) pixels: what was shown at (x, y) comes to (x + dx, y + dy).
  void PanByPixels(TPohled& pohled, int32_t dx, int32_t dy) const;
  // The box of everything drawn: every point with its circle (X and Y each widened by
  // HoleOut, the circle's radius), every connection's ends widened by half its thickness and
  // every outline vertex. Empty for a board without any of them.
  TBoardBox DrawnExtent() const;
  // Centres the view on the drawn extent at the largest zoom within MinZoom..MaxZoom at which
  // it fits the drawing area with FitMargin pixels to spare, or at MinZoom when it fits at
  // none. False, with the view left as it is, for an empty board.
  bool ZoomToFit(TPohled& pohled) const;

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

private:
  TBoardBox ViewBox(const TPohled& pohled) const;
  void DrawObrysyIn(const TPohled& pohled, const TBoardBox& box);
  void DrawSpojeIn(const TPohled& pohled, const TBoardBox& box);
  void DrawBodyIn(const TPohled& pohled, const TBoardBox& box);
  // The layers of the full pass on rows top..bottom-1, drawing the records that lie within
  // `reach` pixels of them (see TCanvasWriterBands.cpp).
  void DrawBand(TCanvas& canvas, const TPohled& pohled, int32_t top, int32_t bottom, int32_t reach);
  // The full pass in bands on the threads; false, with nothing noted, when the picture is left
  // to one thread.
  bool DrawBands(TBandCanvases& canvases, TPohled& pohled,
                 const std::function<void(TCanvas&)>& background, TPaintThreads& threads);
  // The part of the board whose records can draw on the pixels, with reach pixels more.
  TBoardBox PixelsBox(const TPohled& pohled, const TPixelBox& pixels, int32_t reach) const;
  void DrawOneSpoj(const TPixelMap& map, const TPohled& pohled, const TSpoj* spoj);
  void DrawOneBod(const TPixelMap& map, const TPohled& pohled, const TBod* bod);
  // The line between two pixels, clipped to the drawing area.
  void DrawPixelLine(const TPohled& pohled, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  // The pixels the connection or the point (with its marker) can draw on; none for nil.
  TPixelTrack SpojPixels(const TPixelMap& map, const TPohled& pohled, const TSpoj* spoj) const;
  TPixelBox BodPixels(const TPixelMap& map, const TBod* bod) const;
  // The partial pass round what changed colour, when the picture allows it (see
  // TPaintedState); false, with nothing drawn, when it does not.
  bool DrawChangesAround(TPohled& pohled);
  void NoteWholePass(TPohled& pohled);
  void NoteLayers(TPohled& pohled, bool spoje, bool body, bool whole);
  bool FitsDrawingArea(const TPohled& pohled, const TBoardBox& box) const;
  void MoveDragged(TPohled& pohled, Real48* field, Real48 value);
  // The largest radius inside which the hit test finds a point, in board units: the largest
  // pad's, one more.
  int64_t LargestPadRadius() const;
  // How many pixels beyond its centre or line the largest pad or track of the document can
  // draw in this view.
  int32_t DocumentReach(const TPohled& pohled) const;
  // The clip of a pass to the drawing area, on a canvas that can clip.
  void ClipToArea(const TPohled& pohled);
  void ClipToAreaAnd(const TPohled& pohled, const TPixelBox& pixels);
  bool IsHighlighted(const TSkupina* skupina) const;
  void DrawClippedBodCircle(const TPohled& pohled, int64_t x, int64_t y, int64_t r);

  int64_t FReach = 0;       // how far beyond its line or centre anything this pass drew reaches
  bool FPenCarried = false; // this pass drew a connection with the pen the one before it left
  // The pass keeps to the drawing area by the canvas's clip: what lies partly inside is drawn.
  bool FClipping = false;
  bool FPaintsOnce = false;
  mutable TDrawnSizes FSizes;
};
