/*
 * Paints nothing but caption and focus mark until the pointer is over the button; the hot and
 * pressed faces lay the gradient first and finish with the outline.
 */
#include "controls/velumkit/ToolBarFacePainter.h"
#include "controls/velumkit/XpFacePainter.h"

namespace sv::velumkit {

namespace {
constexpr std::uint32_t kHotOutline = 0xC0C0C0;
}  // namespace

void ToolBarFacePainter::up(ButtonFace& f) const {
    f.captionHot();
    f.focus();
    if (!f.flags().isOver) return;
    f.xpGradient(f.palette().xpFace, false);
    // Drawn a second time because the gradient has just been painted over the first caption.
    f.captionHot();
    f.roundOutline(0, 0, f.W(), f.H(), kHotOutline);
}

void ToolBarFacePainter::down(ButtonFace& f) const {
    const std::uint32_t m = f.shift(f.palette().xpFace, -32, true);
    f.xpGradient(m, true);
    f.caption(ButtonFace::CapDown);
    f.roundOutline(0, 0, f.W(), f.H(), XpFacePainter::kFrame);
    XpFacePainter::downLines(f, m);
}

void ToolBarFacePainter::disabled(ButtonFace& f) const { f.caption(ButtonFace::CapDisabledClassic); }

}  // namespace sv::velumkit
