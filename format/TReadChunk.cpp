#include "format/TReadChunk.h"

#include "model/TRecordPool.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<TReadStep>, "steps live in raw record blocks");

TReadChunk::TReadChunk(size_t capacity)
    : FSteps(static_cast<TReadStep*>(AllocateRecordBlock(capacity * sizeof(TReadStep))),
             TBlockFree{capacity}),
      FCapacity(capacity) {}

void TReadChunk::TBlockFree::operator()(TReadStep* steps) const {
  FreeRecordBlock(steps, Capacity * sizeof(TReadStep));
}

TReadStep& TReadChunk::Add(TReadStepKind kind) {
  TReadStep& step = FSteps[FCount++];
  step = TReadStep{};
  step.Kind = kind;
  return step;
}

void TReadChunk::AddText(std::string_view text) {
  TReadStep& step = Add(TReadStepKind::Nazev);
  step.TextStart = static_cast<uint32_t>(FTexts.size());
  step.TextLength = static_cast<uint32_t>(text.size());
  FTexts.append(text);
}

void TReadChunk::Clear() {
  FCount = 0;
  FTexts.clear();
}
