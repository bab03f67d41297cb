#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tavlin-tool render IN OUT.png [--size WxH] [--zoom Z] [--center X,Y] [--grid MODUL]
//                               [--mode view|spoje|obrysy] [--points no|one|all]
// Paints what a view of that size would show of the board IN (the white area in its red frame,
// then the board as the full drawing pass paints it) and saves it as a PNG. Defaults: 650x490
// pixels, zoom 100 %, centre 0,0, no grid, view mode, no point markers. Needs no display.
// Exit status 0 done, 1 the board could not be read or the image not written, 2 an argument
// not understood or out of range (with a message on err).
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
