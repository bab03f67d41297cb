/*
 * Joins a number to its noun; 22 and -1 take many.
 */
#include "platform/CzechCount.h"

std::string CzechCount(int64_t n, const char* one, const char* few, const char* many) {
  const char* noun = n == 1 ? one : (n >= 2 && n <= 4) ? few : many;
  return std::to_string(n) + " " + noun;
}
