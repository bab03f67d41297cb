#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A length-prefixed name of at most 64 eight-bit characters. Every assignment keeps only the
// first 64 characters, so no caller can store a longer name.
class TShortString {
public:
  static constexpr int MaxLength = 64;

  TShortString() = default;
  TShortString(std::string_view text) { Assign(text); }
  TShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  TShortString& operator=(const std::string& text) { return *this = std::string_view(text); }
  TShortString& operator=(const char* text) { return *this = std::string_view(text); }

  std::string_view View() const { return std::string_view(FChars, FLength); }
  std::string Str() const { return std::string(View()); }
  operator std::string() const { return Str(); }
  int Length() const { return FLength; }
  bool Empty() const { return FLength == 0; }

  friend bool operator==(const TShortString& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const TShortString& a, const TShortString& b) {
    return a.View() == b.View();
  }

private:
  void Assign(std::string_view text);

  uint8_t FLength = 0;
  char FChars[MaxLength] = {};
};
