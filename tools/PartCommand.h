#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tavlin-tool part FAMILY [--pins N] [--pitch MM] [--row MM] [--pad MM] [--hole MM]
// [--unit-um U] OUT.TVL: one built-in part as a board (its group with its pads and body, pin 1
// at the origin); tavlin-tool part --list names the families and their parameters. Parameters
// a family does not take are refused with exit 2.
int RunPart(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
