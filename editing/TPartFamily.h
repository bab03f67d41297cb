#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TTavlin;

// A pad of a part: its place in millimetres from pin 1, the y axis down as on the screen (the
// component side seen from above), its pin number and the diameters of its copper and of its
// hole (0: no hole, a pad for a surface-mounted part).
struct TPartPad {
  double X = 0;
  double Y = 0;
  uint16_t Number = 0;
  double Pad = 0;
  double Hole = 0;
};

// A closed outline of the part's body for the legend, its vertices in millimetres.
using TPartOutline = std::vector<std::pair<double, double>>;

// What a family makes of its parameters: the pads, the body and the prefix of its references.
struct TPart {
  std::string Prefix;
  std::vector<TPartPad> Pads;
  std::vector<TPartOutline> Outlines;

  // A board of the part alone: a group named after the reference holding the pads (pin 1
  // first in the list, so that a save numbers every pad as its pin) and the body, the
  // millimetres turned into board units of unitUm micrometres.
  std::unique_ptr<TTavlin> Board(const std::string& reference, double unitUm = 1.0) const;
};

// What a placement asks of a family, in millimetres; a value left out takes the family's.
struct TPartParameters {
  std::optional<int> Pins;
  std::optional<double> Pitch;
  std::optional<double> Row;
  std::optional<double> Pad;
  std::optional<double> Hole;
};

// A built-in family of parts: DIP, pin headers, TO-92, TO-220, axial and radial two-pin parts,
// screw terminals, SOIC and the chip parts 0805 and 1206, each with the dimensions of its
// standard and the pad and hole sizes home makers use (changeable).
class TPartFamily {
public:
  static const std::vector<TPartFamily>& All();
  // By name, case aside; nil for none.
  static const TPartFamily* Find(std::string_view name);

  const std::string& Name() const { return FName; }
  const std::string& Description() const { return FDescription; }
  const std::string& Prefix() const { return FPrefix; }
  // The parameters and their ranges, one line, as `tavlin-tool part --list` names them.
  std::string ParameterText() const;
  int DefaultPins() const { return FDefaultPins; }
  bool HasPinChoice() const { return FMinPins != FMaxPins; }
  const std::vector<double>& Pitches() const { return FPitches; }
  bool HasPitchRange() const { return FPitchRange; }
  const std::vector<double>& Rows() const { return FRows; }
  // The sizes for a pitch when the placement gives none.
  double DefaultPad(double pitch) const;
  double DefaultHole(double pitch) const;

  // The part, or false with the reason (in Czech) for parameters out of the family's ranges.
  bool Build(const TPartParameters& parameters, TPart& part, std::string& error) const;

private:
  struct TResolved {
    int Pins;
    double Pitch, Row, Pad, Hole;
  };
  using TMaker = void (*)(const TResolved& p, TPart& part);

  TPartFamily(std::string name, std::string description, std::string prefix, int minPins,
              int maxPins, int pinStep, int defaultPins, std::vector<double> pitches,
              bool pitchRange, std::vector<double> rows, double pad, double hole,
              bool scaleWithPitch, TMaker maker);
  static std::vector<TPartFamily> Make();

  std::string FName, FDescription, FPrefix;
  int FMinPins, FMaxPins, FPinStep, FDefaultPins;
  std::vector<double> FPitches; // the first is the default; with FPitchRange, min and max
  bool FPitchRange;
  std::vector<double> FRows; // the first is the default; empty: a family of one row
  double FPad, FHole;        // at the default pitch
  bool FScaleWithPitch;      // smaller pitches take smaller pads and holes
  TMaker FMaker;
};
