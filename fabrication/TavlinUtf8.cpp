/*
 * Converts board names to UTF-8, checks text for well-formed UTF-8 one sequence at a time, and
 * quotes text for JSON. The quoting does not check its input, so malformed bytes pass through
 * unchanged.
 */
#include "fabrication/TavlinUtf8.h"

#include "platform/CodePage1250.h"

#include <array>
#include <cstdint>

namespace {

bool IsContinuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// The length of the well-formed sequence at the start of the text, or 0.
size_t SequenceLength(std::string_view text) {
  // Reads the first byte unchecked, so the text must not be empty.
  const auto b0 = static_cast<uint8_t>(text[0]);
  if (b0 < 0x80)
    return 1;
  size_t length = 0;
  uint32_t code = 0, least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, code = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, code = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, code = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length)
    return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (!IsContinuation(b))
      return 0;
    code = (code << 6) | (b & 0x3F);
  }
  // The bytes E2 82 AC give 0x20AC, above the least 0x800 for three bytes, and pass; C0 80 gives
  // 0, below 0x80, and is refused as overlong.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

} // namespace

std::string NameToUtf8(std::string_view name) {
  return CodePage1250ToUtf8(name);
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = SequenceLength(text);
    if (length == 0)
      return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string JsonString(std::string_view utf8) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : utf8) {
    const auto b = static_cast<uint8_t>(ch);
    if (ch == '"' || ch == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\u00";
      out.push_back(Hex[b >> 4]);
      out.push_back(Hex[b & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
  return out;
}
