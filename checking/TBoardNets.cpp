#include "checking/TBoardNets.h"

#include "checking/TParallel.h"
#include "model/TTavlin.h"

#include <bit>
#include <cstddef>
#include <stdexcept>

namespace {

// The numbers of the points by their addresses: open addressing over a table at most half
// full, written once and then only read (from several threads).
class TPointNumbers {
public:
  explicit TPointNumbers(const std::vector<TBod*>& points)
      : FShift(64 - std::bit_width(points.size() * 2 + 1)),
        FSlots(size_t(1) << std::bit_width(points.size() * 2 + 1), {nullptr, 0}) {
    for (size_t i = 0; i < points.size(); ++i) {
      size_t s = SlotOf(points[i]);
      while (FSlots[s].Bod)
        s = (s + 1) & (FSlots.size() - 1);
      FSlots[s] = {points[i], uint32_t(i)};
    }
  }

  // The number of a point of the document.
  uint32_t operator[](const TBod* b) const {
    for (size_t s = SlotOf(b);; s = (s + 1) & (FSlots.size() - 1)) {
      if (FSlots[s].Bod == b)
        return FSlots[s].Number;
      if (!FSlots[s].Bod)
        throw std::logic_error("a connection ends at a point outside the document");
    }
  }

private:
  size_t SlotOf(const TBod* b) const {
    return size_t((reinterpret_cast<uintptr_t>(b) * 0x9E3779B97F4A7C15ull) >> FShift);
  }

  struct TSlot {
    const TBod* Bod;
    uint32_t Number;
  };
  int FShift;
  std::vector<TSlot> FSlots;
};

uint32_t Root(std::vector<uint32_t>& parent, uint32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]]; // halves the path for the next search
    i = parent[i];
  }
  return i;
}

} // namespace

TBoardNets::TBoardNets(const TTavlin& tavlin, int workers) {
  FPoints.reserve(size_t(std::max(0, tavlin.GetBodCount())));
  for (TBod* b = tavlin.GetBody(); b; b = b->Next)
    FPoints.push_back(b);
  FConnections.reserve(size_t(std::max(0, tavlin.GetSpojCount())));
  for (TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    if (s->Bod1 && s->Bod2)
      FConnections.push_back(s);

  const TPointNumbers numbers(FPoints);
  FFirstEnd.resize(FConnections.size());
  std::vector<uint32_t> secondEnd(FConnections.size());
  TParallel::For(FConnections.size(), workers, 65536, [&](size_t begin, size_t end, int) {
    for (size_t i = begin; i < end; ++i) {
      FFirstEnd[i] = numbers[FConnections[i]->Bod1];
      secondEnd[i] = numbers[FConnections[i]->Bod2];
    }
  });

  // Union by the smaller number: every root is the smallest point of its net.
  FNet.resize(FPoints.size());
  for (size_t i = 0; i < FNet.size(); ++i)
    FNet[i] = uint32_t(i);
  for (size_t c = 0; c < FConnections.size(); ++c) {
    const uint32_t a = Root(FNet, FFirstEnd[c]), b = Root(FNet, secondEnd[c]);
    if (a < b)
      FNet[b] = a;
    else if (b < a)
      FNet[a] = b;
  }
  // Parents are smaller than their children, so one pass in order finds every root.
  for (size_t i = 0; i < FNet.size(); ++i) {
    FNet[i] = FNet[FNet[i]];
    if (FNet[i] == i)
      ++FCount;
  }
}
