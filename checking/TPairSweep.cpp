/*
 * Joins the separate lists of pairs into one, keeping their order and emptying each list once it
 * is copied.
 */
#include "checking/TPairSweep.h"

std::vector<TPairSweep::TPair> TPairSweep::Joined(std::vector<std::vector<TPair>>& parts) {
  size_t total = 0;
  for (const std::vector<TPair>& p : parts)
    total += p.size();
  std::vector<TPair> pairs;
  pairs.reserve(total);
  for (std::vector<TPair>& p : parts) {
    pairs.insert(pairs.end(), p.begin(), p.end());
    p = {};
  }
  return pairs;
}
