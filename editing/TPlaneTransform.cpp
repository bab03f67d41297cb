/*
 * Maps one point in place by working on its offset from the centre, and tells whether a transform
 * would change anything.
 */
#include "editing/TPlaneTransform.h"

#include <cmath>
#include <numbers>

// The centre does not count, as it cancels out when nothing turns or mirrors.
bool TPlaneTransform::IsIdentity() const {
  return !MirrorLeftRight && !MirrorTopBottom && std::fmod(Degrees, 360.0L) == 0 && MoveX == 0 &&
         MoveY == 0;
}

void TPlaneTransform::Apply(long double& x, long double& y) const {
  long double dx = x - CenterX;
  long double dy = y - CenterY;
  if (MirrorLeftRight)
    dx = -dx;
  if (MirrorTopBottom)
    dy = -dy;
  const long double quarters = Degrees / 90.0L;
  if (quarters == std::floor(quarters)) {
    // fmod keeps the sign, so -90 degrees gives -1 and becomes 3 quarter turns.
    long double q = std::fmod(quarters, 4.0L);
    if (q < 0)
      q += 4;
    for (int i = 0; i < static_cast<int>(q); ++i) {
      const long double t = dx;
      dx = dy;
      dy = -t;
    }
  } else {
    const long double a = Degrees * std::numbers::pi_v<long double> / 180.0L;
    const long double c = std::cos(a), s = std::sin(a);
    const long double tx = dx * c + dy * s;
    dy = dy * c - dx * s;
    dx = tx;
  }
  // The centre is added back last, so that a move of zero changes nothing.
  x = CenterX + dx + MoveX;
  y = CenterY + dy + MoveY;
}
