#pragma once

#include "fabrication/TGerberWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An Excellon drill file in millimetres with decimal points: a tool per distinct hole
// diameter, numbered in order of size, and under each tool its hits in the order they came.
class TExcellonWriter {
public:
  // fileFunction as the .FileFunction attribute takes it, e.g. "NonPlated,1,1,NPTH".
  TExcellonWriter(std::string_view fileFunction, const TFabHeader& header);

  void Reserve(size_t hits) { FHits.reserve(hits); }
  void Hit(int64_t diameter, TFabPoint at);

  // The whole file.
  std::string Text() const;

private:
  struct THit {
    int64_t Diameter;
    TFabPoint At;
  };

  std::string FFileFunction;
  TFabHeader FHeader;
  std::vector<THit> FHits;
};
