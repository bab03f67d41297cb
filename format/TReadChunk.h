#pragma once

#include "format/TReadStep.h"

#include <cstddef>
#include <memory>
#include <string_view>

// The steps of a stretch of a board file, in file order, with the characters of its names.
// Steps and characters lie in record blocks, which the next read takes again instead of fresh
// memory.
class TReadChunk {
public:
  // Room for the characters of one token, which is never longer.
  static constexpr size_t LongestText = 255;

  TReadChunk() = default;
  // Room for `capacity` steps and TextPerStep characters a step on average.
  explicit TReadChunk(size_t capacity);

  // Full when another step, or another token's characters, might not fit.
  bool IsFull() const { return FCount == FCapacity || FTextCapacity - FTextSize < LongestText; }
  bool IsEmpty() const { return FCount == 0; }
  // A new step at the end, all zero but its kind; only while not full.
  TReadStep& Add(TReadStepKind kind);
  // The same, holding `text` (at most LongestText characters).
  TReadStep& AddText(TReadStepKind kind, std::string_view text);
  void Clear() { FCount = FTextSize = 0; }

  const TReadStep* begin() const { return FSteps.get(); }
  const TReadStep* end() const { return FSteps.get() + FCount; }
  std::string_view Text(const TReadStep& step) const {
    return std::string_view(FText.get() + step.TextStart, step.TextLength);
  }

private:
  static constexpr size_t TextPerStep = 32;

  struct TBlockFree {
    size_t Bytes;
    void operator()(void* block) const;
  };
  std::unique_ptr<TReadStep[], TBlockFree> FSteps{nullptr, TBlockFree{0}};
  std::unique_ptr<char[], TBlockFree> FText{nullptr, TBlockFree{0}};
  size_t FCapacity = 0, FCount = 0;
  size_t FTextCapacity = 0, FTextSize = 0;
};
