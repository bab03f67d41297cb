// The fabrication files of whole boards: what goes into which file, what is left out, what is
// refused, and that a failure leaves the output folder as it was.

#include "fabrication/TFabricationOutput.h"
#include "fabrication/TavlinUtf8.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Matches may overlap, because the search resumes one character after the last hit. The tests pass
// whole records or runs of consecutive lines, so a count of 1 proves both that the text is there
// and that it is not repeated.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Subfolders are listed by name but not entered, so a temporary folder left beside "out" would
// show up. directory_iterator throws if the folder does not exist; tests that expect no folder use
// fs::exists or fs::is_directory instead.
std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Both sizes are radii in board units: at 1 um a unit, HoleIn 400 is a 0.8 mm drill and HoleOut
// 1000 a 2.0 mm circle of copper. HoleIn 0 means no hole, which makes the pad an SMDPad and keeps
// it out of the drill file.
TBod* Pad(TTavlin& t, TSkupina* g, long double x, long double y, long double in, long double out,
          uint16_t number) {
  TBod* b = t.AddBod(g, x, y, number);
  b->HoleIn = in;
  b->HoleOut = out;
  return b;
}

// Vertices are added in the order given, but the board lists the newest first, so the expected
// files and messages below start from the last pair.
void Outline(TTavlin& t, TSkupina* g,
             std::initializer_list<std::pair<long double, long double>> v) {
  TObrys* o = t.AddObrys(g);
  for (const auto& [x, y] : v)
    t.AddObrysBod(o, x, y);
}

// Three pads, tracks of three kinds and two outlines: the board edge in group "Okraj" and a
// legend outline in "Popis"; one more legend outline belongs to no group.
class TFabricationOutputTest : public ::testing::Test {
protected:
  // The table tests call this again before each case to get a fresh board and fresh options. FDir
  // is not renewed, so whatever an earlier case put into the temporary folder is still there.
  void SetUp() override {
    FTavlin = NewEmptyTavlin();
    TTavlin& t = *FTavlin;
    t.CreateSkupinaAfter(nullptr, "Popis");
    TSkupina* popis = t.GetSkupiny();
    t.CreateSkupinaAfter(popis, "Okraj");
    TSkupina* okraj = popis->Next;
    TBod* a = Pad(t, popis, 0, 0, 400, 1000, 1);
    TBod* b = Pad(t, popis, 10000, 0, 0, 1000, 2); // no hole
    // The files count Y upwards and the board downwards, in whole nanometres, so this pad at
    // (10000, 5000) is expected at X10000000Y-5000000.
    TBod* c = Pad(t, nullptr, 10000, 5000, 500, 1500, 3);
    t.AddSpoj(a, b)->Thickness = 500;
    t.AddSpoj(b, c)->Thickness = 500;
    t.AddSpoj(c, c)->Thickness = 800; // a dot
    // A track needs a width above zero to be drawn. This one and the next stay out of the copper
    // and are reported together by one warning that gives their number, 2.
    t.AddSpoj(a, c)->Thickness = 0;
    t.AddSpoj(b, a)->Thickness = -5;
    Outline(t, okraj, {{-2000, -2000}, {12000, -2000}, {12000, 7000}, {-2000, 7000}});
    Outline(t, popis, {{1000, 1000}, {2000, 1000}, {2000, 2000}});
    // A single vertex has no edge to draw, so it is expected as one flash (D03) of the legend
    // aperture.
    Outline(t, nullptr, {{3000, 3000}});
    FOptions = {};
    FOptions.OutDir = (FDir.Path() / "out").string();
    FOptions.BaseName = "b";
    FOptions.CreationTime = 1'700'000'000;
  }

  std::string Out(const std::string& name) const { return ReadFile(FOptions.OutDir + "/" + name); }

  TempDir FDir;
  std::unique_ptr<TTavlin> FTavlin;
  TFabricationOptions FOptions;
};

TEST_F(TFabricationOutputTest, WritesEveryRecordIntoItsFile) {
  FOptions.ProfileGroup = "Okraj";
  const auto result = TFabricationOutput::Write(*FTavlin, FOptions);
  ASSERT_TRUE(result.Written) << result.Error;
  const std::set<std::string> expected = {"b-copper.gbr", "b-legend.gbr", "b-profile.gbr", "b.drl",
                                          "b-job.gbrjob"};
  EXPECT_EQ(FilesIn(FOptions.OutDir), expected);
  EXPECT_EQ(std::set<std::string>(result.Files.begin(), result.Files.end()), expected);
  EXPECT_EQ(FilesIn(FDir.Path()), std::set<std::string>{"out"}); // no temporary folder left
  ASSERT_EQ(result.Warnings.size(), 1u);
  EXPECT_NE(result.Warnings[0].find(": 2"), std::string::npos) << result.Warnings[0];

  const std::string copper = Out("b-copper.gbr");
  // Both 0.5 mm tracks share one aperture; pads of one size share one per function.
  EXPECT_EQ(Count(copper, "%ADD"), 5u) << copper;
  EXPECT_EQ(Count(copper, "C,0.500000*%"), 1u);
  // The pads at a and b are both 2.0 mm across but get separate codes, because the function
  // attribute belongs to the aperture. The five apertures are the 0.5 mm track, the 0.8 mm dot,
  // these two and the 3.0 mm pad.
  EXPECT_EQ(Count(copper, "%TA.AperFunction,SMDPad,CuDef*%\n%ADD13C,2.000000*%"), 1u) << copper;
  EXPECT_EQ(Count(copper, "%TA.AperFunction,ComponentPad*%\n%ADD14C,2.000000*%"), 1u) << copper;
  // The two strokes are a-b and b-c. The dot joins c to itself and has no length, so it is
  // flashed, which is why the position of c appears twice among the flashes.
  EXPECT_EQ(Count(copper, "D01*"), 2u);
  EXPECT_EQ(Count(copper, "D03*"), 4u); // three pads and the dot
  EXPECT_EQ(Count(copper, "X10000000Y-5000000D03*"), 2u);
  EXPECT_EQ(Count(copper, "X10000000Y0D03*"), 1u);
  EXPECT_EQ(Count(copper, "X0Y0D03*"), 1u);

  const std::string drill = Out("b.drl");
  // Tool diameters are twice the inner radii, 400 and 500 units. Pad b has no hole and leaves
  // neither a tool nor a hit.
  EXPECT_EQ(Count(drill, "T1C0.8\nT2C1.0\n%"), 1u) << drill;
  EXPECT_EQ(Count(drill, "T1\nX0.0Y0.0\nT2\nX10.0Y-5.0\nM30"), 1u) << drill;

  const std::string legend = Out("b-legend.gbr");
  EXPECT_EQ(Count(legend, "%ADD10C,0.150000*%"), 1u);
  // The contour opens with D02 at the last added vertex, (2000, 2000), and the final D01 goes back
  // there to close it.
  EXPECT_EQ(Count(legend, "X2000000Y-2000000D02*\nX2000000Y-1000000D01*\nX1000000Y-1000000D01*\n"
                          "X2000000Y-2000000D01*"),
            1u)
      << legend;
  EXPECT_EQ(Count(legend, "X3000000Y-3000000D03*"), 1u); // the outline without a group
  // This is the right edge of the "Okraj" outline in nanometres; its absence shows that an outline
  // used as the profile is not drawn as legend too.
  EXPECT_EQ(Count(legend, "12000000"), 0u);

  const std::string profile = Out("b-profile.gbr");
  EXPECT_EQ(Count(profile, "%TF.FileFunction,Profile,NP*%"), 1u);
  EXPECT_EQ(Count(profile, "X-2000000Y-7000000D02*\nX12000000Y-7000000D01*\nX12000000Y2000000D01*\n"
                           "X-2000000Y2000000D01*\nX-2000000Y-7000000D01*"),
            1u)
      << profile;
  // The size runs from vertex to vertex of the profile, without margin or line width: 12 - (-2) =
  // 14 mm and 7 - (-2) = 9 mm.
  EXPECT_EQ(Count(Out("b-job.gbrjob"), "\"X\": 14,\n      \"Y\": 9\n"), 1u);
}

TEST_F(TFabricationOutputTest, WithoutAProfileGroupTheEdgeIsTheExtentWithAMillimetreMargin) {
  FOptions.NmPerUnit = 2000; // a unit of 2 um doubles everything
  FOptions.LegendWidth = 200'000;
  const auto result = TFabricationOutput::Write(*FTavlin, FOptions);
  ASSERT_TRUE(result.Written) << result.Error;
  // Every outline is legend now; the extent reaches from (-2000, -2000) to (12000, 7000) units,
  // -4 to 24 mm and 4 to -14 mm, and half the legend width beyond; the margin adds 1 mm.
  EXPECT_EQ(Count(Out("b-legend.gbr"), "X-4000000Y-14000000D02*"), 1u);
  EXPECT_EQ(Count(Out("b-legend.gbr"), "%ADD10C,0.200000*%"), 1u);
  EXPECT_EQ(Count(Out("b-profile.gbr"), "X-5100000Y-15100000D02*\nX25100000Y-15100000D01*\n"
                                        "X25100000Y5100000D01*\nX-5100000Y5100000D01*\n"
                                        "X-5100000Y-15100000D01*"),
            1u)
      << Out("b-profile.gbr");
  // The size follows from the rectangle: 25.1 + 5.1 = 30.2 mm and 5.1 + 15.1 = 20.2 mm. The pads
  // do not widen it, since the rightmost one ends at 20 + 3 = 23 mm, inside the outline's 24 mm.
  EXPECT_EQ(Count(Out("b-job.gbrjob"), "\"X\": 30.2,\n      \"Y\": 20.2\n"), 1u);
  EXPECT_EQ(Count(Out("b-copper.gbr"), "X20000000Y-10000000D03*"), 2u);
}

TEST_F(TFabricationOutputTest, RefusesACoordinateOutOfRangeNamingTheFirstAndWritesNothing) {
  struct TCase {
    const char* What;
    std::function<void(TTavlin&)> Break;
    const char* Named;
  };
  const TCase cases[] = {
      {"point", [](TTavlin& t) { Pad(t, nullptr, 1e10L, 0, 0, 100, 77); }, "Bod 77 (X 1e+10, Y 0)"},
      {"pad size", [](TTavlin& t) { Pad(t, nullptr, 0, 0, 0, 6e9L, 78); }, "Bod 78"},
      {"thickness",
       [](TTavlin& t) { t.AddSpoj(t.FindBodByNumber(1), t.FindBodByNumber(3))->Thickness = 1e12L; },
       "Spoj 1-3"},
      {"vertex",
       [](TTavlin& t) {
         // Outlines and vertices are numbered from the newest. The added outline is therefore
         // number 1, ahead of the triangle already in "Popis", and its second pair is vertex 1.
         Outline(t, t.GetSkupiny(), {{0, 0}, {0, -1e10L}});
       },
       "Vrchol 1 obrysu 1 skupiny \"Popis\" (X 0, Y -1e+10)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    fs::create_directory(FOptions.OutDir);
    // The old file has a name that Write would use itself, so finding "old" afterwards proves that
    // a refusal leaves even the files due for replacement alone.
    WriteFile(FOptions.OutDir + "/b.drl", "old");
    c.Break(*FTavlin);
    const auto result = TFabricationOutput::Write(*FTavlin, FOptions);
    EXPECT_FALSE(result.Written);
    EXPECT_NE(result.Error.find(c.Named), std::string::npos) << result.Error;
    EXPECT_NE(result.Error.find("nic nebylo zapsáno"), std::string::npos) << result.Error;
    EXPECT_EQ(FilesIn(FOptions.OutDir), std::set<std::string>{"b.drl"});
    EXPECT_EQ(Out("b.drl"), "old");
    EXPECT_EQ(FilesIn(FDir.Path()), std::set<std::string>{"out"});
  }
}

TEST_F(TFabricationOutputTest, TheUnitDecidesWhatIsOutOfRange) {
  Pad(*FTavlin, nullptr, 20'000'000, 0, 0, 100, 9); // 20 m at 1 um a unit: out of range
  EXPECT_FALSE(TFabricationOutput::Write(*FTavlin, FOptions).Written);
  FOptions.NmPerUnit = 1; // a nanometre a unit: 20 mm
  EXPECT_TRUE(TFabricationOutput::Write(*FTavlin, FOptions).Written);
}

TEST_F(TFabricationOutputTest, AFailedMovePutsBackWhatTheFolderHeld) {
  // A file cannot be renamed over a folder that holds something, so the legend cannot be moved
  // into place although the board itself is fine. Other new files may already be in the folder by
  // then; they must go again and the old copper text must come back.
  fs::create_directories(FOptions.OutDir + "/b-legend.gbr/inside"); // no file can go there
  WriteFile(FOptions.OutDir + "/b-copper.gbr", "old copper");
  WriteFile(FOptions.OutDir + "/other.txt", "mine");
  const auto result = TFabricationOutput::Write(*FTavlin, FOptions);
  EXPECT_FALSE(result.Written);
  EXPECT_NE(result.Error.find("b-legend.gbr"), std::string::npos) << result.Error;
  EXPECT_EQ(FilesIn(FOptions.OutDir),
            (std::set<std::string>{"b-copper.gbr", "b-legend.gbr", "other.txt"}));
  EXPECT_EQ(Out("b-copper.gbr"), "old copper");
  EXPECT_EQ(Out("other.txt"), "mine");
  EXPECT_EQ(FilesIn(FDir.Path()), std::set<std::string>{"out"});
}

TEST_F(TFabricationOutputTest, ReplacesOldFilesAndKeepsOthers) {
  fs::create_directory(FOptions.OutDir);
  WriteFile(FOptions.OutDir + "/b-copper.gbr", "old copper");
  WriteFile(FOptions.OutDir + "/other.txt", "mine");
  ASSERT_TRUE(TFabricationOutput::Write(*FTavlin, FOptions).Written);
  EXPECT_EQ(FilesIn(FOptions.OutDir).size(), 6u);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // file begins with the new header instead of the old text.
  EXPECT_EQ(Out("b-copper.gbr").rfind("%TF.GenerationSoftware,Tavlin,Tavlin,", 0), 0u);
  EXPECT_EQ(Out("other.txt"), "mine");
}

TEST_F(TFabricationOutputTest, RefusesWhatCannotBeMadeWithAReason) {
  struct TCase {
    const char* What;
    std::function<void(TFabricationOptions&, TTavlin&)> Change;
    const char* Reason;
  };
  // The case that puts a file at OutDir has to stay last: SetUp does not clear the temporary
  // folder, so a later case would meet that file as a second reason to fail. The missing parent
  // case shows that Write creates the output folder but not the folders above it.
  const TCase cases[] = {
      {"unknown group", [](auto& o, auto&) { o.ProfileGroup = "Nic"; }, "\"Nic\""},
      {"group without outlines",
       [](auto& o, auto& t) {
         t.CreateSkupinaAfter(t.GetSkupiny(), "Prazdna"), o.ProfileGroup = "Prazdna";
       },
       "nemá žádný obrys"},
      {"slash in the name", [](auto& o, auto&) { o.BaseName = "a/b"; }, "a/b"},
      {"name not UTF-8", [](auto& o, auto&) { o.BaseName = "\xC8"; }, "UTF-8"},
      {"no folder to put it beside", [](auto& o, auto&) { o.OutDir = "/nonexistent-tavlin/x/y"; },
       "/nonexistent-tavlin/x"},
      {"output is a file", [](auto& o, auto&) { WriteFile(o.OutDir, "a file"); }, "není složka"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    c.Change(FOptions, *FTavlin);
    const auto result = TFabricationOutput::Write(*FTavlin, FOptions);
    EXPECT_FALSE(result.Written);
    EXPECT_NE(result.Error.find(c.Reason), std::string::npos) << result.Error;
    EXPECT_FALSE(fs::is_directory(FOptions.OutDir));
  }
  // The file from the last case still stands at OutDir, so the empty board is expected as the
  // reason even though the output path is unusable too.
  SetUp();
  const auto empty = NewEmptyTavlin();
  EXPECT_NE(TFabricationOutput::Write(*empty, FOptions).Error.find("prázdná"), std::string::npos);
}

TEST_F(TFabricationOutputTest, FindsAProfileGroupByItsNameInUtf8AndTakesTheGroupsBelowIt) {
  TSkupina* okraj = FTavlin->GetSkupiny()->Next;
  FTavlin->RenameSkupina(okraj, "\xC8\xE1st"); // "Část" in the board's code page
  Outline(*FTavlin, FTavlin->AddSkupina(okraj), {{500, 500}, {600, 600}});
  // The option holds the same name in UTF-8, C4 8C C3 A1 against C8 E1 in the board, so comparing
  // raw bytes would find no group.
  FOptions.ProfileGroup = "\xC4\x8C\xC3\xA1st";
  const auto result = TFabricationOutput::Write(*FTavlin, FOptions);
  ASSERT_TRUE(result.Written) << result.Error;
  EXPECT_EQ(Count(Out("b-profile.gbr"), "X12000000Y-7000000D01*"), 1u);
  EXPECT_EQ(Count(Out("b-profile.gbr"), "X600000Y-600000D02*\nX500000Y-500000D01*"), 1u);
  EXPECT_EQ(Count(Out("b-legend.gbr"), "12000000"), 0u);
  EXPECT_EQ(Count(Out("b-legend.gbr"), "X500000Y-500000"), 0u);
}

TEST(FabricationBaseNameTest, IsTheBoardFileNameWithoutFolderAndSuffix) {
  EXPECT_EQ(TFabricationOutput::BaseNameOf("/a/b/deska.tvl"), "deska");
  // Only the last suffix is cut, in upper or lower case, so a dot inside the name stays.
  EXPECT_EQ(TFabricationOutput::BaseNameOf("x.y.TVL"), "x.y");
  EXPECT_EQ(TFabricationOutput::BaseNameOf("NONAME1"), "NONAME1");
}

} // namespace

// Outlines of the profile group that enclose nothing (one vertex, or all on one line) do not
// make a board edge of a dot: the rectangle round everything does, and a warning says so.
TEST_F(TFabricationOutputTest, AFlatProfileFallsBackToTheRectangleWithAWarning) {
  TSkupina* okraj = FTavlin->GetSkupiny()->Next;
  for (TObrys* o = FTavlin->GetObrysy(); o;) {
    // The next outline is read before the deletion, because a deleted one can no longer be asked
    // for it.
    TObrys* next = o->Next;
    if (o->Skupina == okraj)
      FTavlin->DeleteObrys(o);
    o = next;
  }
  // The second outline joins the first in the group instead of replacing it. The group still
  // encloses nothing, because (500, 500) lies on the line from (0, 0) to (6000, 6000).
  for (const auto& outline :
       {std::initializer_list<std::pair<long double, long double>>{{500, 500}},
        {{0, 0}, {3000, 3000}, {6000, 6000}}}) {
    TObrys* o = FTavlin->AddObrys(okraj);
    for (const auto& [x, y] : outline)
      FTavlin->AddObrysBod(o, x, y);
    FOptions.ProfileGroup = "Okraj";
    const auto result = TFabricationOutput::Write(*FTavlin, FOptions);
    ASSERT_TRUE(result.Written) << result.Error;
    ASSERT_EQ(result.Warnings.size(), 2u);
    EXPECT_EQ(result.Warnings[1],
              "Obrysy skupiny \"Okraj\" pro okraj desky nemají plochu (jediný bod nebo úsečka); "
              "okrajem desky je obdélník kolem všeho nakresleného");
    // The rectangle round everything drawn, with its millimetre margin.
    EXPECT_NE(Out("b-profile.gbr").find("X-2000000Y-7500000D02*\nX12500000Y-7500000D01*"),
              std::string::npos)
        << Out("b-profile.gbr");
    EXPECT_NE(Out("b-job.gbrjob").find("\"X\": 14.5"), std::string::npos) << Out("b-job.gbrjob");
  }
}

// Apertures are shared by their size in the file's resolution (sizes a fraction of a
// nanometre apart are one), and a board needing codes beyond D9999 is refused with nothing
// written.
TEST(FabricationApertureTest, AreSharedAtTheResolutionAndRefusedBeyondD9999) {
  TempDir dir;
  // Codes start at D10, so 9990 sizes end exactly at D9999 and one more would need D10000. The
  // accepted count has to come first: the folder it leaves is the single entry counted after the
  // refusal.
  for (const int sizes : {9990, 9991}) {
    SCOPED_TRACE(sizes);
    auto t = NewEmptyTavlin();
    for (int i = 0; i < sizes; ++i) {
      Pad(*t, nullptr, i * 10, 0, 0, 100 + i, 1);
      Pad(*t, nullptr, i * 10, 100, 0, 100 + i + 0.0001L, 2); // 0.2 nm larger: the same
    }
    TFabricationOptions options;
    options.OutDir = dir.File("out-" + std::to_string(sizes));
    options.BaseName = "b";
    const auto result = TFabricationOutput::Write(*t, options);
    EXPECT_EQ(result.Written, sizes == 9990) << result.Error;
    if (result.Written) {
      const std::string copper = ReadFile(options.OutDir + "/b-copper.gbr");
      EXPECT_EQ(Count(copper, "%ADD"), 9990u);
      EXPECT_EQ(Count(copper, "%ADD9999C,"), 1u);
    } else {
      EXPECT_NE(result.Error.find("víc než 9990 různých clon"), std::string::npos) << result.Error;
      EXPECT_FALSE(fs::exists(options.OutDir));
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
  }
}
