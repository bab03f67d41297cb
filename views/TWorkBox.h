#pragma once

#include "TEditStep.h"
#include "TMarkedMove.h"
#include "TPohled.h"
#include "TPohledGuard.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class TCanvas;
class TCanvasWriter;
class TTavlinPohledAsistent;

// Handler of the work box's change report: the sender and a copy of its view record.
using TChangeActiveEvent = std::function<void(QObject* sender, TPohled pohled)>;

// The control that shows one view of a document and turns mouse and key input into hit tests,
// marks, drags, pans and keyboard edits. It owns its view record and draws through the
// document's shared writer.
//
// Qt paints a widget only from its paint event, while the hover feedback and the cross of a
// right press must appear at once on top of the picture already shown. So the picture lives in a
// back buffer: the full pass redraws the buffer when it has been invalidated, the immediate
// drawing goes straight into the buffer, and the paint event only copies it to the screen. The
// rectangle dragged out to mark objects is drawn by the paint event over the copy, so that it
// moves without redrawing the board and leaves no trace.
//
// Every edit made here is one step of the document's undo history: a drag from the press to
// the release, a key, a number typed into a box.
class TWorkBox : public QWidget {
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

  // 0 view, 1 connections, 2 outlines.
  void SetEditMode(uint8_t mode);
  // 11 to 1000 %; anything else is ignored.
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

  // The view window sets the point mode, grid and snapping here directly.
  TPohled& Pohled() { return FPohled; }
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
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Paint();
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseMove(Qt::KeyboardModifiers shift, Qt::MouseButtons buttons, int x, int y);
  void MouseUp(Qt::MouseButtons stillDown);
  void KeyDown(int key);
  void LeftDownSpoje(Qt::KeyboardModifiers shift);
  void LeftDownObrysy(Qt::KeyboardModifiers shift);
  void MarkAtPressSpoje(Qt::KeyboardModifiers shift);
  void MarkAtPressObrysy(Qt::KeyboardModifiers shift);
  bool NothingActive() const;
  void BeginDragStep();
  void DragWithLeft(int x, int y);
  void EndLeftDrag();
  void EndGesture();
  void DrawBand(QPainter& painter);
  void RepaintAllViews();
  void DrawChangesNow();
  void DrawCrossNow(int x, int y);
  // Runs a drawing step on the back buffer through the writer, with the buffer brought up to
  // date first.
  void DrawOnBuffer(const std::function<void(TCanvas&)>& draw);
  void SetViewportToBox();
  bool BufferIsCurrent() const;
  static uint32_t ReadNumber(const QString& text, bool skipZeros, int maxDigits);

  TCanvasWriter* FCanvasWriter = nullptr;
  TChangeActiveEvent FOnChangeActive;
  TPohled FPohled;
  TTavlinPohledAsistent* FAsistent = nullptr;
  // Drops this view's references to records the document frees; after FPohled, which it
  // refers to.
  TPohledGuard FGuard;
  QImage FBuffer;
  bool FBufferStale = true;

  // What a left press started, kept until its release. A drag is one step of the document's
  // history; a press on one of several marked objects moves all of them, and only a press that
  // comes to nothing more than a click marks as a press does elsewhere.
  TEditStep FDragStep;
  TMarkedMove FMarkedMove;
  QPoint FPressAt;
  Qt::KeyboardModifiers FPressShift;
  bool FMovedSincePress = false;
  bool FBanding = false; // a rectangle is being dragged out from FPressAt to FBandTo
  QPoint FBandTo;
};
