#pragma once

#include "checking/TDesignRules.h"

#include <string>
#include <vector>

// Ready sets of rules for the usual ways a single-sided board is made. The sizes are the
// millimetres each process holds with a margin (see the README); the profile group and the
// board unit stay as the user set them.
class TDesignRulePresets {
public:
  struct TPreset {
    const char* Key;  // stable, for settings and scripts: "default", "home", ...
    const char* Name; // shown to the user (UTF-8)
    double Clearance, MinWidth, MinRing, MinDrill, HoleGap, Edge;
    double IsolationTool; // 0 where the board is not milled
  };

  static const std::vector<TPreset>& All();
  // The preset of that key, or nil.
  static const TPreset* Find(const std::string& key);
  // The rules with the preset's sizes.
  static TDesignRules Apply(const TPreset& preset, TDesignRules rules);
  // The preset whose sizes the rules have, or nil when they are the user's own.
  static const TPreset* Matching(const TDesignRules& rules);
};
