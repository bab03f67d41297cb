// The G-code output without a reader: where two nets are too close for the tool, the order of
// the visits against the plain walk, the tabs, the dialects' words, the numbers, all or
// nothing, and `tavlin-tool gcode`'s arguments.

#include "fabrication/TMillingOutput.h"
#include "fabrication/TNearestOrder.h"
#include "fabrication/TOutlinePaths.h"
#include "tests/TestSupport.h"
#include "tools/GcodeCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

using namespace testing_support;

namespace {

// The search resumes one character after each hit, so overlapping hits count. In "\nM0\nM0\n" the
// second "\nM0\n" starts at 3, on the newline that ends the first, and the result is 2.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Two nets whose pads are 0.15 mm apart at (2000, 1000), a third far off; two holes of one
// size and one of another.
class MillingOutputTest : public ::testing::Test {
protected:
  void SetUp() override {
    FTavlin = NewEmptyTavlin();
    TTavlin& t = *FTavlin;
    // Coordinates are in micrometres, and HoleIn and HoleOut act as radii: the pads at 1425 and
    // 2575 with 500 each reach 1925 and 2075, which leaves the 150 between them. HoleIn 400
    // becomes a 0.8 mm hole, and 0 means no hole.
    const auto pad = [&](double x, double y, double in, double out) {
      TBod* b = t.AddBod(nullptr, x, y, 1);
      b->HoleIn = in;
      b->HoleOut = out;
      return b;
    };
    // The track joins the first two pads into one net, so the narrow place lies between different
    // nets.
    t.AddSpoj(pad(0, 1000, 400, 1000), pad(1425, 1000, 400, 500))->Thickness = 300;
    pad(2575, 1000, 300, 500);
    pad(10000, 8000, 0, 1000);
    FOptions.OutDir = FDir.File("out");
    FOptions.BaseName = "b";
  }

  // Writes with the options as they stand, so a test changes a field and calls it again. The files
  // keep their names, so Out() then reads the newer text, and a test that needs the older one has
  // to copy it first.
  TMillingOutput::TResult Write() { return TMillingOutput::Write(*FTavlin, FOptions); }
  std::string Out(const std::string& suffix) const {
    return ReadFile(FOptions.OutDir + "/b-" + suffix + ".nc");
  }

  TempDir FDir;
  std::unique_ptr<TTavlin> FTavlin;
  TMillingOptions FOptions;
};

TEST_F(MillingOutputTest, ListsEveryPlaceWhereTheToolIsWiderThanTheGap) {
  const TMillingOutput::TResult wide = Write();
  // A gap too narrow for the tool is only a warning; the files are written all the same.
  ASSERT_TRUE(wide.Written) << wide.Error;
  ASSERT_EQ(wide.Warnings.size(), 1u);
  // The middle of the place, within what the polygons round the circles leave open.
  const std::string prefix = "Izolační mezera užší než nástroj (0.2 mm) u X ";
  ASSERT_TRUE(wide.Warnings[0].starts_with(prefix)) << wide.Warnings[0];
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(wide.Warnings[0].c_str() + prefix.size(), "%lf, Y %lf", &x, &y), 2);
  EXPECT_NEAR(x, 2000, 2);
  EXPECT_NEAR(y, 1000, 2);
  // The diameter is in nanometres, so this is 0.14 mm, just under the 0.15 mm gap, and the warning
  // has to go.
  FOptions.ToolDiameter = 140'000;
  const TMillingOutput::TResult narrow = Write();
  ASSERT_TRUE(narrow.Written) << narrow.Error;
  EXPECT_EQ(narrow.Warnings, std::vector<std::string>());
}

TEST_F(MillingOutputTest, EachDialectSpeaksItsOwnWords) {
  FOptions.Dialect = TGcodeDialect::Grbl;
  ASSERT_TRUE(Write().Written);
  const std::string grbl = Out("drill");
  EXPECT_EQ(Count(grbl, "\nM0\n"), 2u) << grbl; // one pause for each hole size
  EXPECT_EQ(Count(grbl, "G81"), 0u);
  EXPECT_EQ(Count(grbl, "M6"), 0u);
  EXPECT_NE(grbl.find("(Vrtak T1: prumer 0.6 mm, der 1)"), std::string::npos) << grbl;
  EXPECT_NE(grbl.find("(Vrtak T2: prumer 0.8 mm, der 2)"), std::string::npos);
  FOptions.Dialect = TGcodeDialect::LinuxCnc;
  ASSERT_TRUE(Write().Written);
  const std::string linuxcnc = Out("drill");
  // Three holes but two cycles: the cycle's words are written once for each hole size, and the
  // second hole of size T2 needs only its coordinates.
  EXPECT_EQ(Count(linuxcnc, "G98 G81 R2 Z-1.8 F50 "), 2u) << linuxcnc;
  EXPECT_EQ(Count(linuxcnc, "T1 M6\n") + Count(linuxcnc, "T2 M6\n"), 2u);
  EXPECT_EQ(Count(linuxcnc, "\nM0\n"), 0u);
  // Reads the files of the last Write(), so these checks cover the LinuxCNC dialect.
  for (const char* file : {"isolation", "drill", "outline"}) {
    const std::string text = Out(file);
    EXPECT_TRUE(text.starts_with("(Tavlin ")) << file;
    EXPECT_NE(text.find("\nG21 G90 G94 G17"), std::string::npos) << file;
    // The spindle stops, the tool rises to the safe height, and only then does the program end.
    EXPECT_TRUE(text.ends_with("M5\nG0 Z2\nM2\n")) << file << ":\n" << text;
    // Anything but a newline or a printable ASCII character is found here, so accented Czech
    // letters must not reach the files; the drill comments above say "prumer" for the same reason.
    EXPECT_EQ(
        text.find_first_not_of("\n !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"),
        std::string::npos)
        << file << " holds more than printable ASCII";
  }
}

TEST_F(MillingOutputTest, MirrorSwapsLeftAndRightAboutTheBoardsMiddle) {
  // The edge is everything with 1 mm round it: x from -2 to 12 mm, y from -10 to 1 mm (y up),
  // so the pad at (0, 1000) is 2 mm from the left and 9 mm from the bottom. A drilling cycle
  // gives both coordinates of each hole.
  FOptions.Dialect = TGcodeDialect::LinuxCnc;
  ASSERT_TRUE(Write().Written);
  EXPECT_NE(Out("drill").find("X2 Y9"), std::string::npos) << Out("drill");
  FOptions.Mirror = true;
  ASSERT_TRUE(Write().Written);
  // The board is 14 mm wide, from -2 to 12, so the hole 2 mm from the left comes to 14 - 2 = 12. Y
  // stays as it was.
  EXPECT_NE(Out("drill").find("X12 Y9"), std::string::npos) << Out("drill");
  EXPECT_NE(Out("drill").find("(Zrcadleno: ano"), std::string::npos);
}

TEST_F(MillingOutputTest, WritesAllOrNothing) {
  ASSERT_TRUE(Write().Written);
  const std::string before = Out("isolation");
  FOptions.ProfileGroup = "Neni";
  // A different tool would change the isolation file, so finding the old text afterwards proves
  // that the refused run did not write it.
  FOptions.ToolDiameter = 100'000;
  const TMillingOutput::TResult refused = Write();
  EXPECT_FALSE(refused.Written);
  EXPECT_EQ(refused.Error, "Skupina \"Neni\" pro okraj desky neexistuje; nic nebylo zapsáno.");
  EXPECT_EQ(Out("isolation"), before);
  // The unknown group is cleared, so the slash in the base name is the only thing left to refuse.
  FOptions.ProfileGroup = "";
  FOptions.BaseName = "a/b";
  EXPECT_FALSE(Write().Written);
  // Just the three files of the first run remain, with no partial or extra file from the refused
  // ones.
  EXPECT_EQ(FilesIn(FOptions.OutDir).size(), 3u);
}

TEST(NearestOrderTest, VisitsAsThePlainWalkDoes) {
  // A fixed seed repeats the same places on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (int size : {1, 2, 50, 2000}) {
    std::vector<TFabPoint> places;
    std::uniform_int_distribution<int64_t> coordinate(-5'000'000, 5'000'000);
    // Dividing Y by 1, 2 or 3 in turn crowds the places towards the middle, so their density is
    // uneven.
    for (int i = 0; i < size; ++i)
      places.push_back({coordinate(random), coordinate(random) / (i % 3 + 1)});
    // Two equal places are equally near from anywhere, so both walks also have to settle ties
    // alike.
    places.push_back(places.front()); // the same place twice
    EXPECT_EQ(TNearestOrder::From({0, 0}, places), TNearestOrder::Plain({0, 0}, places)) << size;
  }
  EXPECT_TRUE(TNearestOrder::From({0, 0}, {}).empty());
}

TEST(OutlineTabsTest, SpreadsTheTabsEvenlyOrLeavesThemOutWhenTheyDoNotFit) {
  const std::vector<TFabPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const auto runs = TOutlinePaths::WithTabs(square, 4, 20);
  // The outline is 400 long, so each of the four tabs is centred in its own 100: at 50, 150, 250
  // and 350. The first spans 40 to 60. Starting from the corner gives five cuts with four tabs
  // between them, nine runs in all, with the tabs at the odd indexes.
  ASSERT_EQ(runs.size(), 9u);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].Tab, i % 2 == 1) << i;
    if (runs[i].Tab) {
      // Each tab is the middle of its side, 20 long.
      const TFabPoint a = runs[i].Points.front(), b = runs[i].Points.back();
      // The distance between the ends equals the length only because no tab here turns a corner.
      EXPECT_DOUBLE_EQ(std::hypot(double(b.X - a.X), double(b.Y - a.Y)), 20);
    }
  }
  EXPECT_EQ(runs[1].Points.front(), (TFabPoint{40, 0}));
  EXPECT_EQ(runs.back().Points.back(), (TFabPoint{0, 0}));
  // Four tabs of 100 would take up the whole outline, so it comes back as a single run without
  // tabs, as it does when none are asked for.
  EXPECT_EQ(TOutlinePaths::WithTabs(square, 4, 100).size(), 1u);
  EXPECT_EQ(TOutlinePaths::WithTabs(square, 0, 10).size(), 1u);
}

// The input is in nanometres, so the fourth decimal is worth 100. Halves round away from zero: 50
// gives 0.0001 and 49 gives 0. Trailing zeros are dropped after rounding, so 999'999 becomes "1",
// and -1 gives "0" without a minus sign.
TEST(GcodeNumbersTest, AreMillimetresWithAtMostFourDecimals) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},       {1'000'000, "1"}, {-12'500'000, "-12.5"},    {100, "0.0001"}, {49, "0"},
      {50, "0.0001"}, {-50, "-0.0001"}, {123'456'789, "123.4568"}, {-1, "0"},       {999'999, "1"},
  };
  for (const auto& [nm, text] : cases)
    EXPECT_EQ(TGcodeWriter::Mm(nm), text) << nm;
}

class GcodeCommandTest : public ::testing::Test {
protected:
  GcodeCommandTest() { WriteFile(FBoard, ReadFile(TAVLIN_EXAMPLES "/deska.tvl")); }
  // Both streams are emptied first, so what a test reads belongs to the latest run. The result is
  // the exit code: 0 for success, 1 for a board that cannot be read, 2 for wrong arguments.
  int Run(std::vector<std::string> args) {
    FOut.str("");
    FErr.str("");
    return RunGcode(args, FOut, FErr);
  }
  TempDir FDir;
  const std::string FBoard = FDir.File("deska.tvl");
  std::ostringstream FOut, FErr;
};

TEST_F(GcodeCommandTest, TakesEverySettingAndPrintsTheFilesWritten) {
  // --mirror is a switch without a value, so the next option follows it directly. The values
  // differ from one another where the checks below must tell them apart, such as feed 120 and
  // plunge 40.
  ASSERT_EQ(Run({FBoard,      FDir.File("out"),
                 "--name",    "m",
                 "--dialect", "linuxcnc",
                 "--tool",    "0.3",
                 "--passes",  "2",
                 "--overlap", "0.125",
                 "--depth",   "0.07",
                 "--safe-z",  "3",
                 "--feed",    "120",
                 "--plunge",  "40",
                 "--spindle", "9000",
                 "--mirror",  "--drill-depth",
                 "2",         "--outline-tool",
                 "1.5",       "--outline-depth",
                 "1.6",       "--step-down",
                 "0.8",       "--tabs",
                 "2",         "--tab-width",
                 "1.2",       "--profile-group",
                 "Napajeni",  "--unit-um",
                 "1"}),
            0)
      << FErr.str();
  // File names are printed without their folder, one to a line, in the order isolation, drill,
  // outline.
  EXPECT_EQ(FOut.str(), "m-isolation.nc\nm-drill.nc\nm-outline.nc\n");
  const std::string isolation = ReadFile(FDir.File("out/m-isolation.nc"));
  EXPECT_NE(isolation.find("(Nastroj: sirka 0.3 mm, hloubka 0.07 mm, prechodu 2, prekryv 0.125)"),
            std::string::npos)
      << isolation;
  EXPECT_NE(isolation.find("M3 S9000"), std::string::npos);
  EXPECT_NE(isolation.find("G1 Z-0.07 F40"), std::string::npos);
  EXPECT_NE(isolation.find(" F120\n"), std::string::npos);
  EXPECT_NE(isolation.find("\nG0 Z3\n"), std::string::npos);
  const std::string outline = ReadFile(FDir.File("out/m-outline.nc"));
  // Down to the first step, then up to the tabs' tops twice in the last.
  EXPECT_EQ(Count(outline, "G1 Z-0.8 F40\n"), 3u) << outline;
  // The last pass goes down once at its start and once more after each of the two tabs.
  EXPECT_EQ(Count(outline, "G1 Z-1.6 F40\n"), 3u);
  EXPECT_NE(ReadFile(FDir.File("out/m-drill.nc")).find("Z-2 F40"), std::string::npos);
}

TEST_F(GcodeCommandTest, RefusesWhatItDoesNotUnderstand) {
  // Each entry is wrong in one way only: an unknown dialect or option, a value out of range, text
  // for a number, or an empty name. An overlap of 1 is already too much.
  const std::vector<std::vector<std::string>> wrong = {
      {"--dialect", "fanuc"}, {"--tool", "0"},    {"--overlap", "1"}, {"--passes", "0"},
      {"--tabs", "-1"},       {"--spindle", "x"}, {"--depth", "-1"},  {"--name", ""},
      {"--speed", "3"},       {"--unit-um", "0"},
  };
  for (const auto& option : wrong) {
    std::vector<std::string> args = {FBoard, FDir.File("out")};
    args.insert(args.end(), option.begin(), option.end());
    EXPECT_EQ(Run(args), 2) << option[0];
    EXPECT_NE(FErr.str().find("gcode: "), std::string::npos) << option[0];
  }
  // Has to come before the runs below, as it shows that none of the refused ones created the
  // output folder.
  EXPECT_FALSE(std::filesystem::exists(FDir.File("out")));
  // The arguments are in order here and only the board is missing, hence 1 and not 2.
  EXPECT_EQ(Run({FDir.File("neni.tvl"), FDir.File("out")}), 1);
  EXPECT_EQ(Run({FBoard}), 2);
}

} // namespace
