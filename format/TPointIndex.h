#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct TBod;

// The points read so far by the full number their item carried, so that each connection end
// is found without a walk of the point list. The first point read with a number keeps it,
// which is the point FindBodByNumber would give for numbers that fit 16 bits. Numbers close
// to the count of points (the writer's 1 ... N) live in a plain table; scattered or huge
// numbers from foreign files go to a hash map, so no number can make the table explode.
class TPointIndex {
public:
  // Keeps the point under its number unless an earlier point holds that number.
  void Add(uint32_t number, TBod* bod);
  TBod* Find(uint32_t number) const;

private:
  std::vector<TBod*> FTable;
  std::unordered_map<uint32_t, TBod*> FScattered;
  uint64_t FCount = 0;
};
