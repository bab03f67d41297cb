/*
 * Checks how a box of board coordinates is laid out on one export page or on sheets of given
 * paper, using numbers alone, with no printer or painter. The tests build a layout from settings
 * and read it back through its error, its pages and the mapping between board and page. A refused
 * layout has no pages, so the error or page count is checked before a page is used where that
 * matters.
 */
#include "drawing/TPrintLayout.h"
#include "drawing/TPohled.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 100 mm by 50 mm of board at one micrometre a unit, from (1000, 2000).
const TBoardBox Area{1000, 2000, 101000, 52000};

double Distance(TPagePoint a, TPagePoint b) {
  return std::hypot(a.X - b.X, a.Y - b.Y);
}

// The default margin leaves 200 by 287 mm of printable room, with its corner at (5, 5).
TPaper A4(double margin = 5) {
  return {210, 297, {margin, margin, 210 - 2 * margin, 297 - 2 * margin}};
}

// Page size is board size times UnitUm times Scale, plus 5 mm on each side. In the third case
// 100000 units of 10 um make 1000 mm, so the page is 1010 mm wide.
TEST(TPrintLayout, ExportPageIsTheAreaAtScalePlusTheMargin) {
  struct TCase {
    long double Scale, UnitUm;
    double Width, Height; // the page, mm
  } cases[] = {
      {1, 1, 110, 60},    // true size
      {2, 1, 210, 110},   // twice as large
      {1, 10, 1010, 510}, // a board drawn in hundredths of a millimetre
      {0.5, 2, 110, 60},  // both together
  };
  for (const TCase& c : cases) {
    TPrintSettings s;
    s.Scale = c.Scale;
    s.UnitUm = c.UnitUm;
    const TPrintLayout layout = TPrintLayout::ForExport(Area, s);
    SCOPED_TRACE(testing::Message() << "scale " << static_cast<double>(c.Scale));
    ASSERT_EQ(layout.Error(), TPrintLayout::TError::None);
    EXPECT_DOUBLE_EQ(layout.PageWidth(), c.Width);
    EXPECT_DOUBLE_EQ(layout.PageHeight(), c.Height);
    ASSERT_EQ(layout.Pages().size(), 1u);
    const TPrintPage& page = layout.Pages()[0];
    EXPECT_EQ(layout.ToPage(page, Area.Left, Area.Top), (TPagePoint{5, 5}));
    EXPECT_NEAR(Distance(layout.ToPage(page, 1000, 2000), layout.ToPage(page, 101000, 2000)),
                c.Width - 10, 1e-9);
  }
}

// Mirroring reflects about the middle of the page, so x becomes the page width minus x. Board
// point (30000, 40000) lands at (34, 43) plain and at (76, 43) mirrored on the 110 mm page.
TEST(TPrintLayout, MirrorSwapsLeftAndRightOnly) {
  TPrintSettings plain, mirrored;
  mirrored.Mirror = true;
  const TPrintLayout a = TPrintLayout::ForExport(Area, plain);
  const TPrintLayout b = TPrintLayout::ForExport(Area, mirrored);
  const TPrintPage &pa = a.Pages()[0], &pb = b.Pages()[0];
  EXPECT_EQ(b.PageWidth(), a.PageWidth());
  for (const TPagePoint board : {TPagePoint{1000, 2000}, TPagePoint{30000, 40000}}) {
    const TPagePoint p = a.ToPage(pa, board.X, board.Y), q = b.ToPage(pb, board.X, board.Y);
    EXPECT_NEAR(q.X, a.PageWidth() - p.X, 1e-9);
    EXPECT_DOUBLE_EQ(q.Y, p.Y);
  }
}

// A box without extent is not an error: the export page shrinks to its two 5 mm margins, hence the
// width of 10, and paper still yields one sheet.
TEST(TPrintLayout, EmptyBoardGivesAnEmptyPage) {
  const TPrintLayout exported = TPrintLayout::ForExport(TBoardBox{}, TPrintSettings{});
  ASSERT_EQ(exported.Pages().size(), 1u);
  EXPECT_DOUBLE_EQ(exported.PageWidth(), 10);
  EXPECT_TRUE(exported.BoardArea(exported.Pages()[0]).IsEmpty());
  const TPrintLayout printed = TPrintLayout::ForPaper(TBoardBox{}, TPrintSettings{}, A4());
  ASSERT_EQ(printed.Pages().size(), 1u);
  EXPECT_TRUE(printed.Pages()[0].Marks.empty());
}

TEST(TPrintLayout, ABoardThatFitsIsCentredOnOneSheetAtTrueScale) {
  const TPrintLayout layout = TPrintLayout::ForPaper(Area, TPrintSettings{}, A4());
  ASSERT_EQ(layout.Pages().size(), 1u);
  const TPrintPage& page = layout.Pages()[0];
  EXPECT_DOUBLE_EQ(static_cast<double>(layout.MmPerUnit()), 0.001);
  // Half of what the board leaves free: (210 - 100) / 2 = 55 across and (297 - 50) / 2 = 123.5
  // down.
  EXPECT_NEAR(page.Origin.X, 55, 1e-9);
  EXPECT_NEAR(page.Origin.Y, 123.5, 1e-9);
  EXPECT_EQ(page.Clip, (TPageRect{55, 123.5, 100, 50}));
  EXPECT_TRUE(page.Marks.empty());
  // A device without a printable part prints on the whole sheet.
  const TPrintLayout whole = TPrintLayout::ForPaper(Area, TPrintSettings{}, {210, 297, {}});
  ASSERT_EQ(whole.Pages().size(), 1u);
  EXPECT_EQ(whole.Pages()[0].Clip, (TPageRect{55, 123.5, 100, 50}));
}

TEST(TPrintLayout, FitToPageAndShrinkScaleToTheSheet) {
  TPrintSettings fit;
  fit.FitToPage = true;
  // 100 mm across fills the 200 mm of room: twice as large.
  EXPECT_NEAR(static_cast<double>(TPrintLayout::ForPaper(Area, fit, A4()).MmPerUnit()), 0.002,
              1e-12);
  // At 5:1 the board is 500 mm wide against 200 mm of room, so the scale drops to 5 * 200 / 500 =
  // 2.
  TPrintSettings shrink;
  shrink.Scale = 5;
  shrink.Oversize = TOversize::Shrink;
  const TPrintLayout shrunk = TPrintLayout::ForPaper(Area, shrink, A4());
  EXPECT_EQ(shrunk.Pages().size(), 1u);
  EXPECT_NEAR(static_cast<double>(shrunk.MmPerUnit()), 0.002, 1e-12);
  // Shrink never enlarges.
  shrink.Scale = 1;
  EXPECT_DOUBLE_EQ(static_cast<double>(TPrintLayout::ForPaper(Area, shrink, A4()).MmPerUnit()),
                   0.001);
}

// At 5:1 the board is 500 x 250 mm: two sheets across and two down on A4 landscape room
// of 280 x 200 mm with 10 mm overlap.
TEST(TPrintLayout, ALargeBoardIsTiledWithOverlapAndSharedMarks) {
  TPrintSettings s;
  s.Scale = 5;
  const TPaper landscape{297, 210, {8.5, 5, 280, 200}};
  const TPrintLayout layout = TPrintLayout::ForPaper(Area, s, landscape);
  ASSERT_EQ(layout.Error(), TPrintLayout::TError::None);
  // Each further sheet adds its room less the overlap: two cover 280 + 270 = 550 mm across and 200
  // + 190 = 390 mm down.
  ASSERT_EQ(layout.Columns(), 2);
  ASSERT_EQ(layout.Rows(), 2);
  ASSERT_EQ(layout.Pages().size(), 4u);
  // Every sheet keeps the scale; neighbours overlap by 10 mm of board.
  const TPrintPage &left = layout.Pages()[0], &right = layout.Pages()[1];
  // Pages run along a row first, so the first two lie side by side. Their 10 mm overlap at 0.005
  // mm a unit is 2000 board units.
  const TBoardBox a = layout.BoardArea(left), b = layout.BoardArea(right);
  EXPECT_NEAR(a.Right - b.Left, 10 / 0.005, 1e-6);
  EXPECT_NEAR(a.Left, Area.Left, 1e-6);
  EXPECT_NEAR(b.Right, Area.Right, 1e-6);
  // Each mark of a sheet stands on the same board point on a neighbour.
  const auto boardOf = [&](const TPrintPage& p, TPagePoint m) {
    return TPagePoint{Area.Left + (m.X - p.Origin.X) / 0.005,
                      Area.Top + (m.Y - p.Origin.Y) / 0.005};
  };
  ASSERT_FALSE(left.Marks.empty());
  // Marks are compared as board points because one point has different page coordinates on each
  // sheet. Two shared marks fix both the position and the angle of neighbouring sheets.
  int shared = 0;
  for (const TPagePoint& m : left.Marks)
    for (const TPagePoint& n : right.Marks)
      shared += Distance(boardOf(left, m), boardOf(right, n)) < 1e-6;
  EXPECT_GE(shared, 2);
  // Every clip lies inside the printable room.
  for (const TPrintPage& p : layout.Pages()) {
    EXPECT_GE(p.Clip.Left, landscape.Printable.Left - 1e-9);
    EXPECT_LE(p.Clip.Right(), landscape.Printable.Right() + 1e-9);
  }
}

TEST(TPrintLayout, RefusesLayoutsNoDeviceTakes) {
  TPrintSettings huge;
  huge.Scale = 100; // 10 m across
  EXPECT_EQ(TPrintLayout::ForExport(Area, huge).Error(), TPrintLayout::TError::PageTooLarge);
  EXPECT_TRUE(TPrintLayout::ForExport(Area, huge).Pages().empty());
  // A board of 10 by 5 m on room of 200 by 287 mm needs at least 50 by 18 sheets, even before any
  // overlap.
  const TPrintLayout tiles = TPrintLayout::ForPaper(Area, huge, A4());
  EXPECT_EQ(tiles.Error(), TPrintLayout::TError::TooManyPages);
  EXPECT_TRUE(tiles.Pages().empty());
  // The third argument raises the page size limit, so the same 10010 mm page passes.
  EXPECT_EQ(TPrintLayout::ForExport(Area, huge, 100000).Error(), TPrintLayout::TError::None);
  const TBoardBox far{-1e30, -1e30, 1e30, 1e30};
  EXPECT_EQ(TPrintLayout::ForExport(far, TPrintSettings{}).Error(),
            TPrintLayout::TError::PageTooLarge);
}

TEST(TPrintLayout, ViewScaleFollowsTheZoom) {
  TPohled p;
  p.BaseUnit = 1000;
  p.Zoom = 200; // two pixels a millimetre of board
  // Two pixels per 1000 units are 0.002 pixels a unit; at 4 pixels a millimetre of page that is
  // 0.0005 mm a unit.
  EXPECT_NEAR(static_cast<double>(TPrintLayout::ViewMmPerUnit(p, 4)), 0.0005, 1e-15);
}

} // namespace
