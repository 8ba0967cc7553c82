/*
 * Puts the caption down first and then one thin bevel, which turns from raised to sunken by
 * swapping highlight and shadow; the disabled face stays raised and makes no focus call.
 */
#include "controls/velumkit/SimpleFlatFacePainter.h"

namespace sv::velumkit {

void SimpleFlatFacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.captionHot();
    f.bevel(p.highlight, p.shadow, 0, 0, 0, true);
    f.focus();
}

void SimpleFlatFacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.caption(ButtonFace::CapDown);
    f.bevel(p.shadow, p.highlight, 0, 0, 0, true);
    f.focus();
}

void SimpleFlatFacePainter::disabled(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.caption(ButtonFace::CapDisabledClassic);
    f.bevel(p.highlight, p.shadow, 0, 0, 0, true);
}

}  // namespace sv::velumkit
