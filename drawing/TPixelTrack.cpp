#include "drawing/TPixelTrack.h"

#include <algorithm>

TPixelBox TPixelTrack::Box() const {
  if (IsEmpty())
    return {};
  return {std::min(X1, X2) - Pad, std::min(Y1, Y2) - Pad, std::max(X1, X2) + Pad,
          std::max(Y1, Y2) + Pad};
}

namespace {
// floor(a / b) and ceil(a / b) for b > 0.
__int128 FloorDiv(__int128 a, __int128 b) {
  const __int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
__int128 CeilDiv(__int128 a, __int128 b) {
  const __int128 q = a / b;
  return (a % b != 0 && a > 0) ? q + 1 : q;
}
} // namespace

std::vector<TPixelBox> TPixelTrack::Pieces(const TPixelBox& area, int64_t length,
                                           int64_t most) const {
  std::vector<TPixelBox> pieces;
  const TPixelBox whole = Box().Within(area);
  if (whole.IsEmpty())
    return pieces;
  const bool xMajor = (X2 > X1 ? X2 - X1 : X1 - X2) >= (Y2 > Y1 ? Y2 - Y1 : Y1 - Y2);
  const int64_t major1 = xMajor ? X1 : Y1, major2 = xMajor ? X2 : Y2;
  const int64_t minor1 = xMajor ? Y1 : X1, minor2 = xMajor ? Y2 : X2;
  // Pieces shorter than the pad would mostly overlap.
  length = std::max(length, 2 * Pad + 1);
  const int64_t steps = major2 > major1 ? major2 - major1 : major1 - major2;
  if (steps <= length) {
    pieces.push_back(whole);
    return pieces;
  }
  // Only the part of the line whose pieces can meet the area: offsets from the first end.
  const int64_t sign = major2 > major1 ? 1 : -1;
  const int64_t low = xMajor ? whole.Left : whole.Top, high = xMajor ? whole.Right : whole.Bottom;
  const __int128 a = (__int128{low} - Pad - major1) * sign,
                 b = (__int128{high} + Pad - major1) * sign;
  const int64_t first = static_cast<int64_t>(std::max<__int128>(0, std::min(a, b)));
  const int64_t last = static_cast<int64_t>(std::min<__int128>(steps, std::max(a, b)));
  length = std::max(length, (last - first) / std::max<int64_t>(most, 1) + 1);
  const __int128 minorDelta = __int128{minor2} - minor1;
  for (int64_t from = first; from <= last; from += length) {
    const int64_t to = std::min(last, from + length);
    // The line's minor coordinate over the piece lies between its values at both offsets.
    const __int128 m1 = minorDelta * from, m2 = minorDelta * to;
    const int64_t minorLow = static_cast<int64_t>(minor1 + FloorDiv(std::min(m1, m2), steps));
    const int64_t minorHigh = static_cast<int64_t>(minor1 + CeilDiv(std::max(m1, m2), steps));
    const int64_t majorA = major1 + sign * from, majorB = major1 + sign * to;
    const int64_t majorLow = std::min(majorA, majorB), majorHigh = std::max(majorA, majorB);
    const TPixelBox piece =
        xMajor ? TPixelBox{majorLow - Pad, minorLow - Pad, majorHigh + Pad, minorHigh + Pad}
               : TPixelBox{minorLow - Pad, majorLow - Pad, minorHigh + Pad, majorHigh + Pad};
    const TPixelBox inside = piece.Within(area);
    if (!inside.IsEmpty())
      pieces.push_back(inside);
    if (to == last)
      break;
  }
  // Each piece costs a search and a stroke of every track in it; where the pieces save little
  // of the box, the box alone is cheaper.
  const auto area2 = [](const TPixelBox& b) {
    return static_cast<double>(b.Right - b.Left + 1) * static_cast<double>(b.Bottom - b.Top + 1);
  };
  double covered = 0;
  for (const TPixelBox& piece : pieces)
    covered += area2(piece);
  if (covered * 4 > area2(whole))
    pieces.assign(1, whole);
  return pieces;
}
