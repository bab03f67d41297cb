/*
 * Turns a board into a PDF, SVG or PNG file, or sends it to a paged device. Both ways build a
 * TPrintLayout first, stop with TooLarge if it reports an error, and then let TBoardPrinter draw
 * through a TQtPrintCanvas, which is told how many painter units make a millimetre. Write paints
 * into memory and hands the finished bytes to TSafeFileWriter, while Print paints straight on the
 * device. Each of the two clears FError at its start, and it holds the reason when the result is
 * CannotWrite.
 */
#include "platform/qt/TBoardExport.h"

#include "drawing/TBoardPrinter.h"
#include "drawing/TPrintLayout.h"
#include "format/TSafeFileWriter.h"
#include "platform/qt/TQtPrintCanvas.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr double MmPerInch = 25.4;
// The SVG canvas is given in hundredths of a millimetre, its drawing in millimetres.
constexpr int SvgDotsPerInch = 2540;

struct TPageSize {
  double Width, Height; // mm
};

// Unlike Print, gives the canvas no callback for starting another sheet.
bool PaintPages(QPainter& painter, double unitsPerMm, const TBoardPrinter& printer,
                const TPrintLayout& layout) {
  TQtPrintCanvas canvas(painter, unitsPerMm, {});
  return printer.Print(layout, canvas);
}

bool WritePdf(QIODevice& file, TPageSize page, const TBoardPrinter& printer,
              const TPrintLayout& layout) {
  QPdfWriter writer(&file);
  writer.setCreator(QStringLiteral("Tavlin"));
  writer.setResolution(1200);
  // ExactMatch keeps Qt from replacing the size with a standard one that is nearly equal.
  writer.setPageSize(QPageSize(QSizeF(page.Width, page.Height), QPageSize::Millimeter, QString(),
                               QPageSize::ExactMatch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPainter painter;
  if (!painter.begin(&writer))
    return false;
  // 1200 dots per inch make about 47.24 units per millimetre.
  const bool painted = PaintPages(painter, writer.resolution() / MmPerInch, printer, layout);
  // end() stands first so that it runs even when painting failed.
  return painter.end() && painted;
}

bool WriteSvg(QIODevice& file, TPageSize page, const TBoardPrinter& printer,
              const TPrintLayout& layout) {
  QSvgGenerator generator;
  generator.setOutputDevice(&file);
  generator.setResolution(SvgDotsPerInch);
  // A page 210 mm wide becomes 21000 dots, which at 2540 per inch is 210 mm again. The view box
  // spans the same page in millimetres, so the painter's unit is 1 mm and the scale passed below
  // is 1.
  generator.setSize(QSize(static_cast<int>(std::lround(page.Width * 100)),
                          static_cast<int>(std::lround(page.Height * 100))));
  generator.setViewBox(QRectF(0, 0, page.Width, page.Height));
  generator.setTitle(QStringLiteral("Tavlin"));
  QPainter painter;
  if (!painter.begin(&generator))
    return false;
  const bool painted = PaintPages(painter, 1, printer, layout);
  return painter.end() && painted;
}

bool WritePng(QIODevice& file, TPageSize page, const TBoardPrinter& printer,
              const TPrintLayout& layout) {
  double perMm = TBoardExport::PngDotsPerInch / MmPerInch;
  // A large page lowers the resolution until its longer side fits MaxPngSide. One scale serves
  // both axes, so the proportions stay.
  perMm = std::min(
      {perMm, TBoardExport::MaxPngSide / page.Width, TBoardExport::MaxPngSide / page.Height});
  // A side that rounds to 0 pixels would make a null image, hence at least 1.
  QImage image(std::max(1, static_cast<int>(std::lround(page.Width * perMm))),
               std::max(1, static_cast<int>(std::lround(page.Height * perMm))),
               QImage::Format_RGB32);
  // QImage is also null when its memory cannot be allocated.
  if (image.isNull())
    return false;
  // Stored from the scale in use, lowered or not, so the image keeps its true size: 10 pixels per
  // mm are 10000 per metre.
  image.setDotsPerMeterX(static_cast<int>(std::lround(perMm * 1000)));
  image.setDotsPerMeterY(image.dotsPerMeterX());
  // A new QImage has uninitialised pixels, so the background must be filled before painting.
  image.fill(Qt::white);
  QPainter painter(&image);
  const bool painted = PaintPages(painter, perMm, printer, layout);
  painter.end();
  return painted && image.save(&file, "PNG");
}

} // namespace

std::optional<TBoardExport::TFormat> TBoardExport::FormatOf(const std::string& fileName) {
  // Only the part after the last dot counts, in any case: "plan.v2.PDF" is a PDF, and a name
  // without a dot has no format.
  const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
  if (suffix == QLatin1String("pdf"))
    return TFormat::Pdf;
  if (suffix == QLatin1String("svg"))
    return TFormat::Svg;
  if (suffix == QLatin1String("png"))
    return TFormat::Png;
  return std::nullopt;
}

TBoardExport::TBoardExport(TTavlin& tavlin, const TPrintSettings& settings)
    : FTavlin(tavlin), FSettings(settings) {}

TBoardExport::TResult TBoardExport::Write(const std::string& fileName, TFormat format) {
  FError.clear();
  const TBoardPrinter printer(FTavlin, FSettings);
  const TPrintLayout layout =
      TPrintLayout::ForExport(printer.Extent(), FSettings, MaxSideOf(format));
  // FError stays empty here; the result alone tells the caller.
  if (layout.Error() != TPrintLayout::TError::None)
    return TResult::TooLarge;
  const TPageSize page{layout.PageWidth(), layout.PageHeight()};

  // What the board save refuses (a device, a pipe, a link to one) is refused before any work.
  if (!TSafeFileWriter::CanSaveTo(fileName)) {
    FError = TSafeFileWriter::CannotCreateText(fileName);
    return TResult::CannotWrite;
  }
  // The drawing is made in memory and written by the board save's writer, so that a full
  // disk or a file size limit fails the export and leaves the old file whole.
  QByteArray bytes;
  // The buffer writes into bytes without owning it, so bytes is declared first and outlives it.
  QBuffer file(&bytes);
  file.open(QIODevice::WriteOnly);
  bool written = false;
  switch (format) {
  case TFormat::Pdf:
    written = WritePdf(file, page, printer, layout);
    break;
  case TFormat::Svg:
    written = WriteSvg(file, page, printer, layout);
    break;
  case TFormat::Png:
    written = WritePng(file, page, printer, layout);
    break;
  }
  file.close();
  if (!written) {
    FError = "the drawing could not be made";
    return TResult::CannotWrite;
  }
  // An empty text from WriteWhole means success, so FError decides the result.
  FError = TSafeFileWriter::WriteWhole(fileName,
                                       std::string_view(bytes.constData(), size_t(bytes.size())));
  return FError.empty() ? TResult::Done : TResult::CannotWrite;
}

// A device not in full-page mode puts the painter's origin at the corner of its printable
// part; the layout measures from the paper's corner.
TPrintLayout TBoardExport::PaperLayout(const QPagedPaintDevice& device,
                                       const std::optional<TArea>& area) {
  const QPageLayout page = device.pageLayout();
  const QRectF full = page.fullRect(QPageLayout::Millimeter);
  const QMarginsF margins = page.margins(QPageLayout::Millimeter);
  TPaper paper;
  paper.Width = full.width();
  paper.Height = full.height();
  // Paper of 210 x 297 mm with margins of 5 mm all round gives a printable part at (5, 5) of 200 x
  // 287 mm.
  paper.Printable = {margins.left(), margins.top(), full.width() - margins.left() - margins.right(),
                     full.height() - margins.top() - margins.bottom()};
  const TBoardPrinter printer(FTavlin, FSettings);
  // A chosen area brings its own scale; without one the whole extent of the board is laid out.
  if (area)
    return TPrintLayout::ForPaper(area->Box, FSettings, paper, area->MmPerUnit);
  return TPrintLayout::ForPaper(printer.Extent(), FSettings, paper);
}

// Uses the same layout as Print, so the count matches the sheets laid out there while device, area
// and settings stay the same.
int TBoardExport::SheetCount(const QPagedPaintDevice& device, const std::optional<TArea>& area) {
  return static_cast<int>(PaperLayout(device, area).Pages().size());
}

TBoardExport::TResult TBoardExport::Print(QPagedPaintDevice& device,
                                          const std::optional<TArea>& area) {
  FError.clear();
  const TPrintLayout layout = PaperLayout(device, area);
  if (layout.Error() != TPrintLayout::TError::None)
    return TResult::TooLarge;
  QPainter painter;
  if (!painter.begin(&device)) {
    FError = "the printer could not start";
    return TResult::CannotWrite;
  }
  // The horizontal resolution serves both axes.
  const double unitsPerMm = device.logicalDpiX() / MmPerInch;
  if (device.pageLayout().mode() != QPageLayout::FullPageMode) {
    const QMarginsF margins = device.pageLayout().margins(QPageLayout::Millimeter);
    // With a left margin of 5 mm and 10 units per mm the origin moves 50 units left, onto the
    // paper's edge.
    painter.translate(-margins.left() * unitsPerMm, -margins.top() * unitsPerMm);
  }
  const TBoardPrinter printer(FTavlin, FSettings);
  // painter.begin has already started the first sheet; the callback is for moving the device on to
  // another.
  TQtPrintCanvas canvas(painter, unitsPerMm, [&device] { return device.newPage(); });
  const bool printed = printer.Print(layout, canvas);
  // end() is called first, whether or not printing succeeded, and its own failure also counts as a
  // stopped printer.
  if (!painter.end() || !printed) {
    FError = "the printer stopped";
    return TResult::CannotWrite;
  }
  return TResult::Done;
}
