#pragma once

#include "format/TPointIndex.h"
#include "format/TReadStep.h"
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
class TReadChunk;
struct TSkupina;
struct TObrys;

// How a read may use threads: a big file is cut and scanned on a thread of its own beside the
// building of the document where the machine has a second core; the others choose.
enum class TReaderThreads { Auto, One, Two };

// Reads a board file into an empty document. The reader is tolerant: it never rejects a
// file, takes what it recognises and passes over the rest.
class TTavlinReader {
public:
  // Files from this size on are read on two threads (Auto).
  static constexpr uint64_t TwoThreadsFrom = uint64_t(1) << 20;

  // What the reader has to tell the user goes to messages.
  TTavlinReader(TTavlin& tavlin, TMessageHandler& messages,
                TReaderThreads threads = TReaderThreads::Auto)
      : FTavlin(tavlin), FMessages(messages), FThreads(threads) {}

  // Reads the file, or tells the user that it does not exist (a new document) or cannot be
  // read, and says what it found. A read error raises InOutError; the file is closed on
  // every path.
  TLoadOutcome Load(const std::string& fileName);
  // Reads the bytes as Load reads a file of them, into a document as LoadFromFile leaves it
  // (its file name and load outcome aside); says nothing.
  TLoadResult LoadBytes(std::string_view bytes);
  // Whether the board's element was read to its end: a file cut short (a copy whose write was
  // cut off, a damaged disk) reads only in part.
  bool ReadToTheEnd() const { return FFoundTavlin && FClosedTavlin; }

private:
  static constexpr size_t SpojBatch = 64;

  TLoadOutcome Unreadable(const std::string& fileName);
  TLoadResult ParseAll(TTavlinTokenizer& tokens, uint64_t size);
  bool Threaded(uint64_t size) const;
  void Apply(const TReadChunk& chunk);
  void Apply(const TReadChunk& chunk, const TReadStep& step);

  void AddBod(const TReadStep& step);
  void AddSpoj(const TReadStep& step);
  void AddPendingSpoje();
  void SetBaseUnit(uint32_t unit);

  TTavlin& FTavlin;
  TMessageHandler& FMessages;
  TReaderThreads FThreads;
  TSkupina* FSkupina = nullptr;
  std::vector<TSkupina*> FOuterGroups; // the current group when each open SKUPINA opened
  TObrys* FObrys = nullptr;
  TSkupina* FNamedGroup = nullptr; // whose name a NAZEV sets; nil for the board's own
  uint8_t* FAttrTarget = nullptr;
  TPointIndex FIndex;
  TReadStep FPending[SpojBatch]; // connection items read but not yet added (see AddSpoj)
  size_t FPendingCount = 0;
  bool FFoundTavlin = false;
  bool FClosedTavlin = false;
};
