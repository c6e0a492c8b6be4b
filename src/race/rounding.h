// The one place where a real value becomes a stored whole number.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace race {

/// `v` rounded to the nearest whole number, an exact half to the even neighbour, and clamped to
/// the range of T; NaN gives 0. Large screens place craft many window widths away, so a store
/// that would leave the 16-bit range keeps the nearest representable value instead of wrapping.
template <std::integral T>
T RoundSaturate(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);  // default rounding mode: half to even
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (r <= lo) return std::numeric_limits<T>::min();
    if (r >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

/// A record field moved by `d` pixels, saturating.
inline std::int16_t Moved(std::int16_t field, double d) {
    return RoundSaturate<std::int16_t>(static_cast<double>(field) + d);
}

}  // namespace race
