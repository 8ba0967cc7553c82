/*
 * Paints a push-button face in its normal, pressed and disabled states through the drawing calls
 * of ButtonFace. Each state starts from the palette's xpFace colour: it lays the background first,
 * then the caption, then the outer frame and corners, and the normal and pressed states finish
 * with inner edge lines. The painter keeps no state of its own; what it needs is read from the
 * face on every call.
 */
#include "controls/velumkit/XpFacePainter.h"

#include "controls/host/SystemColors.h"

namespace sv::velumkit {

namespace {
struct EdgeColors {
    std::uint32_t a, b, c, d, e;
};
// Red goes in the low byte and blue in the third: rgb(255, 178, 49) gives 0x31B2FF.
constexpr std::uint32_t rgb(int r, int g, int b) { return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16); }
constexpr EdgeColors kHot{rgb(255, 178, 49), rgb(231, 150, 0), rgb(255, 243, 206), rgb(255, 219, 140), rgb(255, 203, 107)};
constexpr EdgeColors kFocused{rgb(140, 174, 231), rgb(107, 130, 239), rgb(206, 231, 255), rgb(189, 215, 247),
                              rgb(181, 209, 240)};
}  // namespace

void XpFacePainter::up(ButtonFace& f) const {
    const int W = f.W(), H = f.H();
    const std::uint32_t xp = f.palette().xpFace;
    f.xpGradient(xp, false);
    f.captionHot();
    f.frame(0, 0, W, H, kFrame);
    f.corners(kCorner);
    const ButtonFlags& fl = f.flags();
    const EdgeColors* edge = nullptr;
    // The pointer wins over focus, so a focused button still takes kHot while hovered. The focus
    // colours also need showFocusRect; without it even a default button falls through to the plain
    // shading below.
    if (fl.isOver)
        edge = &kHot;
    else if ((fl.hasFocus || fl.displayAsDefault) && fl.showFocusRect)
        edge = &kFocused;
    if (edge) {
        f.frame(1, 2, W - 2, H - 4, edge->a);
        f.line(2, H - 2, W - 2, H - 2, edge->b);
        f.line(2, 1, W - 2, 1, edge->c);
        f.line(1, 2, W - 1, 2, edge->d);
        f.line(2, 3, 2, H - 3, edge->e);
        f.line(W - 3, 3, W - 3, H - 3, edge->e);
        return;
    }
    f.line(2, H - 2, W - 2, H - 2, f.shift(xp, -48, true));
    f.line(1, H - 3, W - 2, H - 3, f.shift(xp, -32, true));
    f.line(W - 2, 2, W - 2, H - 2, f.shift(xp, -36, true));
    f.line(W - 3, 3, W - 3, H - 3, f.shift(xp, -24, true));
    f.line(2, 1, W - 2, 1, f.shift(xp, 16, true));
    f.line(1, 2, W - 2, 2, f.shift(xp, 10, true));
    f.line(1, 2, 1, H - 2, f.shift(xp, -5, true));
    f.line(2, 3, 2, H - 3, f.shift(xp, -10, true));
}

// m is the already shifted face colour from down(). The signs are turned round against up():
// bottom lines get positive amounts and top lines negative ones.
void XpFacePainter::downLines(ButtonFace& f, std::uint32_t m) {
    const int W = f.W(), H = f.H();
    f.line(2, H - 2, W - 2, H - 2, f.shift(m, 16, true));
    f.line(1, H - 3, W - 2, H - 3, f.shift(m, 10, true));
    f.line(W - 2, 2, W - 2, H - 2, f.shift(m, 5, true));
    f.line(W - 3, 3, W - 3, H - 3, f.palette().xpFace);
    f.line(2, 1, W - 2, 1, f.shift(m, -32, true));
    f.line(1, 2, W - 2, 2, f.shift(m, -24, true));
    f.line(1, 2, 1, H - 2, f.shift(m, -32, true));
    f.line(2, 2, 2, H - 2, f.shift(m, -22, true));
}

void XpFacePainter::down(ButtonFace& f) const {
    const std::uint32_t m = f.shift(f.palette().xpFace, -32, true);
    f.xpGradient(m, true);
    f.caption(ButtonFace::CapDown);
    f.frame(0, 0, f.W(), f.H(), kFrame);
    f.corners(kCorner);
    downLines(f, m);
}

void XpFacePainter::disabled(ButtonFace& f) const {
    const std::uint32_t xp = f.palette().xpFace;
    f.fill(0, 0, f.W(), f.H(), f.shift(xp, -24, true));
    f.caption(ButtonFace::CapDisabledXp);
    f.frame(0, 0, f.W(), f.H(), f.shift(xp, -84, true));
    f.corners(f.shift(xp, -72, true));
}

}  // namespace sv::velumkit
