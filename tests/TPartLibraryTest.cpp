// The user's own parts: saved from a board, listed (unreadable files with the reason) and
// placed back as they were.

#include "editing/TPartLibrary.h"
#include "editing/TBoardFragment.h"
#include "editing/TPartFamily.h"
#include "editing/TRecordSet.h"
#include "model/TTavlin.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

TPart Dip8() {
  TPart part;
  std::string error;
  EXPECT_TRUE(TPartFamily::Find("DIP")->Build({}, part, error)) << error;
  return part;
}

// A DIP-8 placed as IC1 below a group of the board, beside a point of another group.
TEST(PartLibraryTest, APartSavedFromItsGroupPlacesBackEqualToTheOriginal) {
  TempDir dir;
  const TPartLibrary library((dir.Path() / "parts").string()); // made by the first save
  TTavlin board;
  TSkupina* napajeni = board.AddSkupina(nullptr);
  napajeni->Name = "Napájení";
  TBoardFragment(Dip8().Board("IC1")).PasteInto(board, napajeni, TPlaneTransform());
  board.AddBod(board.AddSkupina(nullptr), 50000.0L, 0.0L, 99);
  TSkupina* ic1 = napajeni->FirstChild;
  ASSERT_EQ(ic1->Name.Str(), "IC1");

  std::string error;
  ASSERT_TRUE(library.Save("dip 8", TBoardFragment::Copy(TRecordSet::InGroup(board, ic1)), error))
      << error;
  const std::vector<TLibraryPart> parts = library.List();
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Name, "dip 8");
  ASSERT_EQ(parts[0].Error, "");
  ASSERT_TRUE(parts[0].Fragment);
  EXPECT_EQ(TPartLibrary::PrefixOf(*parts[0].Fragment), "IC");
  // Its own group only, the group above it left behind, the pins numbered as they were.
  const TTavlin& saved = parts[0].Fragment->Board();
  EXPECT_EQ(saved.GetSkupinaCount(), 1);
  EXPECT_EQ(saved.GetBodCount(), 8);
  TBoardFragment placed = TPartLibrary::AsPlaced(*parts[0].Fragment, "IC1");
  EXPECT_EQ(TBoardFragment::TextOf(*Dip8().Board("IC1")), TBoardFragment::TextOf(placed.Board()));
  const TBoardFragment again = TPartLibrary::AsPlaced(*parts[0].Fragment, "IC7");
  EXPECT_EQ(again.Board().GetSkupiny()->Name.Str(), "IC7");
}

// Records of no group and of several groups go below one new group named with the reference.
TEST(PartLibraryTest, APartOfSeveralGroupsIsPlacedAsOneGroup) {
  TTavlin board;
  board.AddBod(nullptr, 0.0L, 0.0L, 1);
  board.AddBod(board.AddSkupina(nullptr), 1000.0L, 0.0L, 2);
  const TBoardFragment part = TBoardFragment::Copy(TRecordSet::All(board));
  EXPECT_EQ(TPartLibrary::PrefixOf(part), "U");
  const TBoardFragment placed = TPartLibrary::AsPlaced(part, "U1");
  const TTavlin& t = placed.Board();
  ASSERT_EQ(t.GetSkupiny()->Next, nullptr);
  EXPECT_EQ(t.GetSkupiny()->Name.Str(), "U1");
  for (const TBod* b = t.GetBody(); b; b = b->Next)
    EXPECT_TRUE(b->Skupina == t.GetSkupiny() || b->Skupina->Parent == t.GetSkupiny());
}

TEST(PartLibraryTest, UnreadableFilesAreListedWithTheReasonAndBadNamesRefused) {
  TempDir dir;
  const TPartLibrary library(dir.Path().string());
  EXPECT_TRUE(TPartLibrary((dir.Path() / "none").string()).List().empty());
  WriteFile(dir.File("dopis.tvl"), "Milý Jene, posílám desku.");
  WriteFile(dir.File("prazdna.tvl"), "<TAVLIN><NAZEV>x</NAZEV></TAVLIN>");
  WriteFile(dir.File("jiny.txt"), "<TAVLIN>");
  std::filesystem::create_directory(dir.Path() / "slozka.tvl");
  const std::vector<TLibraryPart> parts = library.List();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].Name, "dopis");
  EXPECT_EQ(parts[0].Error, "soubor není deska Tavlin");
  EXPECT_EQ(parts[1].Name, "prazdna");
  EXPECT_EQ(parts[1].Error, "deska neobsahuje žádné body ani obrysy");
  EXPECT_EQ(parts[2].Name, "slozka");
  EXPECT_NE(parts[2].Error.find("soubor nelze přečíst"), std::string::npos) << parts[2].Error;
  for (const TLibraryPart& p : parts)
    EXPECT_FALSE(p.Fragment);

  TTavlin board;
  board.AddBod(nullptr, 0.0L, 0.0L, 1);
  const TBoardFragment part = TBoardFragment::Copy(TRecordSet::All(board));
  for (const char* name : {"", "a/b", ".skryta", ".."}) {
    std::string error;
    EXPECT_FALSE(library.Save(name, part, error)) << name;
    EXPECT_NE(error.find("nelze použít"), std::string::npos) << error;
  }
}

} // namespace
