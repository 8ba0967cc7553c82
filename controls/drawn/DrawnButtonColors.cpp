/*
 * Computes the drawn button's shades, ramps and picture sizes on 0xBBGGRR colours.
 * updateBackColors() looks up a table row by button style and writes four derived colours into the
 * state, each through shift(), so it has to run again after a change of style, BackColor or
 * HoverBackColor. The other functions keep no state.
 */
#include "controls/drawn/DrawnButtonColors.h"

#include "controls/drawn/DrawnButtonState.h"
#include "controls/host/Rounding.h"

#include <algorithm>

namespace sv {

std::uint32_t DrawnButtonColors::shiftColor(std::uint32_t c, int& amount, bool scaleBlue, bool retry,
                                            bool invert) {
    std::uint32_t result = 0;
    for (int attempt = 0;; ++attempt) {
        int r = red(c) + amount, g = green(c) + amount;
        // Blue moves in proportion to itself: with amount 48 a blue of 96 gains 48 x 96 / 192 =
        // 24, a blue of 192 gains the full 48 and a blue of 0 stays 0.
        int b = scaleBlue ? blue(c) + (amount * blue(c)) / 192 : blue(c) + amount;
        r = std::clamp(r, 0, 255);
        g = std::clamp(g, 0, 255);
        b = std::clamp(b, 0, 255);
        if (invert) { r = 255 - r; g = 255 - g; b = 255 - b; }
        result = rgb(r, g, b);
        if (!retry || (result != 0 && result != 0xFFFFFF) || attempt >= kMaxShiftRetries) return result;
        // White shifted by 31 clamps to white, so the next round uses -31 and returns 0xE0E0E0,
        // leaving -31 with the caller. An amount of 300 swings between white and black until the
        // fifth result is returned.
        amount = amount == 0 ? 64 : -amount;
    }
}

std::vector<std::uint32_t> DrawnButtonColors::ramp(std::size_t n, std::uint32_t start, std::uint32_t end) {
    std::vector<std::uint32_t> out(n);
    if (n == 0) return out;
    out[0] = start;
    const float last = float(n - 1);
    float cur[3] = {float(red(start)), float(green(start)), float(blue(start))};
    const float step[3] = {n > 1 ? float(red(end) - red(start)) / last : 0.f,
                           n > 1 ? float(green(end) - green(start)) / last : 0.f,
                           n > 1 ? float(blue(end) - blue(start)) / last : 0.f};
    for (std::size_t k = 1; k < n; ++k) {
        int ch[3];
        for (int i = 0; i < 3; ++i) {
            cur[i] = std::clamp(cur[i] + step[i], 0.f, 255.f);
            // Truncates rather than rounds: three entries from red 0 to 255 step by 127.5 and give
            // 0, 127 and 255. The fraction stays in cur for the next entry.
            ch[i] = int(cur[i]);
        }
        out[k] = rgb(ch[0], ch[1], ch[2]);
    }
    return out;
}

QSize DrawnButtonColors::fit(QSize native, int w, int h) {
    if (native.width() <= 0 || native.height() <= 0) return {0, 0};
    // A 32 x 16 picture in a 20 x 20 box has ratios 0.625 and 1.25; the smaller gives 20 x 10.
    const double ratio = std::min(double(w) / native.width(), double(h) / native.height());
    return QSize(int(roundHalfEven(native.width() * ratio)), int(roundHalfEven(native.height() * ratio)));
}

namespace {
// How a style derives its face colours: each entry names its base and shift; an amount of
// kUnchanged keeps the colour computed in step one.
enum class Base { Face, NewFace, HoverFace, Grey, White, NewShadow };
struct Derive {
    Base base;
    int amount;
    bool blue;
};
constexpr int kUnchanged = 1000;
struct BackColorRow {
    int style;
    Derive face, shadow, hoverFace, accent;
};
// One row per style that derives its own shades; the others use the default row.
constexpr BackColorRow kRows[] = {
    {7, {Base::Face, 31, false}, {Base::Grey, -16, false}, {Base::HoverFace, 31, false}, {Base::Grey, 16, true}},
    {2, {Base::Face, 48, true}, {Base::NewFace, -32, true}, {Base::HoverFace, 48, true}, {Base::White, -32, true}},
    {3, {Base::Face, kUnchanged, false}, {Base::Grey, 12, false}, {Base::HoverFace, kUnchanged, false},
     {Base::NewShadow, 31, false}},
};
constexpr BackColorRow kDefaultRow = {-1, {Base::Face, kUnchanged, false}, {Base::Face, kUnchanged, false},
                                      {Base::HoverFace, kUnchanged, false}, {Base::White, -32, false}};
}  // namespace

void DrawnButtonColors::updateBackColors(DrawnButtonState& s) {
    const std::uint32_t back = s.rgb(s.backColor);
    s.faceColor = s.shadowColor = back;
    s.hoverFaceColor = s.rgb(s.hoverBackColor);
    const BackColorRow* row = &kDefaultRow;
    for (const BackColorRow& r : kRows)
        if (r.style == s.buttonStyle) row = &r;
    auto derive = [&](const Derive& d, std::uint32_t current) {
        if (d.amount == kUnchanged) return current;
        std::uint32_t base = 0;
        switch (d.base) {
        case Base::Face: base = back; break;
        case Base::NewFace: base = s.faceColor; break;
        case Base::HoverFace: base = s.hoverFaceColor; break;
        case Base::Grey: base = 0x808080; break;
        case Base::White: base = 0xFFFFFF; break;
        case Base::NewShadow: base = s.shadowColor; break;
        }
        return shift(base, d.amount, d.blue);
    };
    // The order matters, because later entries read earlier results. Style 3 sets the shadow to
    // 0x808080 + 12 per channel = 0x8C8C8C, and the accent then adds 31 to that for 0xABABAB. The
    // accent computed before the shadow would start from the plain back colour.
    s.faceColor = derive(row->face, s.faceColor);
    s.shadowColor = derive(row->shadow, s.shadowColor);
    s.hoverFaceColor = derive(row->hoverFace, s.hoverFaceColor);
    s.accentColor = derive(row->accent, s.accentColor);
}

}  // namespace sv
