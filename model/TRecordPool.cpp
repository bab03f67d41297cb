#include "model/TRecordPool.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>

namespace {
#ifdef TAVLIN_RECORDS_ONE_BY_ONE
constexpr size_t KeptLimit = 0; // the sanitizers see every block freed, and any use after it
#else
constexpr size_t KeptLimit = size_t(64) << 20;
#endif

// Blocks up to this size are cut from shared chunks of HugeRecordBlock bytes, which ask for
// huge pages: a small board's records, the reader's buffer and the like would otherwise take
// hundreds of fresh 4 KiB pages, each a page fault (on this kind of machine about as long as
// reading a hundred records), where one huge page costs a few of them.
constexpr size_t LargestCut = HugeRecordBlock / 2;
constexpr size_t CutAlignment = 64;

// The blocks given back and kept, with their sizes as allocated. Never destroyed: a document
// may be freed during the program's exit, after the statics.
struct TKeptBlocks {
  std::mutex Lock;
  std::vector<std::pair<size_t, void*>> Blocks;
  size_t Bytes = 0;
  // The free end of the chunk small blocks are cut from. A cut block given back is kept
  // whatever the total, for the next block of its size: the pools ask for the same few sizes
  // over and over, so the chunks hold no more than the most the program has used at once.
  char* CutNext = nullptr;
  char* CutEnd = nullptr;
  std::vector<std::pair<size_t, void*>> CutBlocks;
};

TKeptBlocks& Kept() {
  static TKeptBlocks* const kept = new TKeptBlocks;
  return *kept;
}

bool IsCut(size_t size) {
  return KeptLimit > 0 && size <= LargestCut;
}

size_t CutSize(size_t bytes) {
  return (std::max<size_t>(bytes, 1) + CutAlignment - 1) / CutAlignment * CutAlignment;
}

size_t HeapSize(size_t bytes) {
  return bytes >= HugeRecordBlock
             ? (bytes + HugeRecordBlock - 1) / HugeRecordBlock * HugeRecordBlock
             : bytes;
}

void* Take(std::vector<std::pair<size_t, void*>>& blocks, size_t size) {
  for (auto at = blocks.begin(); at != blocks.end(); ++at)
    if (at->first == size) {
      void* block = at->second;
      *at = blocks.back();
      blocks.pop_back();
      return block;
    }
  return nullptr;
}

void* TakeKept(size_t size) {
  TKeptBlocks& kept = Kept();
  const std::lock_guard<std::mutex> guard(kept.Lock);
  void* block = Take(kept.Blocks, size);
  if (block)
    kept.Bytes -= size;
  return block;
}

bool Keep(void* block, size_t size) {
  TKeptBlocks& kept = Kept();
  const std::lock_guard<std::mutex> guard(kept.Lock);
  if (kept.Bytes + size > KeptLimit)
    return false;
  kept.Blocks.emplace_back(size, block);
  kept.Bytes += size;
  return true;
}

void* Cut(size_t size) {
  TKeptBlocks& kept = Kept();
  const std::lock_guard<std::mutex> guard(kept.Lock);
  if (void* block = Take(kept.CutBlocks, size))
    return block;
  if (size_t(kept.CutEnd - kept.CutNext) < size) {
    auto* chunk = static_cast<char*>(std::aligned_alloc(HugeRecordBlock, HugeRecordBlock));
    if (!chunk)
      throw std::bad_alloc();
    ::madvise(chunk, HugeRecordBlock, MADV_HUGEPAGE);
    kept.CutNext = chunk;
    kept.CutEnd = chunk + HugeRecordBlock;
  }
  void* block = kept.CutNext;
  kept.CutNext += size;
  return block;
}

void KeepCut(void* block, size_t size) {
  TKeptBlocks& kept = Kept();
  const std::lock_guard<std::mutex> guard(kept.Lock);
  kept.CutBlocks.emplace_back(size, block);
}

// A block from the heap, or a kept one of its size.
void* FromHeap(size_t bytes) {
  const size_t size = HeapSize(bytes);
  if (void* block = TakeKept(size))
    return block;
  const bool huge = bytes >= HugeRecordBlock;
  void* block = huge ? std::aligned_alloc(HugeRecordBlock, size) : std::malloc(size);
  if (!block)
    throw std::bad_alloc();
  if (huge)
    ::madvise(block, size, MADV_HUGEPAGE); // only a hint: without huge pages all works alike
  return block;
}

void ToHeap(void* block, size_t bytes) {
  const size_t size = HeapSize(bytes);
  if (!Keep(block, size))
    std::free(block);
}
} // namespace

void* AllocateRecordBlock(size_t bytes) {
  return IsCut(bytes) ? Cut(CutSize(bytes)) : FromHeap(bytes);
}

void FreeRecordBlock(void* block, size_t bytes) {
  if (!block)
    return;
  if (IsCut(bytes))
    KeepCut(block, CutSize(bytes));
  else
    ToHeap(block, bytes);
}

void* AllocateArrayBlock(size_t bytes) {
  return FromHeap(bytes);
}

void FreeArrayBlock(void* block, size_t bytes) {
  if (block)
    ToHeap(block, bytes);
}
