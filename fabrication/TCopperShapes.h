#pragma once

#include "fabrication/TFabricationPlan.h"

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <vector>

// The copper of a board as polygons of the polygon library (nanometres, y upward): each pad a
// disc of its diameter, each track a band of its width with round ends, as the views and the
// Gerber copper draw them. Each curve becomes a polygon drawn round it (its edges touch the
// curve), so the polygon holds the true shape and reaches at most ChordError beyond it.
class TCopperShapes {
public:
  static constexpr int64_t ChordError = 2000; // nm

  explicit TCopperShapes(const TFabricationPlan& plan);

  uint32_t NetCount() const { return static_cast<uint32_t>(FNetPads.size()); }
  // The shapes of one net, each grown by `grow` nm, one polygon each (positive orientation);
  // their union is the net's copper grown by that much.
  ClipperLib::Paths NetShapes(uint32_t net, int64_t grow) const;
  // The shapes of every net, grown.
  ClipperLib::Paths AllShapes(int64_t grow) const;

  // The area inside the board edge: the profile's closed lines, a line inside another a
  // cut-out (even-odd).
  static ClipperLib::Paths BoardArea(const TFabricationPlan& plan);
  // The union of shapes of positive orientation.
  static ClipperLib::Paths Unite(const ClipperLib::Paths& shapes);
  // A disc, and a band from one centre to another whose ends are half discs; an end whose half
  // disc lies inside other copper (a pad at least as wide) may be left square.
  static void AddDisc(ClipperLib::Paths& out, TFabPoint centre, int64_t radius);
  static void AddBand(ClipperLib::Paths& out, TFabPoint from, TFabPoint to, int64_t radius,
                      bool roundFrom, bool roundTo);

private:
  void AddNet(ClipperLib::Paths& out, uint32_t net, int64_t grow) const;

  const TFabricationPlan& FPlan;
  std::vector<std::vector<uint32_t>> FNetPads, FNetTracks;
};
