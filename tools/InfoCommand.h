#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tavlin-tool info FILE: prints the board's name, version, base unit and counts, one
// "key: value" line each.
int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
