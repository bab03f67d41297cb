#pragma once

#include <string>
#include <string_view>

// Names in a board (its name, group names) are 8-bit texts in the Central European Windows code
// page (1250), the one that holds the Czech letters; files meant for other programs carry them
// as UTF-8. The bytes the code page leaves undefined map to the control characters of the same
// value, as the program's widgets show them, so every name converts.
std::string NameToUtf8(std::string_view name);

// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool IsUtf8(std::string_view text);

// The text as a JSON string with its quotes: the quote, the backslash and the control
// characters escaped, everything else (UTF-8 included) as it is.
std::string JsonString(std::string_view utf8);
