#pragma once

#include <cstdint>
#include <vector>

struct TBod;

// Numbers the points 1, 2, 3 ... in list order before a save and gives back each point's full
// sequence number. Number keeps only the low 16 bits, so past 65535 points it no longer names
// a point; the table keeps, for each low 16-bit value, the few points that share it (one per
// 65536 points), which makes every look-up a short scan of neighbouring entries.
class TPointNumbering {
public:
  TPointNumbering(TBod* head, uint32_t count);

  uint32_t NumberOf(const TBod* bod) const;
  // Starts fetching what NumberOf will read for the point, whose own Number should already be
  // at hand (fetched a while before).
  void Prefetch(const TBod* bod) const;

private:
  std::vector<const TBod*> FTable; // row: low 16 bits of the number; column: the high bits
  uint32_t FColumns = 1;
  uint32_t FRows = 0;
};
