#pragma once

#include "model/TavlinTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

// An axis-parallel rectangle in board units, edges included. Every coordinate a record holds
// is a double exactly (a 6-byte real has 40 significant bits), so the boxes of records are
// exact; boxes asked about are widened outward by whoever makes them.
struct TBoardBox {
  double Left = 0, Top = 0, Right = -1, Bottom = -1; // the default box is empty

  bool IsEmpty() const { return !(Left <= Right && Top <= Bottom); }
  bool Meets(const TBoardBox& o) const {
    return Left <= o.Right && o.Left <= Right && Top <= o.Bottom && o.Top <= Bottom;
  }
  // Whether the box, widened by a hair relative to its size, meets o. Searches take every
  // record that meets them loosely: a long segment may be clipped a little beyond its box,
  // since the arithmetic on it rounds relative to its length. (Rounding relative to the size of
  // the coordinates is left to whoever makes the box searched for.) The hair is far below the
  // cells of the level a box is filed in, so the grid finds these records as well.
  bool MeetsLoosely(const TBoardBox& o) const {
    if (IsEmpty())
      return false;
    const double hair = Extent() * 0x1p-30;
    return Left - hair <= o.Right && o.Left <= Right + hair && Top - hair <= o.Bottom &&
           o.Top <= Bottom + hair;
  }
  double Extent() const { return std::max(Right - Left, Bottom - Top); }
  void Include(const TBoardBox& o) {
    if (!o.IsEmpty()) {
      Include(o.Left, o.Top);
      Include(o.Right, o.Bottom);
    }
  }
  // The share of this box's area that o covers, from 0 to 1; along an edge of no length, the
  // share of it that o covers is 1 or 0. An empty box counts as covered.
  double ShareCoveredBy(const TBoardBox& o) const {
    if (IsEmpty())
      return 1;
    const double left = std::max(Left, o.Left), right = std::min(Right, o.Right);
    const double top = std::max(Top, o.Top), bottom = std::min(Bottom, o.Bottom);
    if (!(left <= right && top <= bottom))
      return 0;
    const double w = Right - Left, h = Bottom - Top;
    return (w > 0 ? (right - left) / w : 1) * (h > 0 ? (bottom - top) / h : 1);
  }
  void Include(double x, double y) {
    if (IsEmpty()) {
      *this = {x, y, x, y};
      return;
    }
    Left = std::min(Left, x);
    Right = std::max(Right, x);
    Top = std::min(Top, y);
    Bottom = std::max(Bottom, y);
  }

  // The box from (left, top) to (right, bottom) given in extended precision, rounded outward
  // to doubles so that it holds at least what was asked for. NaN edges give a box of everything.
  static TBoardBox Around(long double left, long double top, long double right,
                          long double bottom) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto down = [](long double v) {
      return std::isnan(v) ? -inf : std::nextafter(static_cast<double>(v), -inf);
    };
    const auto up = [](long double v) {
      return std::isnan(v) ? inf : std::nextafter(static_cast<double>(v), inf);
    };
    return {down(left), down(top), up(right), up(bottom)};
  }
};

// The boxes the index keeps its records under: a point's position, the box of a connection's
// two ends, the box of an outline's vertices (empty for an outline without any).
inline TBoardBox BoxOf(const TBod* b) {
  const double x = static_cast<long double>(b->X), y = static_cast<long double>(b->Y);
  return {x, y, x, y};
}

inline TBoardBox BoxOf(const TSpoj* s) {
  const double x1 = static_cast<long double>(s->Bod1->X);
  const double y1 = static_cast<long double>(s->Bod1->Y);
  const double x2 = static_cast<long double>(s->Bod2->X);
  const double y2 = static_cast<long double>(s->Bod2->Y);
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Asks for the memory BoxOf (and a drawing of the record) reads, some records ahead of a walk
// that needs it: a connection's points lie anywhere in memory; other records hold their own.
inline void PrefetchBoxOf(const TSpoj* s) {
  __builtin_prefetch(s->Bod1);
  __builtin_prefetch(s->Bod2);
}
inline void PrefetchBoxOf(const void*) {}

inline TBoardBox BoxOf(const TObrys* o) {
  TBoardBox box;
  for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
    box.Include(static_cast<long double>(v->X), static_cast<long double>(v->Y));
  return box;
}
