#pragma once

// A map of the board plane onto itself, about a centre: a mirror, then a turn, then a move.
// Turns by whole quarters are exact (they only swap and negate the offsets from the centre),
// so four quarter turns, or the same mirror twice, give back the very coordinates a board
// holds; other angles go through the sine and cosine. The y axis points down, so a turn
// counter-clockwise on the screen takes a point right of the centre to above it.
struct TPlaneTransform {
  long double CenterX = 0;
  long double CenterY = 0;
  bool MirrorLeftRight = false; // x flips about the centre
  bool MirrorTopBottom = false; // y flips about the centre
  long double Degrees = 0;      // counter-clockwise on the screen
  long double MoveX = 0;
  long double MoveY = 0;

  static TPlaneTransform Move(long double dx, long double dy) {
    TPlaneTransform t;
    t.MoveX = dx;
    t.MoveY = dy;
    return t;
  }
  static TPlaneTransform Turn(long double cx, long double cy, long double degrees) {
    TPlaneTransform t;
    t.CenterX = cx;
    t.CenterY = cy;
    t.Degrees = degrees;
    return t;
  }

  bool IsIdentity() const;
  void Apply(long double& x, long double& y) const;
};
