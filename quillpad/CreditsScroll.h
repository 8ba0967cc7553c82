#pragma once
// The About box's credits: every tick moves the credit lines and the closing "--- End ---"
// line up by one step until the closing line's top reaches its stop position; the last step
// is shortened so it lands on it, and the scroll then stops for good. Positions in twips.

namespace sv {

class CreditsScroll {
public:
    static constexpr int kStep = 10;
    static constexpr int kStop = -30;

    explicit CreditsScroll(int endLineTop) : endTop_(endLineTop) {}

    // One tick; false (nothing moves) once the scroll has ended.
    bool tick();
    bool finished() const { return endTop_ <= kStop; }
    // How far every line has moved up so far.
    int offset() const { return moved_; }
    int endLineTop() const { return endTop_; }

private:
    int endTop_;
    int moved_ = 0;
};

}  // namespace sv
