// The module tavlin-tool loads to paint: the canvases of render's pictures, and export, with
// everything they need of Qt.

#include "tools/QtCommandsModule.h"

#include "platform/qt/TQtPixelBands.h"
#include "tools/ExportCommand.h"

#include <exception>
#include <ostream>

extern "C" {
// Nothing is thrown across into the program, whose copy of the C++ types is its own.
__attribute__((visibility("default"))) int TavlinToolExport(const std::vector<std::string>& args,
                                                            std::ostream& out, std::ostream& err) {
  try {
    return RunExport(args, out, err);
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
  } catch (...) {
    err << "error: an unknown failure\n";
  }
  return 1;
}

__attribute__((visibility("default"))) TBandCanvases* TavlinNewBandCanvases(uint32_t* firstRow,
                                                                            int width, int height,
                                                                            size_t bytesPerLine,
                                                                            uint32_t under) {
  return TQtPixelBands::New(firstRow, width, height, bytesPerLine, under);
}
}
