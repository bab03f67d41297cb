#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class TBandCanvases;

// tavlin-tool render IN OUT.png [--size WxH] [--zoom Z] [--center X,Y] [--grid MODUL]
//                               [--mode view|spoje|obrysy] [--points no|one|all]
// Paints what a view of that size would show of the board IN (the white area in its red frame,
// then the board as the full drawing pass paints it) and saves it as a PNG. Defaults: 650x490
// pixels, zoom 100 %, centre 0,0, no grid, view mode, no point markers. Needs no display.
// Exit status 0 done, 1 the board could not be read or the image not written, 2 an argument
// not understood or out of range (with a message on err).
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The bands a picture is painted in, over pixels 0xffRRGGBB in rows bytesPerLine apart, each
// band first filled with the colour under; the caller deletes them. Nil without the memory.
using TBandCanvasesMaker = TBandCanvases* (*)(uint32_t* firstRow, int width, int height,
                                              size_t bytesPerLine, uint32_t under);
// Finds the maker, loading what it needs; nullptr, with the reason on err, when it cannot. It
// runs on a thread of its own while the board is read.
using TBandCanvasesSource = std::function<TBandCanvasesMaker(std::ostream& err)>;

// RunRender, the picture's canvases made by the maker the source gives. RunRender paints with
// Qt's painter, linked in; tavlin-tool loads the painter's module meanwhile.
int RunRenderWith(const TBandCanvasesSource& source, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err);
