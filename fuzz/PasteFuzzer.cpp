// libFuzzer entry for the clipboard's way in: the fuzzed bytes are what a clipboard holds,
// read as a copy of a board and pasted into a document that holds records of its own, turned,
// mirrored and moved as the input's last bytes say. A text the reader takes for no board is
// refused; otherwise the paste must keep the document sound, add exactly what the copy holds,
// and its undo step must give the document back byte for byte, as must a paste refused
// because its coordinates do not fit a board. A broken property prints itself and aborts.

#include "editing/TBoardFragment.h"
#include "editing/TEditStep.h"
#include "model/TTavlin.h"
#include "model/TavlinInvariants.h"
#include "platform/PlatformErrors.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& fault) {
  std::fprintf(stderr, "tavlin_paste_fuzzer: %s\n", fault.c_str());
  std::abort();
}

std::string Text(TTavlin& tavlin) {
  return TBoardFragment::TextOf(tavlin);
}

// A document with a group, points, a connection and an outline before the paste, none of them
// marked: the paste unmarks them, and marks are no part of an undo step.
void Fill(TTavlin& t) {
  TSkupina* g = t.AddSkupina(nullptr);
  TBod* a = t.AddBod(g, 0.0L, 0.0L, 1);
  TBod* b = t.AddBod(nullptr, 2540.0L, 0.0L, 2);
  t.AddSpoj(a, b);
  t.AddObrysBod(t.AddObrys(g), 100.0L, 100.0L);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  TPlaneTransform placement;
  placement.Degrees = 90.0L * input.ConsumeIntegralInRange<int>(-3, 3);
  placement.MirrorLeftRight = input.ConsumeBool();
  placement.MirrorTopBottom = input.ConsumeBool();
  placement.CenterX = input.ConsumeIntegralInRange<int32_t>(-1000000, 1000000);
  placement.CenterY = input.ConsumeIntegralInRange<int32_t>(-1000000, 1000000);
  placement.MoveX = input.ConsumeFloatingPointInRange<long double>(-1e38L, 1e38L);
  placement.MoveY = input.ConsumeIntegralInRange<int64_t>(-(int64_t(1) << 40), int64_t(1) << 40);
  const std::string clipboard = input.ConsumeRemainingBytesAsString();

  TBoardFragment fragment;
  std::string reason;
  if (!TBoardFragment::Parse(clipboard, fragment, reason)) {
    if (reason.empty())
      Fail("a refused clipboard without a reason");
    return 0;
  }
  if (fragment.IsEmpty())
    Fail("a fragment accepted with nothing to paste");
  TTavlin tavlin;
  Fill(tavlin);
  tavlin.EnableHistory();
  const std::string before = Text(tavlin);
  const int32_t points = tavlin.GetBodCount(), groups = tavlin.GetSkupinaCount();
  {
    TEditStep step(&tavlin, "vložení");
    try {
      fragment.PasteInto(tavlin, tavlin.GetSkupiny(), placement);
    } catch (const FloatOverflowError&) {
      step.Abort();
      if (Text(tavlin) != before)
        Fail("a refused paste left changes behind");
      return 0;
    }
  }
  const std::string invariants = CheckInvariants(tavlin);
  if (!invariants.empty())
    Fail("the document after the paste: " + invariants);
  if (tavlin.GetBodCount() != points + fragment.Board().GetBodCount() ||
      tavlin.GetSkupinaCount() != groups + fragment.Board().GetSkupinaCount())
    Fail("the paste added other than what the copy holds");
  tavlin.Undo();
  if (Text(tavlin) != before)
    Fail("the undo of a paste does not give the document back");
  // What a paste copies out again reads as the same copy.
  TBoardFragment again;
  if (!TBoardFragment::Parse(fragment.Text(), again, reason) ||
      again.Board().GetBodCount() != fragment.Board().GetBodCount() ||
      again.Board().GetObrysCount() != fragment.Board().GetObrysCount())
    Fail("a copy's own text does not read back as the copy");
  return 0;
}
