#include "model/TRecordPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {
struct TBlock {
  unsigned char* Data;
  size_t Bytes;
  unsigned char Mark;
  bool Array;
};

void Fill(const TBlock& b) {
  std::memset(b.Data, b.Mark, b.Bytes);
}

// Whole, and only its own bytes: a block that overlaps another shows the other's mark.
bool Intact(const TBlock& b) {
  for (size_t i = 0; i < b.Bytes; ++i)
    if (b.Data[i] != b.Mark)
      return false;
  return true;
}

void Free(const TBlock& b) {
  if (b.Array)
    FreeArrayBlock(b.Data, b.Bytes);
  else
    FreeRecordBlock(b.Data, b.Bytes);
}
} // namespace

// Blocks of every kind of size (cut from shared chunks, from the heap, whole huge pages), as
// records and as arrays, given back and asked for again in any order: each is aligned for any
// record, and no two share a byte.
TEST(RecordBlocks, AreDisjointAndAlignedWhateverTheOrder) {
  std::mt19937 random(3);
  const size_t sizes[] = {
      1, 8, 64, 100, 6144, 98304, size_t(1) << 20, 1500000, HugeRecordBlock, HugeRecordBlock + 1};
  std::vector<TBlock> live;
  unsigned char mark = 1;
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 40; ++i) {
      const size_t bytes = sizes[random() % std::size(sizes)] + (random() % 2 ? random() % 300 : 0);
      const bool array = random() % 3 == 0;
      void* data = array ? AllocateArrayBlock(bytes) : AllocateRecordBlock(bytes);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % alignof(std::max_align_t), 0u) << bytes;
      if (bytes >= HugeRecordBlock)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % HugeRecordBlock, 0u) << bytes;
      live.push_back({static_cast<unsigned char*>(data), bytes, mark, array});
      Fill(live.back());
      mark = static_cast<unsigned char>(mark % 250 + 1);
    }
    for (const TBlock& b : live)
      ASSERT_TRUE(Intact(b)) << b.Bytes << " bytes, round " << round;
    std::shuffle(live.begin(), live.end(), random);
    for (size_t i = 0; i < live.size() / 2; ++i)
      Free(live[i]);
    live.erase(live.begin(), live.begin() + live.size() / 2);
  }
  for (const TBlock& b : live)
    Free(b);
}
