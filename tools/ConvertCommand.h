#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tavlin-tool convert IN OUT [--force]: reads IN as the program does and writes it as OUT.
// An existing OUT is replaced only with --force.
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
