// tavlin-tool gerber: its arguments, its exit status and what it prints.

#include "tools/GerberCommand.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Runs the gerber command in process on a scratch copy of an example board and checks its exit
// status, its two output streams and the files it leaves. The expected status is 0 for a finished
// export, even one with warnings, 1 for a board that cannot be read or exported, and 2 for
// arguments it refuses. A test may run the command several times; the output folder lasts between
// those runs, so a check that it is absent holds only if no earlier run succeeded.
class GerberCommandTest : public ::testing::Test {
protected:
  GerberCommandTest() { WriteFile(FBoard, ReadFile(TAVLIN_EXAMPLES "/deska.tvl")); }

  // Empties both streams first, so that a check sees the text of the last run alone.
  int Run(const std::vector<std::string>& args) {
    FOut.str("");
    FErr.str("");
    return RunGerber(args, FOut, FErr);
  }

  // Must stay declared before the two paths, which are initialised from it in declaration order.
  TempDir FDir;
  const std::string FBoard = FDir.File("deska.tvl");
  const std::string FOutDir = FDir.File("out");
  std::ostringstream FOut, FErr;
};

TEST_F(GerberCommandTest, WritesTheFilesAndPrintsTheirNames) {
  ASSERT_EQ(
      Run({FBoard, FOutDir, "--unit-um=2", "--profile-group", "Napajeni", "--legend-width", "0.2"}),
      0)
      << FErr.str();
  EXPECT_EQ(FOut.str(),
            "deska-copper.gbr\ndeska-legend.gbr\ndeska-profile.gbr\ndeska.drl\ndeska-job.gbrjob\n");
  EXPECT_EQ(FErr.str(), "");
  // Point 1 at (2540, 5080) units of 2 um; the outline of Napajeni is the edge.
  EXPECT_NE(ReadFile(FOutDir + "/deska-copper.gbr").find("X5080000Y-10160000D03*"),
            std::string::npos);
  // Coordinates count millionths of a millimetre with Y turned upward: 20000 units of 2 um are 40
  // mm, hence X40000000.
  EXPECT_NE(ReadFile(FOutDir + "/deska-profile.gbr").find("X40000000Y-20000000D01*"),
            std::string::npos);
  EXPECT_NE(ReadFile(FOutDir + "/deska-legend.gbr").find("%TF.FileFunction,Legend,Top*%"),
            std::string::npos);
  ASSERT_EQ(Run({FBoard, FOutDir, "--name", "jine"}), 0) << FErr.str();
  EXPECT_TRUE(std::filesystem::exists(FOutDir + "/jine.drl"));
}

TEST_F(GerberCommandTest, FillsAndCompensatesTheCopperOnlyWhenAsked) {
  ASSERT_EQ(Run({FBoard, FOutDir}), 0) << FErr.str();
  const std::string plain = ReadFile(FOutDir + "/deska-copper.gbr");
  EXPECT_EQ(plain.find("G36*"), std::string::npos);
  EXPECT_NE(plain.find("%ADD10C,1.500000*%"), std::string::npos) << plain;
  ASSERT_EQ(Run({FBoard, FOutDir, "--fill-clearance", "0.4", "--compensate=0.05"}), 0)
      << FErr.str();
  const std::string filled = ReadFile(FOutDir + "/deska-copper.gbr");
  EXPECT_NE(filled.find("%TA.AperFunction,NonConductor*%\nG36*"), std::string::npos) << filled;
  EXPECT_NE(filled.find("%LPC*%"), std::string::npos);
  // Compensation widens the aperture on both sides: 1.5 + 2 * 0.05 = 1.6 mm.
  EXPECT_NE(filled.find("%ADD10C,1.600000*%"), std::string::npos);
  // 11 is positive yet refused with the same message, so the option has an upper limit too.
  for (const char* wrong : {"--fill-clearance=0", "--compensate=-1", "--compensate=11"}) {
    EXPECT_EQ(Run({FBoard, FOutDir, wrong}), 2) << wrong;
    EXPECT_NE(FErr.str().find("must be a positive number of millimetres"), std::string::npos);
  }
}

TEST_F(GerberCommandTest, WarnsOfConnectionsLeftOut) {
  std::string board = ReadFile(FBoard);
  // 13 is the length of the text replaced; were it not in the board, replace would throw.
  board.replace(board.find("1:2(0,1500.0)"), 13, "1:2(0,0.0)");
  WriteFile(FBoard, board);
  ASSERT_EQ(Run({FBoard, FOutDir}), 0);
  EXPECT_EQ(FErr.str(), "warning: Vynechané spoje s nulovou nebo zápornou tloušťkou: 1\n");
}

TEST_F(GerberCommandTest, FailsWithTheReasonAndWritesNothing) {
  std::string board = ReadFile(FBoard);
  board.replace(board.find("3(15240.0"), 9, "3(15240000.0");
  WriteFile(FBoard, board);
  EXPECT_EQ(Run({FBoard, FOutDir}), 1);
  // rfind from position 0 matches only at the start, so the rest of the message stays free.
  EXPECT_EQ(FErr.str().rfind("error: Bod 3 (X 15240000, Y 7620)", 0), 0u) << FErr.str();
  EXPECT_FALSE(std::filesystem::exists(FOutDir));

  EXPECT_EQ(Run({FDir.File("missing.tvl"), FOutDir}), 1);
  EXPECT_FALSE(std::filesystem::exists(FOutDir));
}

TEST_F(GerberCommandTest, RefusesArgumentsItDoesNotUnderstand) {
  const std::vector<std::vector<std::string>> cases = {
      {FBoard},
      {FBoard, FOutDir, "extra"},
      {FBoard, FOutDir, "--unit-um", "0.0001"},
      {FBoard, FOutDir, "--unit-um", "-1"},
      {FBoard, FOutDir, "--legend-width", "abc"},
      {FBoard, FOutDir, "--name="},
      {FBoard, FOutDir, "--profile-group"},
      {FBoard, FOutDir, "--mirror", "x"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Run(args), 2) << args.back();
    EXPECT_NE(FErr.str().find("gerber: "), std::string::npos) << FErr.str();
  }
  // One check after the loop covers all the runs, as a folder made by any of them would remain.
  EXPECT_FALSE(std::filesystem::exists(FOutDir));
}

} // namespace
