#pragma once

#include "model/Real48.h"

#include <cstdint>

// What one token of a board file does to the document, found without the document: an element
// that makes a record opens, a group closes, or an item has been read into its numbers.
enum class TReadStepKind : uint8_t {
  OpenTavlin,
  OpenSkupina,
  OpenObrys,
  CloseSkupina,
  CloseTavlin, // the board's element ended: the file was read whole
  Nazev,       // Text: the name's characters
  Bod,         // Number1: the point's number; X, Y, Size1 (hole in), Size2 (hole out); Value: flags
  Spoj,        // Number1, Number2: its ends' numbers; Size1: thickness; Value: flags
  ObrysBod,    // X, Y
  Verze,       // Value
  BaseUnit,    // Value: the integer part of the base unit
  Attr,        // Value
};

struct TReadStep {
  TReadStepKind Kind;
  uint32_t Number1, Number2;
  uint32_t Value;
  uint32_t TextStart, TextLength; // a name's characters in its chunk (TReadChunk::Text)
  Real48 X, Y, Size1, Size2;
};
