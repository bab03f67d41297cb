#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tavlin-tool export IN OUT.pdf|OUT.svg|OUT.png [--scale S] [--mirror]
//                   [--layers tracks,outlines] [--holes yes|no] [--colors print|view]
//                   [--unit-um U]
// Writes the board IN as a true-scale drawing: a PDF page or an SVG canvas (in mm) as large as
// the board's extent plus 5 mm all round at the scale, of vector primitives (a PNG keeps its
// resolution, 600 dots per inch as long as a side stays within 16384 pixels). One board unit is
// U micrometres (1 by default). Defaults: scale 1, not mirrored, both layers, holes open, black
// on white. The file is written whole or not at all. Needs no display.
// Exit status 0 done, 1 the board could not be read or the drawing not written, 2 an argument
// not understood or out of range (with a message on err).
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
