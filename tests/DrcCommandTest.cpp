// tavlin-tool drc: its arguments, exit status and reports; the JSON form read back by Python's
// own reader through the real tool process.

#include "tools/DrcCommand.h"
#include "model/TTavlin.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using testing_support::NewEmptyTavlin;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class DrcCommandTest : public ::testing::Test {
protected:
  // A board (units of a micrometre) with a short, a thin track, a jumper, a pad near the
  // edge of the group "Okraj" and a pad without a ring.
  DrcCommandTest() {
    const auto t = NewEmptyTavlin();
    t->SetName("Deska \"1\""); // a quote, which JSON escapes
    const auto pad = [&](long double x, long double y, long double out, long double in) {
      TBod* b = t->AddBod(nullptr, x, y, 0);
      b->HoleOut = out;
      b->HoleIn = in;
      return b;
    };
    pad(10000, 10000, 1000, 400);
    pad(11500, 10000, 1000, 400); // overlaps the first
    t->AddSpoj(pad(20000, 5000, 0, 0), pad(30000, 5000, 0, 0))->Thickness = 250; // thin
    t->AddSpoj(pad(20000, 20000, 800, 300), pad(30000, 20000, 800, 300))->Thickness = 0;
    pad(2540, 20000, 500, 600); // no ring, 0.0 from the edge
    TSkupina* g = t->AddSkupina(nullptr);
    t->RenameSkupina(g, "Okraj");
    TObrys* o = t->AddObrys(g);
    for (const auto& [x, y] : {std::pair(2040, 0), {40000, 0}, {40000, 40000}, {2040, 40000}})
      t->AddObrysBod(o, x, y);
    EXPECT_TRUE(t->SaveCopyToFile(FBoard).Saved());
  }

  int Run(const std::vector<std::string>& args) {
    FOut.str("");
    FErr.str("");
    return RunDrc(args, FOut, FErr);
  }

  // The real tool with the arguments (quoted for the shell); its output to a file.
  int RunTool(const std::string& args, const std::string& outFile) {
    const std::string command = "'" TAVLIN_TOOL "' " + args + " >'" + outFile + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir FDir;
  const std::string FBoard = FDir.File("deska.tvl");
  std::ostringstream FOut, FErr;
};

TEST_F(DrcCommandTest, ReportsTheViolationsAsText) {
  ASSERT_EQ(Run({FBoard, "--profile-group", "Okraj"}), 1) << FErr.str();
  EXPECT_EQ(FErr.str(), "");
  EXPECT_EQ(FOut.str(),
            "board: Deska \"1\"\n"
            "rules: clearance 0.3 mm, width 0.3 mm, ring 0.25 mm, drill 0.6 mm, hole_gap 0.5 mm, "
            "edge 0.5 mm\n"
            "short: -0.5 mm (required 0.3 mm) at (10.75, 10) mm: point (10, 10), point (11.5, 10)\n"
            "width: 0.25 mm (required 0.3 mm) at (25, 5) mm: connection (20, 5)-(30, 5)\n"
            "edge: 0 mm (required 0.5 mm) at (2.04, 20) mm: point (2.54, 20), "
            "outline at vertex (2.04, 40)\n"
            "no_ring: -0.1 mm (required 0.25 mm) at (2.54, 20) mm: point (2.54, 20)\n"
            "jumper: connection (20, 20)-(30, 20)\n"
            "nets: 5\njumpers: 1\nviolations: 4 (1 short, 1 width, 1 edge, 1 no_ring)\n");
}

TEST_F(DrcCommandTest, RulesAndUnitComeFromTheOptions) {
  // At 2 um a unit the thin track is 0.5 mm and the short stays; the clearance of 0 and a ring
  // of 0 keep only what overlaps.
  ASSERT_EQ(Run({FBoard, "--unit-um", "2", "--clearance=0", "--min-ring", "0", "--min-width", "0.5",
                 "--min-drill", "0", "--hole-gap", "0", "--edge", "0"}),
            1);
  EXPECT_EQ(FErr.str(), "note: the board edge was not checked (no --profile-group given)\n");
  EXPECT_NE(FOut.str().find("rules: clearance 0 mm, width 0.5 mm, ring 0 mm, drill 0 mm, "
                            "hole_gap 0 mm, edge 0 mm\n"),
            std::string::npos);
  EXPECT_NE(FOut.str().find("\nviolations: 2 (1 short, 1 no_ring)\n"), std::string::npos);
  // Without the overlapping pad and the hole larger than its pad nothing is left.
  std::string board = ReadFile(FBoard);
  board.replace(board.find("(11500.0"), 8, "(19500.0");
  board.replace(board.find(",600.0,500.0,"), 13, ",200.0,500.0,");
  WriteFile(FBoard, board);
  EXPECT_EQ(Run({FBoard, "--min-width", "0.2", "--min-drill", "0.4"}), 0) << FOut.str();
  EXPECT_NE(FOut.str().find("\nviolations: 0\n"), std::string::npos);
}

TEST_F(DrcCommandTest, RefusesArgumentsAndUnreadableBoards) {
  const std::vector<std::vector<std::string>> refused = {
      {},
      {FBoard, FBoard},
      {FBoard, "--clearance", "-0.1"},
      {FBoard, "--clearance", "1e-3"},
      {FBoard, "--min-width", "abc"},
      {FBoard, "--edge", "1000.5"},
      {FBoard, "--hole-gap"},
      {FBoard, "--unit-um", "0"},
      {FBoard, "--format", "xml"},
      {FBoard, "--profile-group", ""},
      {FBoard, "--colour", "red"},
  };
  for (const auto& args : refused) {
    EXPECT_EQ(Run(args), 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(FErr.str().find("drc: "), std::string::npos) << FErr.str();
    EXPECT_EQ(FOut.str(), "");
  }
  EXPECT_EQ(Run({FBoard, "--profile-group", "Nic"}), 2);
  EXPECT_EQ(FErr.str(), "drc: the board has no group \"Nic\" for its edge\n");

  EXPECT_EQ(Run({FDir.File("missing.tvl")}), 3);
  EXPECT_EQ(Run({FDir.Path().string()}), 3);
  WriteFile(FDir.File("letter.tvl"), "Dear board,\n");
  EXPECT_EQ(Run({FDir.File("letter.tvl")}), 3);
  EXPECT_NE(FErr.str().find("letter.tvl: not a Tavlin board"), std::string::npos) << FErr.str();
  EXPECT_EQ(FOut.str(), "");
}

// The JSON of the real tool, read by Python's json module and printed back in a fixed form.
TEST_F(DrcCommandTest, TheJsonFormReadsBack) {
  if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not installed";
  const std::string json = FDir.File("drc.json");
  ASSERT_EQ(RunTool("drc '" + FBoard + "' --profile-group Okraj --format json", json), 1);
  const std::string script = FDir.File("read.py");
  WriteFile(script, R"(import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
print(sorted(d.keys()))
print(d["board"], d["nets"], d["rules"])
def obj(o):
    return (o["kind"], o.get("at_mm") or o.get("vertex_mm") or o["from_mm"] + o["to_mm"])
for v in d["violations"]:
    print(v["rule"], v["distance_mm"], v["required_mm"], v["at_mm"], [obj(o) for o in v["objects"]])
print([obj(o) for o in d["jumpers"]])
)");
  const std::string printed = FDir.File("printed.txt");
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + json + "' >'" + printed + "'").c_str()), 0)
      << ReadFile(json);
  EXPECT_EQ(ReadFile(printed),
            "['board', 'jumpers', 'nets', 'rules', 'violations']\n"
            "Deska \"1\" 5 {'clearance': 0.3, 'width': 0.3, 'ring': 0.25, 'drill': 0.6, "
            "'hole_gap': 0.5, 'edge': 0.5}\n"
            "short -0.5 0.3 [10.75, 10] [('point', [10, 10]), ('point', [11.5, 10])]\n"
            "width 0.25 0.3 [25, 5] [('connection', [20, 5, 30, 5])]\n"
            "edge 0 0.5 [2.04, 20] [('point', [2.54, 20]), ('outline', [2.04, 40])]\n"
            "no_ring -0.1 0.25 [2.54, 20] [('point', [2.54, 20])]\n"
            "[('connection', [20, 20, 30, 20])]\n");

  // Without violations the list is empty and the status 0.
  ASSERT_EQ(RunTool("drc '" + std::string(TAVLIN_EXAMPLES) + "/deska.tvl' --format=json", json), 0);
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + json + "' >'" + printed + "'").c_str()), 0);
  EXPECT_EQ(ReadFile(printed), "['board', 'jumpers', 'nets', 'rules', 'violations']\n"
                               "Deska 1 {'clearance': 0.3, 'width': 0.3, 'ring': 0.25, 'drill': "
                               "0.6, 'hole_gap': 0.5, 'edge': 0.5}\n[]\n");
}

} // namespace

namespace {

// The isolation mill's diameter is named in the rules only when given, and finds the nets
// closer than it.
TEST_F(DrcCommandTest, AnIsolationMillFindsTheNetsCloserThanItsDiameter) {
  ASSERT_EQ(Run({FBoard}), 1);
  EXPECT_EQ(FOut.str().find("isolation"), std::string::npos);
  ASSERT_EQ(Run({FBoard, "--isolation-tool", "12"}), 1);
  EXPECT_NE(FOut.str().find("edge 0.5 mm, isolation 12 mm\n"), std::string::npos) << FOut.str();
  EXPECT_NE(FOut.str().find("\nisolation: "), std::string::npos) << FOut.str();
  EXPECT_NE(FOut.str().find(" isolation)\n"), std::string::npos) << FOut.str();
  EXPECT_EQ(Run({FBoard, "--isolation-tool", "-1"}), 2);
}

} // namespace
