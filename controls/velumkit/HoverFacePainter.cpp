/*
 * Draws a bevel only while the pointer is over the button or it is pressed; down() swaps each
 * light and dark colour pair of up() to look sunken, and disabled() draws just the caption.
 */
#include "controls/velumkit/HoverFacePainter.h"

namespace sv::velumkit {

void HoverFacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.captionHot();
    if (f.flags().isOver) f.bevel(p.highlight, p.darkShadow, p.light, p.shadow, 0, false);
    f.focus();
}

void HoverFacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.caption(ButtonFace::CapDown);
    f.bevel(p.darkShadow, p.highlight, p.shadow, p.light, 0, false);
    f.focus();
}

void HoverFacePainter::disabled(ButtonFace& f) const { f.caption(ButtonFace::CapDisabledClassic); }

}  // namespace sv::velumkit
