#include "drawing/TCanvasWriter.h"

#include "drawing/TBoardUnits.h"
#include "drawing/TWheelSteps.h"

#include <gtest/gtest.h>

#include "model/Real48.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>

namespace {
TPohled View(uint16_t zoom, int32_t baseUnit = 1000) {
  TPohled p = DefaultPohled();
  p.Zoom = zoom;
  p.BaseUnit = baseUnit;
  return p;
}
} // namespace

TEST(Mapping, ScreenToBoardTruncatesTowardZero) {
  TCanvasWriter w(nullptr);
  TPohled p = View(300);
  w.SetViewport(p, 5, 5, 645, 485);
  p.CenterX = 50.0L;
  EXPECT_EQ(w.ScreenToBoardX(p, p.ScreenCenterX - 7), 50.0L - 2333);
  EXPECT_EQ(w.ScreenToBoardX(p, p.ScreenCenterX + 7), 50.0L + 2333);
  const struct {
    uint16_t zoom;
    long double len;
  } lens[] = {{100, 10000}, {300, 3333}, {11, 90909}, {1000, 1000}};
  for (auto c : lens) {
    TPohled q = View(c.zoom);
    EXPECT_EQ(w.ScreenToBoardLen(q, 10), c.len) << c.zoom;
  }
}

TEST(Mapping, BoardToScreenRoundsHalvesToEven) {
  TCanvasWriter w(nullptr);
  TPohled p = View(100);
  const struct {
    long double len;
    int64_t px;
  } lens[] = {{2500, 2}, {3500, 4}, {1400, 1}, {1500, 2}, {-2500, -2}};
  for (auto c : lens)
    EXPECT_EQ(w.BoardToScreenLen(p, c.len), c.px) << static_cast<double>(c.len);

  p.ScreenCenterX = 320;
  EXPECT_EQ(w.BoardToScreenX(p, 25000), 345);
  EXPECT_EQ(w.BoardToScreenX(p, -1500), 318);
  p.CenterX = 1000.6L; // rounded to 1001 before it is subtracted
  EXPECT_EQ(w.BoardToScreenX(p, 1001 + 2500), 322);
  EXPECT_EQ(w.BoardToScreenX(p, 1001 + 3500), 324);
}

// The rule in extended precision, step by step, for every position and size the fast
// double arithmetic may take.
TEST(Mapping, BoardToScreenFollowsTheExtendedRuleNearHalvesToo) {
  const auto rule = [](const TPohled& p, long double length) {
    const long double zoom = p.Zoom > 0 ? p.Zoom : 1;
    const long double unit = (p.BaseUnit > 0 ? int64_t{p.BaseUnit} : 1) * 100;
    const long double q = Real48::RoundToPrecision(length * zoom / unit);
    return std::clamp<int64_t>(Round(q), -(int64_t{1} << 61), int64_t{1} << 61);
  };
  TCanvasWriter w(nullptr);
  std::mt19937_64 random(7);
  const uint16_t zooms[] = {1, 3, 7, 100, 333, 1000, 4096, 65535};
  const int32_t units[] = {-5, 0, 1, 3, 254, 1000, 25400, 2000000000};
  const long double centres[] = {0.0L, 1000.5L, -2500.5L, 123456.789L, 7e14L, 1e30L};
  int checked = 0, nearHalf = 0;
  for (uint16_t zoom : zooms)
    for (int32_t unit : units)
      for (long double centre : centres) {
        TPohled p = View(zoom, unit);
        p.CenterX = centre;
        p.CenterY = -centre;
        p.ScreenCenterX = 960;
        p.ScreenCenterY = -540;
        const long double c = static_cast<long double>(Round(p.CenterX));
        const long double cy = static_cast<long double>(Round(p.CenterY)); // saturates unlike c
        const long double perPixel = (unit > 0 ? unit : 1) * 100.0L / zoom;
        for (int i = 0; i < 200; ++i) {
          // Positions whose quotient lies on a half or within a few units of the last bits
          // of one, random positions near the centre, and values that are not doubles.
          const long double k = static_cast<long double>(int64_t(random() % 4000) - 2000);
          const long double nudge =
              std::ldexp(static_cast<long double>(int(random() % 9) - 4), -int(30 + random() % 30));
          long double x = c + (k + 0.5L + nudge) * perPixel;
          if (i % 4 == 1)
            x = c +
                std::ldexp(static_cast<long double>(random() % 100000000), -int(random() % 12)) -
                5e7L;
          if (i % 4 != 3)
            x = Real48(x); // a coordinate as a board holds it
          const long double y = -x;
          const int64_t expectedX =
              std::clamp<int64_t>(rule(p, x - c) + 960, -(int64_t{1} << 61), int64_t{1} << 61);
          ASSERT_EQ(w.BoardToScreenX(p, x), expectedX)
              << zoom << " " << unit << " " << double(centre) << " " << double(x);
          ASSERT_EQ(
              w.BoardToScreenY(p, y),
              std::clamp<int64_t>(rule(p, y - cy) - 540, -(int64_t{1} << 61), int64_t{1} << 61))
              << double(y);
          ASSERT_EQ(w.BoardToScreenLen(p, x - c), rule(p, x - c)) << double(x - c);
          const long double q = (x - c) / perPixel;
          nearHalf += std::fabs(q - std::floor(q) - 0.5L) < 1e-6L;
          ++checked;
        }
      }
  EXPECT_GT(nearHalf, checked / 4); // the table really probes the halves
}

TEST(Mapping, SetViewportRefusesAnEmptyArea) {
  TCanvasWriter w(nullptr);
  TPohled p = DefaultPohled();
  w.SetViewport(p, 5, 5, 645, 485);
  EXPECT_EQ(p.ScreenCenterX, 325);
  EXPECT_EQ(p.ScreenCenterY, 245);
  w.SetViewport(p, 5, 5, 5, 100); // a work box 10 pixels wide
  w.SetViewport(p, 5, 5, 100, 4);
  EXPECT_EQ(p.ViewLeft, 5);
  EXPECT_EQ(p.ViewRight, 645);
  EXPECT_EQ(p.ViewBottom, 485);
  EXPECT_EQ(p.ScreenCenterX, 325);
  // A fresh record maps board (0, 0) to the centre at 1000 units per pixel.
  EXPECT_EQ(w.BoardToScreenX(p, 0), 325);
  EXPECT_EQ(w.BoardToScreenY(p, 0), 245);
  EXPECT_EQ(w.BoardToScreenX(p, 1000), 326);
}

TEST(Mapping, OutOfRangeInputsStayDefined) {
  TCanvasWriter w(nullptr);
  // A base unit of 0 counts as 1; no division by zero.
  TPohled zero = View(100, 0);
  EXPECT_EQ(w.ScreenToBoardLen(zero, 10), 10.0L);
  EXPECT_EQ(w.BoardToScreenLen(zero, 1000), 1000);
  // Products beyond 32 bits are exact, not wrapped.
  TPohled big = View(11, 2000000000);
  EXPECT_EQ(w.ScreenToBoardLen(big, 10000), 181818181818181.0L);
  // Far-away board positions clamp instead of overflowing.
  TPohled p = View(1000, 1);
  EXPECT_EQ(w.BoardToScreenX(p, 1e38L), int64_t{1} << 61);
  EXPECT_EQ(w.BoardToScreenLen(p, -1e38L), -(int64_t{1} << 61));
}

TEST(Mapping, ZoomAtKeepsTheBoardPointUnderTheMouse) {
  TCanvasWriter w(nullptr);
  // The pixel maps back to the same board point exactly; the point maps to the same pixel
  // wherever a pixel spans two board units or more (a base unit of 1 at 1000 % spans 0.1).
  const struct {
    int32_t baseUnit;
    long double centerX, centerY;
    uint16_t from, to;
    int32_t dx, dy; // the mouse, from the centre pixel
    bool samePixel;
  } cases[] = {
      {1000, 0, 0, 100, 125, -45, -35, true},       {1000, 0, 0, 125, 100, 300, 230, true},
      {1000, 123457, -98765, 300, 11, 7, -3, true}, {1000, -5e9L, 5e9L, 11, 1000, -319, 239, true},
      {1000, 0, 0, 100, 100, 0, 0, true},           {1, 17, 29, 11, 1000, 101, -77, false},
      {1, 17, 29, 1000, 50, -101, 77, true},
  };
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << c.baseUnit << ": " << c.from << " -> " << c.to << " at "
                                      << c.dx << ", " << c.dy);
    TPohled p = View(c.from, c.baseUnit);
    w.SetViewport(p, 5, 5, 645, 485);
    p.CenterX = c.centerX;
    p.CenterY = c.centerY;
    const int32_t x = p.ScreenCenterX + c.dx, y = p.ScreenCenterY + c.dy;
    const long double bx = w.ScreenToBoardX(p, x), by = w.ScreenToBoardY(p, y);
    w.ZoomAt(p, c.to, x, y);
    EXPECT_EQ(p.Zoom, c.to);
    EXPECT_EQ(w.ScreenToBoardX(p, x), bx);
    EXPECT_EQ(w.ScreenToBoardY(p, y), by);
    if (c.samePixel) {
      EXPECT_EQ(w.BoardToScreenX(p, bx), x);
      EXPECT_EQ(w.BoardToScreenY(p, by), y);
    }
  }
}

TEST(Mapping, PanByPixelsMovesThePictureByThem) {
  TCanvasWriter w(nullptr);
  TPohled p = View(300); // a pixel spans 333.3 units: the offsets truncate
  w.SetViewport(p, 5, 5, 645, 485);
  const struct { int32_t x, y; } points[] = {{0, 0}, {-200, 150}, {311, -237}};
  for (auto d : points) {
    const long double bx = w.ScreenToBoardX(p, 100), by = w.ScreenToBoardY(p, 400);
    w.PanByPixels(p, d.x, d.y);
    EXPECT_EQ(w.BoardToScreenX(p, bx), 100 + d.x) << d.x;
    EXPECT_EQ(w.BoardToScreenY(p, by), 400 + d.y) << d.y;
  }
  // What lay before the centre pixel comes to it exactly.
  const long double before = w.ScreenToBoardX(p, p.ScreenCenterX + 25);
  w.PanByPixels(p, -25, 0);
  EXPECT_EQ(static_cast<long double>(p.CenterX), before);
  EXPECT_EQ(p.Zoom, 300);
}

TEST(Wheel, ZoomStepsByAQuarterPerNotchRoundedAndHeldInRange) {
  const struct {
    uint16_t zoom;
    int32_t notches;
    uint16_t expected;
  } cases[] = {
      {100, 1, 125}, {125, -1, 100}, {100, -1, 80},     {100, 2, 156},         {156, -2, 100},
      {102, 1, 128}, {106, 1, 132}, // 127.5 and 132.5: halves go to the even neighbour
      {12, -1, 11},  {11, -1, 11},   {900, 1, 1125},    {9000, 1, 10000},      {10000, 1, 10000},
      {100, 0, 100}, {0, 1, 11},     {10000, 0, 10000}, {100, INT_MAX, 10000}, {100, INT_MIN, 11},
  };
  for (auto c : cases)
    EXPECT_EQ(TCanvasWriter::WheelZoom(c.zoom, c.notches), c.expected)
        << c.zoom << " by " << c.notches;
}

TEST(Wheel, PartsOfNotchesAddUpToWholeSteps) {
  TWheelSteps zoom;
  const struct {
    int32_t delta;
    int32_t steps;
  } turns[] = {{40, 0}, {40, 0},    {40, 1},  {240, 2}, {-30, 0},
               {90, 0}, {-180, -1}, {-60, 0}, {-60, -1}};
  for (auto t : turns)
    EXPECT_EQ(zoom.Take(t.delta), t.steps) << t.delta;
  // Eight eighths of a notch pan exactly the pixels of a notch, however they divide.
  TWheelSteps pan;
  int32_t pixels = 0;
  for (int i = 0; i < 8; ++i)
    pixels += pan.Take(15, 25);
  EXPECT_EQ(pixels, 25);
  EXPECT_EQ(pan.Take(-120, 25), -25);
  pan.Take(100, 1);
  pan.Clear();
  EXPECT_EQ(pan.Take(20, 1), 0);
}

namespace {
std::string InUnits(long double units, TLengthUnit unit) {
  return TBoardUnits::Format(units, unit, TNumberFormat{});
}
} // namespace

TEST(BoardUnits, MillimetresAndMilsWithTwoDecimalsHalvesAwayFromZero) {
  const TLengthUnit mm = TLengthUnit::Millimetre, mil = TLengthUnit::Mil;
  const struct {
    long double units;
    TLengthUnit unit;
    const char* text;
  } cases[] = {
      {12700, mm, "12.70"},  {5080, mm, "5.08"},
      {0, mm, "0.00"},       {1005, mm, "1.01"},
      {-1005, mm, "-1.01"},  {1004.9L, mm, "1.00"},
      {-4, mm, "0.00"}, // no sign on what rounds to nothing
      {5, mm, "0.01"},       {-123456789012.0L, mm, "-123456789.01"}, // no grouping
      {2540, mil, "100.00"}, {-2540, mil, "-100.00"},
      {25.4L, mil, "1.00"},  {1, mil, "0.04"},
      {12.7L, mil, "0.50"},  {-0.1L, mil, "0.00"},
      {1000, mil, "39.37"},  {-17000, mil, "-669.29"},
  };
  for (auto c : cases)
    EXPECT_EQ(InUnits(c.units, c.unit), c.text)
        << static_cast<double>(c.units) << " " << TBoardUnits::UnitName(c.unit);
  EXPECT_EQ(TBoardUnits::Format(-1005, mm, TNumberFormat{",", "\u2212"}), "\u22121,01");
  EXPECT_EQ(TBoardUnits::ToUnit(2540, mm), 2.54L);
  EXPECT_EQ(TBoardUnits::ToUnit(2540, mil), 100.0L);
}

TEST(BoardUnits, ThePanelAddsTheDistanceFromTheCross) {
  TMeasure m;
  m.MouseX = 12700;
  m.MouseY = 5080;
  EXPECT_EQ(TBoardUnits::PanelText(m, TLengthUnit::Millimetre, TNumberFormat{}),
            "x 12.70 mm  y 5.08 mm");
  m.Cross = true;
  m.CrossX = 10160;
  m.CrossY = 7620;
  EXPECT_EQ(TBoardUnits::PanelText(m, TLengthUnit::Millimetre, TNumberFormat{",", "-"}),
            "x 12,70 mm  y 5,08 mm | d 3,59 mm  dx 2,54  dy -2,54");
  EXPECT_EQ(TBoardUnits::PanelText(m, TLengthUnit::Mil, TNumberFormat{}),
            "x 500.00 mil  y 200.00 mil | d 141.42 mil  dx 100.00  dy -100.00");
}
