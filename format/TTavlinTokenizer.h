#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

enum class TTokenKind { Text, Tag, Empty, EndOfFile };

// Cuts a board file into tokens: the text before ";", "<" or "=" is a text token, the text
// before ">" a tag. Characters before the first start character of a token are skipped,
// characters outside the token alphabet are dropped from inside it, and a Ctrl-Z ends the file
// wherever it stands. A token cut off by the end of the file is reported as the end of file.
// The file is read in large blocks straight from its descriptor; a read error raises
// InOutError.
class TTavlinTokenizer {
public:
  // Tokens keep their first 255 characters; the rest of a longer one is dropped, which keeps
  // every item inside the reach of the item scanner and a garbage file from growing memory.
  static constexpr size_t MaxToken = 255;

  explicit TTavlinTokenizer(int fd);
  // Cuts the bytes as it would cut a file of them; they must outlive the tokenizer.
  explicit TTavlinTokenizer(std::string_view bytes);
  TTavlinTokenizer(const TTavlinTokenizer&) = delete;
  TTavlinTokenizer& operator=(const TTavlinTokenizer&) = delete;

  TTokenKind Next();
  std::string_view Token() const { return std::string_view(FToken, FLength); }

private:
  static constexpr size_t BlockSize = size_t(1) << 20;

  // Reads the next block; false at the end of the file.
  bool Refill();

  int FFd = -1;
  // A record block, which is kept from one board read to the next and lies in huge pages.
  struct TBlockFree {
    void operator()(unsigned char* block) const;
  };
  std::unique_ptr<unsigned char[], TBlockFree> FBuffer;
  const unsigned char* FPos = nullptr;
  const unsigned char* FEnd = nullptr;
  bool FDrained = false;
  char FToken[MaxToken];
  size_t FLength = 0;
};
