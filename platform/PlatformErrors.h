#pragma once

#include <stdexcept>
#include <string>

// A real value too large for the 6-byte real format (or not a number at all).
class FloatOverflowError : public std::overflow_error {
public:
  explicit FloatOverflowError(const std::string& what) : std::overflow_error(what) {}
};

// Reading or writing a file failed after it was opened.
class InOutError : public std::runtime_error {
public:
  explicit InOutError(const std::string& what) : std::runtime_error(what) {}
};
