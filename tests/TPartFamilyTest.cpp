// The built-in part families against the pad positions of their standards (written out here
// from the packages' dimensions, not computed the way the families compute them), their
// numbering, their defaults and their refusals, and the tool's part read back as a board.

#include "editing/TPartFamily.h"
#include "drawing/TCanvasWriter.h"
#include "editing/TBoardFragment.h"
#include "editing/TPartReferences.h"
#include "editing/TPasteTool.h"
#include "editing/TRecordingToolHost.h"
#include "model/TTavlin.h"
#include "tests/TestSupport.h"
#include "tools/PartCommand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {

struct TPin {
  int Number;
  double X, Y;
};

TPart Build(const char* family, const TPartParameters& parameters) {
  const TPartFamily* f = TPartFamily::Find(family);
  EXPECT_NE(f, nullptr) << family;
  TPart part;
  std::string error;
  EXPECT_TRUE(f && f->Build(parameters, part, error)) << error;
  return part;
}

// Positions in millimetres, pin 1 at the origin, y down; pins listed in their number order.
TEST(PartFamilyTest, PadsLieWhereTheStandardsPutThemAndAreNumberedAsThePins) {
  struct TCase {
    const char* Family;
    TPartParameters Parameters;
    std::vector<TPin> Pins;
    const char* Prefix;
  };
  const TCase cases[] = {
      // DIP-8, 0.1 inch pitch, 0.3 inch rows: down the left, up the right.
      {"DIP",
       {8, {}, {}, {}, {}},
       {{1, 0, 0},
        {2, 0, 2.54},
        {3, 0, 5.08},
        {4, 0, 7.62},
        {5, 7.62, 7.62},
        {6, 7.62, 5.08},
        {7, 7.62, 2.54},
        {8, 7.62, 0}},
       "IC"},
      // DIP-4 on 0.6 inch rows.
      {"DIP",
       {4, {}, 15.24, {}, {}},
       {{1, 0, 0}, {2, 0, 2.54}, {3, 15.24, 2.54}, {4, 15.24, 0}},
       "IC"},
      // SOIC-8: 1.27 mm pitch, pad rows 5.4 mm apart.
      {"SOIC",
       {8, {}, {}, {}, {}},
       {{1, 0, 0},
        {2, 0, 1.27},
        {3, 0, 2.54},
        {4, 0, 3.81},
        {5, 5.4, 3.81},
        {6, 5.4, 2.54},
        {7, 5.4, 1.27},
        {8, 5.4, 0}},
       "IC"},
      {"HDR1", {3, 2.0, {}, {}, {}}, {{1, 0, 0}, {2, 0, 2}, {3, 0, 4}}, "J"},
      // 2 x 3: 1-2 across, then down.
      {"HDR2",
       {6, {}, {}, {}, {}},
       {{1, 0, 0}, {2, 2.54, 0}, {3, 0, 2.54}, {4, 2.54, 2.54}, {5, 0, 5.08}, {6, 2.54, 5.08}},
       "J"},
      {"HDR2",
       {4, 1.27, {}, {}, {}},
       {{1, 0, 0}, {2, 1.27, 0}, {3, 0, 1.27}, {4, 1.27, 1.27}},
       "J"},
      {"TO92", {{}, 1.27, {}, {}, {}}, {{1, 0, 0}, {2, 1.27, 0}, {3, 2.54, 0}}, "Q"},
      {"TO220", {}, {{1, 0, 0}, {2, 2.54, 0}, {3, 5.08, 0}}, "Q"},
      {"RES", {}, {{1, 0, 0}, {2, 10.16, 0}}, "R"}, // 0.4 inch, the usual quarter watt
      {"RES", {{}, 25.4, {}, {}, {}}, {{1, 0, 0}, {2, 25.4, 0}}, "R"},
      {"DIODE", {{}, 7.62, {}, {}, {}}, {{1, 0, 0}, {2, 7.62, 0}}, "D"},
      {"CAP", {}, {{1, 0, 0}, {2, 2.5, 0}}, "C"},
      {"LED", {{}, 5.0, {}, {}, {}}, {{1, 0, 0}, {2, 5.0, 0}}, "D"},
      {"SCREW", {3, 5.08, {}, {}, {}}, {{1, 0, 0}, {2, 5.08, 0}, {3, 10.16, 0}}, "J"},
      {"0805", {}, {{1, 0, 0}, {2, 1.9, 0}}, "R"},
      {"1206", {}, {{1, 0, 0}, {2, 3.0, 0}}, "R"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Family);
    const TPart part = Build(c.Family, c.Parameters);
    EXPECT_EQ(part.Prefix, c.Prefix);
    ASSERT_EQ(part.Pads.size(), c.Pins.size());
    for (size_t i = 0; i < c.Pins.size(); ++i) {
      EXPECT_EQ(part.Pads[i].Number, c.Pins[i].Number);
      EXPECT_NEAR(part.Pads[i].X, c.Pins[i].X, 1e-9) << "pin " << c.Pins[i].Number;
      EXPECT_NEAR(part.Pads[i].Y, c.Pins[i].Y, 1e-9) << "pin " << c.Pins[i].Number;
    }
    ASSERT_FALSE(part.Outlines.empty());
  }
}

TEST(PartFamilyTest, PadAndHoleSizesDefaultAsHomeMakersUseThemAndCanBeChanged) {
  struct TCase {
    const char* Family;
    TPartParameters Parameters;
    double Pad, Hole;
  };
  const TCase cases[] = {
      {"DIP", {}, 1.8, 0.8},
      {"DIP", {{}, {}, {}, 2.0, 1.0}, 2.0, 1.0},
      {"SOIC", {}, 0.8, 0.0}, // no hole: a pad for surface mounting
      {"0805", {}, 1.2, 0.0},
      {"HDR1", {}, 1.8, 1.0},
      {"HDR1", {{}, 1.27, {}, {}, {}}, 0.9, 0.6}, // finer pitch, smaller pads
      {"SCREW", {}, 2.8, 1.3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Family);
    for (const TPartPad& pad : Build(c.Family, c.Parameters).Pads) {
      EXPECT_NEAR(pad.Pad, c.Pad, 1e-9);
      EXPECT_NEAR(pad.Hole, c.Hole, 1e-9);
    }
  }
}

// The diode's band lies at the cathode, pin 1; the DIP's notch at pin 1's end.
TEST(PartFamilyTest, TheBodyMarksPinOne) {
  const TPart diode = Build("DIODE", {});
  ASSERT_EQ(diode.Outlines.size(), 2u);
  double bandRight = -1e9;
  for (const auto& [x, y] : diode.Outlines[1])
    bandRight = std::max(bandRight, x);
  EXPECT_LT(bandRight, 10.16 / 2);
  const TPart dip = Build("DIP", {});
  double notchY = 1e9;
  for (const auto& [x, y] : dip.Outlines[0])
    if (std::abs(x - 3.81) < 1e-9)
      notchY = y;
  EXPECT_LT(notchY, 0.0); // above the first pads, at pin 1's end
}

TEST(PartFamilyTest, ParametersAFamilyDoesNotTakeAreRefusedWithTheReason) {
  struct TCase {
    const char* Family;
    TPartParameters Parameters;
    const char* Error;
  };
  const TCase cases[] = {
      {"DIP", {7, {}, {}, {}, {}}, "DIP: počet vývodů musí být od 4 do 64, sudý."},
      {"DIP", {66, {}, {}, {}, {}}, "DIP: počet vývodů musí být od 4 do 64, sudý."},
      {"DIP", {{}, 0.0, {}, {}, {}}, "DIP: rozteč 0 mm není možná, jen 2.54 mm."},
      {"DIP", {{}, {}, 10.0, {}, {}}, "DIP: rozteč řad 10 mm není možná, jen 7.62, 15.24 mm."},
      {"TO92", {4, {}, {}, {}, {}}, "TO92: počet vývodů je vždy 3."},
      {"RES", {{}, 30.0, {}, {}, {}}, "RES: rozteč 30 mm není možná, jen 5.08 až 25.4 mm."},
      {"CAP", {{}, {}, 3.0, {}, {}}, "CAP: nemá rozteč řad."},
      {"HDR1", {{}, {}, {}, 0.0, {}}, "HDR1: průměr plošky musí být větší než 0 a nejvýš 20 mm."},
      {"HDR1",
       {{}, {}, {}, 1.0, 1.0},
       "HDR1: průměr díry musí být od 0 do menšího, než je ploška."},
  };
  for (const TCase& c : cases) {
    TPart part;
    std::string error;
    EXPECT_FALSE(TPartFamily::Find(c.Family)->Build(c.Parameters, part, error));
    EXPECT_EQ(error, c.Error);
  }
  EXPECT_EQ(TPartFamily::Find("dip"), TPartFamily::Find("DIP"));
  EXPECT_EQ(TPartFamily::Find("DIP8"), nullptr);
}

// Pin 1 heads the list, so a save numbers each pad as its pin and a read gives the numbers back.
TEST(PartFamilyTest, APartsBoardKeepsItsPinNumbersThroughAFile) {
  TempDir dir;
  const std::string file = dir.File("dip.tvl");
  auto board = Build("DIP", {14, {}, {}, {}, {}}).Board("IC1", 10.0); // a unit of 10 um
  ASSERT_TRUE(board->SaveCopyToFile(file).Saved());
  TTavlin read(file);
  ASSERT_EQ(read.GetBodCount(), 14);
  ASSERT_EQ(read.GetSkupinaCount(), 1);
  EXPECT_EQ(read.GetSkupiny()->Name.Str(), "IC1");
  EXPECT_EQ(read.GetObrysCount(), 1);
  for (TBod* b = read.GetBody(); b; b = b->Next) {
    EXPECT_EQ(b->Skupina, read.GetSkupiny());
    if (b->Number == 8) { // the first of the right row, at the bottom
      EXPECT_EQ(static_cast<long double>(b->X), 762.0L);
      EXPECT_EQ(static_cast<long double>(b->Y), 1524.0L);
      EXPECT_EQ(static_cast<long double>(b->HoleOut), 90.0L);
      EXPECT_EQ(static_cast<long double>(b->HoleIn), 40.0L);
    }
  }
}

TEST(PartFamilyTest, TheToolWritesAPartListsTheFamiliesAndRefusesBadParameters) {
  TempDir dir;
  const std::string file = dir.File("hdr.tvl");
  std::ostringstream out, err;
  EXPECT_EQ(RunPart({"HDR2", "--pins", "8", "--pitch=2.0", file}, out, err), 0) << err.str();
  TTavlin read(file);
  EXPECT_EQ(read.GetBodCount(), 8);
  EXPECT_EQ(read.GetSkupiny()->Name.Str(), "J1");
  for (TBod* b = read.GetBody(); b; b = b->Next)
    if (b->Number == 4) {
      EXPECT_EQ(static_cast<long double>(b->X), 2000.0L);
      EXPECT_EQ(static_cast<long double>(b->Y), 2000.0L);
    }

  std::ostringstream list;
  EXPECT_EQ(RunPart({"--list"}, list, err), 0);
  for (const TPartFamily& f : TPartFamily::All())
    EXPECT_NE(list.str().find(f.Name() + " (" + f.Prefix() + ")"), std::string::npos);

  const std::vector<std::vector<std::string>> bad = {
      {"DIP", "--pins", "7", file}, {"HDR1", "--pitch", "0", file},  {"NOSUCH", file},
      {"DIP", "--pins", "x", file}, {"DIP", "--unit-um", "0", file}, {"DIP"},
  };
  for (const auto& args : bad) {
    std::ostringstream e;
    EXPECT_EQ(RunPart(args, out, e), 2) << args[0];
    EXPECT_FALSE(e.str().empty());
  }
}

TEST(PartReferencesTest, ReferencesCountUpAcrossTheBoardAndFillGaps) {
  TTavlin t;
  const auto group = [&t](TSkupina* parent, const char* name) {
    TSkupina* g = t.AddSkupina(parent);
    g->Name = name;
    return g;
  };
  EXPECT_EQ(TPartReferences::Next(t, "IC"), "IC1");
  TSkupina* top = group(nullptr, "Napájení");
  group(top, "IC1");
  group(nullptr, "IC3");
  group(nullptr, "ICX1"); // another prefix
  group(nullptr, "IC02"); // no reference
  group(top, "R1");
  EXPECT_EQ(TPartReferences::Next(t, "IC"), "IC2"); // the gap first
  group(nullptr, "IC2");
  EXPECT_EQ(TPartReferences::Next(t, "IC"), "IC4");
  EXPECT_EQ(TPartReferences::Next(t, "R"), "R2");
  EXPECT_EQ(TPartReferences::Next(t, "D"), "D1");

  for (const char* name : {"IC1", "R12", "LED7"})
    EXPECT_TRUE(TPartReferences::IsReference(name)) << name;
  for (const char* name : {"IC", "1", "IC0", "IC01", "IC1a", "Nová skupina", ""})
    EXPECT_FALSE(TPartReferences::IsReference(name)) << name;
  // IC1's pads numbered 31, 35, 40 as a save of a bigger board leaves them: pins 1 to 3.
  TSkupina* ic1 = top->FirstChild->Next;
  ASSERT_EQ(ic1->Name.Str(), "IC1");
  TBod* pad3 = t.AddBod(ic1, 0.0L, 0.0L, 40);
  TBod* pad1 = t.AddBod(ic1, 0.0L, 0.0L, 31);
  t.AddBod(ic1, 0.0L, 0.0L, 35);
  t.AddBod(nullptr, 0.0L, 0.0L, 1);
  EXPECT_EQ(TPartReferences::PinOf(t, pad1), "IC1 : 1");
  EXPECT_EQ(TPartReferences::PinOf(t, pad3), "IC1 : 3");
  EXPECT_EQ(TPartReferences::PinOf(t, t.AddBod(top, 0.0L, 0.0L, 8)), "");
  EXPECT_EQ(TPartReferences::PinOf(t, t.AddBod(nullptr, 0.0L, 0.0L, 8)), "");
  EXPECT_EQ(TPartReferences::PinOf(t, nullptr), "");
}

// A board with a placed part, saved and read again: the hover still names the pins.
TEST(PartReferencesTest, PinsAreNamedAfterASaveRenumbersThePoints) {
  TempDir dir;
  TTavlin board;
  for (int i = 0; i < 5; ++i)
    board.AddBod(nullptr, 1000.0L * i, 50000.0L, 1);
  TPart dip;
  std::string error;
  ASSERT_TRUE(TPartFamily::Find("DIP")->Build({}, dip, error));
  TBoardFragment(dip.Board("IC1")).PasteInto(board, nullptr, TPlaneTransform());
  board.AddBod(nullptr, 0.0L, 60000.0L, 1);
  ASSERT_TRUE(board.SaveCopyToFile(dir.File("b.tvl")).Saved());
  TTavlin read(dir.File("b.tvl"));
  int named = 0;
  for (TBod* b = read.GetBody(); b; b = b->Next)
    if (b->Skupina) {
      // Pin 8 lies at (7.62, 0) mm, pin 5 at (7.62, 7.62) mm.
      if (static_cast<long double>(b->X) == 7620.0L && static_cast<long double>(b->Y) == 0.0L) {
        EXPECT_EQ(TPartReferences::PinOf(read, b), "IC1 : 8");
        ++named;
      }
      if (static_cast<long double>(b->X) == 7620.0L && static_cast<long double>(b->Y) == 7620.0L) {
        EXPECT_EQ(TPartReferences::PinOf(read, b), "IC1 : 5");
        ++named;
      }
    }
  EXPECT_EQ(named, 2);
}

// A DIP-8 placed as a paste: the centre of its box, (3.81, 3.81) mm, under the mouse at (0, 0),
// turned by 90 degrees counter-clockwise and then mirrored left and right; one undo step.
TEST(PartReferencesTest, APartFloatsTurnedAndMirroredAndIsPlacedAsItsGroup) {
  TTavlin t;
  t.EnableHistory();
  TCanvasWriter writer(&t);
  TRecordingToolHost host(writer, DefaultPohled(), 650, 490);
  const TPart dip = Build("DIP", {});
  TSkupina* board = t.AddSkupina(nullptr);
  for (int placed = 1; placed <= 2; ++placed) {
    const std::string reference = TPartReferences::Next(t, dip.Prefix);
    EXPECT_EQ(reference, "IC" + std::to_string(placed));
    TPasteTool tool(host, TBoardFragment(dip.Board(reference)), "vložení součástky",
                    [board] { return board; });
    if (placed == 2) {
      EXPECT_TRUE(tool.Key(TToolEvent::KeyDown(TToolKey::Letter, 0, 'R')));
      EXPECT_TRUE(tool.Key(TToolEvent::KeyDown(TToolKey::Letter, 0, 'F')));
    }
    const int32_t x = static_cast<int32_t>(writer.BoardToScreenX(host.Pohled(), 0));
    const int32_t y = static_cast<int32_t>(writer.BoardToScreenY(host.Pohled(), 0));
    tool.Move(TToolEvent::Move(x, y, 0));
    tool.Press(TToolEvent::Press(TToolButton::Left, x, y, TToolButtons::Left));
    tool.Release(TToolEvent::Release(TToolButton::Left, x, y, 0));
    EXPECT_EQ(t.UndoLabel(), "vložení součástky");
  }
  ASSERT_EQ(board->FirstChild->Name.Str(), "IC2");
  std::map<int, std::pair<long double, long double>> pins;
  for (TBod* b = t.GetBody(); b; b = b->Next)
    if (b->Skupina == board->FirstChild)
      pins[b->Number] = {b->X + 0.0L, b->Y + 0.0L};
  // Pin 1 lies 3.81 mm left of and above the centre; turned, it goes left and down; mirrored,
  // right and down. Pin 8 (top right) likewise ends up right and up.
  using P = std::pair<long double, long double>;
  EXPECT_EQ(pins[1], (P{3810.0L, 3810.0L}));
  EXPECT_EQ(pins[4], (P{-3810.0L, 3810.0L}));
  EXPECT_EQ(pins[8], (P{3810.0L, -3810.0L}));
  EXPECT_EQ(t.GetBodCount(), 16);
  t.Undo();
  EXPECT_EQ(t.GetBodCount(), 8);
  EXPECT_EQ(board->FirstChild->Name.Str(), "IC1");
}

} // namespace
