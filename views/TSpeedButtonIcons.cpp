#include "TSpeedButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Grey(150, 150, 150);
const QColor Pink(255, 136, 255);
const QColor Lime(0, 200, 0);
const QColor Green(0, 128, 0);

// Paints one picture at twice the size for sharp edges on high-density screens as well.
QIcon Draw(const std::function<void(QPainter&)>& paint) {
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pixmap(TSpeedButtonIcons::Size * scale, TSpeedButtonIcons::Size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void Pad(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  p.setBrush(colour);
  p.drawEllipse(centre, radius, radius);
}

void Track(QPainter& p, QPointF from, QPointF to, qreal width, const QColor& colour) {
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
  p.setPen(QPen(Black, 1.6));
  p.drawEllipse(QPointF(8, 8), 6, 6);
  p.setPen(QPen(Black, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
  p.setPen(QPen(Black, 1.8));
  p.drawLine(QPointF(5, 8), QPointF(11, 8));
  if (plus)
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
}

void GridLines(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  for (qreal v = 2.5; v < 20; v += 5) {
    p.drawLine(QPointF(v, 0.5), QPointF(v, 19.5));
    p.drawLine(QPointF(0.5, v), QPointF(19.5, v));
  }
}

// Two pads joined by a track, as the point-highlight pictures show them.
void TwoPads(QPainter& p) {
  Track(p, QPointF(5, 14), QPointF(15, 6), 2.5, Black);
  Pad(p, QPointF(5, 14), 2.5, Black);
  Pad(p, QPointF(15, 6), 2.5, Red);
}

void Arrow(QPainter& p, QPointF tip, QPointF dir) {
  const QPointF side(-dir.y(), dir.x());
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(tip - dir * 4 + side * 3);
  head.lineTo(tip - dir * 4 - side * 3);
  head.closeSubpath();
  p.fillPath(head, Black);
}

} // namespace

QIcon TSpeedButtonIcons::Grid() {
  return Draw([](QPainter& p) { GridLines(p, Grey); });
}

QIcon TSpeedButtonIcons::Catch() {
  return Draw([](QPainter& p) {
    GridLines(p, Grey);
    // A point pulled onto the nearest crossing of the grid.
    p.setPen(QPen(Blue, 1.2, Qt::DashLine));
    p.drawLine(QPointF(16, 17), QPointF(12.5, 12.5));
    Pad(p, QPointF(12.5, 12.5), 3, Red);
  });
}

QIcon TSpeedButtonIcons::ZoomIn() {
  return Draw([](QPainter& p) { Magnifier(p, true); });
}

QIcon TSpeedButtonIcons::ZoomOut() {
  return Draw([](QPainter& p) { Magnifier(p, false); });
}

// The whole board: an outline with a track inside four corners that frame it.
QIcon TSpeedButtonIcons::ZoomFit() {
  return Draw([](QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Blue, 1.2, Qt::DotLine));
    p.drawRect(QRectF(5, 5, 10, 10));
    Track(p, QPointF(8, 12), QPointF(12, 8), 1.5, Black);
    Pad(p, QPointF(8, 12), 1.5, Black);
    Pad(p, QPointF(12, 8), 1.5, Red);
    p.setPen(QPen(Black, 1.6));
    for (const QPointF corner : {QPointF(1, 1), QPointF(19, 1), QPointF(19, 19), QPointF(1, 19)}) {
      const qreal dx = corner.x() < 10 ? 4 : -4;
      const qreal dy = corner.y() < 10 ? 4 : -4;
      p.drawLine(corner, corner + QPointF(dx, 0));
      p.drawLine(corner, corner + QPointF(0, dy));
    }
  });
}

QIcon TSpeedButtonIcons::PointNo() {
  return Draw([](QPainter& p) { TwoPads(p); });
}

QIcon TSpeedButtonIcons::PointOne() {
  return Draw([](QPainter& p) {
    TwoPads(p);
    Marker(p, QPointF(15, 6), Lime);
  });
}

QIcon TSpeedButtonIcons::PointAll() {
  return Draw([](QPainter& p) {
    TwoPads(p);
    Marker(p, QPointF(15, 6), Lime);
    Marker(p, QPointF(5, 14), Green);
  });
}

// Browsing: arrows in the four directions the view can be moved.
QIcon TSpeedButtonIcons::ViewMode() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(Black, 1.6));
    p.drawLine(QPointF(10, 3), QPointF(10, 17));
    p.drawLine(QPointF(3, 10), QPointF(17, 10));
    Arrow(p, QPointF(10, 1), QPointF(0, -1));
    Arrow(p, QPointF(10, 19), QPointF(0, 1));
    Arrow(p, QPointF(1, 10), QPointF(-1, 0));
    Arrow(p, QPointF(19, 10), QPointF(1, 0));
  });
}

QIcon TSpeedButtonIcons::SpojMode() {
  return Draw([](QPainter& p) {
    Track(p, QPointF(4, 16), QPointF(10, 10), 3, Black);
    Track(p, QPointF(10, 10), QPointF(16, 10), 3, Pink);
    Track(p, QPointF(16, 10), QPointF(16, 4), 3, Pink);
    Pad(p, QPointF(4, 16), 3, Black);
    Pad(p, QPointF(16, 4), 3, Black);
  });
}

QIcon TSpeedButtonIcons::ObrysMode() {
  return Draw([](QPainter& p) {
    QPolygonF outline;
    outline << QPointF(3, 5) << QPointF(15, 3) << QPointF(17, 16) << QPointF(6, 17);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Blue, 1.5, Qt::DotLine));
    p.drawPolygon(outline);
    p.setPen(QPen(Green, 1.2));
    for (QPointF v : outline)
      p.drawRect(QRectF(v.x() - 2, v.y() - 2, 4, 4));
  });
}
