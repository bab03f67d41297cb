/*
 * Paints on pixel rows that the caller owns, through a QImage laid over them, so the rows must
 * outlive the object.
 */
#include "platform/qt/TQtPixelBands.h"

#include <new>

TQtPixelBands::TQtPixelBands(uint32_t* firstRow, int width, int height, size_t bytesPerLine,
                             uint32_t under)
    : FImage(reinterpret_cast<uchar*>(firstRow), width, height, qsizetype(bytesPerLine),
             QImage::Format_RGB32),
      FBands(FImage, QColor::fromRgba(under)) {}

TBandCanvases* TQtPixelBands::New(uint32_t* firstRow, int width, int height, size_t bytesPerLine,
                                  uint32_t under) {
  // Only running out of memory becomes nullptr; any other exception reaches the caller.
  try {
    return new TQtPixelBands(firstRow, width, height, bytesPerLine, under);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
