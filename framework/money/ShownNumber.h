#pragma once
#include "framework/money/Decimal.h"
#include <QString>
#include <optional>

namespace fw {

// A binary floating value (a desktop database's number, a spreadsheet cell) as its program shows it: rounded to
// 15 significant digits, point before the decimals, no exponent, no trailing zeros: "12000", "1234.5", and "0.3"
// for 0.30000000000000004. Empty for infinities and NaN.
QString shownNumber(double value);

// The shown number as an exact decimal, so 12.345 stored as 12.3449999… still rounds to 12.35. Empty when the
// value is not finite or lies beyond what a Decimal holds.
std::optional<Decimal> shownDecimal(double value);

}  // namespace fw
