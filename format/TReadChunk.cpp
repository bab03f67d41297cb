/*
 * Fills two blocks of fixed size, one of steps and one of characters, by advancing a count in
 * each; a step finds its characters by offset and length.
 */
#include "format/TReadChunk.h"

#include "model/TRecordPool.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<TReadStep>, "steps live in raw record blocks");

TReadChunk::TReadChunk(size_t capacity)
    : FSteps(static_cast<TReadStep*>(AllocateRecordBlock(capacity * sizeof(TReadStep))),
             TBlockFree{capacity * sizeof(TReadStep)}),
      FText(static_cast<char*>(AllocateRecordBlock(capacity * TextPerStep + LongestText)),
            TBlockFree{capacity * TextPerStep + LongestText}),
      FCapacity(capacity), FTextCapacity(capacity * TextPerStep + LongestText) {}

void TReadChunk::TBlockFree::operator()(void* block) const {
  FreeRecordBlock(block, Bytes);
}

TReadStep& TReadChunk::Add(TReadStepKind kind) {
  TReadStep& step = FSteps[FCount++];
  // A block taken again may hold old steps, so every field is reset.
  step = TReadStep{};
  step.Kind = kind;
  return step;
}

TReadStep& TReadChunk::AddText(TReadStepKind kind, std::string_view text) {
  TReadStep& step = Add(kind);
  step.TextStart = static_cast<uint32_t>(FTextSize);
  step.TextLength = static_cast<uint32_t>(text.size());
  // Nothing here checks the room: the caller must have seen IsFull return false since the last
  // addition.
  std::memcpy(FText.get() + FTextSize, text.data(), text.size());
  FTextSize += text.size();
  return step;
}
