#include "tools/PngWriter.h"

#include "format/TSafeFileWriter.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <memory>
#include <vector>

namespace {
constexpr uint32_t ColorMask = 0x00ffffff;

// The colours of a picture, each with its index, in a small open-addressed table.
class TPalette {
public:
  // The index of the colour, adding it when it is new; -1 when the palette is full.
  int IndexOf(uint32_t color) {
    for (size_t slot = Hash(color);; slot = (slot + 1) % Slots.size()) {
      if (Slots[slot] < 0) {
        if (Count == MaxColors)
          return -1;
        Colors[Count] = color;
        Slots[slot] = int16_t(Count);
        return Count++;
      }
      if (Colors[size_t(Slots[slot])] == color)
        return Slots[slot];
    }
  }
  // The bits a pixel needs for an index: 1, 2, 4 or 8.
  int Depth() const { return Count <= 2 ? 1 : Count <= 4 ? 2 : Count <= 16 ? 4 : 8; }
  int Size() const { return Count; }
  uint32_t Color(int index) const { return Colors[size_t(index)]; }

  static constexpr int MaxColors = 256;

private:
  static size_t Hash(uint32_t color) { return (color * 2654435761u) >> 22; }

  std::array<uint32_t, MaxColors> Colors{};
  std::array<int16_t, 1024> Slots = MakeEmpty(); // four times the colours: short probes
  int Count = 0;

  static std::array<int16_t, 1024> MakeEmpty() {
    std::array<int16_t, 1024> slots;
    slots.fill(-1);
    return slots;
  }
};

struct TPicture {
  const uint32_t* FirstRow;
  int Width, Height;
  size_t BytesPerLine;
  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(FirstRow) +
                                             size_t(y) * BytesPerLine);
  }
};

// The palette of the picture, or nothing when it has more colours than a palette holds. Runs
// of one colour, which are most of a drawing, cost a comparison a pixel.
std::unique_ptr<TPalette> PaletteOf(const TPicture& picture) {
  auto palette = std::make_unique<TPalette>();
  for (int y = 0; y < picture.Height; ++y) {
    const uint32_t* const row = picture.Row(y);
    uint32_t last = ~0u;
    for (int x = 0; x < picture.Width; ++x) {
      const uint32_t color = row[x] & ColorMask;
      if (color != last && palette->IndexOf(color) < 0)
        return nullptr;
      last = color;
    }
  }
  return palette;
}

// One row as palette indices packed at the palette's depth, first pixel in the high bits.
void IndexRow(const uint32_t* row, int width, TPalette& palette, unsigned char* out) {
  const int depth = palette.Depth();
  const int perByte = 8 / depth;
  uint32_t last = ~0u;
  unsigned index = 0, byte = 0;
  for (int x = 0; x < width; ++x) {
    const uint32_t color = row[x] & ColorMask;
    if (color != last) {
      index = unsigned(palette.IndexOf(color));
      last = color;
    }
    byte = byte << depth | index;
    if ((x + 1) % perByte == 0) {
      *out++ = static_cast<unsigned char>(byte);
      byte = 0;
    }
  }
  if (width % perByte != 0)
    *out = static_cast<unsigned char>(byte << (depth * (perByte - width % perByte)));
}

void RgbRow(const uint32_t* row, int width, unsigned char* out) {
  for (int x = 0; x < width; ++x) {
    *out++ = static_cast<unsigned char>(row[x] >> 16);
    *out++ = static_cast<unsigned char>(row[x] >> 8);
    *out++ = static_cast<unsigned char>(row[x]);
  }
}

// The file is made in memory and written whole afterwards.
void AppendBytes(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// libpng would print its messages; the caller reports the failure.
void IgnoreWarning(png_structp, png_const_charp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// All of libpng's work, which on an error jumps back to the setjmp here: nothing in this
// function may need destroying.
bool WriteImage(png_structp png, png_infop info, std::string* bytes, const TPicture& picture,
                TPalette* palette, unsigned char* rowBuffer) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_write_fn(png, bytes, &AppendBytes, nullptr);
  if (palette) {
    png_set_IHDR(png, info, png_uint_32(picture.Width), png_uint_32(picture.Height),
                 palette->Depth(), PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, TPalette::MaxColors> colors;
    for (int i = 0; i < palette->Size(); ++i) {
      const uint32_t c = palette->Color(i);
      colors[size_t(i)] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
    }
    png_set_PLTE(png, info, colors.data(), palette->Size());
    // Indices of a drawing repeat along a row: runs compress them best, and fastest.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
  } else {
    png_set_IHDR(png, info, png_uint_32(picture.Width), png_uint_32(picture.Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < picture.Height; ++y) {
    if (palette)
      IndexRow(picture.Row(y), picture.Width, *palette, rowBuffer);
    else
      RgbRow(picture.Row(y), picture.Width, rowBuffer);
    png_write_row(png, rowBuffer);
  }
  png_write_end(png, info);
  return true;
}
} // namespace

std::string WritePng(const std::string& path, const uint32_t* firstRow, int width, int height,
                     size_t bytesPerLine) {
  if (width <= 0 || height <= 0)
    return "the picture is empty";
  if (!TSafeFileWriter::CanSaveTo(path))
    return TSafeFileWriter::CannotCreateText(path);
  const TPicture picture{firstRow, width, height, bytesPerLine};
  const std::unique_ptr<TPalette> palette = PaletteOf(picture);
  std::vector<unsigned char> rowBuffer(size_t(width) * 3);
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool made = info && WriteImage(png, info, &bytes, picture, palette.get(), rowBuffer.data());
  png_destroy_write_struct(&png, &info);
  if (!made)
    return "the picture could not be encoded";
  return TSafeFileWriter::WriteWhole(path, bytes);
}
