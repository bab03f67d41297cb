#include "model/TRecordPool.h"

#include <cstdlib>
#include <mutex>
#include <sys/mman.h>

namespace {
#ifdef TAVLIN_RECORDS_ONE_BY_ONE
constexpr size_t KeptLimit = 0; // the sanitizers see every block freed, and any use after it
#else
constexpr size_t KeptLimit = size_t(64) << 20;
#endif

// The blocks given back and kept, with their sizes as allocated. Never destroyed: a document
// may be freed during the program's exit, after the statics.
struct TKeptBlocks {
  std::mutex Lock;
  std::vector<std::pair<size_t, void*>> Blocks;
  size_t Bytes = 0;
};

TKeptBlocks& Kept() {
  static TKeptBlocks* const kept = new TKeptBlocks;
  return *kept;
}

size_t AllocatedSize(size_t bytes) {
  return bytes >= HugeRecordBlock
             ? (bytes + HugeRecordBlock - 1) / HugeRecordBlock * HugeRecordBlock
             : bytes;
}

void* TakeKept(size_t size) {
  TKeptBlocks& kept = Kept();
  const std::lock_guard<std::mutex> guard(kept.Lock);
  for (auto at = kept.Blocks.begin(); at != kept.Blocks.end(); ++at)
    if (at->first == size) {
      void* block = at->second;
      kept.Bytes -= size;
      *at = kept.Blocks.back();
      kept.Blocks.pop_back();
      return block;
    }
  return nullptr;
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
} // namespace

void* AllocateRecordBlock(size_t bytes) {
  const size_t size = AllocatedSize(bytes);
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

void FreeRecordBlock(void* block, size_t bytes) {
  if (block && !Keep(block, AllocatedSize(bytes)))
    std::free(block);
}
