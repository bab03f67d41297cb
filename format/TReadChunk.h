#pragma once

#include "format/TReadStep.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The steps of a stretch of a board file, in file order, with the characters of its names.
// The steps lie in a record block, which the next read takes again instead of fresh memory.
class TReadChunk {
public:
  TReadChunk() = default;
  explicit TReadChunk(size_t capacity);

  bool IsFull() const { return FCount == FCapacity; }
  bool IsEmpty() const { return FCount == 0; }
  size_t Size() const { return FCount; }
  // A new step at the end, all zero but its kind; only while not full.
  TReadStep& Add(TReadStepKind kind);
  // A new name step holding `text`.
  void AddText(std::string_view text);
  void Clear();

  const TReadStep* begin() const { return FSteps.get(); }
  const TReadStep* end() const { return FSteps.get() + FCount; }
  std::string_view Text(const TReadStep& step) const {
    return std::string_view(FTexts).substr(step.TextStart, step.TextLength);
  }

private:
  struct TBlockFree {
    size_t Capacity;
    void operator()(TReadStep* steps) const;
  };
  std::unique_ptr<TReadStep[], TBlockFree> FSteps{nullptr, TBlockFree{0}};
  size_t FCapacity = 0;
  size_t FCount = 0;
  std::string FTexts;
};
