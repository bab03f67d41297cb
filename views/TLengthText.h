#pragma once

#include <QString>

// A length in board units shown in millimetres, in the locale's numbers, as the fields of the
// view windows show them: up to four decimals, without trailing zeros.
QString LengthText(long double units);
