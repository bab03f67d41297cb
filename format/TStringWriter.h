#pragma once

#include "format/TBlockWriter.h"

#include <string>

// Gathers the board writer's text in memory, for a caller that wants the bytes a save would
// put in its file without a file (the fuzzer, which saves every input several times).
class TStringWriter : public TBlockWriter {
public:
  TStringWriter() : TBlockWriter(BlockSize) {}

  // The text written so far; the writer starts again from nothing.
  std::string Take();

private:
  // The text gathers in FText; the block only batches small writes, and a small one costs the
  // fuzzer, which makes four of these for every input, no fresh memory.
  static constexpr size_t BlockSize = size_t(1) << 12;

  void WriteOut(const char* data, size_t size) override { FText.append(data, size); }

  std::string FText;
};
