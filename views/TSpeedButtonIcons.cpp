/*
 * Draws the program's button pictures from coordinates in code. A main window picture is a
 * function drawing on a 16-unit square, which MainIcon has Render paint at two sizes; a view
 * window picture is drawn on a 20-unit square by ViewIcon. Both give the drawing function a fresh
 * painter, so what it does to pen, brush or transform ends with that picture. Within one picture
 * the helpers leave their pen and brush set, so a caller sets its own again, and later shapes
 * cover earlier ones.
 */
#include "views/TSpeedButtonIcons.h"

#include "drawing/TavlinColors.h"
#include "platform/qt/TQtCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

using TDraw = std::function<void(QPainter&)>;

// What a board view shows is drawn in the view's colours; the rest has colours of its own.
const QColor Ink = ToQColor(TavlinColors::Black);
const QColor Paper = ToQColor(TavlinColors::White);
const QColor Red = ToQColor(TavlinColors::Red);
const QColor Blue = ToQColor(TavlinColors::Blue);
const QColor Grey = ToQColor(TavlinColors::GridGrey);
const QColor Pink = ToQColor(TavlinColors::Pink);
const QColor Lime = ToQColor(TavlinColors::Lime);
const QColor Green = ToQColor(TavlinColors::Green);
const QColor FolderYellow(240, 200, 60);
const QColor FolderShade(190, 140, 20);
const QColor DiskBlue(40, 70, 160);
const QColor BoardGreen(20, 120, 60);
const QColor Copper(230, 170, 60);
const QColor GroupBlue(40, 90, 200);

// Painted into an image rather than a pixmap so that the icon files of the desktop can be
// made from the same pixels at build time, where there is no display.
QImage Render(const TDraw& draw, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so the background has to be cleared before anything is
  // drawn.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // At 16 pixels one unit is one pixel and the lines stay hard; larger copies are smoothed.
  painter.setRenderHint(QPainter::Antialiasing, size > 16);
  // Drawing functions keep to units of 0 to 16: at size 32 the factor is 2, so 3.5 lands on 7.
  painter.scale(size / 16.0, size / 16.0);
  draw(painter);
  return image;
}

// A main window picture: 16 pixels, and 32 for larger buttons.
QIcon MainIcon(const TDraw& draw) {
  QIcon icon;
  // The icon holds both copies and picks by the size asked for. QPixmap, unlike QImage, needs the
  // GUI application to exist.
  icon.addPixmap(QPixmap::fromImage(Render(draw, 16)));
  icon.addPixmap(QPixmap::fromImage(Render(draw, 32)));
  return icon;
}

QPen Pen(const QColor& color, qreal width = 1.0) {
  QPen pen(color, width);
  // QPen's default join is bevelled, which would cut the corners of the small rectangles.
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// A sheet of paper with a folded top right corner inside the given rectangle.
void DrawSheet(QPainter& p, const QRectF& r) {
  const qreal fold = 4;
  QPainterPath sheet;
  sheet.moveTo(r.left(), r.top());
  sheet.lineTo(r.right() - fold, r.top());
  sheet.lineTo(r.right(), r.top() + fold);
  sheet.lineTo(r.right(), r.bottom());
  sheet.lineTo(r.left(), r.bottom());
  sheet.closeSubpath();
  p.setPen(Pen(Ink));
  p.setBrush(Paper);
  p.drawPath(sheet);
  p.drawPolyline(
      QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                 QPointF(r.right(), r.top() + fold)}));
}

// A small tree of three group nodes: a parent at the top left and two children.
void DrawGroupTree(QPainter& p) {
  p.setPen(Pen(Ink));
  // The connecting lines come first so that the parent box, which reaches down to y 5.5, covers
  // the start of the trunk at y 5.
  p.drawLine(QPointF(3.5, 5), QPointF(3.5, 12.5));
  p.drawLine(QPointF(3.5, 8.5), QPointF(6, 8.5));
  p.drawLine(QPointF(3.5, 12.5), QPointF(6, 12.5));
  p.setBrush(GroupBlue);
  p.drawRect(QRectF(1.5, 1.5, 5, 4));
  p.drawRect(QRectF(6.5, 6.5, 5, 4));
  p.drawRect(QRectF(6.5, 10.5, 5, 4));
}

// The pen's square caps add 1 unit to each arm of 3, so the plus reaches 4 units from c: at (12,
// 4) it spans x 8 to 16 and just fits.
void DrawPlus(QPainter& p, QPointF c) {
  p.setPen(Pen(Green, 2));
  p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
  p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
}

void DrawCross(QPainter& p, QPointF c) {
  p.setPen(Pen(Red, 2));
  p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
  p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
}

// An arrow head at tip pointing along dir, a unit direction: `length` long, twice `halfWidth`
// wide at its base.
void DrawArrowHead(QPainter& p, QPointF tip, QPointF dir, const QColor& color, qreal length = 3,
                   qreal halfWidth = 2.5) {
  // This is dir turned by a quarter. With tip (10.5, 8) and dir (1, 0) it is (0, 1), and the base
  // corners are (7.5, 10.5) and (7.5, 5.5). A dir that is not of length 1 would stretch both
  // measures.
  const QPointF normal(-dir.y(), dir.x());
  QPolygonF head(
      {tip, tip - length * dir + halfWidth * normal, tip - length * dir - halfWidth * normal});
  // Without an outline the head keeps its exact size; the painter has no pen afterwards, so a
  // caller must set one before drawing lines.
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

void DrawNew(QPainter& p) {
  DrawSheet(p, QRectF(3.5, 1.5, 9, 13));
}

void DrawOpen(QPainter& p) {
  p.setPen(Pen(Ink));
  p.setBrush(FolderShade);
  p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(5.5, 3.5), QPointF(6.5, 5), QPointF(12.5, 5),
                           QPointF(12.5, 13.5), QPointF(1.5, 13.5)}));
  p.setBrush(FolderYellow);
  p.drawPolygon(
      QPolygonF({QPointF(1.5, 13.5), QPointF(4, 7.5), QPointF(15, 7.5), QPointF(12.5, 13.5)}));
}

void DrawSave(QPainter& p) {
  p.setPen(Pen(Ink));
  p.setBrush(DiskBlue);
  p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(13, 1.5), QPointF(14.5, 3),
                           QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
  p.setBrush(Paper);
  p.drawRect(QRectF(3.5, 1.5, 9, 5));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(4.5, 9.5, 7, 5));
  p.setPen(Pen(DiskBlue));
  p.drawLine(QPointF(9.5, 2.5), QPointF(9.5, 5.5));
}

void DrawPrint(QPainter& p) {
  p.setPen(Pen(Ink));
  p.setBrush(Paper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(170, 170, 170));
  p.drawRect(QRectF(1.5, 6.5, 13, 6));
  p.setBrush(Paper);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
  p.setPen(Pen(Green));
  p.drawPoint(QPointF(12.5, 8.5));
}

void DrawLayout(QPainter& p) {
  DrawSheet(p, QRectF(1.5, 1.5, 9, 12));
  // The handle is drawn before the lens, whose disc of radius 3.5 around (9, 9) then hides its
  // start at (11, 11).
  p.setPen(Pen(Ink, 2));
  p.drawLine(QPointF(11, 11), QPointF(14.5, 14.5));
  p.setPen(Pen(Ink));
  p.setBrush(QColor(190, 230, 255));
  p.drawEllipse(QPointF(9, 9), 3.5, 3.5);
}

void DrawCreate(QPainter& p) {
  DrawGroupTree(p);
  DrawPlus(p, QPointF(12, 4));
}

void DrawDelete(QPainter& p) {
  DrawGroupTree(p);
  DrawCross(p, QPointF(12, 4));
}

void DrawDissolve(QPainter& p) {
  QPen dashed = Pen(GroupBlue);
  // Dash lengths count in pen widths; the pen is 1 wide, so dashes and gaps are 2 units each.
  dashed.setDashPattern({2, 2});
  p.setPen(dashed);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  p.setPen(Pen(Ink));
  p.setBrush(GroupBlue);
  p.drawRect(QRectF(3.5, 3.5, 3, 3));
  p.drawRect(QRectF(9.5, 3.5, 3, 3));
  p.drawRect(QRectF(6.5, 9.5, 3, 3));
}

void DrawSloucit(QPainter& p) {
  p.setPen(Pen(Ink));
  p.setBrush(GroupBlue);
  p.drawRect(QRectF(1.5, 1.5, 4, 4));
  p.drawRect(QRectF(1.5, 10.5, 4, 4));
  p.drawRect(QRectF(10.5, 5.5, 5, 5));
  p.setPen(Pen(Ink));
  p.drawLine(QPointF(5.5, 3.5), QPointF(8, 8));
  p.drawLine(QPointF(5.5, 12.5), QPointF(8, 8));
  DrawArrowHead(p, QPointF(10.5, 8), QPointF(1, 0), Ink);
  // DrawArrowHead has switched the pen off, so without this the joining stub would not appear.
  p.setPen(Pen(Ink));
  p.drawLine(QPointF(8, 8), QPointF(8.5, 8));
}

void DrawUpdate(QPainter& p) {
  p.setPen(Pen(Ink));
  p.setBrush(Paper);
  p.drawRect(QRectF(1.5, 1.5, 9, 12));
  p.setPen(Pen(QColor(110, 110, 110)));
  for (qreal y = 4.5; y < 12; y += 2)
    p.drawLine(QPointF(3, y), QPointF(9, y));
  p.setPen(Pen(Green, 1.5));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
  // starts at the top and runs 270 degrees by way of the left and the bottom to the right side,
  // leaving the upper right quarter open for the arrow head.
  p.drawArc(QRectF(7, 7, 7.5, 7.5), 90 * 16, 270 * 16);
  DrawArrowHead(p, QPointF(12.5, 7.2), QPointF(1, 0), Green);
}

// A hooked arrow turning back to the left; mirrored, it goes forward to the right.
void DrawTurn(QPainter& p, bool forward) {
  if (forward) {
    // Together these map x to 16 - x, so the tip at 1.5 goes to 14.5. The other order would map x
    // to -16 - x, outside the picture.
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  p.setPen(Pen(DiskBlue, 1.8));
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  hook.moveTo(5, 6);
  hook.lineTo(10, 6);
  hook.cubicTo(14.5, 6, 14.5, 13, 10, 13);
  hook.lineTo(6, 13);
  p.drawPath(hook);
  DrawArrowHead(p, QPointF(1.5, 6), QPointF(-1, 0), DiskBlue);
}

void DrawUndo(QPainter& p) {
  DrawTurn(p, false);
}

void DrawRedo(QPainter& p) {
  DrawTurn(p, true);
}

// Two pads joined by a bent track, on the board's green, inside the given rectangle.
void DrawBoard(QPainter& p, const QRectF& r) {
  p.setPen(Pen(Ink));
  p.setBrush(BoardGreen);
  p.drawRect(r);
  // Positions are shares of r, while the track width and pad radius are fixed. For the 15 x 15
  // program icon a is (3.5, 5.75), bend (8, 5.75) and b (11.75, 11.75).
  const QPointF a = r.topLeft() + QPointF(r.width() * 0.2, r.height() * 0.35);
  const QPointF bend = r.topLeft() + QPointF(r.width() * 0.5, r.height() * 0.35);
  const QPointF b = r.topLeft() + QPointF(r.width() * 0.75, r.height() * 0.75);
  p.setPen(Pen(Copper, 1.5));
  p.drawLine(a, bend);
  p.drawLine(bend, b);
  p.setPen(Qt::NoPen);
  p.setBrush(Copper);
  p.drawEllipse(a, 1.6, 1.6);
  p.drawEllipse(b, 1.6, 1.6);
}

void DrawPohled(QPainter& p) {
  p.setPen(Pen(Ink));
  p.setBrush(QColor(30, 60, 160));
  p.drawRect(QRectF(0.5, 1.5, 13, 3));
  DrawBoard(p, QRectF(0.5, 4.5, 13, 10));
  DrawPlus(p, QPointF(12.5, 3.5));
}

// data/tavlin.svg repeats these shapes for the desktop's scalable icon.
void DrawProgram(QPainter& p) {
  DrawBoard(p, QRectF(0.5, 0.5, 15, 15));
}

// A view window picture: painted at twice the size as well, for sharp edges on high-density
// screens.
QIcon ViewIcon(const TDraw& paint) {
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pixmap(TSpeedButtonIcons::ViewSize * scale, TSpeedButtonIcons::ViewSize * scale);
    // With the ratio set before painting starts, drawing functions use 0 to 20 in both passes: the
    // second pixmap has 40 pixels a side and maps one unit to 2.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // The pixmap is handed to the icon next, so painting on it must be over; the painter's
    // destructor would run only after that.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void Pad(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
  // The outline adds half a unit: a radius of 2.5 is drawn as 3.
  p.setPen(QPen(colour, 1));
  p.setBrush(colour);
  p.drawEllipse(centre, radius, radius);
}

void Track(QPainter& p, QPointF from, QPointF to, qreal width, const QColor& colour) {
  // Round caps reach half the width past each end point, so tracks that share an end point join
  // without a notch.
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
}

void Marker(QPainter& p, QPointF centre, const QColor& colour) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, 1.5));
  p.drawRect(QRectF(centre.x() - 4.5, centre.y() - 4.5, 9, 9));
}

void Magnifier(QPainter& p, bool plus) {
  p.setBrush(QColor(235, 245, 255));
  p.setPen(QPen(Ink, 1.6));
  p.drawEllipse(QPointF(8, 8), 6, 6);
  p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
  p.setPen(QPen(Ink, 1.8));
  p.drawLine(QPointF(5, 8), QPointF(11, 8));
  if (plus)
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
}

void GridLines(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  // v takes 2.5, 7.5, 12.5 and 17.5, so there are four lines each way.
  for (qreal v = 2.5; v < 20; v += 5) {
    p.drawLine(QPointF(v, 0.5), QPointF(v, 19.5));
    p.drawLine(QPointF(0.5, v), QPointF(19.5, v));
  }
}

// Two pads joined by a track, as the point-highlight pictures show them.
void TwoPads(QPainter& p) {
  // The track goes first so the pads cover its ends; PointOne and PointAll repeat these pad
  // centres for their markers.
  Track(p, QPointF(5, 14), QPointF(15, 6), 2.5, Ink);
  Pad(p, QPointF(5, 14), 2.5, Ink);
  Pad(p, QPointF(15, 6), 2.5, Red);
}

} // namespace

QIcon TSpeedButtonIcons::New() {
  return MainIcon(DrawNew);
}
QIcon TSpeedButtonIcons::Open() {
  return MainIcon(DrawOpen);
}
QIcon TSpeedButtonIcons::Save() {
  return MainIcon(DrawSave);
}
QIcon TSpeedButtonIcons::Print() {
  return MainIcon(DrawPrint);
}
QIcon TSpeedButtonIcons::Layout() {
  return MainIcon(DrawLayout);
}
QIcon TSpeedButtonIcons::Create() {
  return MainIcon(DrawCreate);
}
QIcon TSpeedButtonIcons::Delete() {
  return MainIcon(DrawDelete);
}
QIcon TSpeedButtonIcons::Dissolve() {
  return MainIcon(DrawDissolve);
}
QIcon TSpeedButtonIcons::Sloucit() {
  return MainIcon(DrawSloucit);
}
QIcon TSpeedButtonIcons::Update() {
  return MainIcon(DrawUpdate);
}
QIcon TSpeedButtonIcons::Pohled() {
  return MainIcon(DrawPohled);
}
QIcon TSpeedButtonIcons::Undo() {
  return MainIcon(DrawUndo);
}
QIcon TSpeedButtonIcons::Redo() {
  return MainIcon(DrawRedo);
}
QIcon TSpeedButtonIcons::Program() {
  return MainIcon(DrawProgram);
}
QImage TSpeedButtonIcons::ProgramImage(int size) {
  return Render(DrawProgram, size);
}

QIcon TSpeedButtonIcons::Grid() {
  return ViewIcon([](QPainter& p) { GridLines(p, Grey); });
}

QIcon TSpeedButtonIcons::Catch() {
  return ViewIcon([](QPainter& p) {
    GridLines(p, Grey);
    // A point pulled onto the nearest crossing of the grid.
    p.setPen(QPen(Blue, 1.2, Qt::DashLine));
    // (12.5, 12.5) is a crossing of GridLines, so the point must move if the grid's spacing
    // changes.
    p.drawLine(QPointF(16, 17), QPointF(12.5, 12.5));
    Pad(p, QPointF(12.5, 12.5), 3, Red);
  });
}

QIcon TSpeedButtonIcons::ZoomIn() {
  return ViewIcon([](QPainter& p) { Magnifier(p, true); });
}

QIcon TSpeedButtonIcons::ZoomOut() {
  return ViewIcon([](QPainter& p) { Magnifier(p, false); });
}

// The whole board: an outline with a track inside four corners that frame it.
QIcon TSpeedButtonIcons::ZoomFit() {
  return ViewIcon([](QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Blue, 1.2, Qt::DotLine));
    p.drawRect(QRectF(5, 5, 10, 10));
    Track(p, QPointF(8, 12), QPointF(12, 8), 1.5, Ink);
    Pad(p, QPointF(8, 12), 1.5, Ink);
    Pad(p, QPointF(12, 8), 1.5, Red);
    p.setPen(QPen(Ink, 1.6));
    for (const QPointF corner : {QPointF(1, 1), QPointF(19, 1), QPointF(19, 19), QPointF(1, 19)}) {
      // Both arms point inwards: from (19, 1) they run to (15, 1) and (19, 5).
      const qreal dx = corner.x() < 10 ? 4 : -4;
      const qreal dy = corner.y() < 10 ? 4 : -4;
      p.drawLine(corner, corner + QPointF(dx, 0));
      p.drawLine(corner, corner + QPointF(0, dy));
    }
  });
}

QIcon TSpeedButtonIcons::PointNo() {
  return ViewIcon([](QPainter& p) { TwoPads(p); });
}

QIcon TSpeedButtonIcons::PointOne() {
  return ViewIcon([](QPainter& p) {
    TwoPads(p);
    Marker(p, QPointF(15, 6), Lime);
  });
}

QIcon TSpeedButtonIcons::PointAll() {
  return ViewIcon([](QPainter& p) {
    TwoPads(p);
    Marker(p, QPointF(15, 6), Lime);
    Marker(p, QPointF(5, 14), Green);
  });
}

// Browsing: arrows in the four directions the view can be moved.
QIcon TSpeedButtonIcons::ViewMode() {
  return ViewIcon([](QPainter& p) {
    p.setPen(QPen(Ink, 1.6));
    p.drawLine(QPointF(10, 3), QPointF(10, 17));
    p.drawLine(QPointF(3, 10), QPointF(17, 10));
    // With a length of 4 the heads reach back to 5 and 15, covering the shaft ends at 3 and 17.
    DrawArrowHead(p, QPointF(10, 1), QPointF(0, -1), Ink, 4, 3);
    DrawArrowHead(p, QPointF(10, 19), QPointF(0, 1), Ink, 4, 3);
    DrawArrowHead(p, QPointF(1, 10), QPointF(-1, 0), Ink, 4, 3);
    DrawArrowHead(p, QPointF(19, 10), QPointF(1, 0), Ink, 4, 3);
  });
}

QIcon TSpeedButtonIcons::SpojMode() {
  return ViewIcon([](QPainter& p) {
    // Each piece starts where the one before ends, and the pads come last to cover the outer ends.
    Track(p, QPointF(4, 16), QPointF(10, 10), 3, Ink);
    Track(p, QPointF(10, 10), QPointF(16, 10), 3, Pink);
    Track(p, QPointF(16, 10), QPointF(16, 4), 3, Pink);
    Pad(p, QPointF(4, 16), 3, Ink);
    Pad(p, QPointF(16, 4), 3, Ink);
  });
}

QIcon TSpeedButtonIcons::ObrysMode() {
  return ViewIcon([](QPainter& p) {
    QPolygonF outline;
    outline << QPointF(3, 5) << QPointF(15, 3) << QPointF(17, 16) << QPointF(6, 17);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Blue, 1.5, Qt::DotLine));
    p.drawPolygon(outline);
    p.setPen(QPen(Green, 1.2));
    // The handles are 4 x 4 squares centred on the vertices; the brush is still empty, so the
    // outline shows through.
    for (QPointF v : outline)
      p.drawRect(QRectF(v.x() - 2, v.y() - 2, 4, 4));
  });
}
