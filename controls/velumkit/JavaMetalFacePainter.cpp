/*
 * Paints the face in layers, fill first and edges later, so that later strokes cover earlier ones.
 * The focus frame comes last in up() and down(), and disabled() has none.
 */
#include "controls/velumkit/JavaMetalFacePainter.h"

namespace sv::velumkit {

namespace {
constexpr std::uint32_t kMetalFocus = 0xCC9999;  // RGB(153, 153, 204)

void metalFocus(ButtonFace& f) {
    if (!(f.flags().hasFocus && f.flags().showFocusRect)) return;
    const ButtonGeometry& g = f.geometry();
    // Two pixels wider on each side and one taller: a 40 x 13 caption at (10, 5) gets a 44 x 15
    // frame at (8, 4).
    f.frame(g.textRect.left - 2, g.textRect.top - 1, g.captionWidth + 4, g.captionHeight + 2, kMetalFocus);
}
}  // namespace

void JavaMetalFacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    const int W = f.W(), H = f.H();
    f.fill(1, 1, W - 1, H - 1, f.shift(p.face, 12));
    f.captionHot();
    f.frame(1, 1, W - 1, H - 1, p.highlight);
    f.frame(0, 0, W - 1, H - 1, f.shift(p.shadow, -26));
    // The dark frame has just crossed the highlight frame at these two corners; a lighter shade
    // softens the crossings.
    f.pixel(1, H - 2, f.shift(p.shadow, 26));
    f.pixel(W - 2, 1, f.shift(p.shadow, 26));
    metalFocus(f);
}

void JavaMetalFacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    const int W = f.W(), H = f.H();
    f.fill(1, 1, W - 2, H - 2, f.shift(p.shadow, 16));
    f.frame(0, 0, W - 1, H - 1, f.shift(p.shadow, -26));
    f.line(W - 1, 1, W - 1, H, p.highlight);
    f.line(1, H - 1, W - 1, H - 1, p.highlight);
    // The pressed caption stays in place, without effect copies.
    f.captionText(f.geometry().textRect, p.hoverText);
    metalFocus(f);
}

void JavaMetalFacePainter::disabled(ButtonFace& f) const {
    f.caption(ButtonFace::CapDisabledFlat);
    f.frame(0, 0, f.W(), f.H(), f.palette().shadow);
}

}  // namespace sv::velumkit
