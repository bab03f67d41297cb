/*
 * Collects a G-code program as text, remembering the last position of every axis and the last feed
 * so that unchanged words are left out of moves. Begin comes first and End last. In the LinuxCnc
 * dialect Drill opens a G81 cycle that Rapid, RapidZ, ChangeTool and End close; Feed and FeedZ do
 * not, so one of those or EndDrilling must come between Drill and a feed move.
 */
#include "fabrication/TGcodeWriter.h"

#include <cstdlib>

TGcodeWriter::TGcodeWriter(TGcodeDialect dialect, int64_t safeZ)
    : FDialect(dialect), FSafeZ(safeZ) {}

// For example, 12'345'678 nm become 123'457 tenths, split into 12 and 3457, giving 12.3457; -40 nm
// gives 0 without a sign.
std::string TGcodeWriter::Mm(int64_t nm) {
  // Whole tenths of a micrometre, rounded half away from nought.
  const int64_t tenths = (nm >= 0 ? nm + 50 : nm - 50) / 100;
  const uint64_t magnitude = static_cast<uint64_t>(tenths < 0 ? -tenths : tenths);
  std::string text = (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10000);
  std::string decimals = std::to_string(magnitude % 10000);
  decimals.insert(0, 4 - decimals.size(), '0');
  while (!decimals.empty() && decimals.back() == '0')
    decimals.pop_back();
  if (!decimals.empty())
    text += "." + decimals;
  return text;
}

void TGcodeWriter::Line(std::string_view text) {
  FText += text;
  FText += '\n';
}

void TGcodeWriter::Comment(std::string_view text) {
  std::string line = "(";
  // Works byte by byte: a two-byte UTF-8 letter becomes two question marks, and a line break
  // cannot end the comment early.
  for (unsigned char c : text)
    line += c == '(' ? '[' : c == ')' ? ']' : (c < 32 || c > 126) ? '?' : char(c);
  Line(line + ")");
}

void TGcodeWriter::Begin() {
  Line(FDialect == TGcodeDialect::Grbl ? "G21 G90 G94 G17" : "G21 G90 G94 G17 G40 G49 G80");
  RapidZ(FSafeZ);
}

void TGcodeWriter::Spindle(int64_t rpm) {
  Line("M3 S" + std::to_string(rpm));
  Line("G4 P1");
}

void TGcodeWriter::ChangeTool(int number, std::string_view what, int64_t rpm) {
  EndDrilling();
  Line("M5");
  RapidZ(FSafeZ);
  Comment(what);
  if (FDialect == TGcodeDialect::LinuxCnc)
    Line("T" + std::to_string(number) + " M6");
  else
    Line("M0");
  Spindle(rpm);
}

void TGcodeWriter::Axis(std::string& line, TAxis& axis, const int64_t* value) {
  if (!value || (axis.Known && axis.Value == *value))
    return;
  line += ' ';
  line += axis.Name;
  line += Mm(*value);
  axis.Known = true;
  axis.Value = *value;
}

void TGcodeWriter::Move(const char* code, const int64_t* x, const int64_t* y, const int64_t* z,
                        int64_t feed) {
  std::string line = code;
  Axis(line, FX, x);
  Axis(line, FY, y);
  Axis(line, FZ, z);
  // The code is two characters long, so this length means no axis was added.
  if (line.size() == 2)
    return; // already there
  // Rapids pass -1 and leave the remembered feed in force.
  if (feed >= 0 && feed != FFeed) {
    line += " F" + Mm(feed);
    FFeed = feed;
  }
  Line(line);
}

void TGcodeWriter::Rapid(TFabPoint to) {
  EndDrilling();
  Move("G0", &to.X, &to.Y, nullptr, -1);
}

void TGcodeWriter::RapidZ(int64_t z) {
  EndDrilling();
  Move("G0", nullptr, nullptr, &z, -1);
}

void TGcodeWriter::Feed(TFabPoint to, int64_t feed) {
  Move("G1", &to.X, &to.Y, nullptr, feed);
}

void TGcodeWriter::FeedZ(int64_t z, int64_t feed) {
  Move("G1", nullptr, nullptr, &z, feed);
}

void TGcodeWriter::Drill(TFabPoint at, int64_t z, int64_t feed) {
  if (FDialect == TGcodeDialect::Grbl) {
    // Travels at the current height, so the tool must already be up.
    Rapid(at);
    FeedZ(z, feed);
    RapidZ(FSafeZ);
    return;
  }
  // z and feed are written just with the hole that opens the cycle; to change them, end the cycle
  // first.
  if (!FCycle)
    RapidZ(FSafeZ);
  // The cycle retracts to the height it started from (G98), the safe height.
  std::string line = FCycle ? "" : "G98 G81 R" + Mm(FSafeZ) + " Z" + Mm(z) + " F" + Mm(feed) + " ";
  line += "X" + Mm(at.X) + " Y" + Mm(at.Y);
  Line(line);
  FCycle = true;
  // The cycle lines bypass Move, so the remembered state is set by hand; Z ends where it began.
  FX = {'X', true, at.X};
  FY = {'Y', true, at.Y};
  FFeed = feed;
}

void TGcodeWriter::EndDrilling() {
  if (!FCycle)
    return;
  Line("G80");
  FCycle = false;
}

void TGcodeWriter::End() {
  EndDrilling();
  Line("M5");
  // Written even when the tool is up already: the last moves show where it ends.
  Line("G0 Z" + Mm(FSafeZ));
  // Kept in step by hand, as the line above bypasses Move.
  FZ = {'Z', true, FSafeZ};
  Line("M2");
}
