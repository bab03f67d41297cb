#pragma once

#include <string>
#include <string_view>

// A length typed by the user, in board units (micrometres): a number in millimetres, or with a
// suffix `mm`, `mil`, `in`, `um` (also `µm`), and simple sums and products of such numbers
// (`2.54*3`, `1in+2mm`, `(1+2)*0.5`). A decimal comma reads as a point. Bare numbers in a sum
// with lengths are millimetres; a product takes at most one length, a quotient none below the
// line.
struct TLength {
  bool Ok = false;
  long double Units = 0; // micrometres
  std::string Error;     // why the text was refused, in Czech
};

class TLengthParser {
public:
  static TLength Parse(std::string_view text);

private:
  struct TValue {
    long double Number = 0; // micrometres when IsLength, else a plain number
    bool IsLength = false;
  };

  explicit TLengthParser(std::string_view text) : FText(text) {}
  TValue Sum();
  TValue Product();
  TValue Factor();
  TValue Number();
  bool Unit(long double& perUnit);
  void SkipSpaces();
  bool Take(char c);
  [[noreturn]] void Fail(const std::string& why) const;

  std::string_view FText;
  size_t FPos = 0;
};
