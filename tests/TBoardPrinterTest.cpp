#include "drawing/TBoardPrinter.h"
#include "drawing/TavlinColors.h"
#include "model/TTavlin.h"
#include "platform/TRecordingPrintCanvas.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using TOp = TRecordingPrintCanvas::TCall::TOp;

// Two pads 100 mm apart (radius 1 mm on the left, 1.5 mm on the right, hole radius 0.4 mm)
// joined by a 0.5 mm track, and a square outline round them.
class TBoardPrinterTest : public ::testing::Test {
protected:
  TBoardPrinterTest() {
    Left = Tavlin->AddBod(nullptr, 0.0L, 0.0L, 1);
    Right = Tavlin->AddBod(nullptr, 100000.0L, 0.0L, 2);
    for (TBod* b : {Left, Right}) {
      b->HoleOut = 1000.0L;
      b->HoleIn = 400.0L;
    }
    Right->HoleOut = 1500.0L;
    Tavlin->AddSpoj(Left, Right)->Thickness = 500.0L;
    TObrys* o = Tavlin->AddObrys(nullptr);
    for (auto [x, y] : {std::pair{-5000.0L, -5000.0L},
                        {105000.0L, -5000.0L},
                        {105000.0L, 5000.0L},
                        {-5000.0L, 5000.0L}})
      Tavlin->AddObrysBod(o, x, y);
  }

  TRecordingPrintCanvas Export(const TPrintSettings& s) {
    const TBoardPrinter printer(*Tavlin, s);
    const TPrintLayout layout = TPrintLayout::ForExport(printer.Extent(), s);
    TRecordingPrintCanvas canvas;
    EXPECT_TRUE(printer.Print(layout, canvas));
    return canvas;
  }

  static std::string Ops(const TRecordingPrintCanvas& c) {
    std::string ops;
    for (const auto& call : c.Calls)
      ops += call.Op == TOp::Circle ? (call.Color == TavlinColors::White ? "h" : "c")
             : call.Op == TOp::Line ? "l"
             : call.Op == TOp::Area ? "a"
                                    : "p";
    return ops;
  }

  // The page centre of the pad drawn with the diameter.
  static TPagePoint PadOf(const TRecordingPrintCanvas& c, double diameter) {
    for (const auto& call : c.Calls)
      if (call.Op == TOp::Circle && std::fabs(call.Size - diameter) < 1e-9)
        return call.Points[0];
    ADD_FAILURE() << "no pad of diameter " << diameter;
    return {};
  }

  std::unique_ptr<TTavlin> Tavlin = testing_support::NewEmptyTavlin();
  TBod* Left = nullptr;
  TBod* Right = nullptr;
};

TEST_F(TBoardPrinterTest, DrawsLayersInOrderAtTrueSize) {
  const TRecordingPrintCanvas c = Export(TPrintSettings{});
  // The outline, the track, the pads, then the holes over everything.
  ASSERT_EQ(Ops(c), "plcchh");
  EXPECT_DOUBLE_EQ(c.Calls[0].Size, TBoardPrinter::OutlineWidth);
  EXPECT_EQ(c.Calls[0].Points.size(), 4u);
  EXPECT_DOUBLE_EQ(c.Calls[1].Size, 0.5);
  EXPECT_NEAR(c.Calls[4].Size, 0.8, 1e-12);
  // The extent is the outline: the left pad stands 5 mm + margin in from the page's left edge.
  EXPECT_NEAR(PadOf(c, 2).X, 10, 1e-9);
  EXPECT_NEAR(PadOf(c, 3).X - PadOf(c, 2).X, 100, 1e-9);
  for (const auto& call : c.Calls)
    EXPECT_TRUE(call.Color == TavlinColors::Black || call.Color == TavlinColors::White);
}

TEST_F(TBoardPrinterTest, SettingsChooseWhatIsDrawn) {
  struct TCase {
    const char* Name;
    bool Tracks, Outlines, Holes;
    std::string Ops;
  } cases[] = {
      {"outlines only", false, true, true, "p"},
      {"tracks only", true, false, true, "lcchh"},
      {"no holes", true, true, false, "plcc"},
  };
  for (const TCase& t : cases) {
    TPrintSettings s;
    s.Tracks = t.Tracks;
    s.Outlines = t.Outlines;
    s.Holes = t.Holes;
    EXPECT_EQ(Ops(Export(s)), t.Ops) << t.Name;
  }
  TPrintSettings view;
  view.Colors = TPrintColors::View;
  EXPECT_EQ(Export(view).Calls[0].Color, TavlinColors::Blue);
}

TEST_F(TBoardPrinterTest, MirrorReversesLeftAndRight) {
  TPrintSettings s;
  s.Mirror = true;
  const TRecordingPrintCanvas c = Export(s);
  ASSERT_EQ(Ops(c), "plcchh");
  EXPECT_NEAR(PadOf(c, 2).X - PadOf(c, 3).X, 100, 1e-9);
  EXPECT_DOUBLE_EQ(PadOf(c, 2).Y, PadOf(c, 3).Y);
  // The outline reached 5 mm beyond the left pad; now beyond it on the right.
  EXPECT_NEAR(PadOf(c, 2).X, 110, 1e-9);
}

TEST_F(TBoardPrinterTest, CompensationGrowsEveryPadAndTrackAtTheScale) {
  Tavlin->AddSpoj(Left, Right)->Thickness = 0.0L; // a jumper: no copper, nothing grows
  TPrintSettings s;
  s.CompensationMm = 0.1L;
  s.Scale = 2;
  const TRecordingPrintCanvas c = Export(s);
  ASSERT_EQ(Ops(c), "pllcchh");
  // In list order, the newest first: the jumper and the track, the right pad and the left.
  EXPECT_NEAR(c.Calls[1].Size, 0, 1e-9);
  EXPECT_NEAR(c.Calls[2].Size, 2 * 0.7, 1e-9);
  EXPECT_NEAR(c.Calls[3].Size, 2 * 3.2, 1e-9);
  EXPECT_NEAR(c.Calls[4].Size, 2 * 2.2, 1e-9);
  EXPECT_NEAR(c.Calls[5].Size, 2 * 0.8, 1e-9); // the holes stay
}

TEST_F(TBoardPrinterTest, CopperFillKeepsItsClearanceInsideTheEdge) {
  TPrintSettings s;
  s.FillClearanceMm = 0.5L;
  s.CompensationMm = 0.05L;
  const TRecordingPrintCanvas c = Export(s);
  // The fill under the copper: outline, fill, track, pads, holes.
  ASSERT_EQ(Ops(c), "palcchh");
  const auto& fill = c.Calls[1];
  ASSERT_GE(fill.Contours.size(), 2u); // the board, and a hole round the copper
  // The pads' centres on the page, and how far their copper reaches with the compensation.
  const TPagePoint left = PadOf(c, 2.1), right = PadOf(c, 3.1);
  double nearest = 1e9, leftmost = 1e9, rightmost = -1e9;
  for (const TPagePoint& p : fill.Points) {
    const double toTrack = std::fabs(p.Y - left.Y) - 0.3;
    const double toPads = std::min(std::hypot(p.X - left.X, p.Y - left.Y) - 1.05,
                                   std::hypot(p.X - right.X, p.Y - right.Y) - 1.55);
    const double toCopper = p.X > left.X && p.X < right.X ? std::min(toTrack, toPads) : toPads;
    nearest = std::min(nearest, toCopper);
    leftmost = std::min(leftmost, p.X);
    rightmost = std::max(rightmost, p.X);
  }
  EXPECT_GT(nearest, 0.5 - 1e-3);
  EXPECT_LT(nearest, 0.5 + 3e-3);
  // Without a profile group the edge is the rectangle round everything with 1 mm, as the
  // fabrication files have it: the outline, a legend line 0.15 mm wide, reaches 5.075 mm beyond
  // the pads, so the fill runs 6.075 mm beyond them.
  EXPECT_NEAR(left.X - leftmost, 6.075, 1e-3);
  EXPECT_NEAR(rightmost - right.X, 6.075, 1e-3);
}

TEST_F(TBoardPrinterTest, PadWithoutHoleStaysWhole) {
  Right->HoleIn = 0.0L;
  EXPECT_EQ(Ops(Export(TPrintSettings{})), "plcch");
}

TEST_F(TBoardPrinterTest, TiledSheetsDrawEachRecordWhereItIs) {
  TPrintSettings s;
  s.Outlines = false;
  s.Holes = false;
  const TBoardPrinter printer(*Tavlin, s);
  // 80 mm of room across: the 110 mm board needs two sheets.
  const TPaper narrow{90, 40, {5, 5, 80, 30}};
  const TPrintLayout layout = TPrintLayout::ForPaper(printer.Extent(), s, narrow);
  ASSERT_EQ(layout.Pages().size(), 2u);
  TRecordingPrintCanvas c;
  ASSERT_TRUE(printer.Print(layout, c));
  ASSERT_EQ(c.Pages.size(), 2u);
  std::vector<std::string> pads(2);
  for (const auto& call : c.Calls)
    if (call.Op == TOp::Circle)
      pads[call.Page] += call.Points[0].X < 45 ? "L" : "R";
  EXPECT_EQ(pads, (std::vector<std::string>{"L", "R"}));
  // The track crosses the seam and is on both; the alignment marks are two lines each.
  int tracks = 0;
  for (const auto& call : c.Calls)
    tracks += call.Op == TOp::Line && call.Size == 0.5;
  EXPECT_EQ(tracks, 2);
  EXPECT_FALSE(layout.Pages()[0].Marks.empty());
}

TEST_F(TBoardPrinterTest, StopsWhenAPageCannotBegin) {
  const TPrintSettings s;
  const TBoardPrinter printer(*Tavlin, s);
  const TPrintLayout layout =
      TPrintLayout::ForPaper(printer.Extent(), s, TPaper{90, 40, {5, 5, 80, 30}});
  TRecordingPrintCanvas c;
  c.FailAtPage = 1;
  EXPECT_FALSE(printer.Print(layout, c));
  EXPECT_EQ(c.Pages.size(), 1u);
}

TEST(TBoardPrinter, EmptyBoardDrawsNothing) {
  auto tavlin = testing_support::NewEmptyTavlin();
  const TBoardPrinter printer(*tavlin, TPrintSettings{});
  const TPrintLayout layout = TPrintLayout::ForExport(printer.Extent(), TPrintSettings{});
  TRecordingPrintCanvas c;
  EXPECT_TRUE(printer.Print(layout, c));
  EXPECT_EQ(c.Pages.size(), 1u);
  EXPECT_TRUE(c.Calls.empty());
}

} // namespace
