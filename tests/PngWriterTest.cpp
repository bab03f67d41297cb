#include "tools/PngWriter.h"
#include "tests/TestSupport.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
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

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The chunks of a PNG file by type, each checked against its CRC; data of repeated types joined.
std::map<std::string, std::string> Chunks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, std::string> chunks;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = BigEndian(file, at);
    const std::string type = file.substr(at + 4, 4);
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), uInt(length + 4));
    EXPECT_EQ(crc, BigEndian(file, at + 8 + length)) << type;
    chunks[type] += file.substr(at + 8, length);
    at += 12 + length;
  }
  return chunks;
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

// A big picture is compressed in parts at once; the parts must make one zlib stream whose check
// value holds (zlib's own inflate verifies it), and the palette must list the colours in the
// order the rows first show them, whichever part found them, so that a picture always gives
// the same file.
TEST(PngWriter, PicturesCompressedInPartsAreOneStream) {
  struct TCase {
    int Colors, Width, Height;
  };
  const TCase cases[] = {{3, 1000, 700}, {40, 613, 1201}, {256, 700, 800}, {300, 801, 500}};
  TempDir dir;
  for (const TCase& c : cases) {
    TTestPicture picture(c.Width, c.Height, 2, uint32_t(c.Colors));
    // Each further colour first shows up further down, in some later part of the picture.
    std::vector<uint32_t> order = {picture.Rgb(0, 0)};
    for (int i = 2; i < c.Colors; ++i) {
      const int y = int(int64_t(c.Height - 1) * i / c.Colors);
      const uint32_t color = uint32_t(i) * 0x010307u & 0xffffffu;
      picture.Pixels[size_t(y) * picture.Stride + size_t(i % c.Width)] = color;
    }
    const std::string path = dir.File("big.png");
    ASSERT_TRUE(picture.Write(path)) << c.Colors;
    std::map<std::string, std::string> chunks = Chunks(path);
    const std::string& data = chunks["IDAT"];
    const int depth = DepthAndColorType(path).first;
    const size_t rowBytes =
        c.Colors <= 256 ? (size_t(c.Width) * size_t(depth) + 7) / 8 : size_t(c.Width) * 3;
    std::vector<unsigned char> rows((rowBytes + 1) * size_t(c.Height) + 1);
    uLongf size = uLongf(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(data.data()),
                         uLong(data.size())),
              Z_OK)
        << c.Colors;
    EXPECT_EQ(size, (rowBytes + 1) * size_t(c.Height)) << c.Colors;
    if (c.Colors <= 256) {
      std::vector<uint32_t> firstSeen;
      for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
          if (std::find(firstSeen.begin(), firstSeen.end(), picture.Rgb(x, y)) == firstSeen.end())
            firstSeen.push_back(picture.Rgb(x, y));
      const std::string& plte = chunks["PLTE"];
      ASSERT_EQ(plte.size(), firstSeen.size() * 3) << c.Colors;
      for (size_t i = 0; i < firstSeen.size(); ++i)
        EXPECT_EQ(uint32_t(BigEndian(plte, i * 3) >> 8), firstSeen[i]) << c.Colors << " " << i;
    }
    const QImage read(QString::fromStdString(path));
    ASSERT_EQ(read.size(), QSize(c.Width, c.Height)) << c.Colors;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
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
