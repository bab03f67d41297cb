#pragma once

#include "model/Real48.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one token of a board file does to the document, found without the document: an element
// that makes a record opens, a group closes, or an item has been read into its numbers.
enum class TReadStepKind : uint8_t {
  OpenTavlin,
  OpenSkupina,
  OpenObrys,
  CloseSkupina,
  Nazev,    // Text: the name's characters
  Bod,      // Number1: the point's number; X, Y, Size1 (hole in), Size2 (hole out); Value: flags
  Spoj,     // Number1, Number2: its ends' numbers; Size1: thickness; Value: flags
  ObrysBod, // X, Y
  Verze,    // Value
  BaseUnit, // Value: the integer part of the base unit
  Attr,     // Value
};

struct TReadStep {
  TReadStepKind Kind;
  uint32_t Number1, Number2;
  uint32_t Value;
  Real48 X, Y, Size1, Size2;
  size_t TextStart; // a name's characters in its chunk's Texts
  uint32_t TextLength;
};

// The steps of a stretch of the file, in file order, with the characters of its names.
struct TReadChunk {
  std::vector<TReadStep> Steps;
  std::string Texts;

  void Clear() {
    Steps.clear();
    Texts.clear();
  }
  std::string_view Text(const TReadStep& step) const {
    return std::string_view(Texts).substr(step.TextStart, step.TextLength);
  }
};
