#include "views/TWorkBox.h"

#include "drawing/TCanvasPass.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "model/TTavlin.h"
#include "platform/Rounding.h"
#include "platform/qt/TQtCanvas.h"
#include "views/TTavlinPohledAsistent.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

namespace {

constexpr int Margin = 5;
// A rectangle dragged out less than this many pixels both across and down is a click.
constexpr int BandMinimum = 3;

bool AddsToMarks(Qt::KeyboardModifiers shift) {
  return shift & (Qt::ShiftModifier | Qt::ControlModifier);
}

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}
bool IsNonZeroDigit(QChar c) {
  return c >= u'1' && c <= u'9';
}

} // namespace

TWorkBox::TWorkBox(QWidget* owner)
    : QWidget(owner), FPohled(DefaultPohled()), FGuard(nullptr, FPohled) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Every move runs the hit test, not only moves with a button held.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TWorkBox::~TWorkBox() = default;

void TWorkBox::SetCanvasWriter(TCanvasWriter* writer) {
  if (writer != FCanvasWriter) {
    EndGesture(); // a drag in the former document ends there
    EndMiddlePan();
  }
  FCanvasWriter = writer;
  TTavlin* document = writer ? writer->Document : nullptr;
  FGuard.SetTavlin(document);
  if (document)
    FPohled.BaseUnit = document->GetBaseUnit();
}

void TWorkBox::ChangeActive() {
  if (FOnChangeActive)
    FOnChangeActive(this, FPohled);
}

void TWorkBox::SetEditMode(uint8_t mode) {
  FPohled.EditMode = mode;
  if (mode == 0)
    setCursor(Qt::PointingHandCursor);
  else if (mode == 1 || mode == 2)
    setCursor(Qt::CrossCursor);
  ChangeActive();
  Invalidate();
}

void TWorkBox::SetZoom(uint16_t zoom) {
  if (zoom < 11 || zoom > 1000)
    return;
  FPohled.Zoom = zoom;
  Invalidate();
}

void TWorkBox::SetModul(int32_t modul) {
  if (modul < 11 || modul > 100000)
    return;
  FPohled.Modul = static_cast<long double>(modul);
  if (FPohled.GridVisible)
    Invalidate();
}

QString TWorkBox::ExtractRun(const QString& text, const std::function<bool(QChar)>& inSet, int& pos,
                             int& len) {
  pos += len;
  len = 0;
  while (pos + len <= text.size() && inSet(text[pos + len - 1]))
    ++len;
  return len == 0 ? QStringLiteral("0") : text.mid(pos - 1, len);
}

// The first whole number of the text, of at most maxDigits digits. With skipZeros the leading
// zeros are passed over with everything else before the number.
uint32_t TWorkBox::ReadNumber(const QString& text, bool skipZeros, int maxDigits) {
  int pos = 1;
  int len = 0;
  const auto skip = [skipZeros](QChar c) { return !(skipZeros ? IsNonZeroDigit(c) : IsDigit(c)); };
  ExtractRun(text, skip, pos, len);
  const QString digits = ExtractRun(text, IsDigit, pos, len).left(maxDigits);
  return digits.toUInt();
}

void TWorkBox::SetZoomText(const QString& text) {
  SetZoom(static_cast<uint16_t>(ReadNumber(text, true, 4)));
}

void TWorkBox::SetModulText(const QString& text) {
  SetModul(static_cast<int32_t>(ReadNumber(text, true, 7)));
}

void TWorkBox::SetThicknessText(const QString& text) {
  const uint32_t thickness = ReadNumber(text, false, 7);
  if (!FCanvasWriter || !FCanvasWriter->Document)
    return;
  TEditStep step(FCanvasWriter->Document, "tloušťka spojů");
  FCanvasWriter->Document->SetThicknessOfMarked(static_cast<long double>(thickness));
}

void TWorkBox::SetHoleText(const QString& text) {
  const uint32_t hole = ReadNumber(text, false, 7);
  if (!FCanvasWriter || !FCanvasWriter->Document)
    return;
  TEditStep step(FCanvasWriter->Document, "velikost díry");
  FCanvasWriter->Document->SetHoleOfMarked(static_cast<long double>(hole));
}

QString TWorkBox::GetModulText() const {
  return QString::number(Round(FPohled.Modul));
}

QString TWorkBox::GetThicknessText() const {
  if (!FPohled.ActiveSpoj)
    return QStringLiteral("0");
  return QString::number(Round(FPohled.ActiveSpoj->Thickness));
}

QString TWorkBox::GetHoleText() const {
  if (!FPohled.ActiveBod)
    return QStringLiteral("0");
  return QString::number(Round(FPohled.ActiveBod->HoleOut));
}

void TWorkBox::Invalidate() {
  FBufferStale = true;
  update();
}

bool TWorkBox::BufferIsCurrent() const {
  return !FBufferStale && FBuffer.size() == size();
}

void TWorkBox::SetViewportToBox() {
  FCanvasWriter->SetViewport(FPohled, Margin, Margin, width() - Margin, height() - Margin);
}

// The full pass: the red frame round the white area, then the board inside the margin.
void TWorkBox::Paint() {
  if (FBuffer.size() != size())
    FBuffer = QImage(size(), QImage::Format_RGB32);
  FBuffer.fill(palette().color(QPalette::Window));
  FBufferStale = false;
  if (FCrossShown) {
    FCrossShown = false;
    if (FOnMeasureChange)
      FOnMeasureChange(this);
  }
  QPainter painter(&FBuffer);
  TQtCanvas canvas(painter);
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenWidth(1);
  canvas.SetPenColor(TavlinColors::Red);
  canvas.SetBrushColor(TavlinColors::White);
  canvas.Rectangle(1, 1, width() - 1, height() - 1);
  if (!FCanvasWriter)
    return;
  SetViewportToBox();
  FPicture = FPohled;
  const TCanvasPass pass(*FCanvasWriter, canvas);
  FCanvasWriter->DrawView(&canvas, FPohled);
}

void TWorkBox::DrawOnBuffer(const std::function<void(TCanvas&)>& draw) {
  if (!FCanvasWriter || width() <= 0 || height() <= 0)
    return;
  if (!BufferIsCurrent())
    Paint();
  {
    QPainter painter(&FBuffer);
    TQtCanvas canvas(painter);
    const TCanvasPass pass(*FCanvasWriter, canvas);
    draw(canvas);
  }
  update();
}

void TWorkBox::DrawChangesNow() {
  DrawOnBuffer([this](TCanvas& canvas) {
    SetViewportToBox();
    FCanvasWriter->DrawChanges(&canvas, FPohled);
  });
}

// The cross is drawn over the picture outside any pass, so a partial pass can no longer take
// the picture for one that a pass left.
void TWorkBox::DrawCrossNow(int x, int y) {
  DrawOnBuffer([this, x, y](TCanvas& canvas) { FCanvasWriter->DrawCross(x, y, FPohled); });
  FPohled.Painted.Known = false;
}

void TWorkBox::paintEvent(QPaintEvent*) {
  if (!BufferIsCurrent())
    Paint();
  QPainter painter(this);
  painter.drawImage(0, 0, FBuffer);
  if (FBanding)
    DrawBand(painter);
}

// Dotted, one pixel wide, over every pixel of the rectangle's edges.
void TWorkBox::DrawBand(QPainter& painter) {
  TQtCanvas canvas(painter);
  canvas.SetPenStyle(TPenStyle::psDot);
  canvas.SetPenColor(TavlinColors::Black);
  const int left = std::min(FPressAt.x(), FBandTo.x()), right = std::max(FPressAt.x(), FBandTo.x());
  const int top = std::min(FPressAt.y(), FBandTo.y()), bottom = std::max(FPressAt.y(), FBandTo.y());
  // Each side stops short of the corner where the next one starts.
  canvas.MoveTo(left, top);
  canvas.LineTo(right, top);
  canvas.LineTo(right, bottom);
  canvas.LineTo(left, bottom);
  canvas.LineTo(left, top);
}

// A hidden view is left out when the views of the document repaint, so it may show an old
// board by the time it appears again.
void TWorkBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Invalidate();
}

void TWorkBox::RepaintAllViews() {
  if (FAsistent)
    FAsistent->RepaintAll();
}

void TWorkBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::MiddleButton)
    BeginMiddlePan(p.x(), p.y());
  else
    MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TWorkBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseMove(event->modifiers(), event->buttons(), p.x(), p.y());
}

void TWorkBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton)
    EndMiddlePan();
  else
    MouseUp(event->buttons());
}

void TWorkBox::keyPressEvent(QKeyEvent* event) {
  // Every key stops here, the repeats of a held key included; only four of them act.
  KeyDown(event->key());
  event->accept();
}

void TWorkBox::MouseMove(Qt::KeyboardModifiers, Qt::MouseButtons buttons, int x, int y) {
  setFocus(Qt::MouseFocusReason);
  // An unbound box has nothing to find or move.
  if (!FCanvasWriter)
    return;
  FMouseAt = QPoint(x, y);
  FMouseKnown = true;
  // The view moves first, so that the hit test and the report see the board now under the
  // mouse; the whole view is repainted then, and no hover feedback is drawn on the old one.
  if (FMiddlePanning)
    PanWithMiddle(buttons, x, y);
  FCanvasWriter->FindActive(FPohled, x, y);
  if (!FPohled.Panning && !FPohled.ButtonDown && !FMiddlePanning) {
    if ((FPohled.BodChanged || FPohled.ObrysBodChanged) && FPohled.PointMode == PointOne)
      Invalidate();
    else
      DrawChangesNow();
  }
  FCanvasWriter->SetMousePos(FPohled, x, y);
  ChangeActive();
  if (!(buttons & Qt::LeftButton))
    return;
  if (FPohled.EditMode == EditView) {
    FCanvasWriter->PanTo(FPohled, x, y);
    Invalidate();
  } else if (FPohled.EditMode == EditSpoje || FPohled.EditMode == EditObrysy) {
    DragWithLeft(x, y);
  }
}

// The rectangle being dragged out follows the mouse over the picture as it is; otherwise the
// marked objects move together, or the one record held. The marked objects stay put until the
// mouse leaves the pixel of the press, so that a click on one of them moves nothing.
void TWorkBox::DragWithLeft(int x, int y) {
  if (QPoint(x, y) != FPressAt)
    FMovedSincePress = true;
  if (FBanding) {
    FBandTo = QPoint(x, y);
    update();
    return;
  }
  if (!FMarkedMove.IsActive())
    FCanvasWriter->DragTo(FPohled, x, y);
  else if (FMovedSincePress)
    FCanvasWriter->DragMarkedTo(FPohled, FMarkedMove, x, y);
  RepaintAllViews();
}

void TWorkBox::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  setFocus(Qt::MouseFocusReason);
  if (FCanvasWriter) {
    FMouseAt = QPoint(x, y);
    FMouseKnown = true;
  }
  if (!FPohled.ButtonDown && FCanvasWriter) {
    FPohled.DragX = nullptr;
    FPohled.DragY = nullptr;
    FPohled.DragBod = nullptr;
    FPohled.DragObrysBod = nullptr;
    if (button == Qt::RightButton) {
      FCanvasWriter->CenterAt(FPohled, x, y);
      DrawCrossNow(x, y);
      ShowCross(x, y);
    } else if (button == Qt::LeftButton) {
      EndGesture(); // in case the release of an earlier press never came
      FPressAt = QPoint(x, y);
      FPressShift = shift;
      FMovedSincePress = false;
      if (FPohled.EditMode == EditView) {
        FCanvasWriter->SetAnchor(FPohled, x, y);
        FPohled.Panning = true;
      } else if (FPohled.EditMode == EditSpoje) {
        LeftDownSpoje(shift);
      } else if (FPohled.EditMode == EditObrysy) {
        LeftDownObrysy(shift);
      }
      FBanding = (FPohled.EditMode == EditSpoje || FPohled.EditMode == EditObrysy) &&
                 FCanvasWriter->Document && NothingActive();
      FBandTo = FPressAt;
    }
  }
  FPohled.ButtonDown = true;
  if (button == Qt::LeftButton)
    BeginDragStep();
}

// Whether the press found nothing of its edit mode under the mouse: empty board, where a
// rectangle is dragged out.
bool TWorkBox::NothingActive() const {
  if (FPohled.EditMode == EditSpoje)
    return !FPohled.ActiveBod && !FPohled.ActiveSpoj;
  if (FPohled.EditMode == EditObrysy)
    return !FPohled.ActiveObrysBod && !FPohled.ActiveObrys;
  return false;
}

// A left press that holds something to drag opens the drag's step, up to the release. So does
// the press after the space key, which drags the new point.
void TWorkBox::BeginDragStep() {
  if (!FCanvasWriter || FDragStep.IsOpen() ||
      (FPohled.EditMode != EditSpoje && FPohled.EditMode != EditObrysy))
    return;
  const char* label = nullptr;
  if (FMarkedMove.IsActive())
    label = "přesun označených";
  else if (FPohled.DragObrysBod)
    label = "přesun vrcholu obrysu";
  else if (FPohled.DragX || FPohled.DragY)
    label = "přesun bodu";
  if (label)
    FDragStep.Begin(FCanvasWriter->Document, label);
}

// A marked point is dragged; an unmarked one is only marked by this press. A press on one of
// several marked points moves all of them and leaves the marks as they are until the release.
void TWorkBox::LeftDownSpoje(Qt::KeyboardModifiers shift) {
  TTavlin* document = FCanvasWriter->Document;
  if (!document)
    return;
  TBod* bod = FPohled.ActiveBod;
  if (bod && (bod->Flags & MarkFlag)) {
    FPohled.DragX = &bod->X;
    FPohled.DragY = &bod->Y;
    FPohled.DragBod = bod;
    if (FMarkedMove.StartBody(document, bod))
      return;
  }
  MarkAtPressSpoje(shift);
}

// With Shift or Ctrl the point and the connection under the mouse are added to the marks;
// without, they alone are marked, or the whole net of a connection that was marked already.
void TWorkBox::MarkAtPressSpoje(Qt::KeyboardModifiers shift) {
  TTavlin* document = FCanvasWriter ? FCanvasWriter->Document : nullptr;
  if (!document)
    return;
  TBod* bod = FPohled.ActiveBod;
  TSpoj* spoj = FPohled.ActiveSpoj;
  if (AddsToMarks(shift)) {
    document->MarkBod(bod);
    document->MarkSpoj(spoj);
  } else {
    document->MarkOnlyBod(bod);
    if (spoj && (spoj->Flags & MarkFlag))
      document->MarkNet(spoj);
    else
      document->MarkOnlySpoj(spoj);
  }
  RepaintAllViews();
}

// A vertex of a marked outline is dragged, with the vertices of the other marked outlines if
// there are any.
void TWorkBox::LeftDownObrysy(Qt::KeyboardModifiers shift) {
  TTavlin* document = FCanvasWriter->Document;
  if (!document)
    return;
  TObrysBod* vertex = FPohled.ActiveObrysBod;
  if (vertex && vertex->Obrys && (vertex->Obrys->Flags & MarkFlag)) {
    FPohled.DragX = &vertex->X;
    FPohled.DragY = &vertex->Y;
    FPohled.DragObrysBod = vertex;
    if (FMarkedMove.StartObrysy(document, vertex))
      return;
  }
  MarkAtPressObrysy(shift);
}

// Only the outline under the mouse stays marked. A press on empty board with Shift or Ctrl
// keeps the marks, so that a rectangle dragged out from there adds to them.
void TWorkBox::MarkAtPressObrysy(Qt::KeyboardModifiers shift) {
  TTavlin* document = FCanvasWriter ? FCanvasWriter->Document : nullptr;
  if (!document)
    return;
  if (!AddsToMarks(shift) || !NothingActive())
    document->MarkOnlyObrys(FPohled.ActiveObrys);
  RepaintAllViews();
}

void TWorkBox::MouseUp(Qt::MouseButtons stillDown) {
  FPohled.ButtonDown = false;
  FPohled.Panning = false;
  if (!(stillDown & Qt::LeftButton))
    EndLeftDrag();
  Invalidate();
}

// The release of the left button. A rectangle marks what it holds, unless it is so small that
// it was a click; a press on one of several marked objects that never moved was a click too,
// and marks as a press elsewhere does. The drag's step ends here.
void TWorkBox::EndLeftDrag() {
  if (FBanding) {
    FBanding = false;
    const QPoint size = FBandTo - FPressAt;
    if (std::abs(size.x()) >= BandMinimum || std::abs(size.y()) >= BandMinimum) {
      FCanvasWriter->MarkInside(FPohled, FPressAt.x(), FPressAt.y(), FBandTo.x(), FBandTo.y());
      RepaintAllViews();
    }
    update();
  }
  if (FMarkedMove.IsActive()) {
    FMarkedMove.Stop();
    if (!FMovedSincePress && FPohled.EditMode == EditSpoje)
      MarkAtPressSpoje(FPressShift);
    else if (!FMovedSincePress && FPohled.EditMode == EditObrysy)
      MarkAtPressObrysy(FPressShift);
  }
  FDragStep.End();
}

// Whatever a left press started ends without effect: the view leaves its document, or a
// release went missing.
void TWorkBox::EndGesture() {
  if (FBanding)
    update();
  FBanding = false;
  FMarkedMove.Stop();
  FDragStep.End();
}

void TWorkBox::DeleteMarked() {
  if (!FCanvasWriter || !FCanvasWriter->Document ||
      (FPohled.EditMode != EditSpoje && FPohled.EditMode != EditObrysy))
    return;
  {
    TEditStep step(FCanvasWriter->Document, "smazání označených");
    FCanvasWriter->DeleteMarked(FPohled);
  }
  RepaintAllViews();
  Invalidate();
}

// The keyboard edits also change what the other views of the document show, so they ask all of
// them to repaint, not only this one.
void TWorkBox::KeyDown(int key) {
  const bool editing = FCanvasWriter && FPohled.EditMode == EditSpoje;
  if (key == Qt::Key_Space) {
    if (editing) {
      TEditStep step(FCanvasWriter->Document, "přidání bodu");
      FCanvasWriter->AddBodAtMouse(FPohled);
      RepaintAllViews();
    }
    FPohled.ButtonDown = true;
    Invalidate();
  } else if (key == Qt::Key_Insert) {
    if (editing) {
      TEditStep step(FCanvasWriter->Document, "rozdělení spoje");
      FCanvasWriter->SplitSpojAtMouse(FPohled);
      RepaintAllViews();
    }
    Invalidate();
  } else if (key == Qt::Key_Delete) {
    DeleteMarked();
  } else if (key == Qt::Key_Home) {
    ZoomToFit();
  }
}

// The cross marks the board point that the picture on the screen shows under the press. That
// is the new centre, unless the picture had to be painted anew for the cross, with the new
// centre already in force.
void TWorkBox::ShowCross(int x, int y) {
  if (!BufferIsCurrent())
    return; // nothing was drawn
  FCrossShown = true;
  FCrossX = FCanvasWriter->ScreenToBoardX(FPicture, x);
  FCrossY = FCanvasWriter->ScreenToBoardY(FPicture, y);
  if (FOnMeasureChange)
    FOnMeasureChange(this);
}

TMeasure TWorkBox::Measure() const {
  TMeasure m;
  if (FCrossShown && FCanvasWriter) {
    m.MouseX = FCanvasWriter->ScreenToBoardX(FPicture, FMouseAt.x());
    m.MouseY = FCanvasWriter->ScreenToBoardY(FPicture, FMouseAt.y());
    m.Cross = true;
    m.CrossX = FCrossX;
    m.CrossY = FCrossY;
  } else {
    m.MouseX = FPohled.MouseX;
    m.MouseY = FPohled.MouseY;
  }
  return m;
}

void TWorkBox::ZoomToFit() {
  if (!FCanvasWriter)
    return;
  SetViewportToBox();
  if (!FCanvasWriter->ZoomToFit(FPohled))
    return;
  ViewMoved();
  if (FOnZoomChange)
    FOnZoomChange(this);
}

// A touchpad reports the pixels its fingers moved, and the board follows them; a wheel reports
// angles. Some systems turn Shift with the wheel into a sideways wheel, and a wheel tilted
// sideways pans across as well.
void TWorkBox::wheelEvent(QWheelEvent* event) {
  if (!FCanvasWriter) {
    event->ignore();
    return;
  }
  event->accept();
  const QPoint at = event->position().toPoint();
  FMouseAt = at;
  FMouseKnown = true;
  const uint16_t zoomBefore = FPohled.Zoom;
  const QPoint pixels = event->pixelDelta();
  const QPoint angle = event->angleDelta();
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const auto perNotch = [](int32_t extent) {
    return std::max(1, extent / TCanvasWriter::WheelPanFraction);
  };
  bool moved = false;
  if (!pixels.isNull())
    moved = WheelPan(pixels.x(), pixels.y());
  else if ((event->modifiers() & Qt::ShiftModifier) || angle.y() == 0)
    moved = WheelPan(FPanStepsX.Take(delta, perNotch(FPohled.ViewRight - FPohled.ViewLeft)), 0);
  else if (event->modifiers() & Qt::ControlModifier)
    moved = WheelPan(0, FPanStepsY.Take(delta, perNotch(FPohled.ViewBottom - FPohled.ViewTop)));
  else
    moved = WheelZoom(delta, at);
  if (!moved)
    return;
  ViewMoved();
  if (FPohled.Zoom != zoomBefore && FOnZoomChange)
    FOnZoomChange(this);
}

bool TWorkBox::WheelZoom(int delta, QPoint at) {
  const int32_t notches = FZoomSteps.Take(delta);
  const uint16_t zoom = TCanvasWriter::WheelZoom(FPohled.Zoom, notches);
  if (notches == 0 || zoom == FPohled.Zoom)
    return false;
  FCanvasWriter->ZoomAt(FPohled, zoom, at.x(), at.y());
  return true;
}

bool TWorkBox::WheelPan(int dx, int dy) {
  if (dx == 0 && dy == 0)
    return false;
  FCanvasWriter->PanByPixels(FPohled, dx, dy);
  return true;
}

// The hit test and the reported mouse position follow the board that moved under the mouse,
// so that the space key, say, puts its point where the mouse now is.
void TWorkBox::ViewMoved() {
  if (FMouseKnown) {
    FCanvasWriter->FindActive(FPohled, FMouseAt.x(), FMouseAt.y());
    FCanvasWriter->SetMousePos(FPohled, FMouseAt.x(), FMouseAt.y());
    ChangeActive();
  }
  Invalidate();
}

// The middle button moves the view only: the press and the release take no part in the left
// button's marks, drags and steps, nor in the space key's point waiting for its drag.
void TWorkBox::BeginMiddlePan(int x, int y) {
  setFocus(Qt::MouseFocusReason);
  if (!FCanvasWriter)
    return;
  FMouseAt = QPoint(x, y);
  FMouseKnown = true;
  if (!FMiddlePanning)
    FCursorBeforePan = cursor();
  FMiddlePanning = true;
  FMiddleAnchorX = FCanvasWriter->ScreenToBoardX(FPohled, x);
  FMiddleAnchorY = FCanvasWriter->ScreenToBoardY(FPohled, y);
  setCursor(Qt::ClosedHandCursor);
}

// A move without the button ends the drag whose release went elsewhere.
void TWorkBox::PanWithMiddle(Qt::MouseButtons buttons, int x, int y) {
  if (!(buttons & Qt::MiddleButton)) {
    EndMiddlePan();
    return;
  }
  FCanvasWriter->PlaceUnder(FPohled, FMiddleAnchorX, FMiddleAnchorY, x, y);
  Invalidate();
}

// The cursor of the edit mode comes back, unless the mode changed it meanwhile.
void TWorkBox::EndMiddlePan() {
  if (!FMiddlePanning)
    return;
  FMiddlePanning = false;
  if (cursor().shape() == Qt::ClosedHandCursor)
    setCursor(FCursorBeforePan);
}
