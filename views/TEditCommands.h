#pragma once

#include <QString>

class QWidget;
class TBoardFragment;
class TWorkBox;
struct TPart;

// The edit commands on the marked objects of one view: the system clipboard (copy, cut,
// paste), duplicate, turns, mirrors, arrays and the move to the grid. Each command answers
// with what the status bar should say (nothing when all went as asked).
//
// The clipboard holds a copy as the text of a small board file (TBoardFragment), twice: under
// the type of board files and as plain text, so that it pastes into another document, another
// Tavlin, a text editor or a mail, and back. What is pasted is read as a file is read, and a
// text that is no board changes nothing. A paste, or a duplicate, floats under the mouse
// (TPasteTool) until a click places it into the group selected in the document window's tree.
class TEditCommands {
public:
  // The type of board files, as the installed file type names it.
  static const QString MimeType;

  explicit TEditCommands(TWorkBox& box) : FBox(box) {}

  // Whether something is marked that the commands act on in the view's edit mode.
  bool CanAct() const;
  // Whether the clipboard holds a board or any text.
  static bool CanPaste();

  QString Copy();
  QString Cut();
  QString Paste();
  QString Duplicate();
  // Counter-clockwise on the screen.
  QString Turn(double degrees);
  QString Mirror(bool leftRight);
  QString Array(int columns, int rows, double dx, double dy);
  QString ToGrid();
  // The part floats as a paste does, a group named with the next free reference of its kind.
  QString PlacePart(const TPart& part);
  // "Vložit součástku...": the dialog over parent, then the part chosen floats.
  QString PlacePartWithDialog(QWidget* parent);
  // Saves the marked objects, or else the records of the group selected in the document
  // window's tree, as the part `name` of the user's library.
  QString SaveAsPart(const QString& name);
  // The user's parts folder: tavlin/parts in the user's data folder
  // (~/.local/share/tavlin/parts).
  static QString PartsFolder();

private:
  bool Bound() const;
  void Float(TBoardFragment fragment, const char* label);
  static void PutOnClipboard(const TBoardFragment& fragment);

  TWorkBox& FBox;
};
