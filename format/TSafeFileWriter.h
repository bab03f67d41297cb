#pragma once

#include "TFileDescriptor.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Writes a file so that the old one survives any failure: the text goes through a large
// buffer into a temporary file in the target's folder, which is flushed to the disk and only
// then renamed over the target. Until Commit succeeds the target is untouched, and a
// temporary file that is not committed is removed; one left by a save that was killed is
// removed by the next save of the same file. The first write error is remembered and makes
// Commit fail; later writes are dropped.
class TSafeFileWriter {
public:
  explicit TSafeFileWriter(const std::string& target);
  ~TSafeFileWriter();
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  // Creates the temporary file; false when it cannot be created, or when the target exists
  // and may not be written.
  bool Open();

  void Write(std::string_view text) {
    if (text.size() <= BlockSize - FUsed) {
      Append(text);
      return;
    }
    WriteLong(text);
  }
  // Room for up to n (far less than the buffer) characters at the end of the buffer; Advance
  // then takes the ones actually written.
  char* Reserve(size_t n) {
    if (n > BlockSize - FUsed)
      Flush();
    return FBuffer.get() + FUsed;
  }
  void Advance(size_t n) { FUsed += n; }

  // Flushes, syncs and closes the temporary file and renames it over the target. False on any
  // failure, with the temporary file removed and the target as it was.
  bool Commit();

private:
  static constexpr size_t BlockSize = size_t(1) << 20;

  void Append(std::string_view text);
  void WriteLong(std::string_view text);
  void Flush();
  void WriteOut(const char* data, size_t size);
  void Discard();

  std::string FTarget;
  std::string FTempName;
  TFileDescriptor FFile;
  std::unique_ptr<char[]> FBuffer;
  size_t FUsed = 0;
  bool FFailed = false;
};
