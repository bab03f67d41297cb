#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tavlin-tool drc IN [--clearance MM] [--min-width MM] [--min-ring MM] [--min-drill MM]
// [--hole-gap MM] [--edge MM] [--profile-group NAME] [--unit-um U] [--format text|json]: the
// design rule check of a board. Exit status 0 without violations, 1 with violations, 2 for
// arguments not understood (or a profile group the board does not have), 3 when the board
// cannot be read.
int RunDrc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
