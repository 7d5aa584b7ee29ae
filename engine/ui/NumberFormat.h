#pragma once
// Number texts that read the same in every locale: '.' as the decimal separator, no grouping.
#include <cstdint>
#include <string>

namespace eng {

/// Decimal integer ("-12").
std::string fmtInt(int64_t v);
/// Fixed decimals (0..9), half away from zero: fmtFixed(2.5, 0) is "3", fmtFixed(-0.125, 2) is "-0.13".
std::string fmtFixed(double v, int decimals);
/// At most 7 significant digits, trailing zeros trimmed ("0.1", "1234.568", "3"); exponent form past that.
std::string fmtShort(float v);

}  // namespace eng
