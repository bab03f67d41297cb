#include "format/TPointIndex.h"

#include <algorithm>

TBod* TPointIndex::Find(uint32_t number) const {
  if (number < FTable.size() && FTable[number])
    return FTable[number];
  if (FScattered.empty())
    return nullptr;
  const auto it = FScattered.find(number);
  return it == FScattered.end() ? nullptr : it->second;
}

void TPointIndex::Add(uint32_t number, TBod* bod) {
  if (Find(number))
    return;
  ++FCount;
  // The table may grow to its limit, or to about twice the number of points plus a margin;
  // beyond that a number is scattered.
  const uint64_t reach = std::max<uint64_t>(FLimit, 2 * FCount + 65536);
  if (number >= FTable.size() && number < reach)
    FTable.resize(
        std::min<uint64_t>(reach, std::max<uint64_t>(uint64_t(number) + 1, 2 * FTable.size())));
  if (number < FTable.size())
    FTable[number] = bod;
  else
    FScattered.emplace(number, bod);
}
