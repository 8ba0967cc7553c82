/*
 * Draws the caption inside a two-colour bevel whose light tone is the palette's light shifted by
 * 8. down() swaps light and shadow to sink the face; disabled() keeps the raised bevel but has no
 * focus mark.
 */
#include "controls/velumkit/NetscapeFacePainter.h"

namespace sv::velumkit {

void NetscapeFacePainter::up(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    const std::uint32_t light = f.shift(p.light, 8);
    f.captionHot();
    f.bevel(light, p.shadow, light, p.shadow, 0, false);
    f.focus();
}

void NetscapeFacePainter::down(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    const std::uint32_t light = f.shift(p.light, 8);
    f.caption(ButtonFace::CapDown);
    f.bevel(p.shadow, light, p.shadow, light, 0, false);
    f.focus();
}

void NetscapeFacePainter::disabled(ButtonFace& f) const {
    const ButtonPalette& p = f.palette();
    const std::uint32_t light = f.shift(p.light, 8);
    f.caption(ButtonFace::CapDisabledFlat);
    f.bevel(light, p.shadow, light, p.shadow, 0, false);
}

}  // namespace sv::velumkit
