/*
 * Turns numbers into text through std::to_chars, which ignores the locale. fmtFixed does its own
 * rounding on a scaled integer, so that halves go away from zero.
 */
#include "engine/ui/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace eng {

std::string fmtInt(int64_t v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string fmtFixed(double v, int decimals) {
    decimals = std::clamp(decimals, 0, 9);
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;
    const double scaled = std::round(v * scale);  // std::round rounds half away from zero
    char buf[400];
    // Below 9e18 the scaled value fits int64_t. -0.001 at two decimals becomes the integer 0 here,
    // so it reads "0.00" with no sign.
    if (std::fabs(scaled) < 9e18) {
        const auto units = static_cast<int64_t>(scaled);
        const bool neg = units < 0;
        const uint64_t mag = neg ? static_cast<uint64_t>(-units) : static_cast<uint64_t>(units);
        std::string digits;
        auto r = std::to_chars(buf, buf + sizeof buf, mag);
        digits.assign(buf, r.ptr);
        if (decimals > 0) {
            // Zeros go in front until one digit is left before the point: 0.05 at two decimals is
            // "5", then "005", then "0.05".
            if (digits.size() <= static_cast<size_t>(decimals))
                digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
            digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
        }
        return neg ? "-" + digits : digits;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string fmtShort(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0.f) return "0";  // also for -0
    char buf[64];
    // Rounds like printf's %.7g, so 12345678 gives "1.234568e+07".
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    return std::string(buf, r.ptr);
}

}  // namespace eng
