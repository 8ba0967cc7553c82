/*
 * Fills the face, draws the caption, then strokes the border over both, so a caption reaching the
 * edge is covered by it. up() and disabled() share macBorder(), while down() has its own darker
 * set of edges and changes the shared palette for a moment.
 */
#include "controls/velumkit/MacFacePainter.h"

namespace sv::velumkit {

namespace {
void macBorder(ButtonFace& f) {
    const ButtonPalette& p = f.palette();
    const int W = f.W(), H = f.H();
    f.frame(0, 0, W, H, p.darkShadow);
    f.corners(p.darkShadow);
    f.line(1, 2, 2, 0, p.face);
    f.line(3, 2, W - 3, 2, p.highlight);
    f.line(2, 2, 2, H - 3, p.highlight);
    f.pixel(3, 3, p.highlight);
    f.line(W - 3, 1, W - 3, H - 3, p.face);
    f.line(1, H - 3, W - 3, H - 3, p.face);
    f.pixel(W - 4, H - 4, p.face);
    f.line(W - 2, 2, W - 2, H - 2, p.shadow);
    f.line(2, H - 2, W - 2, H - 2, p.shadow);
    // Drawn after the face-coloured lines, so the shadow takes the corner where they meet.
    f.pixel(W - 3, H - 3, p.shadow);
}
}  // namespace

void MacFacePainter::up(ButtonFace& f) const {
    f.fill(1, 1, f.W() - 2, f.H() - 2, f.palette().light);
    f.captionHot();
    macBorder(f);
}

void MacFacePainter::down(ButtonFace& f) const {
    // A non-const reference, since xpFace is changed in the button's own palette and not in a
    // copy.
    ButtonPalette& p = f.palette();
    const int W = f.W(), H = f.H();
    const std::uint32_t s = p.shadow;
    f.fill(1, 1, W - 2, H - 2, f.shift(s, -16));
    // The caption's effect copies are based on the dark face while it is drawn.
    p.xpFace = f.shift(s, -16);
    f.caption(ButtonFace::CapDown);
    // Computed again from face rather than restored from a saved value, so whatever xpFace held
    // before, it leaves here as face shifted by 48.
    p.xpFace = f.shift(p.face, 48);
    f.frame(0, 0, W, H, p.darkShadow);
    // The shifts step from -64 through -32 to the -16 of the fill, blending the border into the
    // face.
    f.frame(1, 1, W - 2, H - 2, f.shift(s, -64));
    f.frame(2, 2, W - 4, H - 4, f.shift(s, -32));
    f.pixel(2, 2, f.shift(s, -64));
    f.pixel(3, 3, f.shift(s, -32));
    f.corners(p.darkShadow);
    f.line(W - 3, 1, W - 3, H - 3, s);
    f.line(1, H - 3, W - 2, H - 3, s);
    f.pixel(W - 4, H - 4, s);
    f.line(W - 2, 3, W - 2, H - 2, f.shift(s, -16));
    f.line(3, H - 2, W - 2, H - 2, f.shift(s, -16));
    f.line(W - 2, H - 3, W - 4, H - 1, f.shift(s, -32));
    f.pixel(2, H - 2, f.shift(s, -32));
    f.pixel(W - 2, 2, f.shift(s, -32));
}

void MacFacePainter::disabled(ButtonFace& f) const {
    f.fill(1, 1, f.W() - 2, f.H() - 2, f.palette().light);
    f.caption(ButtonFace::CapDisabledClassic);
    macBorder(f);
}

}  // namespace sv::velumkit
