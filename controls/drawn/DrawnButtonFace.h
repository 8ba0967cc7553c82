#pragma once
// The face routines every style painter of the drawn button is built from: the ring and
// clipping of shaped faces, the face fill (flat, banded or gradient), the picture, the
// caption with its relief and disabled looks, the three bevel rings and the focus frame.
// All drawing goes to the back buffer.

#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>

namespace sv {

struct DrawnButtonState;
class DrawnButtonCanvas;

class DrawnButtonFace {
public:
    // Colours 1..12 of the three rings (index 0 unused); negative means the side is skipped.
    using Colours = std::array<std::int64_t, 13>;
    using Points = std::array<QPoint, 16>;
    static constexpr std::int64_t kNone = -1;

    // nudge moves a custom-click button on press (and back on release) and reports whether
    // it moved; without one nothing moves.
    DrawnButtonFace(DrawnButtonState& s, DrawnButtonCanvas& canvas, std::function<bool()> nudge = {});

    // Ring and clipping of the face; 0 nothing may be drawn, 1 plain face, 3 framed, 4 ringed.
    int frameButtonRegion();
    // Ring and clip, then the face. State: 2 pressed look, 1 default look, 0 normal.
    void drawBackground(std::uint32_t& face, int& state, int& result, std::int64_t& gradientEnd,
                        std::int64_t& hoverFace);
    void fillGradient(std::uint32_t start, std::uint32_t end);
    void drawCaption(std::uint32_t face, std::int64_t textColour, bool pushed, bool singlePass);
    void drawPicture(QRect box);
    void drawBevelBorders(Points& points, const Colours& colours, int outerPenStyle);
    void drawFocusFrame(std::int64_t& colour, bool solid, bool aroundCaption, Points& points);

    // While set, DrawCaption takes this colour as the hover fore colour (style 7's caption
    // keeps its colour under the cursor without touching the stored property).
    void overrideHoverFore(std::int64_t rgb) { hoverForeOverride_ = rgb; }

private:
    void fill(int left, int top, int right, int bottom, std::uint32_t c);

    DrawnButtonState& s_;
    DrawnButtonCanvas& c_;
    std::function<bool()> nudge_;
    std::int64_t hoverForeOverride_ = -1;
};

}  // namespace sv
