#pragma once

#include "drawing/TPrintLayout.h"
#include "drawing/TPrintSettings.h"

#include <optional>
#include <string>

class QPagedPaintDevice;
class TTavlin;

// Prints a board at true scale on the sheets of a printer (or another paged device), and
// writes it as a drawing file at true scale: a PDF page or an SVG canvas (in
// millimetres) as large as the board's extent plus a margin at the scale, of vector
// primitives, or the same as a PNG image that keeps its resolution. The drawing is made in
// memory and written as a board is saved (TSafeFileWriter): whole or not at all, so a failure
// (a full disk, a file size limit) leaves the target as it was and no half-written file
// behind, and what a board save refuses (a device, a pipe, a link to one) is refused with the
// same warning. Needs QtGui only (no display).
class TBoardExport {
public:
  enum class TFormat { Pdf, Svg, Png };
  enum class TResult {
    Done,
    TooLarge,   // an export page beyond what readers take, or a print of too many sheets
    CannotWrite // the file or the device refused
  };
  // A part of the board printed at a size of its own: what a view shows, at its zoom.
  struct TArea {
    TBoardBox Box;
    long double MmPerUnit = 0.001L;
  };

  // The largest page side in mm: a PDF page as readers take it, an SVG canvas or an image.
  static constexpr double MaxPdfSide = TPrintLayout::MaxExportSide;
  static constexpr double MaxDrawingSide = 100000;
  static double MaxSideOf(TFormat format) {
    return format == TFormat::Pdf ? MaxPdfSide : MaxDrawingSide;
  }
  static constexpr double PngDotsPerInch = 600;
  static constexpr int MaxPngSide = 16384; // a larger image gets fewer dots per inch

  // The format a file name asks for by its suffix (any letter case); nothing for another.
  static std::optional<TFormat> FormatOf(const std::string& fileName);

  TBoardExport(TTavlin& tavlin, const TPrintSettings& settings);

  TResult Write(const std::string& fileName, TFormat format);
  // The whole board, or only the area, on the device's sheets: one when it fits, else tiled
  // or shrunk as the settings say. The device's page layout gives the paper and the part of
  // it that is printed on.
  TResult Print(QPagedPaintDevice& device, const std::optional<TArea>& area = std::nullopt);
  // The sheets Print would use.
  int SheetCount(const QPagedPaintDevice& device, const std::optional<TArea>& area = std::nullopt);
  // Why the last Write could not write: the board save's warning with the system's reason.
  const std::string& ErrorText() const { return FError; }

private:
  TPrintLayout PaperLayout(const QPagedPaintDevice& device, const std::optional<TArea>& area);

  TTavlin& FTavlin;
  TPrintSettings FSettings;
  std::string FError;
};
