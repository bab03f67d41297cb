/*
 * Turns code page 1250 bytes into UTF-8, tests whether bytes are well-formed UTF-8, and quotes
 * UTF-8 text as a JSON string. The three jobs share no state and do not call one another.
 * Conversion looks each high byte up in a table and encodes the result, while the test walks the
 * text one sequence at a time. The quoting does not validate: bytes from 0x80 up pass through as
 * they are, so its result is well-formed only if its input is.
 */
#include "TavlinUtf8.h"

#include <array>
#include <cstdint>

namespace {

// Unicode code points of the bytes 0x80 to 0xFF in code page 1250.
constexpr std::array<char16_t, 128> UpperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Every code point of the table lies below U+10000: two or three bytes.
void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // For 0x20AC the three bytes are E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsContinuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// The length of the well-formed sequence at the start of the text, or 0.
size_t SequenceLength(std::string_view text) {
  // Reads the first byte unchecked, so the text must not be empty; the loop in IsUtf8 ensures
  // that.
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
  // A sequence cut off by the end of the text is malformed, and the loop below may then index
  // without a check.
  if (text.size() < length)
    return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (!IsContinuation(b))
      return 0;
    code = (code << 6) | (b & 0x3F);
  }
  // The least value rejects overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and values
  // above 0x10FFFF are no valid code points either.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

} // namespace

std::string NameToUtf8(std::string_view name) {
  std::string out;
  out.reserve(name.size() * 2);
  for (char ch : name) {
    // Where char is signed, a high byte would be negative and pass for ASCII. Byte 0x8A takes
    // entry 10, 0x0160, and becomes C5 A0.
    const auto b = static_cast<uint8_t>(ch);
    AppendUtf8(out, b < 0x80 ? char16_t{b} : UpperHalf[b - 0x80]);
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = SequenceLength(text);
    if (length == 0)
      return false;
    text.remove_prefix(length);
  }
  // Empty text counts as well-formed.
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
