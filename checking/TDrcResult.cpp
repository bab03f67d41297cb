/*
 * Maps each rule to the limit it was judged by, so that a violation's measure can be shown beside
 * it.
 */
#include "checking/TDrcResult.h"

#include <algorithm>

double TDrcResult::Required(TDrcRule rule) const {
  double mm = 0;
  switch (rule) {
  case TDrcRule::Short:
  case TDrcRule::Clearance:
    mm = Rules.Clearance;
    break;
  case TDrcRule::Width:
    mm = Rules.MinWidth;
    break;
  case TDrcRule::Ring:
  case TDrcRule::NoRing:
    mm = Rules.MinRing;
    break;
  case TDrcRule::Drill:
    mm = Rules.MinDrill;
    break;
  case TDrcRule::HoleGap:
    mm = Rules.HoleGap;
    break;
  case TDrcRule::Edge:
    mm = Rules.Edge;
    break;
  case TDrcRule::Isolation:
    mm = Rules.IsolationTool;
    break;
  }
  // A negative size counts as 0, as it does in the check itself.
  return std::max(mm, 0.0);
}
