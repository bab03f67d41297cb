#pragma once

#include <QIcon>

// The pictures of the view window's speed buttons, drawn here so that the program needs no
// image files. Each is a small board-like drawing in the colours the views use.
class TSpeedButtonIcons {
public:
  static QIcon Grid();
  static QIcon Catch();
  static QIcon ZoomIn();
  static QIcon ZoomOut();
  static QIcon ZoomFit();
  static QIcon PointNo();
  static QIcon PointOne();
  static QIcon PointAll();
  static QIcon ViewMode();
  static QIcon SpojMode();
  static QIcon ObrysMode();

  // The side of the square pictures, in pixels.
  static constexpr int Size = 20;
};
