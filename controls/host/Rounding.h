#pragma once
// Rounding rules of the drawing code: "rounded" means to the nearest integer with halves
// going to the even neighbour (what the original platform's conversions did).

#include <cmath>

namespace sv {

inline long long roundHalfEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff > 0.5) return static_cast<long long>(lower) + 1;
    if (diff < 0.5) return static_cast<long long>(lower);
    const long long l = static_cast<long long>(lower);
    return (l % 2 == 0) ? l : l + 1;
}

}  // namespace sv
