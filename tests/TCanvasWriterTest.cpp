#include "TCanvasWriter.h"

#include <gtest/gtest.h>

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
