#pragma once

#include <cstdint>
#include <string>

// A count with its noun in the Czech form that follows the number: "1 bod", "3 body", "5 bodů"
// (and "0 bodů"). The forms are UTF-8.
std::string CzechCount(int64_t n, const char* one, const char* few, const char* many);
