/*
 * Steps a counter through a table of ranges that picks the lit picture, then draws a new place
 * once the counter passes 20.
 */
#include "core/SparkleAnimation.h"

namespace sv {

SparkleAnimation::SparkleAnimation(std::function<int(int)> random, Places places)
    : random_(std::move(random)),
      area_(places.area),
      small_(places.small),
      medium_(places.medium),
      large_(places.large) {}

void SparkleAnimation::show(bool s, bool m, bool l) {
    smallVisible_ = s;
    mediumVisible_ = m;
    largeVisible_ = l;
}

void SparkleAnimation::tick() {
    // A place drawn at the end of one tick reaches these two here, on the next.
    medium_ = small_;
    large_ = small_;
    // Each range is tested against the step as it stands at that moment, so one tick can
    // pass two ranges.
    struct Range { int above, atMost; bool s, m, l; };
    static constexpr Range kRanges[] = {
        {INT32_MIN, 1, true, false, false}, {1, 3, false, true, false},
        {3, 5, false, false, true},         {5, 7, false, true, false},
        {7, 9, true, false, false},         {9, 20, false, false, false},
    };
    // From step 0 the ticks end at 1, 3, 5, 7, 9 and 11, showing small, medium, large, medium,
    // small and none; then one step each, reaching 21 on tick 16.
    for (const Range& r : kRanges) {
        if (step_ > r.above && step_ <= r.atMost) {
            show(r.s, r.m, r.l);
            ++step_;
        }
    }
    if (step_ > 20) {
        const int top = area_.y() + random_(500);
        const int left = area_.x() + random_(500);
        small_ = QPoint(left, top);
        step_ = 0;
    }
}

}  // namespace sv
