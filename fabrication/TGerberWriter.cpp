/*
 * Collects a Gerber image in two growing strings, one of aperture definitions and one of drawing
 * commands, which WriteTo joins between a fixed head and the closing M02. A caller first gets a
 * code from Aperture() and then passes it to the drawing calls. Select and Operation remember the
 * selected aperture and the current point, so that repeated commands can be left out.
 */
#include "fabrication/TGerberWriter.h"

#include "fabrication/TFabricationScale.h"

#include <charconv>
#include <stdexcept>

namespace {
// D codes below 10 are reserved for operations.
constexpr int FirstAperture = 10;
// The last D code readers take: gerbv cuts longer codes off without a word.
constexpr int LastAperture = 9999;

void AppendNumber(std::string& out, int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}
} // namespace

TGerberWriter::TGerberWriter(std::string_view fileFunction, const TFabHeader& header)
    : FFileFunction(fileFunction), FHeader(header) {}

int TGerberWriter::Aperture(std::string_view function, int64_t diameter) {
  if (FLastAperture != 0 && FLastKey.second == diameter && FLastKey.first == function)
    return FLastAperture;
  FLastKey = std::make_pair(std::string(function), diameter);
  if (const auto found = FApertures.find(FLastKey); found != FApertures.end())
    return FLastAperture = found->second;
  // Codes follow the count of apertures: the first is 10, the third 12, and the 9991st would be
  // 10000 and is refused.
  const int code = FirstAperture + static_cast<int>(FApertures.size());
  if (code > LastAperture)
    throw std::length_error("Gerber by potřeboval víc než " +
                            std::to_string(LastAperture - FirstAperture + 1) +
                            " různých clon (velikostí bodů a spojů zaokrouhlených na nanometry), "
                            "víc, než čtečky přečtou");
  // Stored before the attribute is written, so a size of 1 below means the first definition, which
  // has no earlier attribute to delete.
  FApertures.emplace(FLastKey, code);
  FLastAperture = code;
  // An aperture's attributes are those in force when it is defined; each definition sets its own.
  if (!function.empty())
    FDefinitions += "%TA.AperFunction," + std::string(function) + "*%\n";
  else if (FApertures.size() > 1)
    FDefinitions += "%TD.AperFunction*%\n";
  FDefinitions +=
      "%ADD" + std::to_string(code) + "C," + TFabricationScale::Millimetres(diameter) + "*%\n";
  return code;
}

void TGerberWriter::Select(int aperture) {
  // No code from Aperture() is 0, the initial value, so the first selection is written.
  if (aperture == FCurrentAperture)
    return;
  FCurrentAperture = aperture;
  FBody += 'D';
  AppendNumber(FBody, aperture);
  FBody += "*\n";
}

// Coordinates go out as whole nanometres, which the 4.6 millimetre format reads directly: 1.5 mm
// is X1500000.
void TGerberWriter::Operation(TFabPoint at, std::string_view code) {
  FBody += 'X';
  AppendNumber(FBody, at.X);
  FBody += 'Y';
  AppendNumber(FBody, at.Y);
  FBody += code;
  FBody += "*\n";
  FHasCurrentPoint = true;
  FCurrentPoint = at;
}

void TGerberWriter::Flash(int aperture, TFabPoint at) {
  Select(aperture);
  Operation(at, "D03");
}

void TGerberWriter::Draw(int aperture, TFabPoint from, TFabPoint to) {
  if (from == to) {
    Flash(aperture, from);
    return;
  }
  Select(aperture);
  // A draw that starts where the last operation ended needs no move, so A to B and B to C write
  // one D02, not two.
  if (!FHasCurrentPoint || !(FCurrentPoint == from))
    Operation(from, "D02");
  Operation(to, "D01");
}

void TGerberWriter::ClosedLine(int aperture, std::span<const TFabPoint> points) {
  if (points.empty())
    return;
  if (points.size() == 1) {
    Flash(aperture, points[0]);
    return;
  }
  Select(aperture);
  Operation(points[0], "D02");
  for (size_t i = 1; i < points.size(); ++i)
    Operation(points[i], "D01");
  Operation(points[0], "D01");
}

void TGerberWriter::Region(std::string_view function, std::span<const TFabPoint> contour) {
  if (contour.size() < 3)
    return;
  if (!function.empty())
    FBody += "%TA.AperFunction," + std::string(function) + "*%\n";
  FBody += "G36*\n";
  Operation(contour[0], "D02");
  for (size_t i = 1; i < contour.size(); ++i)
    Operation(contour[i], "D01");
  Operation(contour[0], "D01");
  FBody += "G37*\n";
  if (!function.empty())
    FBody += "%TD.AperFunction*%\n";
}

void TGerberWriter::Polarity(bool dark) {
  // FDark starts true to match the %LPD that WriteTo puts in the head; the two must agree.
  if (dark == FDark)
    return;
  FDark = dark;
  FBody += dark ? "%LPD*%\n" : "%LPC*%\n";
}

std::string TGerberWriter::Text() const {
  std::string text;
  WriteTo([&](std::string_view piece) { text += piece; });
  return text;
}

void TGerberWriter::WriteTo(const std::function<void(std::string_view)>& write) const {
  std::string head;
  head += "%TF.GenerationSoftware," + FHeader.Software + "*%\n";
  head += "%TF.CreationDate," + FHeader.CreationDate + "*%\n";
  head += "%TF.FileFunction," + FFileFunction + "*%\n";
  head += "%TF.FilePolarity,Positive*%\n";
  head += "%TF.Part,Single*%\n";
  head += "%FSLAX46Y46*%\n";
  head += "%MOMM*%\n";
  head += "%LPD*%\n";
  head += FDefinitions;
  // Clears the attributes left by the last definition, so that they do not attach to regions drawn
  // later.
  if (!FApertures.empty())
    head += "%TD*%\n";
  head += "G01*\n";
  // The head is a local string seen through a view, so the callback must use or copy it during the
  // call.
  write(head);
  write(FBody);
  write("M02*\n");
}
