#pragma once

#include <algorithm>
#include <cstdint>

// A rectangle of pixels, edges included; Left > Right or Top > Bottom is no pixel at all.
struct TPixelBox {
  int64_t Left = 0, Top = 0, Right = -1, Bottom = -1;

  friend bool operator==(const TPixelBox&, const TPixelBox&) = default;
  bool IsEmpty() const { return Left > Right || Top > Bottom; }
  void Include(const TPixelBox& o) {
    if (o.IsEmpty())
      return;
    if (IsEmpty()) {
      *this = o;
      return;
    }
    Left = std::min(Left, o.Left);
    Top = std::min(Top, o.Top);
    Right = std::max(Right, o.Right);
    Bottom = std::max(Bottom, o.Bottom);
  }
  TPixelBox Within(const TPixelBox& o) const {
    return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
            std::min(Bottom, o.Bottom)};
  }
};
