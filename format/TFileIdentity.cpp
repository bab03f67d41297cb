#include "format/TFileIdentity.h"

#include "format/TFileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t BufferSize = size_t(1) << 20;

// A 64-bit hash of the bytes, eight at a time (FNV-1a's constants on words): no cryptographic
// strength is needed, only that a changed file of the same size and time is told apart.
class THash {
public:
  void Add(const unsigned char* data, size_t size) {
    while (size >= 8) {
      uint64_t word;
      std::memcpy(&word, data, 8);
      Mix(word);
      data += 8;
      size -= 8;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, data, size);
    Mix(tail ^ (uint64_t(size) << 56));
  }
  uint64_t Value() const { return FValue; }

private:
  void Mix(uint64_t word) {
    FValue ^= word;
    FValue *= 0x100000001b3ull;
    FValue ^= FValue >> 29;
  }
  uint64_t FValue = 0xcbf29ce484222325ull;
};
} // namespace

std::optional<TFileIdentity> TFileIdentity::StatusOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  TFileIdentity id;
  id.FDevice = st.st_dev;
  id.FInode = st.st_ino;
  id.FSize = uint64_t(st.st_size);
  id.FModifiedNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return id;
}

std::optional<TFileIdentity> TFileIdentity::Of(const std::string& path) {
  const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  TFileIdentity id;
  id.FDevice = st.st_dev;
  id.FInode = st.st_ino;
  id.FModifiedNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[BufferSize]);
  THash hash;
  uint64_t size = 0;
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer.get(), BufferSize);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::nullopt;
    if (n == 0)
      break;
    hash.Add(buffer.get(), size_t(n));
    size += uint64_t(n);
  }
  id.FSize = size;
  id.FHash = hash.Value();
  return id;
}

// A save through a rename gives the file a new inode, so the inode counts: a file replaced by
// another program is another file even with the same bytes and time.
bool TFileIdentity::SameAs(const TFileIdentity& now) const {
  if (FDevice != now.FDevice || FInode != now.FInode || FSize != now.FSize ||
      FModifiedNs != now.FModifiedNs)
    return false;
  return !FHash || !now.FHash || *FHash == *now.FHash;
}
