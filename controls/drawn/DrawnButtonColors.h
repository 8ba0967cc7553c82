#pragma once
// Colour arithmetic of the drawn button: the per-channel shift behind every lighter and
// darker shade, the gradient ramp, the fit of a picture into a box, and the four face
// colours each style derives from BackColor and HoverBackColor.

#include <QSize>
#include <cstdint>
#include <vector>

namespace sv {

struct DrawnButtonState;

class DrawnButtonColors {
public:
    // Adds amount to red and green, and to blue (in proportion to blue itself with
    // scaleBlue), clamps, optionally inverts. With retryBlackWhite a black or white result is
    // computed again with the amount negated (64 when it was 0); the amount used is left in
    // the caller's variable. The retries are bounded: an amount that reaches black one way and
    // white the other gives up after a few rounds and returns the last result.
    static std::uint32_t shiftColor(std::uint32_t rgb, int& amount, bool scaleBlue, bool retryBlackWhite,
                                    bool invert);
    // The shift as the painters use it: no retry, no inversion.
    static std::uint32_t shift(std::uint32_t rgb, int amount, bool scaleBlue = false) {
        return shiftColor(rgb, amount, scaleBlue, false, false);
    }
    static constexpr int kMaxShiftRetries = 4;

    // n entries from start stepping evenly towards end, single-precision steps.
    static std::vector<std::uint32_t> ramp(std::size_t n, std::uint32_t start, std::uint32_t end);

    // The picture's native size scaled by the smaller ratio so it fits the box (may enlarge).
    static QSize fit(QSize native, int availableWidth, int availableHeight);

    // FaceColor, ShadowColor, HoverFaceColor and AccentColor for the state's style.
    static void updateBackColors(DrawnButtonState& s);

    static int red(std::uint32_t c) { return int(c & 0xFF); }
    static int green(std::uint32_t c) { return int((c >> 8) & 0xFF); }
    static int blue(std::uint32_t c) { return int((c >> 16) & 0xFF); }
    static std::uint32_t rgb(int r, int g, int b) {
        return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
    }
};

}  // namespace sv
