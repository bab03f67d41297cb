#include "tools/RenderCommand.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPaintThreads.h"
#include "drawing/TavlinColors.h"
#include "model/TRecordPool.h"
#include "model/TTavlin.h"
#include "platform/TBandCanvases.h"
#include "tools/PngWriter.h"
#include "tools/TToolArguments.h"
#include "tools/TToolBoard.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace {

// Ranges as the view window takes them (zoom and module as the work box's setters). An image
// side below 11 pixels leaves no drawing area inside the 5-pixel margin; above 8192 the image
// alone would take more than 256 MB.
constexpr int64_t MinSide = 11, MaxSide = 8192;
constexpr int64_t MinZoom = TCanvasWriter::MinZoom, MaxZoom = TCanvasWriter::MaxZoom;
constexpr int64_t MinModul = 11, MaxModul = 100000;
// Board positions are kept as 6-byte reals, which end near 1.7e38.
constexpr long double MaxPosition = 1e30L;
constexpr int Margin = 5;

struct TRenderOptions {
  std::string In, Out;
  int Width = 650, Height = 490;
  uint16_t Zoom = 100;
  long double CenterX = 0, CenterY = 0;
  bool Grid = false;
  int32_t Modul = 2500;
  uint8_t EditMode = 0;
  TPointMode PointMode = PointNo;
};

// The whole text as a decimal integer within [low, high].
std::optional<int64_t> ParseInt(std::string_view text, int64_t low, int64_t high) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<long double> ParsePosition(std::string_view text) {
  long double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      std::fabs(value) > MaxPosition)
    return std::nullopt;
  return value;
}

// "AxB" split at the separator; false when it is missing.
bool SplitPair(std::string_view text, char separator, std::string_view& a, std::string_view& b) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos)
    return false;
  a = text.substr(0, at);
  b = text.substr(at + 1);
  return true;
}

// Applies one option; returns the message for a value not understood, or "" when taken.
std::string ApplyOption(TRenderOptions& o, std::string_view name, std::string_view value) {
  std::string_view a, b;
  if (name == "--size") {
    const auto w = SplitPair(value, 'x', a, b) ? ParseInt(a, MinSide, MaxSide) : std::nullopt;
    const auto h = w ? ParseInt(b, MinSide, MaxSide) : std::nullopt;
    if (!w || !h)
      return "--size must be WIDTHxHEIGHT, each from 11 to 8192 pixels";
    o.Width = static_cast<int>(*w);
    o.Height = static_cast<int>(*h);
  } else if (name == "--zoom") {
    const auto z = ParseInt(value, MinZoom, MaxZoom);
    if (!z)
      return "--zoom must be a whole number from 11 to 10000 (percent)";
    o.Zoom = static_cast<uint16_t>(*z);
  } else if (name == "--center") {
    const auto x = SplitPair(value, ',', a, b) ? ParsePosition(a) : std::nullopt;
    const auto y = x ? ParsePosition(b) : std::nullopt;
    if (!x || !y)
      return "--center must be X,Y in board units, each between -1e30 and 1e30";
    o.CenterX = *x;
    o.CenterY = *y;
  } else if (name == "--grid") {
    const auto m = ParseInt(value, MinModul, MaxModul);
    if (!m)
      return "--grid must be a whole number from 11 to 100000 (board units)";
    o.Grid = true;
    o.Modul = static_cast<int32_t>(*m);
  } else if (name == "--mode") {
    if (value == "view")
      o.EditMode = 0;
    else if (value == "spoje")
      o.EditMode = 1;
    else if (value == "obrysy")
      o.EditMode = 2;
    else
      return "--mode must be view, spoje or obrysy";
  } else if (name == "--points") {
    if (value == "no")
      o.PointMode = PointNo;
    else if (value == "one")
      o.PointMode = PointOne;
    else if (value == "all")
      o.PointMode = PointAll;
    else
      return "--points must be no, one or all";
  } else {
    return "unknown option " + std::string(name);
  }
  return "";
}

std::optional<TRenderOptions> ParseArguments(const std::vector<std::string>& args,
                                             std::ostream& err) {
  TRenderOptions o;
  const auto apply = [&](std::string_view name, std::string_view value) {
    return ApplyOption(o, name, value);
  };
  const auto files =
      TToolArguments("render", {}).Split(args, 2, "the board file and the image file", apply, err);
  if (!files)
    return std::nullopt;
  o.In = (*files)[0];
  o.Out = (*files)[1];
  return o;
}

// The picture's pixels, 0xffRRGGBB, in memory that asks for huge pages: a picture of a few
// megabytes would otherwise cost a page fault for every 4 KiB of it, a good part of a small
// board's render. Data is nil when there is no memory for them.
struct TPixels {
  TPixels(int width, int height)
      : Width(width), Height(height), BytesPerLine(size_t(width) * 4),
        Bytes(BytesPerLine * size_t(height)) {
    try {
      Data = static_cast<uint32_t*>(AllocateArrayBlock(Bytes));
    } catch (const std::bad_alloc&) {
      Data = nullptr;
    }
  }
  ~TPixels() { FreeArrayBlock(Data, Bytes); }
  TPixels(const TPixels&) = delete;
  TPixels& operator=(const TPixels&) = delete;

  const int Width, Height;
  const size_t BytesPerLine, Bytes;
  uint32_t* Data;
};

constexpr uint32_t White = 0xffffffff;

// As the work box paints itself: the red frame round the white area, then the full pass inside
// the margin, in bands on every core. The one pixel outside the frame is the control's own
// background, taken as white.
void Paint(TTavlin& tavlin, const TRenderOptions& o, TBandCanvases& bands) {
  TPohled pohled = DefaultPohled();
  pohled.BaseUnit = tavlin.GetBaseUnit();
  pohled.Zoom = o.Zoom;
  pohled.CenterX = o.CenterX;
  pohled.CenterY = o.CenterY;
  pohled.GridVisible = o.Grid;
  pohled.Modul = static_cast<long double>(o.Modul);
  pohled.EditMode = o.EditMode;
  pohled.PointMode = o.PointMode;
  TCanvasWriter writer(&tavlin);
  writer.SetPaintsOnce(true);
  writer.SetViewport(pohled, Margin, Margin, o.Width - Margin, o.Height - Margin);
  writer.DrawViewInBands(bands, pohled, [&o](TCanvas& canvas) {
    canvas.SetPenColor(TavlinColors::Red);
    canvas.SetBrushColor(TavlinColors::White);
    canvas.Rectangle(1, 1, o.Width - 1, o.Height - 1);
  });
}

// The maker of the picture's canvases, found (perhaps loading a library) on a thread of its
// own, with the messages of a failure.
struct TFoundMaker {
  TBandCanvasesMaker Maker = nullptr;
  std::string Messages;
};

TFoundMaker FindMaker(const TBandCanvasesSource& source) {
  std::ostringstream messages;
  TFoundMaker found;
  found.Maker = source(messages);
  found.Messages = messages.str();
  return found;
}

} // namespace

int RunRenderWith(const TBandCanvasesSource& source, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err) {
  const std::optional<TRenderOptions> options = ParseArguments(args, err);
  if (!options)
    return 2;
  // While the board is read, the painting threads start and the maker of the picture's
  // canvases is found. Each band makes its own rows white: the system clears the fresh memory
  // on all threads at once.
  TPaintThreads::Shared().StartAhead();
  std::future<TFoundMaker> finding;
  try {
    finding = std::async(std::launch::async, [&] { return FindMaker(source); });
  } catch (const std::system_error&) {
    // No thread for it (a limit on processes): it is found after the reading.
  }
  const TToolBoard board(options->In, err);
  TTavlin* const tavlin = board.Get();
  const TFoundMaker found = finding.valid() ? finding.get() : FindMaker(source);
  if (!tavlin)
    return 1;
  if (!found.Maker) {
    err << found.Messages;
    return 1;
  }
  const TPixels pixels(options->Width, options->Height);
  if (!pixels.Data) {
    err << "error: " << options->Out << ": the image could not be written: no memory for the "
        << "picture\n";
    return 1;
  }
  const std::unique_ptr<TBandCanvases> bands(
      found.Maker(pixels.Data, pixels.Width, pixels.Height, pixels.BytesPerLine, White));
  if (!bands) {
    err << "error: " << options->Out << ": the image could not be written: no memory for the "
        << "painting\n";
    return 1;
  }
  Paint(*tavlin, *options, *bands);
  const std::string failure =
      WritePng(options->Out, pixels.Data, pixels.Width, pixels.Height, pixels.BytesPerLine);
  if (!failure.empty()) {
    err << "error: " << options->Out << ": the image could not be written: " << failure << "\n";
    return 1;
  }
  return 0;
}
