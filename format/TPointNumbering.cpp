/*
 * The constructor renumbers the list and fills the table that NumberOf later searches by pointer,
 * so its answers hold only while the list and each Number stay unchanged.
 */
#include "format/TPointNumbering.h"

#include "model/TavlinTypes.h"

#include <algorithm>

TPointNumbering::TPointNumbering(TBod* head, uint32_t count)
    : FColumns((count >> 16) + 1), FRows(std::min<uint32_t>(count, 65535) + 1) {
  FTable.assign(size_t(FRows) * FColumns, nullptr);
  uint32_t number = 0;
  for (TBod* b = head; b; b = b->Next) {
    ++number;
    b->Number = static_cast<uint16_t>(number);
    // With count 70000 there are 2 columns, and point 70000 (low 4464, high 1) gets slot 4464 * 2
    // + 1 = 8929.
    const size_t slot = size_t(number & 0xFFFF) * FColumns + (number >> 16);
    if (slot < FTable.size())
      FTable[slot] = b;
  }
}

uint32_t TPointNumbering::NumberOf(const TBod* bod) const {
  const uint32_t low = bod->Number;
  if (FColumns == 1)
    return low; // up to 65535 points the 16-bit number is the whole number
  if (low < FRows)
    for (uint32_t high = 0; high < FColumns; ++high)
      if (FTable[size_t(low) * FColumns + high] == bod)
        return (high << 16) | low;
  // A point not found in its row gets just its low 16 bits.
  return low;
}

void TPointNumbering::Prefetch(const TBod* bod) const {
  if (FColumns > 1 && bod->Number < FRows)
    __builtin_prefetch(&FTable[size_t(bod->Number) * FColumns]);
}
