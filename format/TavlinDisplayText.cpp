/*
 * Walks the bytes from the front, one decoded sequence at a time: each is copied as it stands or
 * replaced by an escape, and exactly the bytes it took are dropped, until none are left.
 */
#include "format/TavlinDisplayText.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

// The code point of the UTF-8 sequence at the start of text and its length; length 0 when
// the bytes there are no well-formed sequence.
std::pair<uint32_t, size_t> Decode(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Read without a size check, so text must not be empty; the loop in OneLineText sees to that.
  const unsigned char first = byte(0);
  if (first < 0x80)
    return {first, 1};
  size_t length = 0;
  uint32_t code = 0, lowest = 0;
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2, code = first & 0x1f, lowest = 0x80;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3, code = first & 0x0f, lowest = 0x800;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4, code = first & 0x07, lowest = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() < length)
    return {0, 0};
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80)
      return {0, 0};
    code = code << 6 | (byte(i) & 0x3f);
  }
  // E0 80 80 passes the byte checks above but gives 0, below 0x800, so it is refused as overlong;
  // ED A0 80 gives 0xD800, a surrogate.
  if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
    return {0, 0};
  return {code, length};
}

bool Hidden(uint32_t code) {
  return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029 ||
         (code >= 0x200e && code <= 0x200f) || (code >= 0x202a && code <= 0x202e) ||
         (code >= 0x2066 && code <= 0x2069) || code == 0x061c;
}

std::string Escape(uint32_t code) {
  switch (code) {
  case '\n':
    return "\\n";
  case '\r':
    return "\\r";
  case '\t':
    return "\\t";
  default:
    break;
  }
  char text[16];
  if (code < 0x80)
    std::snprintf(text, sizeof text, "\\x%02X", unsigned(code));
  else
    std::snprintf(text, sizeof text, "\\u{%04X}", unsigned(code));
  return text;
}

} // namespace

std::string OneLineText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto [code, length] = Decode(text);
    if (length == 0) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X",
                    unsigned(static_cast<unsigned char>(text[0])));
      shown += escaped;
      // One byte only, so a broken sequence does not swallow what follows: E2 41 gives \xE2, then
      // A.
      text.remove_prefix(1);
      continue;
    }
    // Doubled, so that a backslash and an n in the text stay distinct from an escaped line feed.
    if (code == '\\')
      shown += "\\\\";
    else if (Hidden(code))
      shown += Escape(code);
    else
      shown.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return shown;
}
