#pragma once

#include "fabrication/TFabricationOptions.h"
#include "fabrication/TGerberWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TProfileGroup;
class TTavlin;
struct TBod;

// The geometry of a board's fabrication files, in nanometres with y growing upward, planned
// in full before anything is written: every position and size is converted exactly and
// checked against what the 4.6 format holds, so a board with one record out of range is
// refused (naming that record) before a single file exists.
//
// A point's HoleOut is the radius of its circle, as the views draw it, and HoleIn the radius of
// its hole: the copper gets circles of twice HoleOut and the drill file holes of twice HoleIn.
class TFabricationPlan {
public:
  struct TPad {
    TFabPoint At;
    int64_t Diameter; // 0: no copper (HoleOut 0 or below)
    int64_t Hole;     // 0: no hole
    uint32_t Net = 0; // the pads joined by connections (jumpers too) share one, from 0 up
  };
  struct TTrack {
    TFabPoint From, To;
    int64_t Width;
    uint32_t Net = 0;                // that of its ends
    uint32_t FromPad = 0, ToPad = 0; // the indices of its ends in Pads()
  };
  // A closed line: Count points of Points from First.
  struct TLine {
    size_t First, Count;
  };

  TFabricationPlan(const TTavlin& tavlin, const TFabricationOptions& options);

  // Why the board cannot be made (in the user's language), or empty.
  const std::string& Error() const { return FError; }

  const std::vector<TPad>& Pads() const { return FPads; }
  const std::vector<TTrack>& Tracks() const { return FTracks; }
  const std::vector<TFabPoint>& Points() const { return FPoints; }
  const std::vector<TLine>& Legend() const { return FLegend; }
  const std::vector<TLine>& Profile() const { return FProfile; }
  // Connections left out for a thickness of 0 or below, points without copper for a HoleOut of
  // 0 or below.
  int64_t SkippedTracks() const { return FSkippedTracks; }
  int64_t SkippedPads() const { return FSkippedPads; }
  // What was left out, one message each (in the user's language).
  std::vector<std::string> Warnings() const;
  // The number of nets: each pad is in one, with the pads it is joined to.
  uint32_t NetCount() const { return FNetCount; }
  // The extent of the board edge.
  int64_t Left() const { return FLeft; }
  int64_t Bottom() const { return FBottom; }
  // The extent of the board edge.
  int64_t Width() const { return FRight - FLeft; }
  int64_t Height() const { return FTop - FBottom; }

private:
  class TExtent;

  bool CollectPads(const TTavlin& tavlin);
  bool CollectTracks(const TTavlin& tavlin);
  void CollectNets(const TTavlin& tavlin);
  bool CollectOutlines(const TTavlin& tavlin, const TProfileGroup& profile);
  bool CollectEdgeRectangle(const TExtent& extent);
  void MeasureProfile();
  // Whether the lines enclose nothing: all their vertices on one point or one straight line.
  bool IsFlat(const std::vector<TLine>& lines) const;
  bool Fail(std::string message);

  TFabricationOptions FOptions;
  std::string FError;
  bool FFlatProfile = false; // the profile group's outlines were flat: the rectangle replaced them
  std::vector<TPad> FPads;
  std::vector<TTrack> FTracks;
  std::vector<TFabPoint> FPoints;
  std::vector<TLine> FLegend, FProfile;
  int64_t FSkippedTracks = 0, FSkippedPads = 0;
  uint32_t FNetCount = 0;
  std::vector<std::pair<const TBod*, const TBod*>> FTrackEnds; // while planning
  int64_t FLeft = 0, FRight = 0, FBottom = 0, FTop = 0;
};
