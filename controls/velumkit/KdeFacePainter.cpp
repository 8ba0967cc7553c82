/*
 * Builds the face from a background, a caption and nested edges. Under the pointer up() replaces
 * the gradient with a flat light fill, and down() uses a flat fill too. The raised inner edge in
 * kdeFrame() is shared by up() and disabled().
 */
#include "controls/velumkit/KdeFacePainter.h"

namespace sv::velumkit {

namespace {
void kdeFrame(ButtonFace& f) {
    const ButtonPalette& p = f.palette();
    const int W = f.W(), H = f.H();
    f.frame(1, 1, W - 2, H - 2, f.shift(p.face, -9));
    f.fill(2, 2, W - 4, 2, p.highlight);
    // Starts below the top band so the two do not overlap; with H = 24 it covers rows 4 to 21,
    // ending just inside the ring at row 22.
    f.fill(2, 4, 2, H - 6, p.highlight);
}
}  // namespace

void KdeFacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    if (f.flags().isOver)
        f.fill(0, 0, f.W(), f.H(), p.light);
    else
        f.kdeGradient();
    if (f.flags().displayAsDefault)
        f.captionHotBold();
    else
        f.captionHot();
    f.frame(0, 0, f.W(), f.H(), f.shift(p.shadow, -50));
    kdeFrame(f);
    f.focus();
}

void KdeFacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    const int W = f.W(), H = f.H();
    f.fill(1, 1, W, H, f.shift(p.face, -9));
    f.frame(0, 0, W, H, f.shift(p.shadow, -48));
    f.line(2, H - 2, W - 2, H - 2, p.highlight);
    f.line(W - 2, 2, W - 2, H - 1, p.highlight);
    f.caption(ButtonFace::CapDownKde);
    f.focus();
}

void KdeFacePainter::disabled(ButtonFace& f) const {
    f.kdeGradient();
    f.frame(0, 0, f.W(), f.H(), f.shift(f.palette().shadow, -50));
    kdeFrame(f);
    f.caption(ButtonFace::CapDisabledKde);
}

}  // namespace sv::velumkit
