#include "TItemScanner.h"

#include "TavlinNumbers.h"

namespace {
unsigned SetOf(char c) {
  if (c >= '0' && c <= '9')
    return 1;
  if (c == '.')
    return 2;
  if (c == '-')
    return 4;
  return 0;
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
