#pragma once

#include "model/Real48.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The numbers of the board file as text, both ways. Reading takes the runs that the item
// scanner cuts out of an item; writing produces the exact text the reader expects.

// A run of decimal digits as an unsigned number. A run beyond 32 bits counts as 4294967295,
// so that an out-of-range attribute is ignored like any other out-of-range value and a huge
// point number names no real point. An empty run is 0.
uint32_t ParseTavlinInteger(std::string_view digits);

// A run of "-", "." and digits as a real in extended precision. The longest leading part of
// the form [-]digits[.digits] is converted (digits may be missing on either side of the
// point) and the rest ignored: "1-2" is 1, "1.2.3" is 1.2, "-" and "." and "" are 0.
long double ParseTavlinReal(std::string_view run);

// The real whose digits (the point left out) make `digits` and of which the last `scale` stand
// after the point: what ParseTavlinReal gives for such a run when it has at most 19
// significant digits and fewer than 28 after the point (one rounding, by one division).
long double TavlinRealOf(uint64_t digits, size_t scale);

// The value as a record stores it. A value that a 6-byte real cannot hold (beyond about
// 1.7e38) is stored as 0, as a missing number would be, so one absurd number does not stop the
// rest of the file from reading.
Real48 ToStoredReal(long double value);

// The stored value of a whole number below 2^40 in magnitude, put together from its bits: what
// ToStoredReal gives for it, without a trip through the extended type.
Real48 WholeReal48(uint64_t magnitude, bool negative);

// Largest buffer the two formatters below ever fill.
constexpr size_t MaxNumberText = 64;

// The number in decimal, no sign, no leading zeros. Returns the count of characters written.
size_t FormatDecimal(uint64_t value, char* out);

// A coordinate, size, thickness or base unit as the file holds it: the integer part, ".", and
// the fraction in five digits rounded to nearest, ties to even, or a single "0" when it
// rounds to nothing (1500 -> "1500.0", 2.5 -> "2.50000", -0.25 -> "-0.25000",
// 0.999996 -> "1.0"). Every finite value a 6-byte real can hold is written exactly in its
// integer part. Returns the count of characters written.
size_t FormatTavlinReal(long double value, char* out);

// The same text for a stored value, worked out from its bits in integer arithmetic: the
// product of the fraction and 100000 is exact in the extended type as well, so both ways
// round alike, this one without a library call.
size_t FormatTavlinReal(const Real48& value, char* out);
