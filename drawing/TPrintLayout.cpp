/*
 * Works out the pages a board area prints on and converts between board and page coordinates.
 * ForExport makes one page sized to the content plus margins; ForPaper settles the scale first,
 * then Tile cuts the content into overlapping tiles, each with its own origin, clip and marks.
 * ToPage and BoardArea combine a page's origin with the shared FMmPerUnit, so the scale must not
 * change once pages exist. A layout that fails carries FError and no pages.
 */
#include "drawing/TPrintLayout.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"

#include <algorithm>
#include <cmath>

namespace {

long double WidthOf(const TBoardBox& box) {
  return box.IsEmpty() ? 0 : static_cast<long double>(box.Right) - box.Left;
}

long double HeightOf(const TBoardBox& box) {
  return box.IsEmpty() ? 0 : static_cast<long double>(box.Bottom) - box.Top;
}

// The factor that makes content of the size fit the room; 1 when it has no size at all.
long double FitFactor(long double width, long double height, double roomWidth, double roomHeight) {
  // Negative means no side has set a factor yet; a side of zero size sets none. Content of 400 x
  // 100 in a room of 200 x 280 gives 0.5 and 2.8, and the smaller one wins.
  long double factor = -1;
  if (width > 0)
    factor = roomWidth / width;
  if (height > 0)
    factor = factor < 0 ? roomHeight / height : std::min(factor, roomHeight / height);
  return factor > 0 ? factor : 1;
}

TPageRect Intersection(const TPageRect& a, const TPageRect& b) {
  const double left = std::max(a.Left, b.Left), top = std::max(a.Top, b.Top);
  const double right = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
  // Rectangles that do not meet give a size of zero, never a negative one.
  return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

// Tiles along one side: how many, the step between them and where the content starts in the
// row of tiles, which centres it.
struct TTiles {
  // Kept as a floating value so that a huge count can be compared with MaxPages before it is
  // narrowed to int.
  long double Count = 1;
  double Step = 0, Overlap = 0, Offset = 0;
};

// With a room of 200 and an overlap of 10 the step is 190. Content of 500 then needs ceil(300 /
// 190) + 1 = 3 tiles, which span 580, so Offset is 40.
TTiles TilesAlong(long double content, double room) {
  TTiles t;
  // The cap of a quarter keeps the step at three quarters of the room or more, so the division
  // below cannot meet a zero step on a room with any size.
  t.Overlap = std::min(TPrintLayout::Overlap, room / 4);
  t.Step = room - t.Overlap;
  if (content > room)
    t.Count = std::ceil((content - room) / t.Step) + 1;
  // Above the limit Offset stays 0; Tile rejects such a count before using it.
  if (t.Count <= TPrintLayout::MaxPages)
    t.Offset = static_cast<double>((room + (t.Count - 1) * t.Step - content) / 2);
  return t;
}

// Where the alignment marks stand along one side, in the coordinates of the row of tiles: in
// the middle of each overlap, so that both neighbours print them, and near the content's ends.
std::vector<double> SeamsAlong(const TTiles& t) {
  std::vector<double> seams;
  // Tile c starts at c x Step, and the tile before it ends Overlap further on. With a step of 190
  // and an overlap of 10 the first seam is at 195, inside both 0..200 and 190..390.
  for (long double c = 1; c < t.Count; ++c)
    seams.push_back(static_cast<double>(c * t.Step + t.Overlap / 2));
  return seams;
}

std::vector<double> EndsAlong(const TTiles& t, long double content) {
  // Half the content is the most the inset can be, so on tiny content the two marks meet in the
  // middle instead of changing sides.
  const double inset =
      static_cast<double>(std::min<long double>(TPrintLayout::MarkInset, content / 2));
  return {t.Offset + inset, static_cast<double>(t.Offset + content - inset)};
}

} // namespace

TPrintLayout::TPrintLayout(const TBoardBox& area, const TPrintSettings& settings,
                           long double mmPerUnit)
    : FArea(area), FMirror(settings.Mirror), FMmPerUnit(mmPerUnit) {}

TPrintLayout TPrintLayout::ForExport(const TBoardBox& area, const TPrintSettings& settings,
                                     double maxSide) {
  TPrintLayout layout(area, settings, settings.Scale * settings.UnitUm / 1000);
  const long double width = WidthOf(area) * layout.FMmPerUnit + 2 * ExportMargin;
  const long double height = HeightOf(area) * layout.FMmPerUnit + 2 * ExportMargin;
  // The negated test also refuses a NaN size, which would pass a plain "greater than" check.
  if (!(width <= maxSide && height <= maxSide)) {
    layout.FError = TError::PageTooLarge;
    return layout;
  }
  layout.FPageWidth = static_cast<double>(width);
  layout.FPageHeight = static_cast<double>(height);
  TPrintPage page;
  page.Origin = {ExportMargin, ExportMargin};
  // The clip takes in the margins, unlike a paper page, whose clip ends at the content.
  page.Clip = {0, 0, layout.FPageWidth, layout.FPageHeight};
  layout.FPages.push_back(page);
  return layout;
}

// A device that reports no printable part at all prints on the whole sheet.
TPrintLayout TPrintLayout::ForPaper(const TBoardBox& area, const TPrintSettings& settings,
                                    TPaper paper, std::optional<long double> mmPerUnit) {
  if (!(paper.Printable.Width > 0 && paper.Printable.Height > 0))
    paper.Printable = {0, 0, paper.Width, paper.Height};
  TPrintLayout layout(area, settings,
                      mmPerUnit ? *mmPerUnit : settings.Scale * settings.UnitUm / 1000);
  layout.FPageWidth = paper.Width;
  layout.FPageHeight = paper.Height;
  const TPageRect& room = paper.Printable;
  const long double width = WidthOf(area) * layout.FMmPerUnit;
  const long double height = HeightOf(area) * layout.FMmPerUnit;
  const bool tooLarge = width > room.Width || height > room.Height;
  // FitToPage can enlarge as well as reduce, while Shrink acts only on content that is too large.
  // Otherwise the scale stays and Tile spreads the content over pages.
  if (settings.FitToPage || (tooLarge && settings.Oversize == TOversize::Shrink))
    layout.FMmPerUnit *= FitFactor(width, height, room.Width, room.Height);
  layout.Tile(paper);
  return layout;
}

void TPrintLayout::Tile(const TPaper& paper) {
  const TPageRect& room = paper.Printable;
  const long double width = WidthOf(FArea) * FMmPerUnit;
  const long double height = HeightOf(FArea) * FMmPerUnit;
  const TTiles across = TilesAlong(width, room.Width);
  const TTiles down = TilesAlong(height, room.Height);
  // This must come before the casts to int below, which are undefined for a value out of range.
  if (!(across.Count * down.Count <= MaxPages)) {
    FError = TError::TooManyPages;
    return;
  }
  FColumns = static_cast<int>(across.Count);
  FRows = static_cast<int>(down.Count);

  std::vector<TPagePoint> marks;
  const std::vector<double> seamsX = SeamsAlong(across), seamsY = SeamsAlong(down);
  // Marks on the vertical seams include the crossings with the horizontal ones, so the horizontal
  // seams add only their ends. A 2 x 2 layout gets 3 + 2 = 5 marks, none twice.
  std::vector<double> ysAtSeamX = EndsAlong(down, height), xsAtSeamY = EndsAlong(across, width);
  ysAtSeamX.insert(ysAtSeamX.end(), seamsY.begin(), seamsY.end());
  for (double x : seamsX)
    for (double y : ysAtSeamX)
      marks.push_back({x, y});
  for (double y : seamsY)
    for (double x : xsAtSeamY)
      marks.push_back({x, y});

  for (int row = 0; row < FRows; ++row)
    for (int column = 0; column < FColumns; ++column) {
      // Moves the row of tiles so that this tile's start falls on the left edge of the room. With
      // a step of 190, room.Left of 5 and Offset of 40, column 1 has its origin at 40 + 5 - 190 =
      // -145, off the page.
      const double shiftX = room.Left - column * across.Step;
      const double shiftY = room.Top - row * down.Step;
      TPrintPage page;
      page.Column = column;
      page.Row = row;
      page.Origin = {across.Offset + shiftX, down.Offset + shiftY};
      page.Clip = Intersection(room, {page.Origin.X, page.Origin.Y, static_cast<double>(width),
                                      static_cast<double>(height)});
      for (const TPagePoint& mark : marks)
        if (const TPagePoint at{mark.X + shiftX, mark.Y + shiftY}; room.Contains(at))
          page.Marks.push_back(at);
      FPages.push_back(std::move(page));
    }
}

TPagePoint TPrintLayout::ToPage(const TPrintPage& page, long double x, long double y) const {
  // Mirroring measures from the right edge: in an area from 0 to 100, x = 30 lies 70 from the
  // origin. Only x is mirrored.
  const long double dx = FMirror ? FArea.Right - x : x - FArea.Left;
  return {static_cast<double>(page.Origin.X + dx * FMmPerUnit),
          static_cast<double>(page.Origin.Y + (y - FArea.Top) * FMmPerUnit)};
}

// Inverts ToPage for the corners of the clip, so the two must change together.
TBoardBox TPrintLayout::BoardArea(const TPrintPage& page) const {
  if (FArea.IsEmpty())
    return {};
  const long double from = (page.Clip.Left - page.Origin.X) / FMmPerUnit;
  const long double to = (page.Clip.Right() - page.Origin.X) / FMmPerUnit;
  const long double top = FArea.Top + (page.Clip.Top - page.Origin.Y) / FMmPerUnit;
  const long double bottom = FArea.Top + (page.Clip.Bottom() - page.Origin.Y) / FMmPerUnit;
  // Mirrored, the left edge of the clip is the larger board x: in an area from 0 to 100, distances
  // 20 to 50 cover 50 to 80.
  if (FMirror)
    return TBoardBox::Around(FArea.Right - to, top, FArea.Right - from, bottom);
  return TBoardBox::Around(FArea.Left + from, top, FArea.Left + to, bottom);
}

TBoardBox TPrintLayout::ViewArea(const TCanvasWriter& writer, const TPohled& pohled) {
  return TBoardBox::Around(writer.ScreenToBoardX(pohled, pohled.ViewLeft),
                           writer.ScreenToBoardY(pohled, pohled.ViewTop),
                           writer.ScreenToBoardX(pohled, pohled.ViewRight),
                           writer.ScreenToBoardY(pohled, pohled.ViewBottom));
}

// Zoom 100 and base unit 1000 give 0.001 pixels per board unit, which at 4 pixels per mm is
// 0.00025 mm. Values of zero count as 1, as in TPixelMap.
long double TPrintLayout::ViewMmPerUnit(const TPohled& pohled, double pixelsPerMm) {
  const long double baseUnit = pohled.BaseUnit > 0 ? pohled.BaseUnit : 1;
  const long double zoom = pohled.Zoom > 0 ? pohled.Zoom : 1;
  return zoom / (baseUnit * 100) / pixelsPerMm;
}
