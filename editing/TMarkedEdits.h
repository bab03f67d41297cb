#pragma once

#include <cstdint>
#include <string>

class TBoardFragment;
class TToolHost;
struct TRecordSet;

// The commands on the marked objects of a view (see TRecordSet): turns and mirrors about the
// centre of their box (snapped to the grid when the view snaps), arrays of copies and the move
// of every point and vertex to the grid. Each is one undo step of the document; each answers
// whether it changed anything, and a command refused (coordinates beyond a board's range, an
// array too big) leaves the document as it was and says why in Error().
class TMarkedEdits {
public:
  // The most records an array may add.
  static constexpr uint64_t MaxArrayRecords = 2'000'000;

  explicit TMarkedEdits(TToolHost& host) : FHost(host) {}

  // Whether anything is marked that the commands act on.
  bool CanAct() const;
  // The marked objects with their groups.
  TBoardFragment Copy() const;
  // The copy, then the deletion of what was copied (the points with every connection at them,
  // the outlines) as one step.
  bool Cut(TBoardFragment& fragment);
  // Counter-clockwise on the screen; negative degrees turn clockwise.
  bool Turn(long double degrees);
  // Left and right swap, or top and bottom.
  bool Mirror(bool leftRight);
  // columns x rows copies of the marked objects, the marked ones being the first, each the
  // next one's (dx, dy) away; the copies lie in the groups of their originals and are marked
  // with them.
  bool Array(int32_t columns, int32_t rows, long double dx, long double dy);
  // Every marked point and every vertex of a marked outline to the nearest node of the grid.
  bool ToGrid();

  const std::string& Error() const { return FError; }

private:
  TRecordSet Marked() const;
  bool MoveMarked(const char* label, bool toGrid, long double degrees, bool mirrorLeftRight,
                  bool mirrorTopBottom);

  TToolHost& FHost;
  std::string FError;
};
