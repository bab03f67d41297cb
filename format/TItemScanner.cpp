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

uint32_t TItemScanner::Integer() {
  return ParseTavlinInteger(Number(Digits, Digits));
}

long double TItemScanner::UnsignedReal() {
  return ParseTavlinReal(Number(DigitsAndPoint, DigitsAndPoint));
}

long double TItemScanner::SignedReal() {
  return ParseTavlinReal(Number(DigitsPointAndMinus, DigitsPointAndMinus));
}

uint32_t TItemScanner::PointNumber() {
  return ParseTavlinInteger(Number(DigitsAndPoint, Digits));
}

uint32_t TItemScanner::IntegerPartOfReal() {
  return ParseTavlinInteger(Number(DigitsAndPoint, DigitsAndPoint));
}
