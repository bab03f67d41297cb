#pragma once

#include "model/Real48.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads the numbers of one item (a point, a connection, a vertex or a single value) in
// order. Each number is two steps: a gap step skips everything that cannot start it, and a
// value step takes the longest run of its characters. Whatever separators stand between the
// numbers, they are passed over; a number missing at the end of the item reads as 0, and a
// "-" before an integer or an unsigned real is a separator, so those are never negative.
class TItemScanner {
public:
  explicit TItemScanner(std::string_view item) : FItem(item) {}

  uint32_t Integer();
  long double UnsignedReal();
  long double SignedReal();
  // The same reals as a record stores them (ToStoredReal), a signed one times the scale of
  // the file's version (1 or 1000).
  Real48 StoredUnsignedReal();
  Real48 StoredSignedReal(uint32_t scale);
  // A point number: the gap ends at a digit or a ".", then only digits are taken.
  uint32_t PointNumber();
  // An unsigned real taken only for its digits before the point.
  uint32_t IntegerPartOfReal();

private:
  enum TSet : unsigned { Digits = 1, DigitsAndPoint = 3, DigitsPointAndMinus = 7 };

  // Moves past the last run and takes the longest run of characters in (or, for a gap, out
  // of) the set.
  std::string_view Step(TSet set, bool inSet);
  std::string_view Number(TSet gap, TSet value) {
    Step(gap, false);
    return Step(value, true);
  }
  // The same steps for the usual numbers, read as they are passed over: the gap, then the
  // value run converted on the way; a run of any unusual form is converted the general way.
  struct TQuickRun {
    uint64_t Digits; // the significant digits, trailing zeros after the point dropped
    size_t Scale;    // how many of them stand after the point
    bool Negative, AnyDigit;
  };
  void SkipGap(TSet gap);
  uint32_t IntegerRun();
  bool QuickRun(TSet value, TQuickRun& run);
  long double RealRun(TSet value);
  Real48 StoredRealRun(TSet value, uint32_t scale);

  std::string_view FItem;
  size_t FPos = 0;
  size_t FLast = 0;
};
