#pragma once
// Rounding rules of the drawing code: "rounded" means to the nearest integer with halves
// going to the even neighbour, in every conversion the controls make (twips and HIMETRIC to
// pixels, bar ends, colour steps), so a size stored in a form comes back as the same pixels
// and a face does not change with the path that computed it.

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
