#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// What the fabrication output of a board is to be: where, under what names and at what scale.
struct TFabricationOptions {
  std::string OutDir;
  std::string BaseName;          // UTF-8; the files are BASE-copper.gbr, BASE.drl, ...
  int64_t NmPerUnit = 1000;      // one board unit is one micrometre unless told otherwise
  int64_t LegendWidth = 150'000; // nm
  std::string ProfileGroup;      // UTF-8; empty: a rectangle round everything makes the edge
  int64_t FillClearance = 0;    // nm; above 0: the copper file fills the board that far from copper
  int64_t Compensation = 0;     // nm; every copper shape grows by that much all round
  std::string Software;         // "vendor,application,version"; empty: this program
  std::time_t CreationTime = 0; // 0: now
};
