#pragma once

#include "bench/TBoardGenerator.h"
#include "drawing/TPohled.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class TTavlin;
struct TSpoj;

// One generated board of a given size and style for the benchmarks: N points, N connections,
// N / 100 outlines in 100 groups, seed 1. Its file is written once per run into a temporary
// folder; documents read from it are made on demand. A board of each size and style is made
// only once per run.
class TBenchBoard {
public:
  using TStyle = TBoardGenerator::TStyle;
  static TBenchBoard& Of(int64_t objects, TStyle style = TStyle::Parts);

  ~TBenchBoard();
  TBenchBoard(const TBenchBoard&) = delete;
  TBenchBoard& operator=(const TBenchBoard&) = delete;

  const std::string& FileName() const { return FFileName; }
  uint64_t FileSize() const { return FFileSize; }

  // A document read from the file, kept for the whole run; benchmarks that change it must
  // leave its records where they are.
  TTavlin& Shared();
  // A second document for benchmarks that add, move or regroup records.
  TTavlin& Scratch();
  // A document read from the file whose nets are then joined into one by a connection from
  // a point of each net to a point of the largest.
  TTavlin& Joined();
  // A new document read from the file.
  std::unique_ptr<TTavlin> Load() const;

  // Views of 1920 x 1080 pixels (a 5-pixel margin, as the work box keeps): one showing the
  // whole board, one at the largest zoom on its top left corner, one at 100 % on its middle.
  TPohled WholeView() const;
  TPohled CornerView() const;
  TPohled MiddleView() const;

  // A connection of the largest net of a document read from this board's file.
  static TSpoj* InLargestNet(TTavlin& tavlin, int64_t* netSize = nullptr);

private:
  TBenchBoard(int64_t objects, TStyle style);
  TPohled ViewAt(long double centerX, long double centerY, uint16_t zoom) const;

  TBoardGenerator::TOptions FOptions;
  std::filesystem::path FFolder;
  std::string FFileName;
  uint64_t FFileSize = 0;
  long double FLeft = 0, FTop = 0, FRight = 0, FBottom = 0; // extent of the points
  int32_t FBaseUnit = 1000;
  std::unique_ptr<TTavlin> FShared;
  std::unique_ptr<TTavlin> FScratch;
  std::unique_ptr<TTavlin> FJoined;
};
