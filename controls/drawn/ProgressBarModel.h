#pragma once
// The value model of the drawn progress bar: Min, Max and the stored position in whole
// percent that every style paints. All arithmetic is done in 64 bits; an empty range
// (Max = Min, Max 0 included) shows an empty bar instead of dividing by zero.

#include <cstdint>

namespace sv {

class ProgressBarModel {
public:
    std::int32_t min() const { return min_; }
    std::int32_t max() const { return max_; }
    void setMin(std::int32_t v) { min_ = v; }
    void setMax(std::int32_t v) { max_ = v; }

    // The position in percent of the range, rounded half to even, not clamped (the painter
    // shows anything above 100 as 100 and a negative value as it is).
    std::int32_t percent() const { return percent_; }
    void setPercent(std::int32_t p) { percent_ = p; }

    // Assigning a value stores its percentage; reading gives the percentage back as a value of
    // the range, so it is quantised to whole percent.
    void setValue(std::int64_t v);
    std::int64_t value() const;

    // What a redraw does first: anything above 100 becomes 100 and stays so.
    void clampForDrawing() {
        if (percent_ > 100) percent_ = 100;
    }

private:
    std::int32_t min_ = 0;
    std::int32_t max_ = 100;
    std::int32_t percent_ = 0;
};

}  // namespace sv
