#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Names in a document (its name, group names) are 8-bit texts in the Central European Windows
// code page (1250), which holds the Czech letters. The bytes the code page leaves undefined map
// to the control characters of the same value, so every byte has a character and every name
// survives a round trip.

// The Unicode code point of a byte; always below U+10000.
char16_t CodePage1250ToUnicode(uint8_t byte);

// The byte of a code point, if the code page holds it.
std::optional<uint8_t> UnicodeToCodePage1250(char16_t c);

// A text of the code page (a name) as UTF-8, for messages and files meant for other programs.
std::string CodePage1250ToUtf8(std::string_view text);
