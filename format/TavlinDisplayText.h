#pragma once

#include <string>
#include <string_view>

// Text from a file (a path in a record, a name read from a folder) as a message may show it:
// one line, whose characters are all visible, so that what came from elsewhere cannot break
// a question into lines of its own or turn its own text around. Control characters (C0, DEL,
// C1), line and paragraph separators and the bidirectional controls are written as \n, \t, \r
// or \xHH / \u{HHHH}, a backslash as \\, and bytes that are no UTF-8 as \xHH. Everything else
// stays as it is.
std::string OneLineText(std::string_view text);
