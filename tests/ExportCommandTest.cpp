#include "tools/ExportCommand.h"
#include "model/TTavlin.h"
#include "tests/PadCentres.h"
#include "tests/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using testing_support::DarkBlobs;
using testing_support::RenderPdf;
using testing_support::RenderSvg;
using testing_support::TBlob;
using testing_support::TempDir;

namespace {

constexpr int Dpi = 254;                   // ten pixels a millimetre
constexpr double PixelsPerMm = Dpi / 25.4; // as the readers take it

// Pad A at the origin (radius 1.5 mm), pad B 100 mm to its right (radius 2.5 mm), pad C 40 mm
// below A (radius 1 mm); holes of radius 0.4 mm; no tracks, so that every pad is a shape of
// its own. The coordinates are multiplied by the board unit's inverse size.
class ExportCommand : public ::testing::Test {
protected:
  void WriteBoard(long double unitsPerMm) {
    auto tavlin = testing_support::NewEmptyTavlin();
    const auto pad = [&](long double x, long double y, long double radius) {
      TBod* b = tavlin->AddBod(nullptr, x * unitsPerMm, y * unitsPerMm, 1);
      b->HoleOut = radius * unitsPerMm;
      b->HoleIn = 0.4L * unitsPerMm;
    };
    pad(0, 0, 1.5L);
    pad(100, 0, 2.5L);
    pad(0, 40, 1);
    TRecordingMessageHandler quiet;
    TMessageHandlerScope scope(quiet);
    std::filesystem::remove(Board); // a save over a file would ask first
    tavlin->SaveToFile(Board);
  }

  int Run(std::vector<std::string> args) {
    Err.str("");
    std::ostringstream out;
    return RunExport(args, out, Err);
  }

  // Exports the board and renders the drawing with the real reader of its kind.
  QImage ExportAndRender(const std::string& suffix, std::vector<std::string> options) {
    const std::string drawing = Dir.File("board." + suffix);
    options.insert(options.begin(), {Board, drawing});
    EXPECT_EQ(Run(options), 0) << Err.str();
    if (suffix == "pdf")
      return RenderPdf(drawing, Dpi, Dir.File("pdf-picture"));
    return RenderSvg(drawing, Dpi, Dir.File("svg-picture.png"));
  }

  // The three pads, sorted A, B, C by their size.
  static std::vector<TBlob> Pads(const QImage& image) {
    std::vector<TBlob> blobs = DarkBlobs(image);
    EXPECT_EQ(blobs.size(), 3u);
    std::sort(blobs.begin(), blobs.end(),
              [](const TBlob& a, const TBlob& b) { return a.Area > b.Area; });
    if (blobs.size() != 3)
      return {};
    return {blobs[1], blobs[0], blobs[2]};
  }

  TempDir Dir;
  const std::string Board = Dir.File("board.tvl");
  std::ostringstream Err;
};

double Mm(double pixels) {
  return pixels / PixelsPerMm;
}

TEST_F(ExportCommand, PadsStandAtTrueDistancesInPdfAndSvg) {
  struct TCase {
    const char* Suffix;
    std::vector<std::string> Options;
    long double UnitsPerMm;
    double Scale;
    bool Mirror;
  } cases[] = {
      {"pdf", {}, 1000, 1, false},
      {"svg", {}, 1000, 1, false},
      {"pdf", {"--mirror"}, 1000, 1, true},
      {"svg", {"--mirror"}, 1000, 1, true},
      {"pdf", {"--scale", "2"}, 1000, 2, false},
      {"svg", {"--unit-um=10", "--scale=0.5"}, 100, 0.5, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.Suffix << " scale " << c.Scale << (c.Mirror ? " mirrored" : ""));
    WriteBoard(c.UnitsPerMm);
    const QImage image = ExportAndRender(c.Suffix, c.Options);
    ASSERT_FALSE(image.isNull()) << "the reader could not render the drawing";
    // The page is the extent (104 x 43.5 mm at 1:1) plus 5 mm all round; a PDF page is whole
    // points, and the readers give whole pixels.
    EXPECT_NEAR(Mm(image.width()), 104 * c.Scale + 10, 0.5);
    EXPECT_NEAR(Mm(image.height()), 43.5 * c.Scale + 10, 0.5);
    const std::vector<TBlob> pads = Pads(image);
    ASSERT_EQ(pads.size(), 3u);
    const TBlob &a = pads[0], &b = pads[1], &p = pads[2];
    const double ab = Mm(b.X - a.X) / c.Scale;
    EXPECT_NEAR(std::fabs(ab), 100.0, 0.1);
    EXPECT_EQ(ab < 0, c.Mirror) << "left and right";
    EXPECT_NEAR(Mm(b.Y - a.Y), 0, 0.1);
    EXPECT_NEAR(Mm(p.X - a.X), 0, 0.1);
    EXPECT_NEAR(Mm(p.Y - a.Y) / c.Scale, 40.0, 0.1);
    // True circles of their size, the hole open.
    EXPECT_NEAR(Mm(b.Right - b.Left + 1) / c.Scale, 5, 0.25);
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_GT(qGray(gray.pixel(static_cast<int>(b.X), static_cast<int>(b.Y))), 200);
  }
}

TEST_F(ExportCommand, HolesAndLayersFollowTheOptions) {
  WriteBoard(1000);
  const auto centreOfB = [&](std::vector<std::string> options) {
    const QImage image = ExportAndRender("pdf", options);
    const std::vector<TBlob> pads = Pads(image);
    return pads.size() == 3
               ? qGray(image.pixel(static_cast<int>(pads[1].X), static_cast<int>(pads[1].Y)))
               : -1;
  };
  EXPECT_GT(centreOfB({"--holes", "yes"}), 200);
  EXPECT_LT(centreOfB({"--holes", "no"}), 50);
  // Without their layer the pads are gone.
  const QImage outlines = ExportAndRender("pdf", {"--layers", "outlines"});
  EXPECT_TRUE(DarkBlobs(outlines).empty());
}

TEST_F(ExportCommand, CopperFillAndCompensationShowInPdfAndSvg) {
  WriteBoard(1000);
  for (const std::string suffix : {"pdf", "svg"}) {
    SCOPED_TRACE(suffix);
    const std::vector<TBlob> plain = Pads(ExportAndRender(suffix, {"--holes", "no"}));
    ASSERT_EQ(plain.size(), 3u);
    const QImage image =
        ExportAndRender(suffix, {"--holes", "no", "--fill-clearance", "1", "--compensate", "0.2"});
    // Leftward from pad B's centre (radius 2.5 mm, 2.7 mm grown): its copper, the clearance
    // of 1 mm round it, then the fill.
    const auto grayAt = [&](double mm) {
      return qGray(image.pixel(static_cast<int>(plain[1].X - mm * PixelsPerMm),
                               static_cast<int>(plain[1].Y)));
    };
    EXPECT_LT(grayAt(2.6), 50) << "the compensated copper";
    EXPECT_GT(grayAt(2.9), 200) << "the clearance";
    EXPECT_GT(grayAt(3.5), 200) << "the clearance";
    EXPECT_LT(grayAt(4.0), 50) << "the fill";
    EXPECT_LT(grayAt(20), 50) << "the fill";
  }
  EXPECT_EQ(Run({Board, Dir.File("x.pdf"), "--fill-clearance", "0"}), 2);
  EXPECT_EQ(Run({Board, Dir.File("x.pdf"), "--compensate", "11"}), 2);
  EXPECT_EQ(Run({Board, Dir.File("x.pdf"), "--profile-group", "Neni", "--fill-clearance", "1"}), 1);
  EXPECT_EQ(Err.str(), "error: the board has no group \"Neni\" for its edge\n");
  EXPECT_FALSE(std::filesystem::exists(Dir.File("x.pdf")));
}

TEST_F(ExportCommand, EmptyBoardGivesAnEmptyDrawing) {
  auto tavlin = testing_support::NewEmptyTavlin();
  {
    TRecordingMessageHandler quiet;
    TMessageHandlerScope scope(quiet);
    tavlin->SaveToFile(Board);
  }
  for (const char* suffix : {"pdf", "svg"}) {
    const QImage image = ExportAndRender(suffix, {});
    ASSERT_FALSE(image.isNull()) << suffix;
    EXPECT_NEAR(Mm(image.width()), 10, 0.5) << suffix;
    EXPECT_TRUE(DarkBlobs(image).empty()) << suffix;
  }
}

TEST_F(ExportCommand, PngKeepsItsResolution) {
  WriteBoard(1000);
  const std::string png = Dir.File("board.png");
  ASSERT_EQ(Run({Board, png}), 0) << Err.str();
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  const double perMm = image.dotsPerMeterX() / 1000.0;
  EXPECT_NEAR(perMm, 600 / 25.4, 0.01);
  const std::vector<TBlob> pads = Pads(image);
  ASSERT_EQ(pads.size(), 3u);
  EXPECT_NEAR((pads[1].X - pads[0].X) / perMm, 100, 0.1);
}

TEST_F(ExportCommand, RefusesArgumentsItDoesNotTake) {
  WriteBoard(1000);
  const std::string pdf = Dir.File("out.pdf");
  const std::vector<std::vector<std::string>> bad = {
      {Board, pdf, "--scale", "0"},    {Board, pdf, "--scale", "101"},
      {Board, pdf, "--scale", "two"},  {Board, pdf, "--unit-um", "-1"},
      {Board, pdf, "--unit-um", "0"},  {Board, pdf, "--layers", "copper"},
      {Board, pdf, "--layers", ""},    {Board, pdf, "--holes", "maybe"},
      {Board, pdf, "--colors", "red"}, {Board, Dir.File("out.txt")},
      {Board, Dir.File("out")},        {Board, pdf, "--scale"},
      {Board, pdf, "--dpi", "300"},    {Board},
  };
  for (const auto& args : bad) {
    EXPECT_EQ(Run(args), 2) << args.back();
    EXPECT_FALSE(Err.str().empty()) << args.back();
  }
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ExportCommand, FailureLeavesNoFileAndTheOldOneIntact) {
  WriteBoard(1000);
  // No board to read.
  EXPECT_EQ(Run({Dir.File("missing.tvl"), Dir.File("a.pdf")}), 1);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("a.pdf")));
  // A folder that does not exist.
  EXPECT_EQ(Run({Board, Dir.File("no/such/folder/a.svg")}), 1);
  EXPECT_NE(Err.str().find("could not be written"), std::string::npos) << Err.str();
  // A PDF page over 200 inches wide: the old file stays as it was, and nothing else is left.
  const std::string old = Dir.File("old.pdf");
  testing_support::WriteFile(old, "old");
  EXPECT_EQ(Run({Board, old, "--scale", "100"}), 1);
  EXPECT_NE(Err.str().find("would exceed 5.08 m"), std::string::npos) << Err.str();
  EXPECT_EQ(testing_support::ReadFile(old), "old");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
    ++files;
  EXPECT_EQ(files, 2); // the board and the old drawing
}

TEST(ExportTool, IsACommandOfTheTool) {
  TempDir dir;
  const std::string board = dir.File("b.tvl"), pdf = dir.File("b.pdf");
  {
    auto tavlin = testing_support::NewEmptyTavlin();
    tavlin->AddBod(nullptr, 0.0L, 0.0L, 1);
    TRecordingMessageHandler quiet;
    TMessageHandlerScope scope(quiet);
    tavlin->SaveToFile(board);
  }
  const std::string tool = TAVLIN_TOOL;
  EXPECT_TRUE(testing_support::Run(tool + " export '" + board + "' '" + pdf + "' --mirror"));
  EXPECT_TRUE(testing_support::Run("pdfinfo '" + pdf + "'"));
  EXPECT_EQ(std::system((tool + " export '" + board + "' x.doc 2>/dev/null").c_str()) >> 8, 2);
}

} // namespace
