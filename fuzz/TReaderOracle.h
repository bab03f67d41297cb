#pragma once

#include <array>
#include <string>
#include <string_view>

// What every board file must give, whatever its bytes. The bytes read into a document whose
// invariants hold, and once read the board is stable through save and load: every read of a
// save gives a sound document with the same counts, name and base unit, and the saved text
// settles at once (as far as the reversed order of each read allows, see CheckRead); read on
// two threads, as big files are, the bytes give the same board. Shared by the fuzzer and by
// the test that replays the inputs the fuzzer once failed.
//
// The round trips run in memory, through the reader and the writer over a buffer. Given a
// folder, the oracle also reads the input from a file there and saves it through the program's
// own save, which must end with its success message and give the same text as the save in
// memory.
class TReaderOracle {
public:
  TReaderOracle() = default;
  // Works in the given folder, which must exist and stays the caller's; the oracle replaces
  // its files there (input.tvl, save1.tvl) on every check.
  explicit TReaderOracle(std::string folder);

  // Reads only one input in `share` on two threads too (chosen by the input's bytes): a thread
  // started for every input would take most of a fuzzer's time. Every input by default.
  void SetTwoThreadsShare(size_t share) { FTwoThreadsShare = share; }

  // Empty when every property holds, otherwise a description of the first one broken.
  std::string Check(std::string_view input) const;

  // Removes the oracle's files from its folder.
  void RemoveFiles() const;

private:
  static constexpr int SaveCount = 4;

  std::string CheckRead(std::string_view input) const;
  std::string CheckTwoThreads(std::string_view input, const std::string& firstSave) const;
  std::string CheckFileSave(std::string_view input, const std::string& firstSave) const;
  std::string FFolder;
  size_t FTwoThreadsShare = 1;
  // The saves of the input being checked, kept with their memory from one input to the next.
  mutable std::array<std::string, SaveCount> FSaves;
  mutable std::string FTwoThreadsSave;
};
