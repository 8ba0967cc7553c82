/*
 * Draws the background first in each state so that the caption lands on top of it; the disabled
 * state makes no focus call.
 */
#include "controls/velumkit/TransparentFacePainter.h"

namespace sv::velumkit {

void TransparentFacePainter::up(ButtonFace& f) const {
    f.drawBackground();
    f.captionHot();
    f.focus();
}

void TransparentFacePainter::down(ButtonFace& f) const {
    f.drawBackground();
    f.caption(ButtonFace::CapDown);
    f.focus();
}

void TransparentFacePainter::disabled(ButtonFace& f) const {
    f.drawBackground();
    f.caption(ButtonFace::CapDisabledClassic);
}

}  // namespace sv::velumkit
