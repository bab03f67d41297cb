#include "TItemScanner.h"

#include "TavlinNumbers.h"

namespace {
// Bit 1: digit, bit 2: ".", bit 4: "-".
constexpr auto MakeSets() {
  struct {
    unsigned char Of[256];
  } t{};
  for (int c = '0'; c <= '9'; ++c)
    t.Of[c] = 1;
  t.Of[static_cast<unsigned char>('.')] = 2;
  t.Of[static_cast<unsigned char>('-')] = 4;
  return t;
}
constexpr auto Sets = MakeSets();

unsigned SetOf(char c) {
  return Sets.Of[static_cast<unsigned char>(c)];
}
} // namespace

std::string_view TItemScanner::Step(TSet set, bool inSet) {
  FPos += FLast;
  size_t end = FPos;
  while (end < FItem.size() && ((SetOf(FItem[end]) & set) != 0) == inSet)
    ++end;
  FLast = end - FPos;
  return FItem.substr(FPos, FLast);
}

void TItemScanner::SkipGap(TSet gap) {
  FPos += FLast;
  FLast = 0;
  while (FPos < FItem.size() && !(SetOf(FItem[FPos]) & gap))
    ++FPos;
}

// As ParseTavlinInteger takes the run: a number beyond 32 bits counts as 4294967295.
uint32_t TItemScanner::IntegerRun() {
  uint64_t value = 0;
  size_t i = FPos;
  for (; i < FItem.size() && (SetOf(FItem[i]) & Digits); ++i)
    if (value <= UINT32_MAX)
      value = value * 10 + uint64_t(FItem[i] - '0');
  FLast = i - FPos;
  return value <= UINT32_MAX ? static_cast<uint32_t>(value) : UINT32_MAX;
}

// [-]digits[.digits] with at most 19 significant digits and fewer than 28 after the point, the
// run ending there, is converted as ParseTavlinReal converts it (leading zeros are not
// significant, trailing zeros after the point are dropped); anything else goes to it.
long double TItemScanner::RealRun(TSet value) {
  constexpr unsigned Minus = 4;
  const size_t size = FItem.size();
  size_t i = FPos;
  const bool negative = (value & Minus) && i < size && FItem[i] == '-';
  if (negative)
    ++i;
  uint64_t digits = 0;
  int significant = 0;
  size_t after = 0, trailingZeros = 0;
  bool inFraction = false, anyDigit = false;
  for (; i < size; ++i) {
    const char c = FItem[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      const unsigned d = unsigned(c - '0');
      if (digits != 0 || d != 0) {
        if (++significant > 19)
          break;
        digits = digits * 10 + d;
      }
      if (inFraction) {
        ++after;
        trailingZeros = d == 0 ? trailingZeros + 1 : 0;
      }
    } else if (c == '.' && !inFraction) {
      inFraction = true;
    } else {
      break;
    }
  }
  if ((i < size && (SetOf(FItem[i]) & value)) || after >= 28) {
    // An unusual run ("1-2", "1.2.3", twenty digits): the general way, from the run's start.
    return ParseTavlinReal(Step(value, true));
  }
  FLast = i - FPos;
  if (!anyDigit)
    return 0.0L; // "", "-", "." and "-." alike, without a sign
  for (size_t k = 0; k < trailingZeros; ++k)
    digits /= 10;
  const long double v = TavlinRealOf(digits, after - trailingZeros);
  return negative ? -v : v;
}

uint32_t TItemScanner::Integer() {
  SkipGap(Digits);
  return IntegerRun();
}

long double TItemScanner::UnsignedReal() {
  SkipGap(DigitsAndPoint);
  return RealRun(DigitsAndPoint);
}

long double TItemScanner::SignedReal() {
  SkipGap(DigitsPointAndMinus);
  return RealRun(DigitsPointAndMinus);
}

uint32_t TItemScanner::PointNumber() {
  SkipGap(DigitsAndPoint);
  return IntegerRun();
}

uint32_t TItemScanner::IntegerPartOfReal() {
  return ParseTavlinInteger(Number(DigitsAndPoint, DigitsAndPoint));
}
