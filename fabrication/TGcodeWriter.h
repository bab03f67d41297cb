#pragma once

#include "fabrication/TGerberWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

// The controllers the G-code is written for. GRBL knows no canned cycles and no tool change
// command: holes are drilled with plain moves and a tool change is a pause (M0). LinuxCNC
// drills with G81 and changes tools with M6.
enum class TGcodeDialect { Grbl, LinuxCnc };

// One G-code program in millimetres (G21), absolute (G90), feeds per minute (G94). Lengths
// come in nanometres and are written in millimetres with up to four decimals; a feed is
// written only when it changes, a move only along the axes that change.
class TGcodeWriter {
public:
  TGcodeWriter(TGcodeDialect dialect, int64_t safeZ);

  // A comment line; parentheses in it become brackets, anything beyond ASCII a question mark
  // (controllers differ in what they take).
  void Comment(std::string_view text);
  // The modes the program runs in, the tool at the safe height.
  void Begin();
  // The spindle turning clockwise, with a pause of a second to get up to speed.
  void Spindle(int64_t rpm);
  // The spindle stopped and the tool at the safe height, then a tool change: M6 with the
  // tool's number, or a pause for the operator.
  void ChangeTool(int number, std::string_view what, int64_t rpm);
  void Rapid(TFabPoint to);
  void RapidZ(int64_t z);
  void Feed(TFabPoint to, int64_t feed);
  void FeedZ(int64_t z, int64_t feed);
  // A hole at `at` to depth `z` (negative) at the plunge feed, back to the safe height.
  void Drill(TFabPoint at, int64_t z, int64_t feed);
  // Ends any drilling cycle.
  void EndDrilling();
  // The spindle stopped, the tool at the safe height, the program's end.
  void End();

  const std::string& Text() const { return FText; }
  TGcodeDialect Dialect() const { return FDialect; }

  // Nanometres as millimetres with at most four decimals: "-12.5", "0.0001".
  static std::string Mm(int64_t nm);

private:
  struct TAxis {
    char Name;
    bool Known = false;
    int64_t Value = 0;
  };

  void Line(std::string_view text);
  // A move along the axes given (nil: stays) with the feed (negative: none).
  void Move(const char* code, const int64_t* x, const int64_t* y, const int64_t* z, int64_t feed);
  static void Axis(std::string& line, TAxis& axis, const int64_t* value);

  TGcodeDialect FDialect;
  int64_t FSafeZ;
  std::string FText;
  TAxis FX{'X'}, FY{'Y'}, FZ{'Z'};
  int64_t FFeed = -1;
  bool FCycle = false; // a G81 cycle is in force
};
