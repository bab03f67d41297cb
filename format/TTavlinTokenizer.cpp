#include "format/TTavlinTokenizer.h"

#include "model/TRecordPool.h"
#include "platform/PlatformErrors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
enum : unsigned char { Start = 1, Alphabet = 2, Terminator = 4 };

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> t{};
  for (int c = 33; c <= 63; ++c)
    t[c] |= Start;
  for (int c = 32; c <= 58; ++c)
    t[c] |= Alphabet;
  t['?'] |= Alphabet;
  t['_'] |= Alphabet;
  for (int c = 'A'; c <= 'Z'; ++c)
    t[c] |= Start | Alphabet;
  for (int c = 'a'; c <= 'z'; ++c)
    t[c] |= Start | Alphabet;
  // The letters of code page 1250, in which names are written: a name with diacritics reads
  // back as it was saved.
  for (int c : {0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA1,
                0xA3, 0xA5, 0xAA, 0xAF, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBE, 0xBF})
    t[c] |= Start | Alphabet;
  for (int c = 0xC0; c <= 0xFE; ++c)
    if (c != 0xD7 && c != 0xF7)
      t[c] |= Start | Alphabet;
  for (char c : {';', '<', '=', '>'})
    t[static_cast<unsigned char>(c)] |= Terminator;
  return t;
}
constexpr std::array<unsigned char, 256> Classes = MakeClasses();
} // namespace

TTavlinTokenizer::TTavlinTokenizer(int fd)
    : FFd(fd), FBuffer(static_cast<unsigned char*>(AllocateRecordBlock(BlockSize))) {}

void TTavlinTokenizer::TBlockFree::operator()(unsigned char* block) const {
  FreeRecordBlock(block, BlockSize);
}

TTavlinTokenizer::TTavlinTokenizer(std::string_view bytes)
    : FPos(reinterpret_cast<const unsigned char*>(bytes.data())), FEnd(FPos + bytes.size()),
      FDrained(true) {}

bool TTavlinTokenizer::Refill() {
  if (FDrained)
    return false;
  for (;;) {
    const ssize_t n = ::read(FFd, FBuffer.get(), BlockSize);
    if (n > 0) {
      FPos = FBuffer.get();
      FEnd = FPos + n;
      return true;
    }
    if (n == 0) {
      FDrained = true;
      return false;
    }
    if (errno != EINTR)
      throw InOutError(std::string("read error: ") + std::strerror(errno));
  }
}

// The position and the token length live in locals while a token is cut, so that storing a
// character (which may alias anything) does not force them back to memory on every byte.
TTokenKind TTavlinTokenizer::Next() {
  const unsigned char* p = FPos;
  const unsigned char* end = FEnd;
  size_t length = 0;
  auto atEnd = [&] {
    if (p == end) {
      if (!Refill())
        return true;
      p = FPos;
      end = FEnd;
    }
    return *p == 26;
  };
  auto finish = [&](TTokenKind kind) {
    FPos = p;
    FLength = length;
    return kind;
  };
  unsigned char c;
  do {
    if (atEnd())
      return finish(TTokenKind::EndOfFile);
    c = *p++;
  } while (!(Classes[c] & Start));
  while (!(Classes[c] & Terminator)) {
    if ((Classes[c] & Alphabet) && length < MaxToken)
      FToken[length++] = static_cast<char>(c);
    // Most of a token is a run of characters of the alphabet (none of them a terminator or
    // Ctrl-Z), taken whole as far as the block reaches.
    const unsigned char* run = p;
    while (run != end && (Classes[*run] & Alphabet))
      ++run;
    const size_t take = std::min<size_t>(size_t(run - p), MaxToken - length);
    std::memcpy(FToken + length, p, take);
    length += take;
    p = run;
    if (atEnd())
      return finish(TTokenKind::EndOfFile);
    c = *p++;
  }
  if (atEnd())
    return finish(TTokenKind::EndOfFile);
  if (length == 0)
    return finish(TTokenKind::Empty);
  return finish(c == '>' ? TTokenKind::Tag : TTokenKind::Text);
}
