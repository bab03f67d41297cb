#include "model/TRecordPool.h"

#include <cstdlib>
#include <sys/mman.h>

void* AllocateRecordBlock(size_t bytes) {
  const bool huge = bytes >= HugeRecordBlock;
  void* block = huge ? std::aligned_alloc(HugeRecordBlock, (bytes + HugeRecordBlock - 1) /
                                                               HugeRecordBlock * HugeRecordBlock)
                     : std::malloc(bytes);
  if (!block)
    throw std::bad_alloc();
  if (huge)
    ::madvise(block, bytes, MADV_HUGEPAGE); // only a hint: without huge pages all works alike
  return block;
}

void FreeRecordBlock(void* block) {
  std::free(block);
}
