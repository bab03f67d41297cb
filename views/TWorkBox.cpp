#include "TWorkBox.h"

#include "Rounding.h"
#include "TCanvasWriter.h"
#include "TQtCanvas.h"
#include "TTavlin.h"
#include "TTavlinPohledAsistent.h"
#include "TavlinColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Margin = 5;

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
  if (FCanvasWriter && FCanvasWriter->Document)
    FCanvasWriter->Document->SetThicknessOfMarked(static_cast<long double>(thickness));
}

void TWorkBox::SetHoleText(const QString& text) {
  const uint32_t hole = ReadNumber(text, false, 7);
  if (FCanvasWriter && FCanvasWriter->Document)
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
  FCanvasWriter->DrawView(&canvas, FPohled);
  // The canvas lives only as long as this pass.
  FCanvasWriter->Canvas = nullptr;
}

void TWorkBox::DrawOnBuffer(const std::function<void(TCanvas&)>& draw) {
  if (!FCanvasWriter || width() <= 0 || height() <= 0)
    return;
  if (!BufferIsCurrent())
    Paint();
  {
    QPainter painter(&FBuffer);
    TQtCanvas canvas(painter);
    draw(canvas);
    FCanvasWriter->Canvas = nullptr;
  }
  update();
}

void TWorkBox::DrawChangesNow() {
  DrawOnBuffer([this](TCanvas& canvas) {
    SetViewportToBox();
    FCanvasWriter->DrawChanges(&canvas, FPohled);
  });
}

void TWorkBox::DrawCrossNow(int x, int y) {
  DrawOnBuffer([this, x, y](TCanvas& canvas) {
    FCanvasWriter->Canvas = &canvas;
    FCanvasWriter->DrawCross(x, y, FPohled);
  });
}

void TWorkBox::paintEvent(QPaintEvent*) {
  if (!BufferIsCurrent())
    Paint();
  QPainter painter(this);
  painter.drawImage(0, 0, FBuffer);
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
  MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TWorkBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseMove(event->modifiers(), event->buttons(), p.x(), p.y());
}

void TWorkBox::mouseReleaseEvent(QMouseEvent*) {
  MouseUp();
}

void TWorkBox::keyPressEvent(QKeyEvent* event) {
  // Every key stops here, the repeats of a held key included; only two of them act.
  KeyDown(event->key());
  event->accept();
}

void TWorkBox::MouseMove(Qt::KeyboardModifiers, Qt::MouseButtons buttons, int x, int y) {
  setFocus(Qt::MouseFocusReason);
  // An unbound box has nothing to find or move.
  if (!FCanvasWriter)
    return;
  FCanvasWriter->FindActive(FPohled, x, y);
  if (!FPohled.Panning && !FPohled.ButtonDown) {
    if ((FPohled.BodChanged || FPohled.ObrysBodChanged) && FPohled.PointMode == PointOne)
      Invalidate();
    else
      DrawChangesNow();
  }
  FCanvasWriter->SetMousePos(FPohled, x, y);
  ChangeActive();
  if (!(buttons & Qt::LeftButton))
    return;
  if (FPohled.EditMode == 0) {
    FCanvasWriter->PanTo(FPohled, x, y);
    Invalidate();
  } else if (FPohled.EditMode == 1 || FPohled.EditMode == 2) {
    FCanvasWriter->DragTo(FPohled, x, y);
    RepaintAllViews();
  }
}

void TWorkBox::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  setFocus(Qt::MouseFocusReason);
  if (!FPohled.ButtonDown && FCanvasWriter) {
    FPohled.DragX = nullptr;
    FPohled.DragY = nullptr;
    FPohled.DragBod = nullptr;
    FPohled.DragObrysBod = nullptr;
    if (button == Qt::RightButton) {
      FCanvasWriter->CenterAt(FPohled, x, y);
      DrawCrossNow(x, y);
    } else if (button == Qt::LeftButton) {
      if (FPohled.EditMode == 0) {
        FCanvasWriter->SetAnchor(FPohled, x, y);
        FPohled.Panning = true;
      } else if (FPohled.EditMode == 1) {
        LeftDownSpoje(shift);
      } else if (FPohled.EditMode == 2) {
        LeftDownObrysy();
      }
    }
  }
  FPohled.ButtonDown = true;
}

// A marked point is dragged; an unmarked one is only marked by this press.
void TWorkBox::LeftDownSpoje(Qt::KeyboardModifiers shift) {
  TTavlin* document = FCanvasWriter->Document;
  if (!document)
    return;
  TBod* bod = FPohled.ActiveBod;
  TSpoj* spoj = FPohled.ActiveSpoj;
  if (bod && (bod->Flags & MarkFlag)) {
    FPohled.DragX = &bod->X;
    FPohled.DragY = &bod->Y;
    FPohled.DragBod = bod;
  }
  if (shift & (Qt::ShiftModifier | Qt::ControlModifier)) {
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

void TWorkBox::LeftDownObrysy() {
  TTavlin* document = FCanvasWriter->Document;
  if (!document)
    return;
  TObrysBod* vertex = FPohled.ActiveObrysBod;
  if (vertex && vertex->Obrys && (vertex->Obrys->Flags & MarkFlag)) {
    FPohled.DragX = &vertex->X;
    FPohled.DragY = &vertex->Y;
    FPohled.DragObrysBod = vertex;
  }
  document->MarkOnlyObrys(FPohled.ActiveObrys);
  RepaintAllViews();
}

void TWorkBox::MouseUp() {
  FPohled.ButtonDown = false;
  FPohled.Panning = false;
  Invalidate();
}

// The two keyboard edits also change what the other views of the document show, so they ask
// all of them to repaint, not only this one.
void TWorkBox::KeyDown(int key) {
  const bool editing = FCanvasWriter && FPohled.EditMode == 1;
  if (key == Qt::Key_Space) {
    if (editing) {
      FCanvasWriter->AddBodAtMouse(FPohled);
      RepaintAllViews();
    }
    FPohled.ButtonDown = true;
    Invalidate();
  } else if (key == Qt::Key_Insert) {
    if (editing) {
      FCanvasWriter->SplitSpojAtMouse(FPohled);
      RepaintAllViews();
    }
    Invalidate();
  }
}
