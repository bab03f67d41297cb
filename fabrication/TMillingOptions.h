#pragma once

#include "fabrication/TGcodeWriter.h"

#include <cstdint>
#include <string>

// What the G-code of a board is to be: where, under what names, for which controller, and
// how the tools cut. Lengths are nanometres, feeds nanometres per minute.
struct TMillingOptions {
  std::string OutDir;
  std::string BaseName; // UTF-8; the files are BASE-isolation.nc, BASE-drill.nc, BASE-outline.nc
  int64_t NmPerUnit = 1000;
  std::string ProfileGroup; // UTF-8; empty: a rectangle round everything makes the edge
  TGcodeDialect Dialect = TGcodeDialect::Grbl;
  int64_t ToolDiameter = 200'000;
  int Passes = 1;
  double Overlap = 0.5;
  int64_t Depth = 100'000;
  int64_t SafeZ = 2'000'000;
  int64_t Feed = 150'000'000;
  int64_t Plunge = 50'000'000;
  int64_t Spindle = 12000; // revolutions per minute
  bool Mirror = false;     // left and right swapped about the board's middle
  int64_t DrillDepth = 1'800'000;
  int64_t OutlineTool = 2'000'000;
  int64_t OutlineDepth = 1'800'000;
  int64_t StepDown = 600'000;
  int Tabs = 4;
  int64_t TabWidth = 2'000'000;
  unsigned Threads = 0; // for the isolation paths; 0: as many as the machine has
};
