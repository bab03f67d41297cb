#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the tool buttons of the main window and of the view windows, and the
// program's icon, drawn in code so that the program needs no image files. Qt greys a picture
// out by itself on a disabled button. Only QtGui is needed, so that the icons of the desktop
// can be made at build time without a display.
class TSpeedButtonIcons {
public:
  // The main window's, 16 x 16 (with a 32 x 32 copy).
  static QIcon New();      // a blank sheet
  static QIcon Open();     // an open folder
  static QIcon Save();     // a floppy disk
  static QIcon Print();    // a printer
  static QIcon Layout();   // a sheet under a magnifying glass
  static QIcon Create();   // a group tree with a new node
  static QIcon Delete();   // a group tree crossed out
  static QIcon Dissolve(); // a group frame falling apart
  static QIcon Sloucit();  // two groups joining
  static QIcon Update();   // a refreshed list
  static QIcon Pohled();   // a board in a new window
  static QIcon Undo();     // an arrow turning back
  static QIcon Redo();     // an arrow turning forward

  // The view window's, ViewSize x ViewSize: small board-like drawings.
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
  static constexpr int ViewSize = 20;

  // The program's window icon: a board with a track between two pads.
  static QIcon Program();
  // The window icon's picture at any size, for the desktop's icon theme; data/tavlin.svg draws
  // the same shapes by hand and must follow any change here.
  static QImage ProgramImage(int size);
};
