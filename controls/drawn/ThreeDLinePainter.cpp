#include "controls/drawn/ThreeDLinePainter.h"

#include "controls/host/Twips.h"

namespace sv {

namespace {
struct DashPattern {
    int length;
    int runs[6];  // on, off, on, off, ... in pixels
    int count;
};
// The cosmetic pen patterns of a one-pixel pen on the screen.
constexpr DashPattern kPatterns[] = {
    {24, {18, 6}, 2},                // dash
    {6, {3, 3}, 2},                  // dot
    {24, {9, 6, 3, 6}, 4},           // dash-dot
    {24, {9, 3, 3, 3, 3, 3}, 6},     // dash-dot-dot
};
}  // namespace

QSize ThreeDLinePainter::thinSize(QSize size) {
    const int thin = Twips::toPixels(kThicknessTwips);
    return horizontal(size) ? QSize(size.width(), thin) : QSize(thin, size.height());
}

bool ThreeDLinePainter::penBit(int style, int distance) {
    if (style == None) return false;
    if (style < Dash || style > DashDotDot) return true;
    const DashPattern& p = kPatterns[style - Dash];
    int at = ((distance % p.length) + p.length) % p.length;
    for (int i = 0; i < p.count; ++i) {
        if (at < p.runs[i]) return i % 2 == 0;
        at -= p.runs[i];
    }
    return false;
}

void ThreeDLinePainter::paint(GdiSurface& surface, int style, std::uint32_t lineBgr, std::uint32_t backBgr) {
    const int w = surface.width(), h = surface.height();
    surface.fillRect({0, 0, w, h}, backBgr);
    const bool across = horizontal(QSize(w, h));
    const int end = across ? w : h;
    // Both lines start at 1 and leave out their end point, like a pen drawing to the far edge.
    for (int d = 1; d < end; ++d) {
        if (!penBit(style, d - 1)) continue;
        if (across) {
            surface.setPixel(d, 1, lineBgr);
            surface.setPixel(d, 2, 0xFFFFFF);
        } else {
            surface.setPixel(1, d, lineBgr);
            surface.setPixel(2, d, 0xFFFFFF);
        }
    }
}

}  // namespace sv
