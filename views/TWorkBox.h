#pragma once

#include "drawing/TBoardMarkers.h"
#include "drawing/TBoardPaths.h"
#include "drawing/TBoardUnits.h"
#include "drawing/TPohled.h"
#include "drawing/TPohledGuard.h"
#include "drawing/TWheelSteps.h"
#include "editing/TToolEvent.h"
#include "editing/TToolHost.h"

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCanvas;
class TEditTool;
class TCanvasWriter;
class TTavlinPohledAsistent;

// Handler of the work box's change report: the sender and a copy of its view record.
using TChangeActiveEvent = std::function<void(QObject* sender, TPohled pohled)>;
// Handler of the work box's other reports: the sender only.
using TNotifyEvent = std::function<void(QObject* sender)>;

// The control that shows one view of a document. It owns its view record, draws through the
// document's shared writer and runs the hit test on every move; what the mouse and the keys do
// to the board is done by the tool of the edit mode (or a tool chosen beside it), to which the
// box hands its input as plain events, and whose overlay it paints over the picture.
//
// Qt paints a widget only from its paint event, while the hover feedback and the cross of a
// right press must appear at once on top of the picture already shown. So the picture lives in a
// back buffer: the full pass redraws the buffer when it has been invalidated, the immediate
// drawing goes straight into the buffer, and the paint event only copies it to the screen. The
// tool's overlay (the rectangle dragged out to mark objects) is drawn by the paint event over
// the copy, so that it moves without redrawing the board and leaves no trace.
//
// Every edit is one step of the document's undo history: a drag from the press to the release,
// a key, a number typed into a box (typed key by key into one box, one step).
//
// The wheel zooms at the mouse (with Shift it pans across, with Ctrl up and down, and a
// touchpad's movement pans), the middle button drags the view in every edit mode and the Home
// key fits the whole board into the box; none of them marks or edits anything.
class TWorkBox : public QWidget, private TToolHost {
  Q_OBJECT
public:
  explicit TWorkBox(QWidget* owner = nullptr);
  ~TWorkBox() override;

  // Binds the document's writer and takes the document's base unit.
  void SetCanvasWriter(TCanvasWriter* writer);
  TCanvasWriter* GetCanvasWriter() const { return FCanvasWriter; }
  // While none, edits repaint only this view.
  void SetAsistent(TTavlinPohledAsistent* asistent) { FAsistent = asistent; }
  TTavlinPohledAsistent* GetAsistent() const { return FAsistent; }
  void SetOnChangeActive(TChangeActiveEvent handler) { FOnChangeActive = std::move(handler); }
  // Reported when the box itself changed the zoom: the wheel or the fit to the board.
  void SetOnZoomChange(TNotifyEvent handler) { FOnZoomChange = std::move(handler); }
  // Reported when the cross of a right press appears or goes, which changes what Measure gives
  // without a move of the mouse.
  void SetOnMeasureChange(TNotifyEvent handler) { FOnMeasureChange = std::move(handler); }
  // Reported when the hint of the tool at work changes.
  void SetOnHintChange(TNotifyEvent handler) { FOnHintChange = std::move(handler); }
  // Reported at the release that ends a double click, after the tool had both presses.
  void SetOnDoubleClick(TNotifyEvent handler) { FOnDoubleClick = std::move(handler); }

  // 0 view, 1 connections, 2 outlines: the tool of that mode; any other value chooses none, and
  // nothing is edited.
  void SetEditMode(uint8_t mode);
  // A tool beside the mode's, taking the input first until Esc (or the next chosen tool, or
  // none) gives it back to the mode's tool. The box owns it; it is made for GetToolHost().
  void ChooseTool(std::unique_ptr<TEditTool> tool);
  TToolHost& GetToolHost() { return *this; }
  TEditTool* GetChosenTool() const { return FChosenTool.get(); }
  // The tool that gets the input now: the chosen one, else the mode's, else none.
  TEditTool* GetActiveTool() const;
  // The one-line hint of the tool at work.
  const std::string& GetHint() const { return FHint; }
  // 11 to 10000 %; anything else is ignored.
  void SetZoom(uint16_t zoom);
  // 11 to 100000 board units; anything else is ignored.
  void SetModul(int32_t modul);
  // The text setters read the first whole number of the text.
  void SetZoomText(const QString& text);
  void SetModulText(const QString& text);
  void SetThicknessText(const QString& text);
  void SetHoleText(const QString& text);
  QString GetModulText() const;
  QString GetThicknessText() const;
  QString GetHoleText() const;

  // Deletes the marked objects of the edit mode as one step (the Delete key does the same): in
  // connection mode the marked connections and the marked points with the connections at them,
  // in outline mode the marked outlines, in view mode nothing.
  void DeleteMarked();

  // Shows the whole board: the zoom and centre at which everything drawn fits the box (the
  // Home key does the same). An empty board leaves the view as it is.
  void ZoomToFit();
  // Shows the board point at the centre, at the given zoom when the view is zoomed out further
  // (a place to look at closely: a check's finding).
  void ShowBoardPoint(long double x, long double y, uint16_t closeZoom);
  // Shows the whole board as ZoomToFit does when the box is first painted, at the size it has
  // by then (a new view of a board), unless the view was zoomed or moved before.
  void ZoomToFitWhenShown() { FFitPending = true; }

  // The board position of the mouse and, while the cross of a right press is shown (until the
  // next full repaint), that of the cross. Both are then read from the picture on the screen,
  // which still shows the board as it was before the press moved the centre.
  TMeasure Measure() const;

  // The view window sets the point mode, grid and snapping here directly.
  TPohled& Pohled() override { return FPohled; }
  const TPohled& Pohled() const { return FPohled; }

  // Asks for a full repaint: the buffer is redrawn at the next paint event.
  void Invalidate();

  // One run of characters for the text setters: moves Pos past the previous run and returns the
  // characters from there on that satisfy inSet ("0" for none). Positions count from 1. The
  // counters are plain integers, so a text of any length is read to its end.
  static QString ExtractRun(const QString& text, const std::function<bool(QChar)>& inSet, int& pos,
                            int& len);

protected:
  virtual void ChangeActive();

  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  // The tool's view of the box.
  TCanvasWriter& Writer() override { return *FCanvasWriter; }
  void RepaintView() override { Invalidate(); }
  void RepaintAllViews() override;
  void OverlayChanged() override { update(); }
  void SetCursor(TToolCursor cursor) override;
  void SetHint(const std::string& hint) override;
  void EndTool() override;

  void Paint();
  void MouseDown(const TToolEvent& event);
  void MouseMove(const TToolEvent& event);
  void MouseUp(const TToolEvent& event);
  void KeyDown(const TToolEvent& event);
  void DropChosenTool();
  bool ViewKey(const TToolEvent& event);
  bool PanByKey(int32_t dx, int32_t dy);
  bool ZoomByKey(int32_t notches);
  void TakeHighlight();
  void ToolChanged();
  void EndGesture();
  void DrawChangesNow();
  void DrawCrossNow(int x, int y);
  void ShowCross(int x, int y);
  bool WheelZoom(int delta, QPoint at);
  bool WheelPan(int dx, int dy);
  void ViewMoved();
  void BeginMiddlePan(int x, int y);
  void PanWithMiddle(Qt::MouseButtons buttons, int x, int y);
  void EndMiddlePan();
  // Runs a drawing step on the back buffer through the writer, with the buffer brought up to
  // date first.
  void DrawOnBuffer(const std::function<void(TCanvas&)>& draw);
  void SetViewportToBox();
  bool BufferIsCurrent() const;
  static uint32_t ReadNumber(const QString& text, bool skipZeros, int maxDigits);
  // The merge key of a number typed into one of the boxes: the same box on the same marks.
  std::string TypingKey(const char* box) const;

  TCanvasWriter* FCanvasWriter = nullptr;
  TChangeActiveEvent FOnChangeActive;
  TNotifyEvent FOnZoomChange;
  TNotifyEvent FOnMeasureChange;
  TNotifyEvent FOnHintChange;
  TNotifyEvent FOnDoubleClick;
  bool FDoubleClicked = false; // the left button is down for the second time of a double click
  TPohled FPohled;
  TTavlinPohledAsistent* FAsistent = nullptr;
  // Drops this view's references to records the document frees; after FPohled, which it
  // refers to.
  TPohledGuard FGuard;
  QImage FBuffer;
  bool FBufferStale = true;
  bool FFitPending = false; // ZoomToFit at the first paint

  // The tools of the edit modes, the one of the current mode (none for a mode without one)
  // and a tool chosen beside it.
  std::unique_ptr<TEditTool> FViewTool;
  std::unique_ptr<TEditTool> FSpojeTool;
  std::unique_ptr<TEditTool> FObrysyTool;
  TEditTool* FModeTool = nullptr;
  std::unique_ptr<TEditTool> FChosenTool;
  std::string FHint;

  // The last pixel the mouse was seen on in the box, by a move, a press or the wheel.
  QPoint FMouseAt;
  bool FMouseKnown = false;
  // The view as the last full pass painted it: the mapping of the picture on the screen. Only
  // its mapping is used; its record references are never followed.
  TPohled FPicture;
  // The document's paths and markers within that picture, in its pixels, drawn over it at
  // every paint of the widget.
  TBoardPaths::TInView FShownPaths;
  std::vector<TBoardMarkers::TPixel> FShownMarkers;
  // The cross of a right press, on the picture until the next full pass, and the board point
  // under it there.
  bool FCrossShown = false;
  long double FCrossX = 0;
  long double FCrossY = 0;
  // Parts of wheel notches not yet turned into zoom or pan steps.
  TWheelSteps FZoomSteps;
  TWheelSteps FPanStepsX;
  TWheelSteps FPanStepsY;
  // A drag with the middle button keeps the board point it grabbed under the mouse.
  bool FMiddlePanning = false;
  long double FMiddleAnchorX = 0;
  long double FMiddleAnchorY = 0;
  QCursor FCursorBeforePan;
};
