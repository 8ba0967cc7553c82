/*
 * Draws the caption and then the edge, choosing a special edge for a default button while focus
 * marks are shown.
 */
#include "controls/velumkit/Win32FacePainter.h"

namespace sv::velumkit {

void Win32FacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.captionHot();
    if (f.flags().displayAsDefault && f.flags().showFocusRect) {
        f.bevel(p.highlight, p.darkShadow, p.light, p.shadow, -1, false);
        f.focus();
        f.frame(0, 0, f.W(), f.H(), p.darkShadow);
    } else {
        f.bevel(p.highlight, p.darkShadow, p.light, p.shadow, 0, false);
    }
}

void Win32FacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.caption(ButtonFace::CapDown);
    // The default button has no bevel when pressed, but two nested flat frames: on a 75 by 23
    // button, a dark one of 75 by 23 and a shadow one of 73 by 21 inside it.
    if (f.flags().showFocusRect && f.flags().displayAsDefault) {
        f.frame(0, 0, f.W(), f.H(), p.darkShadow);
        f.frame(1, 1, f.W() - 2, f.H() - 2, p.shadow);
        f.focus();
    } else {
        f.bevel(p.darkShadow, p.highlight, p.shadow, p.light, 0, false);
    }
}

void Win32FacePainter::disabled(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.caption(ButtonFace::CapDisabledClassic);
    f.bevel(p.highlight, p.darkShadow, p.light, p.shadow, 0, false);
}

}  // namespace sv::velumkit
