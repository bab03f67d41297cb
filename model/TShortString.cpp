/*
 * Stores text, cut to MaxLength bytes.
 */
#include "model/TShortString.h"

#include <algorithm>
#include <cstring>

void TShortString::Assign(std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), MaxLength);
  // text may overlap FChars, as with a View().
  std::memmove(FChars, text.data(), n);
  FLength = static_cast<uint8_t>(n);
}
