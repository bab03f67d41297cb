// libFuzzer entry for the drawing code: the fuzzed bytes are a board, and the values libFuzzer
// takes from the end of the input pick a view of it (size, zoom, centre, grid, modes, a mouse
// position). Every pass must keep to the drawing area, as the painting code promises: each
// line, circle and marker lies inside the area, a pen is never wider than any screen, the
// canvas is left unlocked, the same view draws the same calls twice, and drawing leaves the
// document sound. A broken property prints itself and aborts.

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"
#include "format/TTavlinReader.h"
#include "model/TTavlin.h"
#include "model/TavlinInvariants.h"
#include "platform/RecordingMessageHandler.h"
#include "platform/TRecordingCanvas.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
// The ranges of the render command and the view window.
constexpr int MinSide = 11, MaxSide = 8192;
constexpr int Margin = 5;
constexpr int MaxPenWidth = 32767;
constexpr long double MaxPosition = 1e30L;

[[noreturn]] void Fail(const std::string& fault) {
  std::fprintf(stderr, "tavlin_render_fuzzer: %s\n", fault.c_str());
  std::abort();
}

std::unique_ptr<TTavlin> ReadBoard(const std::vector<uint8_t>& bytes) {
  TRecordingMessageHandler quiet;
  TMessageHandlerScope scope(quiet);
  auto tavlin = std::make_unique<TTavlin>();
  TTavlinReader(*tavlin, quiet)
      .LoadBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return tavlin;
}

// A centre anywhere the view can be moved to, often on a record of the board, where the
// drawing has the most to do.
long double PickPosition(FuzzedDataProvider& input, long double onBoard) {
  switch (input.ConsumeIntegralInRange<int>(0, 3)) {
  case 0:
    return onBoard;
  case 1:
    return onBoard + input.ConsumeIntegralInRange<int32_t>(-100000, 100000);
  case 2:
    return input.ConsumeFloatingPointInRange<long double>(-MaxPosition, MaxPosition);
  default:
    return input.ConsumeIntegralInRange<int64_t>(-(int64_t(1) << 40), int64_t(1) << 40);
  }
}

struct TView {
  int Width, Height;
  TPohled Pohled;
  int MouseX, MouseY;
};

TView PickView(FuzzedDataProvider& input, const TTavlin& tavlin) {
  TView v{};
  v.Width = input.ConsumeIntegralInRange<int>(MinSide, MaxSide);
  v.Height = input.ConsumeIntegralInRange<int>(MinSide, MaxSide);
  TPohled& p = v.Pohled;
  p = DefaultPohled();
  p.BaseUnit = tavlin.GetBaseUnit();
  p.Zoom = input.ConsumeIntegralInRange<uint16_t>(TCanvasWriter::MinZoom, TCanvasWriter::MaxZoom);
  const TBod* bod = tavlin.GetBody();
  p.CenterX = PickPosition(input, bod ? static_cast<long double>(bod->X) : 0.0L);
  p.CenterY = PickPosition(input, bod ? static_cast<long double>(bod->Y) : 0.0L);
  p.CenterCross = input.ConsumeBool();
  p.GridVisible = input.ConsumeBool();
  p.Modul = static_cast<long double>(input.ConsumeIntegralInRange<int32_t>(11, 100000));
  p.EditMode = input.ConsumeIntegralInRange<uint8_t>(0, 2);
  p.PointMode = static_cast<TPointMode>(input.ConsumeIntegralInRange<uint8_t>(0, 2));
  v.MouseX = input.ConsumeIntegralInRange<int>(0, v.Width);
  v.MouseY = input.ConsumeIntegralInRange<int>(0, v.Height);
  return v;
}

void CheckCalls(const std::vector<TCanvasCall>& calls, const TPohled& p) {
  const auto inside = [&](int x1, int y1, int x2, int y2) {
    return p.ViewLeft <= x1 && x1 <= p.ViewRight && p.ViewLeft <= x2 && x2 <= p.ViewRight &&
           p.ViewTop <= y1 && y1 <= p.ViewBottom && p.ViewTop <= y2 && y2 <= p.ViewBottom;
  };
  int locks = 0;
  for (const TCanvasCall& c : calls) {
    if (c.Op == TCanvasCall::TOp::Lock)
      ++locks;
    if (c.Op == TCanvasCall::TOp::Unlock && --locks < 0)
      Fail("the canvas is unlocked more often than locked");
    if (c.IsDrawing() && !inside(c.X1, c.Y1, c.X2, c.Y2))
      Fail("a drawing call leaves the drawing area " + std::to_string(p.ViewLeft) + "," +
           std::to_string(p.ViewTop) + "-" + std::to_string(p.ViewRight) + "," +
           std::to_string(p.ViewBottom) + ": " + c.ToString());
    if (c.PenWidth < 0 || c.PenWidth > MaxPenWidth)
      Fail("a pen of width " + std::to_string(c.PenWidth) + ": " + c.ToString());
  }
  if (locks != 0)
    Fail("the canvas is left locked");
}

std::vector<std::string> Texts(const std::vector<TCanvasCall>& calls) {
  std::vector<std::string> texts;
  texts.reserve(calls.size());
  for (const TCanvasCall& c : calls)
    texts.push_back(c.ToString());
  return texts;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // The view's values come from the end of the input, the board is what remains at its start,
  // so a board file alone is a good seed.
  const size_t boardSize = size > 48 ? size - 48 : 0;
  const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(boardSize);
  const std::unique_ptr<TTavlin> tavlin = ReadBoard(bytes);
  TView view = PickView(input, *tavlin);
  TPohled& p = view.Pohled;

  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  TCanvasWriter writer(tavlin.get());
  writer.SetViewport(p, Margin, Margin, view.Width - Margin, view.Height - Margin);
  writer.FindActive(p, view.MouseX, view.MouseY);
  TRecordingCanvas first;
  writer.DrawView(&first, p);
  CheckCalls(first.Calls(), p);
  TRecordingCanvas second;
  writer.DrawView(&second, p);
  if (Texts(first.Calls()) != Texts(second.Calls()))
    Fail("the same view drew other calls the second time");
  if (!messages.Messages().empty())
    Fail("drawing showed a message: " + messages.Messages()[0].Text);
  if (const std::string broken = CheckInvariants(*tavlin); !broken.empty())
    Fail("after drawing: " + broken);
  return 0;
}
