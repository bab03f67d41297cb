#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes a picture of 32-bit pixels (0xAARRGGBB, as a QImage of format RGB32 keeps them; the
// alpha is ignored) to the file at path as a PNG of the same colours.
//
// A drawing of a board has a handful of colours: such a picture is written with a palette and
// as few bits a pixel as its colours need, without row filters, and compressed as runs, which
// takes a fraction of the time of a general writer and makes a smaller file. A picture of more
// than 256 colours is written as 8-bit RGB. The file is made in memory and written as a board
// is saved (whole or not at all; a device, a pipe or a link to one is refused). Returns "" when
// written, else why not (the board save's warning with the system's reason).
std::string WritePng(const std::string& path, const uint32_t* firstRow, int width, int height,
                     size_t bytesPerLine);
