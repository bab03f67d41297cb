#pragma once

#include <cstdint>
#include <string>

class TTavlin;

// Builds a realistic board in a document, deterministic for a seed: pads on a 2.54 mm grid
// in clusters (parts), the parts spread over a nested group tree, tracks joining nearby pads
// into nets (one large supply net and many small signal nets), and outlines around parts.
class TBoardGenerator {
public:
  struct TOptions {
    int64_t Points = 1000;
    int64_t Connections = 1000;
    int64_t Groups = 10;
    int64_t Outlines = 10;
    uint64_t Seed = 1;
  };

  explicit TBoardGenerator(const TOptions& options) : FOptions(options) {}

  // Adds the board's records to an empty document.
  void Fill(TTavlin& tavlin) const;

private:
  TOptions FOptions;
};
