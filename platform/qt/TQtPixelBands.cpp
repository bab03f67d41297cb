#include "platform/qt/TQtPixelBands.h"

TQtPixelBands::TQtPixelBands(uint32_t* firstRow, int width, int height, size_t bytesPerLine,
                             uint32_t under)
    : FImage(reinterpret_cast<uchar*>(firstRow), width, height, qsizetype(bytesPerLine),
             QImage::Format_RGB32),
      FBands(FImage, QColor::fromRgba(under)) {}
