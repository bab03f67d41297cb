#include "tools/PngWriter.h"
#include "tests/TestSupport.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {
// A picture of the given number of colours at random, rows padded beyond their pixels, with
// alpha bytes that must not matter.
struct TTestPicture {
  int Width, Height, Stride; // Stride in pixels
  std::vector<uint32_t> Pixels;

  TTestPicture(int width, int height, int colors, uint32_t seed)
      : Width(width), Height(height), Stride(width + 3), Pixels(size_t(Stride) * height) {
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Runs of one colour, as a drawing has, and every colour at least once.
        const int i = y * width + x;
        const uint32_t color = i < colors ? uint32_t(i) : uint32_t(random() % uint32_t(colors));
        Pixels[size_t(y) * Stride + x] = (random() & 0xff000000u) | (color * 0x010307u & 0xffffffu);
      }
  }
  bool Write(const std::string& path) const { return Failure(path).empty(); }
  std::string Failure(const std::string& path) const {
    return WritePng(path, Pixels.data(), Width, Height, size_t(Stride) * 4);
  }
  uint32_t Rgb(int x, int y) const { return Pixels[size_t(y) * Stride + x] & 0xffffffu; }
};

// Bit depth and colour type from the PNG's header chunk.
std::pair<int, int> DepthAndColorType(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string header(26, '\0');
  in.read(header.data(), 26);
  return {static_cast<unsigned char>(header[24]), static_cast<unsigned char>(header[25])};
}
} // namespace

// Each number of colours gets the smallest palette that holds it, or RGB beyond 256; every
// pixel reads back as written (Qt's reader), whatever the width's fraction of a byte.
TEST(PngWriter, PicturesReadBackPixelForPixel) {
  struct TCase {
    int Colors, Width, Depth, ColorType;
  };
  const TCase cases[] = {{1, 13, 1, 3},   {2, 9, 1, 3},    {4, 7, 2, 3},
                         {5, 31, 4, 3},   {16, 5, 4, 3},   {17, 40, 8, 3},
                         {256, 64, 8, 3}, {257, 64, 8, 2}, {3000, 77, 8, 2}};
  TempDir dir;
  for (const TCase& c : cases) {
    const TTestPicture picture(c.Width, 60, c.Colors, uint32_t(c.Colors));
    const std::string path = dir.File("picture.png");
    ASSERT_TRUE(picture.Write(path)) << c.Colors;
    EXPECT_EQ(DepthAndColorType(path), std::make_pair(c.Depth, c.ColorType)) << c.Colors;
    const QImage read(QString::fromStdString(path));
    ASSERT_EQ(read.size(), QSize(c.Width, 60)) << c.Colors;
    for (int y = 0; y < picture.Height; ++y)
      for (int x = 0; x < picture.Width; ++x)
        ASSERT_EQ(read.pixel(x, y) & 0xffffffu, picture.Rgb(x, y))
            << c.Colors << " colours at " << x << "," << y;
  }
}

TEST(PngWriter, FailuresSayWhy) {
  TempDir dir;
  const TTestPicture picture(20, 10, 3, 1);
  const std::string missing = dir.File("no-such-folder/picture.png");
  EXPECT_EQ(picture.Failure(missing),
            "Není možné vytvořit soubor \"" + missing + "\" (No such file or directory)");
  // A device is never written, as a board save never writes one.
  EXPECT_EQ(picture.Failure("/dev/full"), "Není možné vytvořit soubor \"/dev/full\"");
}
