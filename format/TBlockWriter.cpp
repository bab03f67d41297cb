/*
 * Gathers text in one block and hands it on when the next piece does not fit; flushing first keeps
 * the order when an oversized text bypasses the buffer.
 */
#include "format/TBlockWriter.h"

#include <cstring>

TBlockWriter::TBlockWriter(size_t blockSize)
    : FBlockSize(blockSize), FBuffer(new char[blockSize]) {}

void TBlockWriter::Append(std::string_view text) {
  std::memcpy(FBuffer.get() + FUsed, text.data(), text.size());
  FUsed += text.size();
}

void TBlockWriter::WriteLong(std::string_view text) {
  Flush();
  if (text.size() <= FBlockSize)
    Append(text);
  else
    WriteOut(text.data(), text.size());
}

void TBlockWriter::Flush() {
  if (FUsed > 0)
    WriteOut(FBuffer.get(), FUsed);
  FUsed = 0;
}
