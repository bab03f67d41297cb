#pragma once

#include <cstdint>

// The two integer rules every coordinate, size and distance goes through.

// Nearest integer, an exact half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -1.5 -> -2).
// Values beyond the 64-bit range saturate; NaN gives 0.
int64_t Round(long double x);

// Integer division truncating toward zero. A zero divisor gives 0 and the one overflowing
// quotient (INT32_MIN / -1) wraps to INT32_MIN, so callers never hit undefined behaviour.
int32_t Div(int32_t a, int32_t b);
