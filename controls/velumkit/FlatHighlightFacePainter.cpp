/*
 * Draws the caption first, then a one-ring bevel, then the focus rectangle; pressing swaps the
 * bevel colours, and the zeros passed to bevel() go unused because singleFrame is set.
 */
#include "controls/velumkit/FlatHighlightFacePainter.h"

namespace sv::velumkit {

void FlatHighlightFacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.captionHot();
    if (f.flags().isOver) f.bevel(p.highlight, p.shadow, 0, 0, 0, true);
    f.focus();
}

void FlatHighlightFacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    f.caption(ButtonFace::CapDown);
    f.bevel(p.shadow, p.highlight, 0, 0, 0, true);
    f.focus();
}

void FlatHighlightFacePainter::disabled(ButtonFace& f) const { f.caption(ButtonFace::CapDisabledClassic); }

}  // namespace sv::velumkit
