#pragma once

#include "drawing/TPrintSettings.h"
#include "model/TBoardBox.h"
#include "platform/TPrintCanvas.h"

#include <optional>
#include <vector>

class TCanvasWriter;
struct TPohled;

// A sheet of paper: its size and the part a printer can print on, in millimetres.
struct TPaper {
  double Width = 210, Height = 297;
  TPageRect Printable{0, 0, 210, 297};
};

// One page of a print or an export: where the board lands on it and what it shows.
struct TPrintPage {
  int Column = 0, Row = 0;
  TPagePoint Origin;             // where the left (mirrored: right) top corner of the area lands
  TPageRect Clip;                // the part of the page the board may draw on
  std::vector<TPagePoint> Marks; // centres of the alignment marks of tiled sheets
};

// Lays a board area out on pages at true scale: millimetres of the page per board unit from
// the scale and the unit size, mirror, the page of an export (the area plus a margin) or the
// sheets of a printer (one when the area fits; else tiled with overlap and alignment marks, or
// shrunk to fit). Board y grows down the page as it grows down a view.
class TPrintLayout {
public:
  static constexpr double ExportMargin = 5; // mm round the area of an export
  static constexpr double Overlap = 10;     // mm two neighbouring tiles share
  static constexpr double MarkInset = 5;    // mm from the area's edge to its outer marks
  // The largest side of a PDF page readers take (200 inches); SVG and PNG give their own.
  static constexpr double MaxExportSide = 5080;
  static constexpr long double MaxPages = 500;

  enum class TError { None, PageTooLarge, TooManyPages };

  // One page as large as the area at the scale plus ExportMargin all round; PageTooLarge when
  // a side would exceed maxSide mm.
  static TPrintLayout ForExport(const TBoardBox& area, const TPrintSettings& settings,
                                double maxSide = MaxExportSide);
  // Sheets of the paper. mmPerUnit, when given, replaces the scale (a view printed at its
  // zoom); FitToPage and Shrink still apply.
  static TPrintLayout ForPaper(const TBoardBox& area, const TPrintSettings& settings, TPaper paper,
                               std::optional<long double> mmPerUnit = std::nullopt);

  // The board area a view shows, and the page millimetres per board unit that print it as
  // large as the screen shows it at pixelsPerMm.
  static TBoardBox ViewArea(const TCanvasWriter& writer, const TPohled& pohled);
  static long double ViewMmPerUnit(const TPohled& pohled, double pixelsPerMm);

  TError Error() const { return FError; }
  long double MmPerUnit() const { return FMmPerUnit; }
  double PageWidth() const { return FPageWidth; }
  double PageHeight() const { return FPageHeight; }
  int Columns() const { return FColumns; }
  int Rows() const { return FRows; }
  const std::vector<TPrintPage>& Pages() const { return FPages; }
  bool Mirror() const { return FMirror; }

  // Where the board point lands on the page.
  TPagePoint ToPage(const TPrintPage& page, long double x, long double y) const;
  // The board area the page's clip shows (empty for an empty area).
  TBoardBox BoardArea(const TPrintPage& page) const;

private:
  TPrintLayout(const TBoardBox& area, const TPrintSettings& settings, long double mmPerUnit);
  void Tile(const TPaper& paper);

  TBoardBox FArea;
  bool FMirror = false;
  long double FMmPerUnit = 0.001L;
  double FPageWidth = 0, FPageHeight = 0;
  int FColumns = 1, FRows = 1;
  std::vector<TPrintPage> FPages;
  TError FError = TError::None;
};
