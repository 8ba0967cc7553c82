#pragma once
// The About box's sparkle: three pictures (small, medium, large) that light up in turn at one
// place, then stay dark, and move to a random place every 16 ticks. Positions are in twips.

#include <QPoint>
#include <cstdint>
#include <functional>

namespace sv {

class SparkleAnimation {
public:
    static constexpr QPoint kSmallHome{300, 3960};
    static constexpr QPoint kMediumHome{615, 3960};
    static constexpr QPoint kLargeHome{975, 3960};
    static constexpr QPoint kArea{270, 3960};  // top-left of the 500 x 500 square of new places

    // Where the three pictures start and the top-left of the square of new places.
    struct Places {
        QPoint small, medium, large, area;
    };
    static constexpr Places kHome{kSmallHome, kMediumHome, kLargeHome, kArea};

    // random(n) gives a whole number from 0 to n - 1.
    explicit SparkleAnimation(std::function<int(int)> random, Places places = kHome);

    void tick();

    std::int32_t step() const { return step_; }
    QPoint small() const { return small_; }
    QPoint medium() const { return medium_; }
    QPoint large() const { return large_; }
    bool smallVisible() const { return smallVisible_; }
    bool mediumVisible() const { return mediumVisible_; }
    bool largeVisible() const { return largeVisible_; }

private:
    void show(bool s, bool m, bool l);

    std::function<int(int)> random_;
    QPoint area_;
    std::int32_t step_ = 0;
    QPoint small_, medium_, large_;
    bool smallVisible_ = true, mediumVisible_ = false, largeVisible_ = false;
};

}  // namespace sv
