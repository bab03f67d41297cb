#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct TBod;

// The points read so far by the full number their item carried, so that each connection end
// is found without a walk of the point list. The first point read with a number keeps it,
// which is the point FindBodByNumber would give for numbers that fit 16 bits. Numbers that
// a file of its size can plausibly hold (the writer's 1 ... N, in any order) live in a plain
// table; huge numbers from foreign files go to a hash map, so no number can make the table
// explode.
class TPointIndex {
public:
  // The table may reach this many entries whatever the count of points read so far; the
  // reader gives a bound drawn from the size of the file.
  void SetTableLimit(uint64_t entries) { FLimit = entries; }

  // Keeps the point under its number unless an earlier point holds that number.
  void Add(uint32_t number, TBod* bod);
  TBod* Find(uint32_t number) const;
  // Starts fetching the table entry of a number that is about to be looked up.
  void Prefetch(uint32_t number) const {
    if (number < FTable.size())
      __builtin_prefetch(&FTable[number]);
  }

private:
  std::vector<TBod*> FTable;
  std::unordered_map<uint32_t, TBod*> FScattered;
  uint64_t FCount = 0;
  uint64_t FLimit = 0;
};
