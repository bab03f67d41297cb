#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// The buffer between the board writer and where its text goes: text is gathered in a block
// and handed on a block at a time, so that a board of millions of lines costs few calls to
// the system. What receives a full block is up to the derived class (a file, a string).
class TBlockWriter {
public:
  virtual ~TBlockWriter() = default;
  TBlockWriter(const TBlockWriter&) = delete;
  TBlockWriter& operator=(const TBlockWriter&) = delete;

  void Write(std::string_view text) {
    if (text.size() <= FBlockSize - FUsed) {
      Append(text);
      return;
    }
    WriteLong(text);
  }
  // Room for up to n (far less than the block) characters at the end of the buffer; Advance
  // then takes the ones actually written.
  char* Reserve(size_t n) {
    if (n > FBlockSize - FUsed)
      Flush();
    return FBuffer.get() + FUsed;
  }
  void Advance(size_t n) { FUsed += n; }

protected:
  explicit TBlockWriter(size_t blockSize);

  // Hands what the buffer holds to WriteOut and empties it.
  void Flush();
  // Takes text too long for the buffer, or the buffer's content, in order.
  virtual void WriteOut(const char* data, size_t size) = 0;

private:
  void Append(std::string_view text);
  void WriteLong(std::string_view text);

  const size_t FBlockSize;
  std::unique_ptr<char[]> FBuffer;
  size_t FUsed = 0;
};
