// The pieces the fabrication files are made of: exact lengths, Gerber and Excellon text, the
// job file's JSON and the conversion of names to UTF-8.

#include "fabrication/TExcellonWriter.h"
#include "fabrication/TFabricationScale.h"
#include "fabrication/TGerberJobWriter.h"
#include "fabrication/TGerberWriter.h"
#include "fabrication/TavlinUtf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Fixed texts keep the writers' output repeatable, so the tests can compare whole files. The
// Gerber and Excellon writers put the first text out unchanged, while the job file splits its
// vendor and version at the commas.
const TFabHeader Header{"Tavlin,Tavlin,9.9", "2026-01-02T03:04:05+00:00"};

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Lengths become whole nanometres. Four digits before the decimal point and six after it hold at
// most 9999.999999 mm, which is 9,999,999,999 nm. Ten million units of 1000 nm are one nanometre
// more and give no value instead of a clipped one.
TEST(FabricationScaleTest, ConvertsBoardValuesExactlyAndRefusesWhatFourPointSixCannotHold) {
  struct TCase {
    long double Units;
    int64_t NmPerUnit;
    std::optional<int64_t> Nm;
  };
  const TCase cases[] = {
      {1, 1000, 1000},
      {-1234567, 1000, -1234567000},
      {0.1L, 1000, 100},         // 0.1 is not a binary fraction: no drift to 100.0000001
      {1000, 25400, 25'400'000}, // a unit of a thousandth of an inch
      {0.5L, 1, 0},              // halves go to the even neighbour
      {1.5L, 1, 2},
      {2.5L, 1, 2},
      {-2.5L, 1, -2},
      {9'999'999.999L, 1000, 9'999'999'999}, // the largest that fits
      {10'000'000, 1000, std::nullopt},
      {-10'000'000, 1000, std::nullopt},
      {1e30L, 1000, std::nullopt},
  };
  // The comparison is between optionals, so a refused value must be empty; a zero would not pass
  // for it.
  for (const TCase& c : cases)
    EXPECT_EQ(TFabricationScale(c.NmPerUnit).ToNm(c.Units), c.Nm) << c.Units;
}

// The result is the number times ten to the given count of decimals: "25.4" with 3 gives 25400. A
// decimal too many is refused, not rounded, as are zero, signs and exponents.
TEST(FabricationScaleTest, ParsesPositiveDecimalsWithLimitedDecimals) {
  struct TCase {
    const char* Text;
    int Decimals;
    std::optional<int64_t> Value;
  };
  const TCase cases[] = {
      {"1", 3, 1000},         {"25.4", 3, 25400},
      {"0.001", 3, 1},        {".5", 3, 500},
      {"0.15", 6, 150000},    {"1000000", 3, 1'000'000'000},
      {"0.0001", 3, {}},      {"0", 3, {}},
      {"-1", 3, {}},          {"1e3", 3, {}},
      {".", 3, {}},           {"", 3, {}},
      {"1000000.001", 3, {}}, {"99999999999999999999", 3, {}},
  };
  // The last argument is the largest scaled result allowed, itself included: "1000000" with 3
  // decimals just reaches it, and "1000000.001" is one over.
  for (const TCase& c : cases)
    EXPECT_EQ(TFabricationScale::ParseDecimal(c.Text, c.Decimals, 1'000'000'000), c.Value)
        << c.Text;
}

// The long form always has six decimals; the short one drops trailing zeros, and the point too
// when nothing follows it.
TEST(FabricationScaleTest, WritesMillimetres) {
  EXPECT_EQ(TFabricationScale::Millimetres(-12'500'000), "-12.500000");
  EXPECT_EQ(TFabricationScale::Millimetres(5), "0.000005");
  EXPECT_EQ(TFabricationScale::ShortMillimetres(1'500'000), "1.5");
  EXPECT_EQ(TFabricationScale::ShortMillimetres(10'000'000), "10");
  EXPECT_EQ(TFabricationScale::ShortMillimetres(-1), "-0.000001");
  EXPECT_EQ(TFabricationScale::ShortMillimetres(0), "0");
}

// Aperture numbers start at 10 and are given in order of first request. All definitions stand
// before the drawing, even that of the aperture requested after two lines were drawn.
TEST(GerberWriterTest, WritesAnX2FileWithApertureSharedBySizeAndFunction) {
  TGerberWriter gerber("Copper,L1,Top", Header);
  const int track = gerber.Aperture("Conductor", 500'000);
  EXPECT_EQ(gerber.Aperture("Conductor", 500'000), track);
  const int pad = gerber.Aperture("ComponentPad", 500'000); // same size, another function
  EXPECT_NE(pad, track);
  gerber.Draw(track, {0, 0}, {1'000'000, -2'500'000});
  // The start equals the current position, so no D02 move is written, just X3Y4D01.
  gerber.Draw(track, {1'000'000, -2'500'000}, {3, 4}); // goes on from where the last ended
  // A line without length becomes a flash, D03, of the new aperture 12.
  gerber.Draw(gerber.Aperture("Conductor", 800'000), {7, 7}, {7, 7});
  gerber.Flash(pad, {-5, 6});
  // The other apertures used since make D10 be selected again, and the line returns to its first
  // point by itself.
  gerber.ClosedLine(track, std::vector<TFabPoint>{{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(gerber.ApertureCount(), 3);
  // Coordinates are plain nanometre counts, as the declared 4.6 millimetre format reads them:
  // X1000000 is 1 mm.
  EXPECT_EQ(gerber.Text(), "%TF.GenerationSoftware,Tavlin,Tavlin,9.9*%\n"
                           "%TF.CreationDate,2026-01-02T03:04:05+00:00*%\n"
                           "%TF.FileFunction,Copper,L1,Top*%\n"
                           "%TF.FilePolarity,Positive*%\n"
                           "%TF.Part,Single*%\n"
                           "%FSLAX46Y46*%\n"
                           "%MOMM*%\n"
                           "%LPD*%\n"
                           "%TA.AperFunction,Conductor*%\n"
                           "%ADD10C,0.500000*%\n"
                           "%TA.AperFunction,ComponentPad*%\n"
                           "%ADD11C,0.500000*%\n"
                           "%TA.AperFunction,Conductor*%\n"
                           "%ADD12C,0.800000*%\n"
                           "%TD*%\n"
                           "G01*\n"
                           "D10*\n"
                           "X0Y0D02*\n"
                           "X1000000Y-2500000D01*\n"
                           "X3Y4D01*\n"
                           "D12*\n"
                           "X7Y7D03*\n"
                           "D11*\n"
                           "X-5Y6D03*\n"
                           "D10*\n"
                           "X0Y0D02*\n"
                           "X10Y0D01*\n"
                           "X10Y10D01*\n"
                           "X0Y0D01*\n"
                           "M02*\n");
}

// An empty function defines the aperture without a function attribute.
TEST(GerberWriterTest, ASingleVertexLineIsADot) {
  TGerberWriter gerber("Legend,Top", Header);
  gerber.ClosedLine(gerber.Aperture("", 150'000), std::vector<TFabPoint>{{1, 2}});
  const std::string text = gerber.Text();
  EXPECT_EQ(Count(text, "X1Y2D03*"), 1u);
  EXPECT_EQ(Count(text, "D01*"), 0u);
  EXPECT_EQ(Count(text, "AperFunction"), 0u);
}

// Tools are numbered by rising diameter, not by first use: the 0.6 mm hole comes last and gets T1.
// Under one tool the hits keep their order.
TEST(ExcellonWriterTest, NumbersToolsBySizeAndGroupsTheHitsUnderThem) {
  TExcellonWriter drill("NonPlated,1,1,NPTH", Header);
  drill.Hit(1'000'000, {1'000'000, -2'000'000});
  drill.Hit(800'000, {0, 0});
  drill.Hit(1'000'000, {3'500'000, 0});
  drill.Hit(600'000, {-1, 1});
  EXPECT_EQ(drill.Text(), "M48\n"
                          "; #@! TF.GenerationSoftware,Tavlin,Tavlin,9.9\n"
                          "; #@! TF.CreationDate,2026-01-02T03:04:05+00:00\n"
                          "; #@! TF.FileFunction,NonPlated,1,1,NPTH\n"
                          "; #@! TF.Part,Single\n"
                          "; FORMAT={-:-/ absolute / metric / decimal}\n"
                          "FMAT,2\n"
                          "METRIC\n"
                          "T1C0.6\n"
                          "T2C0.8\n"
                          "T3C1.0\n"
                          "%\n"
                          "G90\n"
                          "G05\n"
                          "T1\n"
                          "X-0.000001Y0.000001\n"
                          "T2\n"
                          "X0.0Y0.0\n"
                          "T3\n"
                          "X1.0Y-2.0\n"
                          "X3.5Y0.0\n"
                          "M30\n");
}

TEST(GerberJobWriterTest, NamesTheFilesSizeAndGeneratorInEscapedUtf8) {
  TGerberJobWriter job(Header, "Deska \"\xC4\x8C\" \\ 1\t");
  job.SetSize(25'400'000, 1'500'000);
  job.AddFile({"m\xC3\xBD-copper.gbr", "Copper,L1,Top"});
  job.AddFile({"m\xC3\xBD.drl", "NonPlated,1,1,NPTH"});
  const std::string text = job.Text();
  EXPECT_TRUE(IsUtf8(text));
  EXPECT_EQ(Count(text, "\"Name\": \"Deska \\\"\xC4\x8C\\\" \\\\ 1\\u0009\""), 1u) << text;
  EXPECT_EQ(Count(text, "\"Vendor\": \"Tavlin\""), 1u);
  EXPECT_EQ(Count(text, "\"Version\": \"9.9\""), 1u);
  EXPECT_EQ(Count(text, "\"X\": 25.4,"), 1u);
  EXPECT_EQ(Count(text, "\"Y\": 1.5\n"), 1u);
  EXPECT_EQ(Count(text, "\"Path\": \"m\xC3\xBD-copper.gbr\",\n"
                        "      \"FileFunction\": \"Copper,L1,Top\""),
            1u);
  EXPECT_EQ(Count(text, "\"Path\": \"m\xC3\xBD.drl\""), 1u);
  // The same name gives the same project identifier.
  TGerberJobWriter again(Header, "Deska \"\xC4\x8C\" \\ 1\t");
  // The 46 characters span the key, the colon and space, and a quoted identifier of 36 characters.
  // A missing key makes substr throw, which fails the test.
  const auto guidOf = [](const std::string& t) { return t.substr(t.find("\"GUID\""), 46); };
  // This job has neither size nor files, so the identifier may not depend on them.
  EXPECT_EQ(guidOf(again.Text()), guidOf(text));
  EXPECT_NE(guidOf(TGerberJobWriter(Header, "Jina").Text()), guidOf(text));
}

TEST(TavlinUtf8Test, ConvertsCodePageNamesAndChecksUtf8) {
  // "Čáp" and "Ř" in code page 1250, an undefined byte, plain ASCII.
  EXPECT_EQ(NameToUtf8("\xC8\xE1p \xD8 \x81 a"), "\xC4\x8C\xC3\xA1p \xC5\x98 \xC2\x81 a");
  EXPECT_EQ(NameToUtf8("\x80"), "\xE2\x82\xAC"); // the euro sign
  // The explicit length is needed because the text starts with a zero byte, which would otherwise
  // end it at once.
  EXPECT_TRUE(IsUtf8(NameToUtf8(std::string("\x00\x7F\x80\xFF", 4))));
  // In order: a lead byte without its continuation, an overlong slash, a surrogate, a code point
  // above U+10FFFF and a sequence cut short.
  const char* invalid[] = {"\xC8\xE1p", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"};
  for (const char* text : invalid)
    EXPECT_FALSE(IsUtf8(text)) << text;
  // A valid sequence of four bytes, beyond what code page names produce.
  EXPECT_TRUE(IsUtf8("\xF0\x9F\x98\x80 \xC4\x8C"));
}

} // namespace
