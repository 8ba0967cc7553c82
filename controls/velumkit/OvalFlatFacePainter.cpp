/*
 * Fills the control with an ellipse and draws the caption after it, so the fill cannot hide the
 * text; without hover the outline takes the face colour and disappears.
 */
#include "controls/velumkit/OvalFlatFacePainter.h"

namespace sv::velumkit {

void OvalFlatFacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.oval(0, 0, f.W(), f.H(), f.flags().isOver ? p.shadow : p.face, p.face);
    f.captionHot();
}

void OvalFlatFacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.oval(0, 0, f.W(), f.H(), p.darkShadow, f.shift(p.face, -32));
    f.caption(ButtonFace::CapDown);
}

void OvalFlatFacePainter::disabled(ButtonFace& f) const { f.caption(ButtonFace::CapDisabledClassic); }

}  // namespace sv::velumkit
