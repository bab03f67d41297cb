#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// A block of at least `bytes` for records; blocks of HugeRecordBlock bytes lie on a boundary of
// that size and are offered to the system for huge pages, and blocks of up to half that are cut
// from shared chunks of huge pages. Throws std::bad_alloc.
//
// Blocks given back are kept for the next ones asked for of the same size: the next board read
// or built (another board opened, or the same one read again) takes them instead of fresh
// memory, which costs a page fault for every page first touched. Large blocks are kept up to a
// few tens of megabytes; small ones always, since they cannot go back to the system one by one.
// That suits the few sizes the record pools and the reader ask for over and over; for arrays
// of any size, use the array blocks below.
constexpr size_t HugeRecordBlock = size_t(1) << 21;
void* AllocateRecordBlock(size_t bytes);
// Gives back a block of AllocateRecordBlock, with the size it was asked for.
void FreeRecordBlock(void* block, size_t bytes);

// The same for arrays of any size: large ones as record blocks, small ones from the heap.
void* AllocateArrayBlock(size_t bytes);
void FreeArrayBlock(void* block, size_t bytes);

// The memory of the records of one kind of a document: records are cut from large blocks and
// freed records are kept for the next ones, so that a board of millions of records costs one
// allocation per block instead of one per record, carries no allocator header per record and
// lies together in memory. Blocks grow from a few kilobytes (small boards stay small) to 2 MB,
// which the system may back with huge pages, sparing a page fault per 4 KB while a big board
// is read. All blocks go back at once when the pool is dropped.
//
// Under AddressSanitizer every record is an allocation of its own instead, so that a use of a
// freed record is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define TAVLIN_RECORDS_ONE_BY_ONE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVLIN_RECORDS_ONE_BY_ONE 1
#endif
#endif

template <typename T> class TRecordPool {
  static_assert(std::is_trivially_destructible_v<T>, "records are dropped with their blocks");

public:
  // Whether dropping the pool frees its records; otherwise each must be deleted.
#ifdef TAVLIN_RECORDS_ONE_BY_ONE
  static constexpr bool DropsRecords = false;
#else
  static constexpr bool DropsRecords = true;
#endif

  TRecordPool() = default;
  ~TRecordPool() {
    Drop();
  }
  TRecordPool(const TRecordPool&) = delete;
  TRecordPool& operator=(const TRecordPool&) = delete;

  T* New() {
    if constexpr (!DropsRecords)
      return new T;
    if (FFree) {
      TSlot* slot = FFree;
      FFree = slot->Next;
      return new (slot) T;
    }
    if (FNext == FEnd)
      Grow();
    return new (FNext++) T;
  }

  void Delete(T* record) {
    if constexpr (!DropsRecords) {
      delete record;
      return;
    }
    TSlot* slot = reinterpret_cast<TSlot*>(record);
    slot->Next = FFree;
    FFree = slot;
  }

  // Frees every block, and with them every record still in the pool.
  void Drop() {
    for (const auto& [block, bytes] : FBlocks)
      FreeRecordBlock(block, bytes);
    FBlocks.clear();
    FFree = FNext = FEnd = nullptr;
    FBlockRecords = FirstBlockRecords;
  }

private:
  union TSlot {
    TSlot* Next;
    alignas(T) unsigned char Record[sizeof(T)];
  };
  static constexpr size_t FirstBlockRecords = 64;
  static constexpr size_t MaxBlockRecords = std::max<size_t>(HugeRecordBlock / sizeof(TSlot), 1);

  void Grow() {
    const size_t bytes =
        FBlockRecords == MaxBlockRecords ? HugeRecordBlock : FBlockRecords * sizeof(TSlot);
    FBlocks.reserve(FBlocks.size() + 1);
    void* block = AllocateRecordBlock(bytes);
    FBlocks.emplace_back(block, bytes);
    FNext = static_cast<TSlot*>(block);
    FEnd = FNext + FBlockRecords;
    FBlockRecords = std::min(FBlockRecords * 2, MaxBlockRecords);
  }

  std::vector<std::pair<void*, size_t>> FBlocks;
  TSlot* FFree = nullptr;
  TSlot* FNext = nullptr;
  TSlot* FEnd = nullptr;
  size_t FBlockRecords = FirstBlockRecords;
};
