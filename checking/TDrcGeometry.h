#pragma once

// Copper as the checks measure it: every shape is a capsule, the set of points within R of the
// segment from (X1, Y1) to (X2, Y2); a pad is a capsule whose two ends are its centre, a track
// one whose R is half its thickness (round ends), an outline's edge one of R 0. All in board
// units, in double arithmetic on the board's own coordinates.
struct TCapsule {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double R = 0;
};

// Where two capsules come closest: Gap is the distance between their edges (0 where they
// touch, below 0 by how deep they overlap), (X, Y) the middle of the gap between them (where
// they overlap, the middle of the overlap along the line joining their axes; where the axes
// cross, the crossing).
struct TClosest {
  double Gap = 0;
  double X = 0, Y = 0;
};

class TDrcGeometry {
public:
  static TClosest Closest(const TCapsule& a, const TCapsule& b);
  // The distance between the axes of two capsules, with the nearest point of each.
  static double AxisDistance(const TCapsule& a, const TCapsule& b, double& ax, double& ay,
                             double& bx, double& by);
};
