#pragma once

#include "format/TReadChunk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TTavlinTokenizer;

// Turns the tokens of a board file into the steps that build its document, without touching
// the document, so that cutting and scanning can run beside the building. It keeps what the
// reading of a token depends on: the open elements (on an explicit stack, so any depth of
// nesting is safe) and the file's version, which decides the scale of coordinates.
class TBoardParser {
public:
  // `verze` is the document's version when the read starts.
  TBoardParser(TTavlinTokenizer& tokens, uint8_t verze);

  // Appends the steps of the next tokens to the chunk until it is full or the file ends; false
  // once the file has ended (or its top level has closed). A read error raises InOutError,
  // with the steps before it in the chunk.
  bool Fill(TReadChunk& chunk);

private:
  enum class TElement : uint8_t {
    Other,
    Tavlin,
    Nazev,
    Verze,
    BaseUnit,
    Skupina,
    Attr,
    Body,
    Obrys,
    Spoje
  };
  struct TOpenElement {
    TElement Kind;
    size_t NameStart; // the element's name is FNames from here to the next element's
  };

  static TElement KindOf(std::string_view tag);
  bool Closes(std::string_view tag) const;
  void Push(TElement kind, std::string_view name);
  void Open(std::string_view tag, TReadChunk& chunk);
  void Close(TReadChunk& chunk);
  void HandleText(std::string_view text, TReadChunk& chunk);
  // The coordinate scale of the version in force when the item is read.
  uint32_t CoordinateScale() const { return FVerze == 1 ? 1000 : 1; }

  TTavlinTokenizer& FTokens;
  uint8_t FVerze;
  bool FEnded = false;
  std::vector<TOpenElement> FOpen;
  std::string FNames;
};
