#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the main window's tool buttons and of the program's windows, drawn in code so
// that the program needs no image files. Each is a 16 x 16 picture (with a sharper copy for
// high-density screens); Qt greys it out by itself on a disabled button.
namespace SpeedButtonGlyphs {

QIcon New();      // a blank sheet
QIcon Open();     // an open folder
QIcon Save();     // a floppy disk
QIcon Print();    // a printer
QIcon Layout();   // a sheet under a magnifying glass
QIcon Create();   // a group tree with a new node
QIcon Delete();   // a group tree crossed out
QIcon Dissolve(); // a group frame falling apart
QIcon Sloucit();  // two groups joining
QIcon Update();   // a refreshed list
QIcon Pohled();   // a board in a new window
QIcon Undo();     // an arrow turning back
QIcon Redo();     // an arrow turning forward

QIcon Program(); // the program's window icon: a board with a track between two pads
// The window icon's picture at any size, for the desktop's icon theme; data/tavlin.svg draws the
// same shapes by hand and must follow any change here.
QImage ProgramImage(int size);

} // namespace SpeedButtonGlyphs
