#include "checking/TDesignRulePresets.h"

const std::vector<TDesignRulePresets::TPreset>& TDesignRulePresets::All() {
  // clearance, width, ring, drill, hole gap, edge, isolation tool
  static const std::vector<TPreset> presets = {
      {"default", "Výchozí", 0.3, 0.3, 0.25, 0.6, 0.5, 0.5, 0},
      // Toner transfer or photoresist and ferric chloride: etching undercuts by about 0.1 mm
      // a side, holes are drilled by hand and wander.
      {"home", "Domácí leptání", 0.4, 0.4, 0.5, 0.8, 0.8, 1.0, 0},
      // Isolation milling with a 0.2 mm V-bit (its cut is about 0.3 mm wide at the usual
      // depth), drills of 0.8 mm and up, the outline cut with a 2 mm end mill; nets closer
      // than the 0.2 mm tip cannot be milled apart at all.
      {"cnc", "Frézování CNC", 0.3, 0.4, 0.4, 0.8, 0.6, 1.0, 0.2},
      // The standard class of the usual board houses (6 mil, 0.3 mm drills), with a margin.
      {"fab", "Výroba ve firmě", 0.15, 0.15, 0.15, 0.3, 0.5, 0.3, 0},
      // Their fine class (4 mil, 0.2 mm drills): dearer, for dense boards.
      {"fab-fine", "Výroba ve firmě – jemná", 0.1, 0.1, 0.1, 0.2, 0.25, 0.25, 0},
  };
  return presets;
}

const TDesignRulePresets::TPreset* TDesignRulePresets::Find(const std::string& key) {
  for (const TPreset& p : All())
    if (key == p.Key)
      return &p;
  return nullptr;
}

TDesignRules TDesignRulePresets::Apply(const TPreset& preset, TDesignRules rules) {
  rules.Clearance = preset.Clearance;
  rules.MinWidth = preset.MinWidth;
  rules.MinRing = preset.MinRing;
  rules.MinDrill = preset.MinDrill;
  rules.HoleGap = preset.HoleGap;
  rules.Edge = preset.Edge;
  rules.IsolationTool = preset.IsolationTool;
  return rules;
}

const TDesignRulePresets::TPreset* TDesignRulePresets::Matching(const TDesignRules& rules) {
  for (const TPreset& p : All())
    if (Apply(p, rules) == rules)
      return &p;
  return nullptr;
}
