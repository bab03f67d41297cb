#pragma once

#include <cstdint>
#include <string>

class TTavlin;

// Builds a realistic board in a document, deterministic for a seed, in one of two styles:
// - parts: pads on a 2.54 mm grid in clusters (parts), the parts spread over a nested group
//   tree, tracks joining nearby pads into nets (one large supply net and many small signal
//   nets), and outlines around parts;
// - routed: pads at random positions, each track between a pad and one of its near
//   neighbours, so that tracks have many different lengths and directions, as the tracks of a
//   routed board have; groups and outlines as in the other style.
class TBoardGenerator {
public:
  enum class TStyle { Parts, Routed };
  struct TOptions {
    int64_t Points = 1000;
    int64_t Connections = 1000;
    int64_t Groups = 10;
    int64_t Outlines = 10;
    uint64_t Seed = 1;
    TStyle Style = TStyle::Parts;
  };

  explicit TBoardGenerator(const TOptions& options) : FOptions(options) {}

  // Adds the board's records to an empty document.
  void Fill(TTavlin& tavlin) const;

private:
  TOptions FOptions;
};
