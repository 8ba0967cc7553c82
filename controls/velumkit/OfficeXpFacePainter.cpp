/*
 * Leaves the face flat until the pointer is over it, then fills it with the selection colour and
 * frames it. down() draws the frame even without the pointer, but the fill only with it;
 * disabled() is caption only.
 */
#include "controls/velumkit/OfficeXpFacePainter.h"

namespace sv::velumkit {

void OfficeXpFacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    const bool over = f.flags().isOver;
    if (over) f.fill(1, 1, f.W(), f.H(), p.selFill);
    f.captionHot();
    if (over) f.frame(0, 0, f.W(), f.H(), p.selBorder);
    f.focus();
}

void OfficeXpFacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    if (f.flags().isOver) {
        // The custom scheme darkens its own fill colour; the other schemes derive the pressed fill
        // from the border colour.
        const std::uint32_t fill = f.flags().colorScheme == ButtonColors::Custom ? f.shift(p.selFill, -32)
                                                                                  : ButtonColors::tint(p.selBorder, 128);
        f.fill(0, 0, f.W(), f.H(), fill);
    }
    f.caption(ButtonFace::CapDown);
    f.frame(0, 0, f.W(), f.H(), p.selBorder);
    f.focus();
}

void OfficeXpFacePainter::disabled(ButtonFace& f) const { f.caption(ButtonFace::CapDisabledFlat); }

}  // namespace sv::velumkit
