#pragma once

#include <string>
#include <string_view>

class TTavlin;
struct TBod;

// The references of placed parts: a part's group is named by its prefix and a number (IC1,
// R12), and a pad of such a group is that part's pin.
class TPartReferences {
public:
  // The prefix followed by the smallest number from 1 that no group of the board is named with.
  static std::string Next(const TTavlin& tavlin, std::string_view prefix);
  // Whether the name is a reference: letters, then a number not starting with 0.
  static bool IsReference(std::string_view name);
  // "IC1 : 8" for a pad of a part of the board, its group's reference and its pin; empty for
  // any other point. The pin is the pad's rank by number among the points of its group: a
  // part is placed pin 1 first, and a save numbers the points in list order, so the rank
  // stays the pin when the numbers no longer are.
  static std::string PinOf(const TTavlin& tavlin, const TBod* bod);
};
