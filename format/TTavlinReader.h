#pragma once

#include "format/TPointIndex.h"
#include "model/Real48.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMessageHandler;
class TTavlin;
enum class TLoadResult;
struct TLoadOutcome;
class TTavlinTokenizer;
struct TSkupina;
struct TObrys;

// Reads a board file into an empty document. The reader is tolerant: it never rejects a
// file, takes what it recognises and passes over the rest. Open elements are kept on an
// explicit stack, not in the call stack, so any depth of nesting is safe.
class TTavlinReader {
public:
  // What the reader has to tell the user goes to messages.
  TTavlinReader(TTavlin& tavlin, TMessageHandler& messages)
      : FTavlin(tavlin), FMessages(messages) {}

  // Reads the file, or tells the user that it does not exist (a new document) or cannot be
  // read, and says what it found. A read error raises InOutError; the file is closed on
  // every path.
  TLoadOutcome Load(const std::string& fileName);
  // Reads the bytes as Load reads a file of them, into a document as LoadFromFile leaves it
  // (its file name and load outcome aside); says nothing.
  TLoadResult LoadBytes(std::string_view bytes);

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
  // A connection item read but not yet added (see ReadSpoj).
  struct TPendingSpoj {
    uint32_t Number1, Number2, Flags;
    Real48 Thickness;
  };
  static constexpr size_t SpojBatch = 64;

  struct TOpenElement {
    TElement Kind;
    size_t NameStart;     // the element's name is FNames from here to the next element's
    TSkupina* OuterGroup; // the current group when a SKUPINA opened
  };

  static TElement KindOf(std::string_view tag);
  TLoadOutcome Unreadable(const std::string& fileName);
  TLoadResult ParseAll(TTavlinTokenizer& tokens, bool empty);
  void Parse(TTavlinTokenizer& tokens);
  bool Closes(std::string_view tag) const;
  void Open(std::string_view tag);
  void Close();
  void Push(TElement kind, std::string_view name);
  void HandleText(TElement kind, std::string_view text);

  void ReadBod(std::string_view item);
  void ReadSpoj(std::string_view item);
  void AddPendingSpoje();
  void ReadObrysBod(std::string_view item);
  void ReadVerze(std::string_view item);
  void ReadBaseUnit(std::string_view item);
  void ReadAttr(std::string_view item);
  // The coordinate scale of the version in force when the item is read.
  uint32_t CoordinateScale() const;

  TTavlin& FTavlin;
  TMessageHandler& FMessages;
  TSkupina* FSkupina = nullptr;
  TObrys* FObrys = nullptr;
  TSkupina* FNamedGroup = nullptr; // whose name a NAZEV sets; nil for the board's own
  uint8_t* FAttrTarget = nullptr;
  TPointIndex FIndex;
  TPendingSpoj FPending[SpojBatch];
  size_t FPendingCount = 0;
  std::vector<TOpenElement> FOpen;
  std::string FNames;
  bool FFoundTavlin = false;
};
