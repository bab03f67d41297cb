#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// A position in a fabrication file: nanometres, y growing upward as in Gerber and Excellon.
struct TFabPoint {
  int64_t X = 0;
  int64_t Y = 0;
  friend bool operator==(const TFabPoint&, const TFabPoint&) = default;
};

// The attributes every fabrication file opens with.
struct TFabHeader {
  std::string Software;     // vendor, application, version: "Tavlin,Tavlin,0.1"
  std::string CreationDate; // ISO 8601 with the zone: "2026-12-16T09:44:55+00:00"
};

// One Gerber X2 image (RS-274X, millimetres, 4.6 format) of circles: flashes, straight draws
// and closed lines, all with circular apertures. Apertures are shared by function and size:
// the first use of a size defines one, later uses select it. The text is built in memory; the
// definitions go before the drawing, so it is put together at the end.
class TGerberWriter {
public:
  // fileFunction as the .FileFunction attribute takes it, e.g. "Copper,L1,Top".
  TGerberWriter(std::string_view fileFunction, const TFabHeader& header);

  // The D code of a circle of that diameter (nm, >= 0) with that aperture function (e.g.
  // "Conductor"; empty for none). Sizes are shared at the file's resolution, whole nanometres;
  // beyond D9999, which readers do not take, std::length_error says so (in Czech).
  int Aperture(std::string_view function, int64_t diameter);

  void Flash(int aperture, TFabPoint at);
  // From `from` to `to`; a draw from a point to itself makes a dot, a flash of the aperture.
  void Draw(int aperture, TFabPoint from, TFabPoint to);
  // Through every point and back to the first; a single point makes a dot.
  void ClosedLine(int aperture, std::span<const TFabPoint> points);
  // The area inside a closed contour (at least three points) with that aperture function
  // (empty for none).
  void Region(std::string_view function, std::span<const TFabPoint> contour);
  // What follows adds copper (dark) or takes it away again (clear).
  void Polarity(bool dark);

  // Room for that many flashes and draws, which a big image then fills without moving.
  void Reserve(size_t flashes, size_t draws) { FBody.reserve(flashes * 24 + draws * 48); }

  int ApertureCount() const { return static_cast<int>(FApertures.size()); }
  // The whole file.
  std::string Text() const;
  // The same in pieces, for a big image that should not be copied whole once more.
  void WriteTo(const std::function<void(std::string_view)>& write) const;

private:
  void Select(int aperture);
  void Operation(TFabPoint at, std::string_view code);

  std::string FFileFunction;
  TFabHeader FHeader;
  std::map<std::pair<std::string, int64_t>, int> FApertures;
  // The last aperture asked for: a big image asks for the same one many times in a row.
  std::pair<std::string, int64_t> FLastKey;
  int FLastAperture = 0;
  std::string FDefinitions;
  std::string FBody;
  int FCurrentAperture = 0;
  bool FHasCurrentPoint = false;
  bool FDark = true;
  TFabPoint FCurrentPoint;
};
