/*
 * Evaluates a typed length expression by recursive descent: Parse runs Sum, which calls Product,
 * which calls Factor, which reads a number or a bracketed Sum and then an optional unit. They
 * share the position FPos, which moves on as text is taken. Each value carries a flag that tells a
 * length, in thousandths of a millimetre, from a plain number. A refusal at any depth is thrown as
 * TRefusal and becomes the error text in Parse.
 */
#include "editing/TLengthParser.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

struct TRefusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr long double PerMillimetre = 1000.0L;

// The suffixes, longest first where one begins another.
struct TUnitName {
  std::string_view Name;
  long double Units;
};
constexpr TUnitName UnitNames[] = {
    {"mil", 25.4L}, {"mm", 1000.0L}, {"um", 1.0L}, {"\xC2\xB5m", 1.0L}, {"in", 25400.0L},
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Bytes from 0x80 up count as letters so that the two UTF-8 bytes of the micro sign stay in one
// word with the m.
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// Lengths and plain numbers meet in a sum as lengths: a bare number there is millimetres.
long double AsLength(long double number, bool isLength) {
  return isLength ? number : number * PerMillimetre;
}

} // namespace

TLength TLengthParser::Parse(std::string_view text) {
  TLengthParser parser(text);
  TLength result;
  try {
    parser.SkipSpaces();
    if (parser.FPos == text.size())
      parser.Fail("Zadejte délku, např. 2,54 nebo 100mil.");
    const TValue value = parser.Sum();
    parser.SkipSpaces();
    if (parser.FPos != text.size())
      parser.Fail("Nerozumím „" + std::string(text.substr(parser.FPos)) + "“.");
    // A lone number is millimetres too: 2,54 gives 2540 units, the same as 100mil.
    const long double units = AsLength(value.Number, value.IsLength);
    if (!std::isfinite(units) || std::fabs(units) > 1e15L)
      parser.Fail("Délka je příliš velká.");
    result.Ok = true;
    result.Units = units;
  } catch (const TRefusal& refusal) {
    result.Error = refusal.what();
  }
  return result;
}

void TLengthParser::Fail(const std::string& why) const {
  throw TRefusal(why);
}

void TLengthParser::SkipSpaces() {
  while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t'))
    ++FPos;
}

bool TLengthParser::Take(char c) {
  SkipSpaces();
  if (FPos < FText.size() && FText[FPos] == c) {
    ++FPos;
    return true;
  }
  return false;
}

TLengthParser::TValue TLengthParser::Sum() {
  TValue sum = Product();
  for (;;) {
    const bool plus = Take('+');
    if (!plus && !Take('-'))
      return sum;
    const TValue term = Product();
    // With one length in the sum the other side is converted: 1 + 100mil is 1000 + 2540 = 3540.
    // Two plain numbers stay plain, so a unit after the bracket still applies: (1+2)mm is 3000.
    if (sum.IsLength || term.IsLength) {
      const long double a = AsLength(sum.Number, sum.IsLength);
      const long double b = AsLength(term.Number, term.IsLength);
      sum = {plus ? a + b : a - b, true};
    } else {
      sum.Number = plus ? sum.Number + term.Number : sum.Number - term.Number;
    }
  }
}

TLengthParser::TValue TLengthParser::Product() {
  TValue product = Factor();
  for (;;) {
    const bool times = Take('*');
    if (!times && !Take('/'))
      return product;
    const TValue factor = Factor();
    if (times) {
      if (product.IsLength && factor.IsLength)
        Fail("Dvě délky nelze násobit.");
      product = {product.Number * factor.Number, product.IsLength || factor.IsLength};
    } else {
      // The divisor must be plain, so the quotient stays what the left side was: 10mm/4 is 2500,
      // still a length.
      if (factor.IsLength)
        Fail("Délkou nelze dělit.");
      if (factor.Number == 0)
        Fail("Nulou nelze dělit.");
      product.Number /= factor.Number;
    }
  }
}

TLengthParser::TValue TLengthParser::Factor() {
  // The recursive call reads the unit as well, so -5mm is -5000, and a sign may follow an
  // operator, as in 2*-3.
  if (Take('-')) {
    TValue v = Factor();
    v.Number = -v.Number;
    return v;
  }
  if (Take('+'))
    return Factor();
  TValue value;
  if (Take('(')) {
    value = Sum();
    if (!Take(')'))
      Fail("Chybí pravá závorka.");
  } else {
    value = Number();
  }
  long double perUnit = 0;
  // A bracket that already yields a length takes no further unit: (1mm+2)in is refused.
  if (Unit(perUnit)) {
    if (value.IsLength)
      Fail("Jednotka je uvedena dvakrát.");
    value = {value.Number * perUnit, true};
  }
  return value;
}

TLengthParser::TValue TLengthParser::Number() {
  SkipSpaces();
  const size_t start = FPos;
  std::string digits;
  bool point = false;
  while (FPos < FText.size()) {
    const char c = FText[FPos];
    if (IsDigit(c)) {
      digits += c;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
      digits += '.';
    } else {
      break;
    }
    ++FPos;
  }
  if (digits.empty() || digits == ".") {
    if (start < FText.size())
      Fail("Na místě „" + std::string(FText.substr(start)) + "“ čekám číslo.");
    Fail("Na konci chybí číslo.");
  }
  // Whatever the program's locale, a point is the decimal separator here.
  long double number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return {number, false};
}

bool TLengthParser::Unit(long double& perUnit) {
  SkipSpaces();
  size_t end = FPos;
  while (end < FText.size() && IsLetter(FText[end]))
    ++end;
  if (end == FPos)
    return false;
  // The whole run of letters must match, so 5mmx is refused instead of being read as 5mm.
  const std::string_view word = FText.substr(FPos, end - FPos);
  for (const TUnitName& unit : UnitNames)
    if (word == unit.Name) {
      perUnit = unit.Units;
      FPos = end;
      return true;
    }
  Fail("Neznámá jednotka „" + std::string(word) + "“ (znám mm, mil, in, um).");
}
