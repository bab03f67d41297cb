/*
 * Checks the render command by running it in-process and probing single pixels of the image it
 * writes. The fixture saves one small board to a temporary folder; a test passes options through
 * Render, which calls RunRender and loads the PNG, or calls Run directly when only the exit status
 * and error text matter. Expected pixels follow from the board coordinates, the zoom and the
 * view's centre.
 */
#include "tools/RenderCommand.h"
#include "drawing/TavlinColors.h"
#include "tests/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {
QRgb Rgb(TColor c) {
  return qRgb(c.R, c.G, c.B);
}

// A board with one connection, 3 pixels wide at zoom 100, between two points of radius 3
// pixels: from board (-20000, 30000) to (20000, 30000).
class RenderCommand : public ::testing::Test {
protected:
  RenderCommand() {
    auto tavlin = testing_support::NewEmptyTavlin();
    TBod* a = tavlin->AddBod(nullptr, -20000.0L, 30000.0L, 1);
    TBod* b = tavlin->AddBod(nullptr, 20000.0L, 30000.0L, 2);
    tavlin->AddSpoj(a, b)->Thickness = 3000.0L;
    TRecordingMessageHandler quiet;
    TMessageHandlerScope scope(quiet);
    tavlin->SaveToFile(Board);
  }

  // Clears Err first, so a test that looks into it sees the messages of the latest run only.
  int Run(std::vector<std::string> args) {
    Err.str("");
    std::ostringstream out;
    return RunRender(args, out, Err);
  }
  // Renders the board with the options and loads the image.
  QImage Render(std::vector<std::string> options) {
    // The two paths go before the options. Renders within a test overwrite the same PNG, which is
    // harmless because the returned image is already in memory.
    options.insert(options.begin(), {Board, Png});
    EXPECT_EQ(Run(options), 0) << Err.str();
    return QImage(QString::fromStdString(Png)).convertToFormat(QImage::Format_RGB32);
  }

  // Must stay above Board and Png, whose initialisers call it: members are initialised in
  // declaration order.
  TempDir Dir;
  const std::string Board = Dir.File("board.tvl");
  const std::string Png = Dir.File("view.png");
  std::ostringstream Err;
};
} // namespace

TEST_F(RenderCommand, PaintsTheFrameAndTheBoardAsAViewWould) {
  const QImage image = Render({});
  ASSERT_EQ(image.size(), QSize(650, 490));
  const QRgb white = Rgb(TavlinColors::White), red = Rgb(TavlinColors::Red),
             black = Rgb(TavlinColors::Black);
  // The frame from (1, 1) to (649, 489), right and bottom exclusive.
  EXPECT_EQ(image.pixel(0, 0), white);
  EXPECT_EQ(image.pixel(1, 1), red);
  EXPECT_EQ(image.pixel(648, 300), red);
  EXPECT_EQ(image.pixel(300, 488), red);
  EXPECT_EQ(image.pixel(649, 300), white);
  EXPECT_EQ(image.pixel(300, 489), white);
  EXPECT_EQ(image.pixel(10, 10), white);
  // The drawing area (5, 5)-(645, 485) has its centre at (325, 245).
  EXPECT_EQ(image.pixel(325 - 12, 245), black); // the cross-hair
  // At zoom 100 a pixel is 1000 board units, so y = 245 + 30000 / 1000 = 275.
  EXPECT_EQ(image.pixel(325, 275), black);      // the connection
  EXPECT_EQ(image.pixel(305, 275), black);      // a point's circle
  EXPECT_EQ(image.pixel(325, 300), white);
}

TEST_F(RenderCommand, OptionsChangeTheView) {
  const QRgb white = Rgb(TavlinColors::White), black = Rgb(TavlinColors::Black),
             grey = Rgb(TavlinColors::GridGrey), green = Rgb(TavlinColors::Green);
  QImage image = Render({"--size", "200x100", "--grid=2500"});
  ASSERT_EQ(image.size(), QSize(200, 100)); // centre (100, 50)
  // A grid line falls at 100 + 2500 / 1000 = 102.5, painted in column 102. Row 11 lies between the
  // horizontal lines at 10 and 12.5, so the grey comes from the vertical one.
  EXPECT_EQ(image.pixel(102, 11), grey);
  EXPECT_EQ(image.pixel(101, 11), white);

  image = Render({"--zoom", "200"}); // 500 board units per pixel
  // The right point is now 20000 / 500 = 40 pixels from the centre: 35 is still on the connection,
  // 50 is past the point's circle.
  EXPECT_EQ(image.pixel(325 + 35, 305), black);
  EXPECT_EQ(image.pixel(325 + 50, 305), white);

  image = Render({"--center", "20000,30000"});
  // The right point sits at the centre and the connection runs 40 pixels to the left. White at +30
  // shows that the cross-hair does not reach that far.
  EXPECT_EQ(image.pixel(325 - 30, 245), black);
  EXPECT_EQ(image.pixel(325 + 30, 245), white);

  image = Render({"--mode", "spoje", "--points", "all"});
  EXPECT_EQ(image.pixel(340, 270), green); // the marker round the point at (345, 275)
  EXPECT_EQ(Render({"--mode", "view", "--points", "all"}).pixel(340, 270), white);
}

TEST_F(RenderCommand, BadArgumentsExitWithStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--zoom", "10"},     {"--zoom", "10001"},    {"--zoom", "100%"},
      {"--grid", "10"},     {"--grid", "100001"},   {"--size", "10x100"},
      {"--size", "100x"},   {"--size", "9000x100"}, {"--center", "1"},
      {"--center", "x,2"},  {"--center", "1e40,0"}, {"--mode", "edit"},
      {"--points", "some"}, {"--unknown", "1"},     {"--zoom"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> args = {Board, Png};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Run(args), 2) << options[0];
    // The message must name the offending option, even an unknown one or one without its value.
    EXPECT_NE(Err.str().find(options[0]), std::string::npos) << Err.str();
  }
  EXPECT_EQ(Run({Board}), 2);
  EXPECT_EQ(Run({Board, Png, "third"}), 2);
  // The ends of the ranges are taken.
  for (const char* zoom : {"11", "10000"})
    EXPECT_EQ(Run({Board, Png, "--zoom", zoom, "--grid", "11", "--size", "11x8192"}), 0)
        << Err.str();
}

TEST_F(RenderCommand, FailuresToReadOrWriteExitWithStatusOne) {
  EXPECT_EQ(Run({Dir.File("missing.tvl"), Png}), 1);
  EXPECT_EQ(Run({Board, Dir.File("no-such-folder/view.png")}), 1);
  EXPECT_NE(Err.str().find("no-such-folder"), std::string::npos);
}
