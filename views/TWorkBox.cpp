#include "views/TWorkBox.h"

#include "drawing/TCanvasPass.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "editing/TEditStep.h"
#include "editing/TEditTool.h"
#include "editing/TModeTool.h"
#include "editing/TObrysyTool.h"
#include "editing/TSpojeTool.h"
#include "editing/TViewTool.h"
#include "model/TTavlin.h"
#include "platform/Rounding.h"
#include "platform/qt/TQtBandCanvases.h"
#include "platform/qt/TQtCanvas.h"
#include "views/TTavlinPohledAsistent.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

namespace {

constexpr int Margin = 5;

uint8_t ToolModifiers(Qt::KeyboardModifiers modifiers) {
  uint8_t m = 0;
  if (modifiers & Qt::ShiftModifier)
    m |= TToolModifier::Shift;
  if (modifiers & Qt::ControlModifier)
    m |= TToolModifier::Ctrl;
  if (modifiers & Qt::AltModifier)
    m |= TToolModifier::Alt;
  return m;
}

uint8_t ToolButtons(Qt::MouseButtons buttons) {
  uint8_t b = 0;
  if (buttons & Qt::LeftButton)
    b |= TToolButtons::Left;
  if (buttons & Qt::RightButton)
    b |= TToolButtons::Right;
  if (buttons & Qt::MiddleButton)
    b |= TToolButtons::Middle;
  return b;
}

TToolButton ToolButton(Qt::MouseButton button) {
  switch (button) {
  case Qt::LeftButton:
    return TToolButton::Left;
  case Qt::RightButton:
    return TToolButton::Right;
  case Qt::MiddleButton:
    return TToolButton::Middle;
  default:
    return TToolButton::None;
  }
}

TToolEvent ToolMouseEvent(TToolEvent::TKind kind, const QMouseEvent& event) {
  TToolEvent e;
  e.Kind = kind;
  e.Button = kind == TToolEvent::TKind::Move ? TToolButton::None : ToolButton(event.button());
  e.Buttons = ToolButtons(event.buttons());
  e.Modifiers = ToolModifiers(event.modifiers());
  const QPoint p = event.position().toPoint();
  e.X = p.x();
  e.Y = p.y();
  return e;
}

TToolEvent ToolKeyEvent(const QKeyEvent& event) {
  const int key = event.key();
  TToolKey k = TToolKey::Other;
  char letter = 0;
  switch (key) {
  case Qt::Key_Space:
    k = TToolKey::Space;
    break;
  case Qt::Key_Insert:
    k = TToolKey::Insert;
    break;
  case Qt::Key_Delete:
    k = TToolKey::Delete;
    break;
  case Qt::Key_Home:
    k = TToolKey::Home;
    break;
  case Qt::Key_Escape:
    k = TToolKey::Escape;
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    k = TToolKey::Enter;
    break;
  case Qt::Key_Backspace:
    k = TToolKey::Backspace;
    break;
  case Qt::Key_Left:
    k = TToolKey::Left;
    break;
  case Qt::Key_Right:
    k = TToolKey::Right;
    break;
  case Qt::Key_Up:
    k = TToolKey::Up;
    break;
  case Qt::Key_Down:
    k = TToolKey::Down;
    break;
  case Qt::Key_Plus:
    k = TToolKey::Plus;
    break;
  case Qt::Key_Minus:
    k = TToolKey::Minus;
    break;
  default:
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      k = TToolKey::Letter;
      letter = static_cast<char>('A' + (key - Qt::Key_A));
    }
    break;
  }
  return TToolEvent::KeyDown(k, ToolModifiers(event.modifiers()), letter);
}

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}
bool IsNonZeroDigit(QChar c) {
  return c >= u'1' && c <= u'9';
}

} // namespace

TWorkBox::TWorkBox(QWidget* owner)
    : QWidget(owner), FPohled(DefaultPohled()), FGuard(nullptr, FPohled),
      FViewTool(std::make_unique<TViewTool>(static_cast<TToolHost&>(*this))),
      FSpojeTool(std::make_unique<TSpojeTool>(static_cast<TToolHost&>(*this))),
      FObrysyTool(std::make_unique<TObrysyTool>(static_cast<TToolHost&>(*this))),
      FModeTool(FViewTool.get()) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Every move runs the hit test, not only moves with a button held.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The tools end their gestures while the box is still whole.
TWorkBox::~TWorkBox() {
  EndGesture();
}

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
  TEditTool* const tools[] = {FViewTool.get(), FSpojeTool.get(), FObrysyTool.get()};
  TEditTool* const tool = mode < 3 ? tools[mode] : nullptr;
  if (tool != FModeTool && FModeTool)
    FModeTool->Finish();
  FModeTool = tool;
  FPohled.EditMode = mode;
  ToolChanged();
  ChangeActive();
  Invalidate();
}

TEditTool* TWorkBox::GetActiveTool() const {
  return FChosenTool ? FChosenTool.get() : FModeTool;
}

void TWorkBox::ChooseTool(std::unique_ptr<TEditTool> tool) {
  if (FChosenTool)
    FChosenTool->Finish();
  FChosenTool = std::move(tool);
  ToolChanged();
  update();
}

void TWorkBox::DropChosenTool() {
  ChooseTool(nullptr);
}

// The tool is still at work in the event that ended it.
void TWorkBox::EndTool() {
  QMetaObject::invokeMethod(
      this,
      [this, tool = FChosenTool.get()] {
        if (tool && FChosenTool.get() == tool)
          DropChosenTool();
      },
      Qt::QueuedConnection);
}

// The cursor and the hint follow the tool at work; a mode without a tool keeps the cursor.
void TWorkBox::ToolChanged() {
  TEditTool* const tool = GetActiveTool();
  if (tool)
    SetCursor(tool->Cursor());
  SetHint(tool ? tool->Hint() : std::string());
}

void TWorkBox::SetCursor(TToolCursor cursor) {
  switch (cursor) {
  case TToolCursor::Hand:
    setCursor(Qt::PointingHandCursor);
    break;
  case TToolCursor::Cross:
    setCursor(Qt::CrossCursor);
    break;
  case TToolCursor::Arrow:
    setCursor(Qt::ArrowCursor);
    break;
  }
}

void TWorkBox::SetHint(const std::string& hint) {
  if (hint == FHint)
    return;
  FHint = hint;
  if (FOnHintChange)
    FOnHintChange(this);
}

void TWorkBox::SetZoom(uint16_t zoom) {
  if (zoom < TCanvasWriter::MinZoom || zoom > TCanvasWriter::MaxZoom)
    return;
  FPohled.Zoom = zoom;
  FFitPending = false;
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
  SetZoom(static_cast<uint16_t>(ReadNumber(text, true, 5)));
}

void TWorkBox::SetModulText(const QString& text) {
  SetModul(static_cast<int32_t>(ReadNumber(text, true, 7)));
}

std::string TWorkBox::TypingKey(const char* box) const {
  return std::string(box) + '@' + std::to_string(reinterpret_cast<uintptr_t>(this)) + '#' +
         std::to_string(FCanvasWriter->Document->GetMarkCount());
}

void TWorkBox::SetThicknessText(const QString& text) {
  const uint32_t thickness = ReadNumber(text, false, 7);
  if (!FCanvasWriter || !FCanvasWriter->Document)
    return;
  TEditStep step;
  step.Begin(FCanvasWriter->Document, "tloušťka spojů", TypingKey("thickness"));
  FCanvasWriter->Document->SetThicknessOfMarked(static_cast<long double>(thickness));
}

void TWorkBox::SetHoleText(const QString& text) {
  const uint32_t hole = ReadNumber(text, false, 7);
  if (!FCanvasWriter || !FCanvasWriter->Document)
    return;
  TEditStep step;
  step.Begin(FCanvasWriter->Document, "velikost díry", TypingKey("hole"));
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
  if (FFitPending && FCanvasWriter && width() > 2 * Margin && height() > 2 * Margin) {
    FFitPending = false;
    ZoomToFit();
  }
  if (FBuffer.size() != size())
    FBuffer = QImage(size(), QImage::Format_RGB32);
  FBufferStale = false;
  if (FCrossShown) {
    FCrossShown = false;
    if (FOnMeasureChange)
      FOnMeasureChange(this);
  }
  // Over the window's colour, the frame and the pass are painted in bands on every core.
  TQtBandCanvases bands(FBuffer, palette().color(QPalette::Window));
  const auto frame = [w = width(), h = height()](TCanvas& canvas) {
    canvas.SetPenColor(TavlinColors::Red);
    canvas.SetBrushColor(TavlinColors::White);
    canvas.Rectangle(1, 1, w - 1, h - 1);
  };
  FShownPaths = {};
  FShownMarkers.clear();
  if (!FCanvasWriter)
    return bands.PaintBand(0, height(), frame);
  // The picture now shows the document as it is: its next change must repaint the views again.
  if (FCanvasWriter->Document)
    FCanvasWriter->Document->ChangesSeen();
  SetViewportToBox();
  FPicture = FPohled;
  if (FAsistent) { // what the paints of this picture draw over it
    FShownPaths = FAsistent->GetPaths().InView(*FCanvasWriter, FPicture);
    FShownMarkers = FAsistent->GetMarkers().InView(*FCanvasWriter, FPicture);
  }
  TakeHighlight();
  FCanvasWriter->DrawViewInBands(bands, FPohled, frame);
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
    TakeHighlight();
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
  TQtCanvas canvas(painter);
  TBoardPaths::DrawAt(canvas, FPicture, FShownPaths);
  TBoardMarkers::DrawAt(canvas, FPicture, FShownMarkers);
  if (const TEditTool* tool = GetActiveTool())
    tool->DrawOverlay(canvas);
}

// A hidden view is left out when the views of the document repaint, so it may show an old
// board by the time it appears again.
void TWorkBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Invalidate();
}

void TWorkBox::mousePressEvent(QMouseEvent* event) {
  const TToolEvent e = ToolMouseEvent(TToolEvent::TKind::Press, *event);
  if (event->button() == Qt::MiddleButton)
    BeginMiddlePan(e.X, e.Y);
  else
    MouseDown(e);
}

void TWorkBox::mouseMoveEvent(QMouseEvent* event) {
  MouseMove(ToolMouseEvent(TToolEvent::TKind::Move, *event));
}

void TWorkBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    EndMiddlePan();
    return;
  }
  MouseUp(ToolMouseEvent(TToolEvent::TKind::Release, *event));
  if (FDoubleClicked && event->button() == Qt::LeftButton) {
    FDoubleClicked = false;
    if (FOnDoubleClick)
      FOnDoubleClick(this);
  }
}

// The second press of a double click is a press as any other, which the tool can tell apart.
void TWorkBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    BeginMiddlePan(event->position().toPoint().x(), event->position().toPoint().y());
    return;
  }
  TToolEvent e = ToolMouseEvent(TToolEvent::TKind::Press, *event);
  e.Double = true;
  FDoubleClicked = event->button() == Qt::LeftButton;
  MouseDown(e);
}

void TWorkBox::keyPressEvent(QKeyEvent* event) {
  // Every key stops here, the repeats of a held key included.
  KeyDown(ToolKeyEvent(*event));
  event->accept();
}

void TWorkBox::MouseMove(const TToolEvent& event) {
  setFocus(Qt::MouseFocusReason);
  // An unbound box has nothing to find or move.
  if (!FCanvasWriter)
    return;
  const int x = event.X, y = event.Y;
  FMouseAt = QPoint(x, y);
  FMouseKnown = true;
  // The view moves first, so that the hit test and the report see the board now under the
  // mouse; the whole view is repainted then, and no hover feedback is drawn on the old one.
  if (FMiddlePanning)
    PanWithMiddle(event.Buttons & TToolButtons::Middle ? Qt::MiddleButton : Qt::NoButton, x, y);
  FCanvasWriter->FindActive(FPohled, x, y);
  if (!FPohled.Panning && !FPohled.ButtonDown && !FMiddlePanning) {
    if ((FPohled.BodChanged || FPohled.ObrysBodChanged) && FPohled.PointMode == PointOne)
      Invalidate();
    else
      DrawChangesNow();
  }
  FCanvasWriter->SetMousePos(FPohled, x, y);
  ChangeActive();
  if (TEditTool* tool = GetActiveTool())
    tool->Move(event);
}

// A press while the view is held (another button down, or the space bar since the last
// release) leaves the drag target and the marks as they are.
void TWorkBox::MouseDown(const TToolEvent& event) {
  setFocus(Qt::MouseFocusReason);
  if (FCanvasWriter) {
    FMouseAt = QPoint(event.X, event.Y);
    FMouseKnown = true;
  }
  if (!FPohled.ButtonDown && FCanvasWriter) {
    FPohled.DragX = nullptr;
    FPohled.DragY = nullptr;
    FPohled.DragBod = nullptr;
    FPohled.DragObrysBod = nullptr;
    if (event.Button == TToolButton::Right) {
      FCanvasWriter->CenterAt(FPohled, event.X, event.Y);
      DrawCrossNow(event.X, event.Y);
      ShowCross(event.X, event.Y);
    }
  }
  if (FCanvasWriter && event.Button != TToolButton::Right)
    if (TEditTool* tool = GetActiveTool())
      tool->Press(event);
  FPohled.ButtonDown = true;
}

void TWorkBox::MouseUp(const TToolEvent& event) {
  FPohled.ButtonDown = false;
  FPohled.Panning = false;
  if (FCanvasWriter)
    if (TEditTool* tool = GetActiveTool())
      tool->Release(event);
  Invalidate();
}

// Whatever the tools started ends without further effect: the view leaves its document, or a
// release went missing.
void TWorkBox::EndGesture() {
  if (FChosenTool)
    FChosenTool->Finish();
  if (FModeTool)
    FModeTool->Finish();
}

void TWorkBox::DeleteMarked() {
  if (!FCanvasWriter)
    return;
  if (TEditTool* tool = FModeTool)
    tool->Key(TToolEvent::KeyDown(TToolKey::Delete));
}

void TWorkBox::RepaintAllViews() {
  if (FAsistent)
    FAsistent->RepaintAll();
  else
    Invalidate();
}

// Home, the arrows, + and - are the box's own; Esc takes back the gesture under way, or else gives
// the input back from a chosen tool to the mode's. Without a tool nothing is edited, but the space
// bar still holds the view for the next press, as in every mode.
void TWorkBox::KeyDown(const TToolEvent& event) {
  if (ViewKey(event))
    return;
  if (FCanvasWriter && FChosenTool) {
    if (FChosenTool->Key(event))
      return;
    if (event.Key == TToolKey::Escape) {
      DropChosenTool();
      return;
    }
  }
  if (FCanvasWriter && FModeTool) {
    FModeTool->Key(event);
    return;
  }
  if (event.Key == TToolKey::Space)
    TModeTool::HoldView(FPohled);
  if (event.Key == TToolKey::Space || event.Key == TToolKey::Insert)
    Invalidate();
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

void TWorkBox::ShowBoardPoint(long double x, long double y, uint16_t closeZoom) {
  FFitPending = false;
  const uint16_t zoomBefore = FPohled.Zoom;
  if (closeZoom >= TCanvasWriter::MinZoom && closeZoom <= TCanvasWriter::MaxZoom &&
      FPohled.Zoom < closeZoom)
    FPohled.Zoom = closeZoom;
  FPohled.CenterX = Real48(x);
  FPohled.CenterY = Real48(y);
  if (FCanvasWriter)
    ViewMoved();
  else
    Invalidate();
  if (FPohled.Zoom != zoomBefore && FOnZoomChange)
    FOnZoomChange(this);
}

// The group selected in the document window's tree, as it is now.
void TWorkBox::TakeHighlight() {
  FCanvasWriter->Highlighted = FAsistent ? FAsistent->GetSelectedSkupina() : nullptr;
}

// The box's own keys, which move the view whatever the tool: Home shows the whole board, the
// arrows pan by an eighth of the view (the board moves the other way, showing what lies in
// the arrow's direction), + and - zoom by a notch of the wheel at the mouse, or at the centre
// of the view while the mouse was never over it.
bool TWorkBox::ViewKey(const TToolEvent& event) {
  const int32_t across =
      std::max(1, (FPohled.ViewRight - FPohled.ViewLeft) / TCanvasWriter::WheelPanFraction);
  const int32_t down =
      std::max(1, (FPohled.ViewBottom - FPohled.ViewTop) / TCanvasWriter::WheelPanFraction);
  switch (event.Key) {
  case TToolKey::Home:
    ZoomToFit();
    return true;
  case TToolKey::Left:
    return PanByKey(across, 0);
  case TToolKey::Right:
    return PanByKey(-across, 0);
  case TToolKey::Up:
    return PanByKey(0, down);
  case TToolKey::Down:
    return PanByKey(0, -down);
  case TToolKey::Plus:
    return ZoomByKey(1);
  case TToolKey::Minus:
    return ZoomByKey(-1);
  default:
    return false;
  }
}

bool TWorkBox::PanByKey(int32_t dx, int32_t dy) {
  if (FCanvasWriter && WheelPan(dx, dy))
    ViewMoved();
  return true;
}

bool TWorkBox::ZoomByKey(int32_t notches) {
  if (!FCanvasWriter)
    return true;
  const uint16_t zoom = TCanvasWriter::WheelZoom(FPohled.Zoom, notches);
  if (zoom == FPohled.Zoom)
    return true;
  const QPoint at = FMouseKnown ? FMouseAt : QPoint(FPohled.ScreenCenterX, FPohled.ScreenCenterY);
  FCanvasWriter->ZoomAt(FPohled, zoom, at.x(), at.y());
  ViewMoved();
  if (FOnZoomChange)
    FOnZoomChange(this);
  return true;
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
  FFitPending = false; // the view the user or the program chose stays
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
