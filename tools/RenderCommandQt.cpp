// tavlin-tool render as the tests and the benchmarks link it: with Qt's painter in the same
// program.

#include "tools/RenderCommand.h"

#include "platform/qt/TQtPixelBands.h"

namespace {
TBandCanvases* NewQtBands(uint32_t* firstRow, int width, int height, size_t bytesPerLine,
                          uint32_t under) {
  return new TQtPixelBands(firstRow, width, height, bytesPerLine, under);
}
} // namespace

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunRenderWith([](std::ostream&) { return &NewQtBands; }, args, out, err);
}
