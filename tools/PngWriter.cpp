#include "tools/PngWriter.h"

#include "drawing/TPaintThreads.h"
#include "format/TSafeFileWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace {
constexpr uint32_t ColorMask = 0x00ffffff;
constexpr int MaxColors = 256;
// A part of the picture is compressed on its own: fewer pixels than this are not worth a thread.
constexpr int64_t PixelsPerPart = 128 * 1024;
constexpr int MaxParts = 64;

struct TPicture {
  const uint32_t* FirstRow;
  int Width, Height;
  size_t BytesPerLine;
  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(FirstRow) +
                                             size_t(y) * BytesPerLine);
  }
};

// The colours of a picture in the order they first appear, each with its index, in a small
// open-addressed table.
class TPalette {
public:
  // The index of the colour, adding it when it is new; -1 when the palette is full.
  int Add(uint32_t color) {
    size_t slot = Hash(color);
    for (; Slots[slot] >= 0; slot = (slot + 1) % Slots.size())
      if (Colors[size_t(Slots[slot])] == color)
        return Slots[slot];
    if (Count == MaxColors)
      return -1;
    Colors[size_t(Count)] = color;
    Slots[slot] = int16_t(Count);
    return Count++;
  }
  // The index of a colour the palette holds.
  unsigned IndexOf(uint32_t color) const {
    size_t slot = Hash(color);
    while (Colors[size_t(Slots[slot])] != color)
      slot = (slot + 1) % Slots.size();
    return unsigned(Slots[slot]);
  }
  // The bits a pixel needs for an index: 1, 2, 4 or 8.
  int Depth() const { return Count <= 2 ? 1 : Count <= 4 ? 2 : Count <= 16 ? 4 : 8; }
  int Size() const { return Count; }
  uint32_t Color(int index) const { return Colors[size_t(index)]; }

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

// The rows [Top, Bottom) of the picture, compressed on their own.
struct TPart {
  int Top = 0, Bottom = 0;
  bool TooManyColors = false;
  std::vector<uint32_t> Colors; // in the order they first appear in these rows
  std::string Deflated;         // raw deflate, ending on a byte boundary (or the stream's end)
  uLong Adler = 1;              // of the rows' filtered bytes
  uLong Bytes = 0;
  bool Failed = false;
};

// The colours of the part's rows in the order they first appear; runs of one colour, which are
// most of a drawing, cost a comparison a pixel.
void FindColors(const TPicture& picture, TPart& part) {
  TPalette seen;
  for (int y = part.Top; y < part.Bottom; ++y) {
    const uint32_t* const row = picture.Row(y);
    uint32_t last = ~0u;
    for (int x = 0; x < picture.Width; ++x) {
      const uint32_t color = row[x] & ColorMask;
      if (color == last)
        continue;
      last = color;
      const int before = seen.Size();
      if (seen.Add(color) < 0) {
        part.TooManyColors = true;
        return;
      }
      if (seen.Size() != before)
        part.Colors.push_back(color);
    }
  }
}

// The palette of the whole picture, its colours in the order a walk of the rows first meets
// them; nothing when it has more colours than a palette holds.
std::optional<TPalette> PaletteOf(const std::vector<TPart>& parts) {
  TPalette palette;
  for (const TPart& part : parts) {
    if (part.TooManyColors)
      return std::nullopt;
    for (uint32_t color : part.Colors)
      if (palette.Add(color) < 0)
        return std::nullopt;
  }
  return palette;
}

// One row as palette indices packed Depth bits a pixel, first pixel in the high bits.
template <int Depth>
void IndexRow(const uint32_t* row, int width, const TPalette& palette, unsigned char* out) {
  constexpr int PerByte = 8 / Depth;
  uint32_t last = ~0u;
  unsigned index = 0;
  int x = 0;
  for (; x + PerByte <= width; x += PerByte) {
    unsigned byte = 0;
    for (int i = 0; i < PerByte; ++i) {
      const uint32_t color = row[x + i] & ColorMask;
      if (color != last) {
        index = palette.IndexOf(color);
        last = color;
      }
      byte = byte << Depth | index;
    }
    *out++ = static_cast<unsigned char>(byte);
  }
  if (x < width) {
    unsigned byte = 0;
    for (int i = 0; i < PerByte; ++i) {
      if (x + i < width) {
        const uint32_t color = row[x + i] & ColorMask;
        if (color != last) {
          index = palette.IndexOf(color);
          last = color;
        }
      } else {
        index = 0;
      }
      byte = byte << Depth | index;
    }
    *out = static_cast<unsigned char>(byte);
  }
}

void IndexRow(const uint32_t* row, int width, const TPalette& palette, unsigned char* out) {
  switch (palette.Depth()) {
  case 1:
    return IndexRow<1>(row, width, palette, out);
  case 2:
    return IndexRow<2>(row, width, palette, out);
  case 4:
    return IndexRow<4>(row, width, palette, out);
  default:
    return IndexRow<8>(row, width, palette, out);
  }
}

// One row as 8-bit RGB with the Sub filter: each byte less the one a pixel before.
void SubRgbRow(const uint32_t* row, int width, unsigned char* out) {
  uint32_t before = 0;
  for (int x = 0; x < width; ++x) {
    const uint32_t pixel = row[x];
    *out++ = static_cast<unsigned char>((pixel >> 16) - (before >> 16));
    *out++ = static_cast<unsigned char>((pixel >> 8) - (before >> 8));
    *out++ = static_cast<unsigned char>(pixel - before);
    before = pixel;
  }
}

size_t RowBytes(int width, const TPalette* palette) {
  return palette ? (size_t(width) * size_t(palette->Depth()) + 7) / 8 : size_t(width) * 3;
}

// The part's rows filtered as the PNG's image data has them, compressed. The last part ends
// the stream; the others end on a byte boundary without ending it, so that the parts joined
// are one stream.
void Deflate(const TPicture& picture, const TPalette* palette, bool last, TPart& part) {
  z_stream z{};
  // Indices of a drawing repeat along a row: runs compress them best, and fastest.
  const int status =
      deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, palette ? Z_RLE : Z_DEFAULT_STRATEGY);
  if (status != Z_OK) {
    part.Failed = true;
    return;
  }
  const size_t rowBytes = RowBytes(picture.Width, palette);
  std::vector<unsigned char> row(rowBytes + 1);
  row[0] = palette ? 0 : 1;         // filter None for indices, Sub for RGB
  std::array<Bytef, 16 * 1024> out; // what a part compresses to is a few kilobytes
  for (int y = part.Top; y < part.Bottom && !part.Failed; ++y) {
    if (palette)
      IndexRow(picture.Row(y), picture.Width, *palette, row.data() + 1);
    else
      SubRgbRow(picture.Row(y), picture.Width, row.data() + 1);
    part.Adler = adler32(part.Adler, row.data(), uInt(row.size()));
    part.Bytes += uLong(row.size());
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    const bool end = y + 1 == part.Bottom;
    const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    int result = Z_OK;
    do { // until deflate leaves room unused: then it has taken the row and said all it can
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      result = deflate(&z, flush);
      part.Deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0 && result == Z_OK);
    // No progress left to make is no error: the last call found the output it had room for.
    part.Failed = z.avail_in != 0 || (flush == Z_FINISH ? result != Z_STREAM_END
                                                        : result != Z_OK && result != Z_BUF_ERROR);
  }
  deflateEnd(&z);
}

void AppendUint32(std::string& out, uint32_t value) {
  const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  out.append(bytes, 4);
}

void AppendChunk(std::string& out, const char* type, std::string_view data) {
  AppendUint32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out.append(data);
  AppendUint32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + start),
                                   uInt(out.size() - start))));
}

std::string Header(const TPicture& picture, const TPalette* palette) {
  std::string header;
  AppendUint32(header, uint32_t(picture.Width));
  AppendUint32(header, uint32_t(picture.Height));
  header += char(palette ? palette->Depth() : 8);
  header += char(palette ? 3 : 2); // colour type: palette, or RGB
  header.append(3, '\0');          // deflate, adaptive filters, no interlace
  return header;
}

std::string PaletteChunk(const TPalette& palette) {
  std::string colors;
  for (int i = 0; i < palette.Size(); ++i) {
    const uint32_t c = palette.Color(i);
    colors += char(c >> 16);
    colors += char(c >> 8);
    colors += char(c);
  }
  return colors;
}

// The parts' streams joined into the image data: a zlib header, the streams, the check value.
std::string ImageData(const std::vector<TPart>& parts) {
  size_t size = 6;
  for (const TPart& part : parts)
    size += part.Deflated.size();
  std::string data;
  data.reserve(size);
  data += char(0x78); // deflate with a 32 KiB window
  data += char(0x01); // the fastest level; the check bits make the pair a multiple of 31
  uLong adler = 1;
  for (const TPart& part : parts) {
    data += part.Deflated;
    adler = adler32_combine(adler, part.Adler, z_off_t(part.Bytes));
  }
  AppendUint32(data, uint32_t(adler));
  return data;
}

std::vector<TPart> SplitRows(const TPicture& picture) {
  const int64_t pixels = int64_t(picture.Width) * picture.Height;
  const int count =
      int(std::clamp<int64_t>(pixels / PixelsPerPart, 1, std::min(MaxParts, picture.Height)));
  std::vector<TPart> parts(size_t(count), TPart{});
  for (int i = 0; i < count; ++i) {
    parts[size_t(i)].Top = int(int64_t(picture.Height) * i / count);
    parts[size_t(i)].Bottom = int(int64_t(picture.Height) * (i + 1) / count);
  }
  return parts;
}

// The PNG file's bytes: the parts of the picture are searched for colours and compressed at
// once, each on its own thread.
std::optional<std::string> Encode(const TPicture& picture) {
  std::vector<TPart> parts = SplitRows(picture);
  TPaintThreads& threads = TPaintThreads::Shared();
  const int count = int(parts.size());
  threads.ForEach(count, [&](int i) { FindColors(picture, parts[size_t(i)]); });
  const std::optional<TPalette> palette = PaletteOf(parts);
  const TPalette* const indices = palette ? &*palette : nullptr;
  threads.ForEach(count,
                  [&](int i) { Deflate(picture, indices, i + 1 == count, parts[size_t(i)]); });
  if (std::any_of(parts.begin(), parts.end(), [](const TPart& p) { return p.Failed; }))
    return std::nullopt;
  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", Header(picture, indices));
  if (indices)
    AppendChunk(png, "PLTE", PaletteChunk(*indices));
  AppendChunk(png, "IDAT", ImageData(parts));
  AppendChunk(png, "IEND", {});
  return png;
}
} // namespace

std::string WritePng(const std::string& path, const uint32_t* firstRow, int width, int height,
                     size_t bytesPerLine) {
  if (width <= 0 || height <= 0)
    return "the picture is empty";
  if (!TSafeFileWriter::CanSaveTo(path))
    return TSafeFileWriter::CannotCreateText(path);
  const std::optional<std::string> bytes = Encode({firstRow, width, height, bytesPerLine});
  if (!bytes)
    return "the picture could not be encoded";
  return TSafeFileWriter::WriteWhole(path, *bytes);
}
