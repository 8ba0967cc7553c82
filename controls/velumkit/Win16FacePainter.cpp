/*
 * Layers each face from the inside out: caption, then the double bevel inset by one pixel, then
 * the dark frame in the outermost ring. The pressed face swaps highlight and shadow in both bevel
 * rings, and the disabled face leaves out the focus call.
 */
#include "controls/velumkit/Win16FacePainter.h"

namespace sv::velumkit {

void Win16FacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.captionHot();
    f.bevel(p.highlight, p.shadow, p.highlight, p.shadow, -1, false);
    f.frame(0, 0, f.W(), f.H(), p.darkShadow);
    f.focus();
}

void Win16FacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.caption(ButtonFace::CapDown);
    f.bevel(p.shadow, p.highlight, p.shadow, p.highlight, -1, false);
    f.frame(0, 0, f.W(), f.H(), p.darkShadow);
    f.focus();
}

void Win16FacePainter::disabled(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.caption(ButtonFace::CapDisabledClassic);
    f.bevel(p.highlight, p.shadow, p.highlight, p.shadow, -1, false);
    f.frame(0, 0, f.W(), f.H(), p.darkShadow);
}

}  // namespace sv::velumkit
