#include "format/TItemScanner.h"

#include "format/TavlinNumbers.h"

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
// run ending there, is read into its digits (leading zeros are not significant, trailing zeros
// after the point are dropped) and taken as the run; anything else is left to the general
// conversion, with the cursor at the start of the run.
bool TItemScanner::QuickRun(TSet value, TQuickRun& run) {
  constexpr unsigned Minus = 4;
  const size_t size = FItem.size();
  size_t i = FPos;
  run.Negative = (value & Minus) && i < size && FItem[i] == '-';
  if (run.Negative)
    ++i;
  uint64_t digits = 0;
  int significant = 0;
  size_t after = 0, trailingZeros = 0;
  bool inFraction = false;
  run.AnyDigit = false;
  for (; i < size; ++i) {
    const char c = FItem[i];
    if (c >= '0' && c <= '9') {
      run.AnyDigit = true;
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
  if ((i < size && (SetOf(FItem[i]) & value)) || after >= 28)
    return false; // "1-2", "1.2.3", twenty digits
  FLast = i - FPos;
  for (size_t k = 0; k < trailingZeros; ++k)
    digits /= 10;
  run.Digits = digits;
  run.Scale = after - trailingZeros;
  return true;
}

// As ParseTavlinReal converts the run; "", "-", "." and "-." are 0 without a sign.
long double TItemScanner::RealRun(TSet value) {
  TQuickRun run;
  if (!QuickRun(value, run))
    return ParseTavlinReal(Step(value, true));
  if (!run.AnyDigit)
    return 0.0L;
  const long double v = TavlinRealOf(run.Digits, run.Scale);
  return run.Negative ? -v : v;
}

// A whole number of the usual form goes from its digits straight into the bits of the stored
// value, without a round trip through the extended type; anything else is stored as
// ToStoredReal stores the number times the scale.
Real48 TItemScanner::StoredRealRun(TSet value, uint32_t scale) {
  TQuickRun run;
  const bool quick = QuickRun(value, run);
  if (quick && run.Scale == 0 && run.Digits < (uint64_t{1} << 40) / scale)
    return WholeReal48(run.Digits * scale, run.Negative);
  long double v = 0.0L;
  if (!quick)
    v = ParseTavlinReal(Step(value, true));
  else if (run.AnyDigit)
    v = run.Negative ? -TavlinRealOf(run.Digits, run.Scale) : TavlinRealOf(run.Digits, run.Scale);
  return ToStoredReal(v * static_cast<long double>(scale));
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

Real48 TItemScanner::StoredUnsignedReal() {
  SkipGap(DigitsAndPoint);
  return StoredRealRun(DigitsAndPoint, 1);
}

Real48 TItemScanner::StoredSignedReal(uint32_t scale) {
  SkipGap(DigitsPointAndMinus);
  return StoredRealRun(DigitsPointAndMinus, scale);
}

uint32_t TItemScanner::PointNumber() {
  SkipGap(DigitsAndPoint);
  return IntegerRun();
}

uint32_t TItemScanner::IntegerPartOfReal() {
  return ParseTavlinInteger(Number(DigitsAndPoint, DigitsAndPoint));
}
