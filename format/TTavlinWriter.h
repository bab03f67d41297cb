#pragma once

#include "model/Real48.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMessageHandler;
class TTavlin;
struct TSaveOutcome;
class TBlockWriter;
class TPointNumbering;
class TShortString;
struct TSkupina;
struct TBod;
struct TObrys;

// Writes a document in the board file format: asks before it replaces a file, renumbers the
// points, writes the text and reports the outcome in a message box of the given handler.
class TTavlinWriter {
public:
  TTavlinWriter(TTavlin& tavlin, TMessageHandler& messages)
      : FTavlin(tavlin), FMessages(messages) {}

  TSaveOutcome Save(const std::string& fileName);
  // Saves as Save does, but neither asks before replacing the file nor reports success (the
  // user chose the file already); a failure is still shown.
  TSaveOutcome SaveUnasked(const std::string& fileName);
  // Writes the file without asking or reporting anything.
  TSaveOutcome WriteFile(const std::string& fileName);
  // Writes the text a save puts in the file to out, and nothing else.
  void WriteText(TBlockWriter& out);

private:
  // Every file this writer makes is of this version, whatever version was read.
  static constexpr uint8_t WrittenVersion = 2;

  // The points and the outlines sorted by the group they belong to, in list order within
  // each group; group i (in the order of writing) owns [Start[i], Start[i + 1]).
  template <typename T> struct TBuckets {
    std::vector<T*> Records;
    std::vector<size_t> Start;
  };

  TSaveOutcome Fail(const TSaveOutcome& failure); // shows the reason
  bool CanSave(const std::string& fileName, TSaveOutcome& failure);
  TSaveOutcome WriteAndMarkSaved(const std::string& fileName);
  void WriteNumbered(TBlockWriter& out, const TPointNumbering& numbers);
  void SortByGroup();
  void WriteDocument();
  void WriteGroups();
  void WriteGroupContent(size_t group, size_t indent);
  void WriteBody(size_t group, size_t indent);
  void WriteObrysy(size_t group, size_t indent);
  void WriteObrys(const TObrys& obrys, size_t indent);
  void WriteSpoje();
  void WriteNazev(const TShortString& name, size_t indent);
  void WriteAttr(uint8_t flags, size_t indent);

  void Indent(size_t indent);
  void Text(std::string_view text);
  void Decimal(uint64_t value);
  void Real(long double value);
  void Real(const Real48& value);
  void EndLine() { Text("\r\n"); }

  TTavlin& FTavlin;
  TMessageHandler& FMessages;
  TBlockWriter* FOut = nullptr;
  const TPointNumbering* FNumbers = nullptr;
  std::vector<TSkupina*> FGroups; // every group, in the order of writing
  TBuckets<TBod> FBody;
  TBuckets<TObrys> FObrysy;
};
