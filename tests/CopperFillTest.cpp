// The copper fill and the etch compensation in the Gerber copper file, as gerbv draws it: the
// fill keeps the clearance from every net's copper and every hole and covers the rest of the
// board inside its edge; the compensation grows every pad and track by its width all round.

#include "fabrication/TFabricationOutput.h"
#include "tests/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr double PxPerMm = 20; // 508 dpi: a pixel is 50 um

struct TShape {
  double AX, AY, BX, BY, Radius; // mm, y upward as in the Gerber file
};

double Distance(const TShape& s, double x, double y) {
  const double dx = s.BX - s.AX, dy = s.BY - s.AY, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((x - s.AX) * dx + (y - s.AY) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(x - (s.AX + t * dx), y - (s.AY + t * dy)) - s.Radius;
}

// A board 30 x 20 mm (its edge the outline of group "Okraj", with a cut-out of 4 x 4 mm), two
// nets of pads and tracks, a ring round a pad of a third net, and a hole without copper.
class CopperFillTest : public ::testing::Test {
protected:
  void SetUp() override {
    FTavlin = NewEmptyTavlin();
    TTavlin& t = *FTavlin;
    t.CreateSkupinaAfter(nullptr, "Okraj");
    TSkupina* okraj = t.GetSkupiny();
    const auto pad = [&](double x, double y, double in, double out) {
      TBod* b = t.AddBod(nullptr, x, y, 1);
      b->HoleIn = in;
      b->HoleOut = out;
      if (out > 0)
        FCopper.push_back({x / 1000, -y / 1000, x / 1000, -y / 1000, out / 1000});
      if (in > 0)
        FHoles.push_back({x / 1000, -y / 1000, x / 1000, -y / 1000, in / 1000});
      return b;
    };
    const auto track = [&](TBod* a, TBod* b, double width) {
      t.AddSpoj(a, b)->Thickness = width;
      FCopper.push_back({double(a->X) / 1000, -double(a->Y) / 1000, double(b->X) / 1000,
                         -double(b->Y) / 1000, width / 2000});
    };
    track(pad(4000, 4000, 400, 900), pad(14000, 6000, 400, 900), 500);
    track(pad(4000, 10000, 400, 900), pad(12000, 16000, 0, 700), 800);
    TBod* ring[] = {pad(18000, 8000, 0, 500), pad(26000, 8000, 0, 500), pad(26000, 16000, 0, 500),
                    pad(18000, 16000, 0, 500)};
    for (int i = 0; i < 4; ++i)
      track(ring[i], ring[(i + 1) % 4], 400);
    pad(22000, 12000, 500, 1000);
    pad(8000, 14000, 600, 0);
    const auto outline = [&](std::vector<std::pair<int, int>> points) {
      TObrys* o = t.AddObrys(okraj);
      for (auto [x, y] : points)
        t.AddObrysBod(o, x, y);
    };
    outline({{0, 0}, {30000, 0}, {30000, 20000}, {0, 20000}});
    outline({{5000, 17000}, {9000, 17000}, {9000, 19000}, {5000, 19000}});
    FOptions.OutDir = FDir.File("out");
    FOptions.BaseName = "b";
    FOptions.ProfileGroup = "Okraj";
  }

  // gerbv's picture of the copper file: 32 x 22 mm from (-1, -21) mm, black on white.
  QImage Picture() {
    const TFabricationOutput::TResult result = TFabricationOutput::Write(*FTavlin, FOptions);
    EXPECT_TRUE(result.Written) << result.Error;
    const std::string png = FDir.File("copper.png"), log = FDir.File("gerbv.log");
    char command[1024];
    std::snprintf(command, sizeof command,
                  "gerbv -x png -B 0 -D %d -u mm -O -1x-21 -w %dx%d -b '#FFFFFF' -f '#000000FF' "
                  "-o %s %s >%s 2>&1",
                  int(PxPerMm * 25.4), int(32 * PxPerMm), int(22 * PxPerMm), png.c_str(),
                  (FOptions.OutDir + "/b-copper.gbr").c_str(), log.c_str());
    EXPECT_EQ(std::system(command), 0) << ReadFile(log);
    // gerbv says nothing but that it does not know the attributes of X2.
    std::istringstream lines(ReadFile(log));
    for (std::string line; std::getline(lines, line);)
      EXPECT_TRUE(line.empty() || line.find("Unknown RS-274X extension found %T") != line.npos)
          << line;
    return QImage(QString::fromStdString(png));
  }
  // The board position (mm) of a pixel's middle.
  static double X(int px) { return -1 + (px + 0.5) / PxPerMm; }
  static double Y(int py, const QImage& image) {
    return -21 + (image.height() - py - 0.5) / PxPerMm;
  }
  static bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

  double NearestCopper(double x, double y, double grow) const {
    double d = 1e9;
    for (const TShape& s : FCopper)
      d = std::min(d, Distance(s, x, y) - grow);
    return d;
  }
  double NearestHole(double x, double y) const {
    double d = 1e9;
    for (const TShape& s : FHoles)
      d = std::min(d, Distance(s, x, y));
    return d;
  }
  // How far inside the board edge (negative: outside or in the cut-out).
  static double Inside(double x, double y) {
    const double outer = std::min({x, 30 - x, y + 20, -y});
    const double cut = std::max({5 - x, x - 9, -19 - y, y + 17}); // > 0 outside the cut-out
    return std::min(outer, cut);
  }

  TempDir FDir;
  std::unique_ptr<TTavlin> FTavlin;
  TFabricationOptions FOptions;
  std::vector<TShape> FCopper, FHoles;
};

TEST_F(CopperFillTest, FillsTheBoardKeepingTheClearanceFromEveryNetAndHole) {
  for (const double compensation : {0.0, 0.1}) {
    SCOPED_TRACE(testing::Message() << "compensation " << compensation);
    FOptions.FillClearance = 500'000;
    FOptions.Compensation = std::llround(compensation * 1e6);
    const QImage image = Picture();
    ASSERT_FALSE(image.isNull());
    const double clearance = 0.5, slack = 1.5 / PxPerMm;
    int tooClose = 0, missing = 0, filled = 0, copperMissing = 0;
    for (int py = 0; py < image.height(); ++py)
      for (int px = 0; px < image.width(); ++px) {
        const double x = X(px), y = Y(py, image);
        const double copper = NearestCopper(x, y, compensation), hole = NearestHole(x, y);
        const bool dark = Dark(image, px, py);
        if (copper < -slack) {
          copperMissing += !dark; // the copper itself, grown by the compensation
          continue;
        }
        if (copper > slack && (copper < clearance - slack || hole < clearance - slack))
          tooClose += dark;
        const bool wanted = copper > clearance + slack && hole > clearance + slack;
        if (wanted && Inside(x, y) > slack)
          missing += !dark, filled += dark;
        if (Inside(x, y) < -slack && copper > slack)
          tooClose += dark; // outside the edge or in the cut-out
      }
    EXPECT_EQ(tooClose, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(copperMissing, 0);
    EXPECT_GT(filled, 100000);
  }
}

TEST_F(CopperFillTest, CompensationGrowsEveryShapeAndNothingIsFilledByDefault) {
  for (const double compensation : {0.0, 0.15}) {
    SCOPED_TRACE(testing::Message() << "compensation " << compensation);
    FOptions.Compensation = std::llround(compensation * 1e6);
    const QImage image = Picture();
    ASSERT_FALSE(image.isNull());
    const double slack = 1.5 / PxPerMm;
    int wrong = 0;
    for (int py = 0; py < image.height(); ++py)
      for (int px = 0; px < image.width(); ++px) {
        const double copper = NearestCopper(X(px), Y(py, image), compensation);
        if (std::abs(copper) > slack)
          wrong += Dark(image, px, py) != (copper < 0);
      }
    EXPECT_EQ(wrong, 0);
  }
}

} // namespace
