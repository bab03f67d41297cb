#pragma once

#include "checking/TDrcResult.h"

#include <cstddef>
#include <string>

// What the program's design rule list says, in Czech (UTF-8): the counts of its title ("3
// zkraty, 12 vzdáleností, 4 propojky"), the names of the rules and the objects. Lengths are
// millimetres with three decimals and the decimal point given (the locale's).
class TDrcSummary {
public:
  explicit TDrcSummary(const TDrcResult& result, std::string decimalPoint = ",")
      : FResult(result), FPoint(std::move(decimalPoint)) {}

  // Every rule that found something, in the order of the rules, then the jumpers; "Bez chyb"
  // first when there are no violations.
  std::string Counts() const;
  static const char* RuleName(TDrcRule rule);
  // "0,200 mm"
  std::string Millimetres(double mm) const;
  // "[12,700; 5,080]" (board units to millimetres)
  std::string Place(double x, double y) const;
  // "bod [2,540; 5,080]", "spoj [0,000; 0,000] – [5,080; 0,000]", "obrys u vrcholu [..]"
  std::string Object(const TDrcObject& object) const;
  // Both objects of a violation, joined by a comma.
  std::string Objects(const TDrcViolation& v) const;

  // n with the noun in the Czech form for it: one for 1, few for 2 to 4, many otherwise.
  static std::string Plural(size_t n, const char* one, const char* few, const char* many);

private:
  const TDrcResult& FResult;
  std::string FPoint;
};
