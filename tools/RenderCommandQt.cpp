// tavlin-tool render as the tests and the benchmarks link it: with Qt's painter in the same
// program.

#include "tools/RenderCommand.h"

#include "platform/qt/TQtPixelBands.h"

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunRenderWith([](std::ostream&) { return &TQtPixelBands::New; }, args, out, err);
}
