#pragma once

#include "model/TRecordPool.h"

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

// An allocator for big arrays of plain values: an array of 2 MB or more lies on huge-page
// boundaries and asks for huge pages, like the record pools. The index of a big board is built
// from fresh memory, where every 4 KiB page would cost a fault of its own.
template <typename T> struct THugePageAllocator {
  using value_type = T;

  THugePageAllocator() = default;
  template <typename U> THugePageAllocator(const THugePageAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T*>(AllocateArrayBlock(Bytes(n)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeArrayBlock(p, Bytes(n)); }

  static size_t Bytes(size_t n) { return std::max<size_t>(n * sizeof(T), 1); }

  template <typename U> bool operator==(const THugePageAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T> using THugeVector = std::vector<T, THugePageAllocator<T>>;
