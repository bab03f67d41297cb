#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a board file on the disk was when it was read or last saved: which file (device and
// inode), its size, its modification time and a hash of its bytes. A save compares it with the
// file as it is now, so that it does not silently overwrite a file another program (or another
// instance of this one) has written since.
class TFileIdentity {
public:
  // The file at path as it is now (through symbolic links, as a save writes through them);
  // nothing when it is not there or not a plain file that can be read. Reads the whole file.
  static std::optional<TFileIdentity> Of(const std::string& path);

  // The same without reading the bytes: enough to notice a change cheaply (when the program
  // gets the focus back), not to be sure there was none.
  static std::optional<TFileIdentity> StatusOf(const std::string& path);

  // Whether a file seen now is this one unchanged. The hash counts only where both have it.
  bool SameAs(const TFileIdentity& now) const;

  uint64_t Size() const { return FSize; }

private:
  uint64_t FDevice = 0, FInode = 0, FSize = 0;
  int64_t FModifiedNs = 0;
  std::optional<uint64_t> FHash;
};
