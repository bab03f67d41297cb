#pragma once

#include "format/TBlockWriter.h"

#include <string>

// Gathers the board writer's text in memory, for a caller that wants the bytes a save would
// put in its file without a file (the fuzzer, which saves every input several times).
//
// The text goes into a string the caller keeps: kept from one save to the next, it keeps its
// memory, where a fresh string would grow from nothing (and, under the fuzzer's sanitizers, map
// and copy every size it grows through) for each of the fuzzer's four saves of every input.
class TStringWriter : public TBlockWriter {
public:
  // Empties text; what is written goes into it.
  explicit TStringWriter(std::string& text);

  // Puts the last of what was written into the text.
  void Finish() { Flush(); }

private:
  // The block only batches small writes.
  static constexpr size_t BlockSize = size_t(1) << 12;

  void WriteOut(const char* data, size_t size) override { FText.append(data, size); }

  std::string& FText;
};
