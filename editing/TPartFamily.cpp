/*
 * Turns a request for a component, with some values given and others left out, into pads and body
 * outlines and then into a board. Build settles pins, pitch and row first, then the pad and hole
 * sizes that may depend on the pitch, and hands the result to the family's maker through FMaker.
 * The makers work in millimetres with y growing downwards, put pin 1 at the origin and append to a
 * TPart, which TPart::Board converts to board units. The table of families is built once, on first
 * use, and shared from then on.
 */
#include "editing/TPartFamily.h"

#include "model/TTavlin.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace {

// Pitches and rows are matched to a thousandth of a millimetre.
constexpr double Tolerance = 0.0005;
// In millimetres; Build accepts a pad of exactly this diameter and refuses a larger one.
constexpr double MaxPad = 20.0;
// One vertex every 15 degrees; MakeTo92 divides its arc into half as many steps.
constexpr int CircleVertices = 24;

// Since y grows downwards, top is the smaller y. The first vertex is not repeated at the end,
// because outlines are closed.
TPartOutline Rectangle(double left, double top, double right, double bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The circle's vertices, from the right counter-clockwise on the screen, that keep(x, y)
// accepts; a circle cut by a chord keeps the vertices on one side.
template <typename Keep> TPartOutline Circle(double cx, double cy, double r, Keep keep) {
  TPartOutline outline;
  for (int i = 0; i < CircleVertices; ++i) {
    const double a = 2 * std::numbers::pi * i / CircleVertices;
    // The sine is subtracted because y grows downwards; i = 6, a quarter turn, gives the topmost
    // vertex (cx, cy - r).
    const double x = cx + r * std::cos(a), y = cy - r * std::sin(a);
    // Rejected vertices are simply skipped, so the edge joining their neighbours becomes the
    // chord.
    if (keep(x, y))
      outline.emplace_back(x, y);
  }
  return outline;
}

TPartOutline Circle(double cx, double cy, double r) {
  return Circle(cx, cy, r, [](double, double) { return true; });
}

// The number is narrowed to 16 bits, which holds the largest pin count in the table, 80.
void AddPad(TPart& part, double x, double y, int number, double pad, double hole) {
  part.Pads.push_back({x, y, static_cast<uint16_t>(number), pad, hole});
}

// Two rows, pin 1 top left, numbered down the left row and up the right one: counter-clockwise
// seen from the component side. The body lies between the rows with a notch at pin 1's end.
void DualRow(const auto& p, TPart& part, double bodyWidth) {
  // Relies on an even pin count, which the families using it get from a minimum of 4 and a step of
  // 2 checked in Build.
  const int perRow = p.Pins / 2;
  for (int i = 0; i < perRow; ++i)
    AddPad(part, 0, i * p.Pitch, i + 1, p.Pad, p.Hole);
  // The right row starts at the bottom: for 8 pins at 2.54 mm, pin 5 lies at y = 7.62 and pin 8 at
  // y = 0, opposite pin 1.
  for (int i = 0; i < perRow; ++i)
    AddPad(part, p.Row, (perRow - 1 - i) * p.Pitch, perRow + 1 + i, p.Pad, p.Hole);
  const double cx = p.Row / 2, left = cx - bodyWidth / 2, right = cx + bodyWidth / 2;
  // Half a pitch beyond the end pads, so 8 pins at 2.54 mm give a body from -1.27 to 8.89.
  const double top = -p.Pitch / 2, bottom = (perRow - 1) * p.Pitch + p.Pitch / 2;
  // Both the depth and the half width of the notch; the quarter keeps it within a narrow body.
  const double notch = std::min(0.75, bodyWidth / 4);
  part.Outlines.push_back({{left, top},
                           {cx - notch, top},
                           {cx, top + notch},
                           {cx + notch, top},
                           {right, top},
                           {right, bottom},
                           {left, bottom}});
}

// Pads in a row along x, pin 1 at the left.
void InLine(const auto& p, TPart& part) {
  for (int i = 0; i < p.Pins; ++i)
    AddPad(part, i * p.Pitch, 0, i + 1, p.Pad, p.Hole);
}

void MakeDip(const auto& p, TPart& part) {
  // Leaves 0.4 mm between the body and the copper on each side: a row of 7.62 with pads of 1.8
  // gives a body 5.02 mm wide.
  DualRow(p, part, p.Row - p.Pad - 0.8);
}

void MakeSoic(const auto& p, TPart& part) {
  DualRow(p, part, 3.9); // the body of SOIC is 3.9 mm wide
}

void MakeHeader1(const auto& p, TPart& part) {
  for (int i = 0; i < p.Pins; ++i)
    AddPad(part, 0, i * p.Pitch, i + 1, p.Pad, p.Hole);
  // The margin around the outer pins, so that headers set end to end at the same pitch have
  // touching outlines.
  const double h = p.Pitch / 2;
  part.Outlines.push_back(Rectangle(-h, -h, h, (p.Pins - 1) * p.Pitch + h));
}

// Numbered 1-2 across, then down.
void MakeHeader2(const auto& p, TPart& part) {
  const int rows = p.Pins / 2;
  for (int r = 0; r < rows; ++r) {
    // Odd pins stand on the left and even ones on the right; with 10 pins the last row, r = 4,
    // holds 9 and 10 at y = 10.16.
    AddPad(part, 0, r * p.Pitch, 2 * r + 1, p.Pad, p.Hole);
    AddPad(part, p.Pitch, r * p.Pitch, 2 * r + 2, p.Pad, p.Hole);
  }
  const double h = p.Pitch / 2;
  part.Outlines.push_back(Rectangle(-h, -h, p.Pitch + h, (rows - 1) * p.Pitch + h));
}

// The body of 4.8 mm round with its flat face 1.6 mm in front of the pads: the arc over the
// back, from one end of the flat face to the other.
void MakeTo92(const auto& p, TPart& part) {
  InLine(p, part);
  constexpr double r = 2.4, face = 1.6;
  // The angles where the circle meets the flat face, about -41.8 and 221.8 degrees. Both give y =
  // +1.6, in front of the pads, and the outline's closing edge between them draws the face.
  const double from = std::asin(-face / r), to = std::numbers::pi - from;
  TPartOutline body;
  for (int i = 0; i <= CircleVertices / 2; ++i) {
    const double a = from + (to - from) * i / (CircleVertices / 2);
    // The arc is centred on the middle pad, one pitch from pin 1.
    body.emplace_back(p.Pitch + r * std::cos(a), -r * std::sin(a));
  }
  part.Outlines.push_back(body);
}

// The body of 10 by 4.5 mm with its tab behind the pads.
void MakeTo220(const auto& p, TPart& part) {
  InLine(p, part);
  const double cx = p.Pitch;
  part.Outlines.push_back(Rectangle(cx - 5.0, -3.0, cx + 5.0, 1.5));
  // The tab is a second rectangle sharing the body's back edge, a strip 1.3 mm deep.
  part.Outlines.push_back(Rectangle(cx - 5.0, -3.0, cx + 5.0, -1.7));
}

// A body between the pads, as long as fits and the part is: a quarter-watt resistor 6.3 mm by
// 2.5 mm, a diode 5.2 mm by 2.7 mm with the cathode band at pin 1.
void Axial(const auto& p, TPart& part, double length, double width, bool band) {
  AddPad(part, 0, 0, 1, p.Pad, p.Hole);
  AddPad(part, p.Pitch, 0, 2, p.Pad, p.Hole);
  // Keeps 0.3 mm between the body and the copper at each end. A resistor with 2 mm pads has its
  // full 6.3 mm at a pitch of 10.16, but 2.48 mm at 5.08.
  const double l = std::min(length, p.Pitch - p.Pad - 0.6);
  if (l <= 0)
    return; // standing upright: the pads alone
  const double left = (p.Pitch - l) / 2, right = left + l;
  part.Outlines.push_back(Rectangle(left, -width / 2, right, width / 2));
  // The band takes at most a quarter of a shortened body: 0.8 mm of the full 5.2 mm, but 0.57 mm
  // of the 2.28 mm left at a pitch of 5.08 with the default pads.
  if (band)
    part.Outlines.push_back(Rectangle(left, -width / 2, left + std::min(0.8, l / 4), width / 2));
}

void MakeResistor(const auto& p, TPart& part) {
  Axial(p, part, 6.3, 2.5, false);
}

void MakeDiode(const auto& p, TPart& part) {
  Axial(p, part, 5.2, 2.7, true);
}

void MakeCapacitor(const auto& p, TPart& part) {
  AddPad(part, 0, 0, 1, p.Pad, p.Hole);
  AddPad(part, p.Pitch, 0, 2, p.Pad, p.Hole);
  // The can reaches 1.25 mm past both pad centres, so a pitch of 2.5 mm gives a diameter of 5 mm.
  part.Outlines.push_back(Circle(p.Pitch / 2, 0, (p.Pitch + 2.5) / 2));
}

// A 5 mm LED, its flat side at the cathode, pin 1.
void MakeLed(const auto& p, TPart& part) {
  AddPad(part, 0, 0, 1, p.Pad, p.Hole);
  AddPad(part, p.Pitch, 0, 2, p.Pad, p.Hole);
  // With a radius of 2.5 mm this limit drops the vertices at 165, 180 and 195 degrees. The flat
  // side then joins those at 150 and 210, about 2.17 mm left of the centre.
  const double cx = p.Pitch / 2, flat = cx - 2.2;
  part.Outlines.push_back(Circle(cx, 0, 2.5, [flat](double x, double) { return x >= flat; }));
}

void MakeScrew(const auto& p, TPart& part) {
  InLine(p, part);
  const double h = p.Pitch / 2;
  // The body is 8 mm deep and reaches half a pitch past the end pins: two pins at 5 mm give x from
  // -2.5 to 7.5.
  part.Outlines.push_back(Rectangle(-h, -4.5, (p.Pins - 1) * p.Pitch + h, 3.5));
}

// Two pads the pitch apart under a body of the given size.
void Chip(const auto& p, TPart& part, double length, double width) {
  AddPad(part, 0, 0, 1, p.Pad, p.Hole);
  AddPad(part, p.Pitch, 0, 2, p.Pad, p.Hole);
  // The body is centred between the pads whatever their pitch; 2 mm over a pitch of 1.9 runs from
  // -0.05 to 1.95.
  const double cx = p.Pitch / 2;
  part.Outlines.push_back(Rectangle(cx - length / 2, -width / 2, cx + length / 2, width / 2));
}

void Make0805(const auto& p, TPart& part) {
  Chip(p, part, 2.0, 1.25);
}

void Make1206(const auto& p, TPart& part) {
  Chip(p, part, 3.2, 1.6);
}

bool Near(double a, double b) {
  // The tolerance itself is excluded: 2.5404 matches 2.54, while 2.5406 does not.
  return std::fabs(a - b) < Tolerance;
}

// The stream's default format drops trailing zeros, so 2.0 reads "2" in the messages, where
// std::to_string would write "2.000000".
std::string Number(double value) {
  std::ostringstream s;
  s << value;
  return s.str();
}

std::string List(const std::vector<double>& values, const char* separator) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i)
    text += (i ? separator : "") + Number(values[i]);
  return text;
}

// Board units from millimetres, through whole nanometres, so that 2.54 mm is 2540 units.
double Units(double mm, double unitUm) {
  // Rounding to nanometres removes the binary noise of the product before the division. The result
  // itself is not rounded and can be a fraction of a unit.
  return std::round(mm * 1e6) / (unitUm * 1000.0);
}

} // namespace

// The pitches must not be empty, since the first is read as the default. With pitchRange there
// must be three: default, minimum and maximum.
TPartFamily::TPartFamily(std::string name, std::string description, std::string prefix, int minPins,
                         int maxPins, int pinStep, int defaultPins, std::vector<double> pitches,
                         bool pitchRange, std::vector<double> rows, double pad, double hole,
                         bool scaleWithPitch, TMaker maker)
    : FName(std::move(name)), FDescription(std::move(description)), FPrefix(std::move(prefix)),
      FMinPins(minPins), FMaxPins(maxPins), FPinStep(pinStep), FDefaultPins(defaultPins),
      FPitches(std::move(pitches)), FPitchRange(pitchRange), FRows(std::move(rows)), FPad(pad),
      FHole(hole), FScaleWithPitch(scaleWithPitch), FMaker(maker) {}

std::vector<TPartFamily> TPartFamily::Make() {
  // The lambdas capture nothing and so convert to plain function pointers. They are written inside
  // a member because TResolved is private; the makers outside the class take it as a deduced type.
  const auto m = [](auto f) { return static_cast<TMaker>(f); };
  // The flag after the pitches decides how they are read: for RES, {10.16, 5.08, 25.4} with true
  // means any pitch from 5.08 to 25.4, while for LED, {2.5, 2.0, 5.0} with false means just those
  // three.
  return {
      {"DIP",
       "pouzdro DIP, dvě řady vývodů",
       "IC",
       4,
       64,
       2,
       8,
       {2.54},
       false,
       {7.62, 15.24},
       1.8,
       0.8,
       false,
       m([](const TResolved& p, TPart& t) { MakeDip(p, t); })},
      {"SOIC",
       "pouzdro SOIC pro povrchovou montáž",
       "IC",
       4,
       32,
       2,
       8,
       {1.27},
       false,
       {5.4},
       0.8,
       0.0,
       false,
       m([](const TResolved& p, TPart& t) { MakeSoic(p, t); })},
      {"HDR1",
       "kolíková lišta 1 x N",
       "J",
       1,
       40,
       1,
       4,
       {2.54, 2.0, 1.27},
       false,
       {},
       1.8,
       1.0,
       true,
       m([](const TResolved& p, TPart& t) { MakeHeader1(p, t); })},
      {"HDR2",
       "kolíková lišta 2 x N",
       "J",
       2,
       80,
       2,
       10,
       {2.54, 2.0, 1.27},
       false,
       {},
       1.8,
       1.0,
       true,
       m([](const TResolved& p, TPart& t) { MakeHeader2(p, t); })},
      {"TO92",
       "tranzistor v pouzdře TO-92",
       "Q",
       3,
       3,
       1,
       3,
       {2.54, 1.27},
       false,
       {},
       1.5,
       0.8,
       true,
       m([](const TResolved& p, TPart& t) { MakeTo92(p, t); })},
      {"TO220",
       "pouzdro TO-220",
       "Q",
       3,
       3,
       1,
       3,
       {2.54},
       false,
       {},
       2.2,
       1.1,
       false,
       m([](const TResolved& p, TPart& t) { MakeTo220(p, t); })},
      {"RES",
       "rezistor, axiální vývody",
       "R",
       2,
       2,
       1,
       2,
       {10.16, 5.08, 25.4},
       true,
       {},
       2.0,
       0.9,
       false,
       m([](const TResolved& p, TPart& t) { MakeResistor(p, t); })},
      {"DIODE",
       "dioda, axiální vývody, pruh u katody (vývod 1)",
       "D",
       2,
       2,
       1,
       2,
       {10.16, 5.08, 25.4},
       true,
       {},
       2.2,
       1.1,
       false,
       m([](const TResolved& p, TPart& t) { MakeDiode(p, t); })},
      {"CAP",
       "kondenzátor, radiální vývody",
       "C",
       2,
       2,
       1,
       2,
       {2.5, 2.0, 5.0},
       false,
       {},
       1.6,
       0.8,
       false,
       m([](const TResolved& p, TPart& t) { MakeCapacitor(p, t); })},
      {"LED",
       "LED 5 mm, plochá strana u katody (vývod 1)",
       "D",
       2,
       2,
       1,
       2,
       {2.5, 2.0, 5.0},
       false,
       {},
       1.8,
       0.9,
       false,
       m([](const TResolved& p, TPart& t) { MakeLed(p, t); })},
      {"SCREW",
       "šroubovací svorkovnice",
       "J",
       2,
       24,
       1,
       2,
       {5.0, 5.08},
       false,
       {},
       2.8,
       1.3,
       false,
       m([](const TResolved& p, TPart& t) { MakeScrew(p, t); })},
      {"0805",
       "čip 0805 pro povrchovou montáž",
       "R",
       2,
       2,
       1,
       2,
       {1.9},
       false,
       {},
       1.2,
       0.0,
       false,
       m([](const TResolved& p, TPart& t) { Make0805(p, t); })},
      {"1206",
       "čip 1206 pro povrchovou montáž",
       "R",
       2,
       2,
       1,
       2,
       {3.0},
       false,
       {},
       1.6,
       0.0,
       false,
       m([](const TResolved& p, TPart& t) { Make1206(p, t); })},
  };
}

const std::vector<TPartFamily>& TPartFamily::All() {
  // Lives until the program ends and is not changed after it is built, so pointers returned by
  // Find stay valid.
  static const std::vector<TPartFamily> families = Make();
  return families;
}

const TPartFamily* TPartFamily::Find(std::string_view name) {
  // The comparison covers both lengths, so "to92" finds TO92 but "TO9" finds nothing.
  for (const TPartFamily& f : All())
    if (std::equal(name.begin(), name.end(), f.FName.begin(), f.FName.end(),
                   [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
      return &f;
  return nullptr;
}

// Smaller pitches take pads and holes in proportion, a hole no smaller than 0.6 mm.
double TPartFamily::DefaultPad(double pitch) const {
  // The outer minimum stops pads from growing at a pitch above the default. For HDR1, 1.8 mm at
  // 2.54 becomes 0.9 at 1.27.
  return FScaleWithPitch ? std::min(FPad, FPad * pitch / FPitches.front()) : FPad;
}

double TPartFamily::DefaultHole(double pitch) const {
  if (!FScaleWithPitch || FHole == 0)
    return FHole;
  // For HDR1 at 1.27 the proportion gives 0.5 mm, raised to 0.6; at 2.0 it gives about 0.79 and
  // stands.
  return std::min(FHole, std::max(0.6, FHole * pitch / FPitches.front()));
}

std::string TPartFamily::ParameterText() const {
  // HDR1 yields "--pins 1-40, default 4; --pitch 2.54|2|1.27; --pad 1.8; --hole 1". The pad and
  // hole shown are those at the default pitch.
  std::string text = "--pins ";
  if (HasPinChoice())
    text += std::to_string(FMinPins) + "-" + std::to_string(FMaxPins) +
            (FPinStep == 2 ? " (even)" : "") + ", default " + std::to_string(FDefaultPins);
  else
    text += std::to_string(FMinPins) + " only";
  text += "; --pitch ";
  if (FPitchRange)
    text += Number(FPitches[1]) + "-" + Number(FPitches[2]) + ", default " + Number(FPitches[0]);
  else
    text += List(FPitches, "|");
  if (!FRows.empty())
    text += "; --row " + List(FRows, "|");
  text += "; --pad " + Number(FPad) + "; --hole " + Number(FHole);
  return text;
}

// Stops at the first value that does not fit, leaving part as it was; error is written only on
// failure.
bool TPartFamily::Build(const TPartParameters& given, TPart& part, std::string& error) const {
  // Pad and hole stay 0 here because their defaults need the final pitch.
  TResolved p{FDefaultPins, FPitches.front(), FRows.empty() ? 0.0 : FRows.front(), 0, 0};
  const std::string name = FName + ": ";
  if (given.Pins) {
    const int n = *given.Pins;
    // The step counts from the minimum: for DIP, 9 pins give (9 - 4) % 2 = 1 and are refused.
    if (n < FMinPins || n > FMaxPins || (n - FMinPins) % FPinStep != 0) {
      error = name +
              (HasPinChoice() ? "počet vývodů musí být od " + std::to_string(FMinPins) + " do " +
                                    std::to_string(FMaxPins) + (FPinStep == 2 ? ", sudý" : "")
                              : "počet vývodů je vždy " + std::to_string(FMinPins)) +
              ".";
      return false;
    }
    p.Pins = n;
  }
  if (given.Pitch) {
    const double pitch = *given.Pitch;
    const bool fits = FPitchRange
                          ? pitch >= FPitches[1] - Tolerance && pitch <= FPitches[2] + Tolerance
                          : std::any_of(FPitches.begin(), FPitches.end(),
                                        [pitch](double v) { return Near(v, pitch); });
    if (!fits) {
      error = name + "rozteč " + Number(pitch) + " mm není možná, jen " +
              (FPitchRange ? Number(FPitches[1]) + " až " + Number(FPitches[2])
                           : List(FPitches, ", ")) +
              " mm.";
      return false;
    }
    // The pitch is kept as given, not replaced by the listed value it matched.
    p.Pitch = pitch;
  }
  if (given.Row) {
    const double row = *given.Row;
    // With no rows listed this search fails for any value, so a single-row family refuses a row
    // outright, with its own message.
    if (!std::any_of(FRows.begin(), FRows.end(), [row](double v) { return Near(v, row); })) {
      error = name + (FRows.empty() ? std::string("nemá rozteč řad.")
                                    : "rozteč řad " + Number(row) + " mm není možná, jen " +
                                          List(FRows, ", ") + " mm.");
      return false;
    }
    p.Row = row;
  }
  p.Pad = given.Pad.value_or(DefaultPad(p.Pitch));
  p.Hole = given.Hole.value_or(DefaultHole(p.Pitch));
  // Written as a negated condition so that NaN, for which every comparison is false, is refused
  // too; the hole's check works the same way.
  if (!(p.Pad > 0 && p.Pad <= MaxPad)) {
    error = name + "průměr plošky musí být větší než 0 a nejvýš " + Number(MaxPad) + " mm.";
    return false;
  }
  // Compares the final sizes, given or default: TO92 at a pitch of 1.27 has a pad of 0.75, so a
  // given hole of 0.8 fails.
  if (!(p.Hole >= 0 && p.Hole < p.Pad)) {
    error = name + "průměr díry musí být od 0 do menšího, než je ploška.";
    return false;
  }
  // The makers only append, so anything left from an earlier use of part must go first.
  part = TPart();
  part.Prefix = FPrefix;
  FMaker(p, part);
  return true;
}

std::unique_ptr<TTavlin> TPart::Board(const std::string& reference, double unitUm) const {
  auto board = std::make_unique<TTavlin>();
  TSkupina* group = board->AddSkupina(nullptr);
  group->Name = reference;
  // Each record goes in at the head of its list: the last pin first.
  std::vector<TPartPad> pads = Pads;
  // Sorts a copy, as this method is const. Of 8 pins, 8 is added first and 1 last, which leaves 1
  // at the head.
  std::sort(pads.begin(), pads.end(),
            [](const TPartPad& a, const TPartPad& b) { return a.Number > b.Number; });
  for (const TPartPad& pad : pads) {
    TBod* b = board->AddBod(group, Units(pad.X, unitUm), Units(pad.Y, unitUm), pad.Number);
    // The board takes radii, hence the halves: a pad of 1.8 mm becomes 900 units of one
    // micrometre.
    b->HoleOut = Units(pad.Pad / 2, unitUm);
    b->HoleIn = Units(pad.Hole / 2, unitUm);
  }
  // Outlines and their vertices are also added backwards, so the board lists them in the maker's
  // order.
  for (auto outline = Outlines.rbegin(); outline != Outlines.rend(); ++outline) {
    TObrys* o = board->AddObrys(group);
    for (auto v = outline->rbegin(); v != outline->rend(); ++v)
      board->AddObrysBod(o, Units(v->first, unitUm), Units(v->second, unitUm));
  }
  return board;
}
