/*
 * Converts between values of the range and a whole percentage. Only the percentage is stored, so
 * changing Min or Max later changes what value() returns.
 */
#include "controls/drawn/ProgressBarModel.h"

#include <cmath>
#include <limits>

namespace sv {

void ProgressBarModel::setValue(std::int64_t v) {
    const std::int64_t span = std::int64_t(max_) - std::int64_t(min_);
    if (span == 0) {
        percent_ = 0;
        return;
    }
    const std::int64_t scaled = (v - std::int64_t(min_)) * 100;  // exact in 64 bits
    const double p = std::nearbyint(double(scaled) / double(span));
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Limited while still a double, since casting an out-of-range double to an integer is
    // undefined.
    percent_ = std::int32_t(p < lo ? lo : (p > hi ? hi : p));
}

std::int64_t ProgressBarModel::value() const {
    const std::int64_t span = std::int64_t(max_) - std::int64_t(min_);
    return std::int64_t(min_) + std::llrint(double(percent_) / 100.0 * double(span));
}

}  // namespace sv
