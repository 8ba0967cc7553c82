/*
 * Computes the library window's regions from the window sizes and the two splitter positions,
 * keeping no state between calls. The stored and first-start functions supply a starting position
 * for a bar; arrange clamps the positions it is given and derives the rectangles from the clamped
 * values, which it also returns.
 */
#include "library/PaneLayout.h"

#include <algorithm>

namespace sv {

int PaneLayout::firstStartHorizontal(int innerHeight) {
    // For an inner height of 10095 the panes get 9000, 60 percent of that is 5400, and the bar
    // goes to 785 + 5400 = 6185.
    const long long rightHeight = std::max(0LL, (long long)innerHeight - 300 - kHeaderHeight);
    return int(std::max<long long>(kDragFloorHorizontal, kPaneTop + rightHeight * kFirstStartGridPercent / 100));
}

int PaneLayout::storedVertical(long long stored, int innerWidth) {
    if (stored <= 0 || stored + 300 > innerWidth) return kDefaultVertical;
    return int(stored);
}

int PaneLayout::storedHorizontal(long long stored, int innerHeight) {
    if (stored <= 0 || stored + 300 > innerHeight) return firstStartHorizontal(innerHeight);
    return int(std::max<long long>(stored, kDragFloorHorizontal));
}

PaneLayout PaneLayout::arrange(const PaneLayoutInput& in) {
    PaneLayout l;
    const int wi = in.innerWidth;
    const int hi = in.innerHeight;
    const int wo = in.outerWidth;
    const int ho = in.outerHeight;

    // The clamps compare in a wider type: a position near the integer limit plus 300 must
    // not wrap around.
    using Wide = long long;
    // A vertical bar too close to the icon bar starts over at 4000.
    Wide vShadow = in.verticalShadow;
    if (in.verticalBar < kIconBarWidth + 1200) vShadow = 4000;
    Wide hShadow = in.horizontalShadow;
    // The upper limit comes first so that the lower one wins in a window under 600: a height of
    // 500 gives 200, then 300.
    if (hShadow + 300 > hi) hShadow = Wide(hi) - 300;
    if (hShadow - 300 < 0) hShadow = 300;
    if (vShadow + 300 > wi) vShadow = Wide(wi) - 300;
    if (vShadow - 300 < 0) vShadow = 300;
    const int v = int(vShadow);
    const int h = int(hShadow);
    l.verticalBar = v;
    l.horizontalBar = h;

    auto size = [](int n) { return std::max(0, n); };
    const int paneHeight = size(hi - 300 - kHeaderHeight);
    const int paneBottom = kPaneTop + paneHeight;
    const int rightLeft = v + kVerticalBarWidth;
    const int rightWidth = size(wo - v - 260);

    l.iconBar = {0, 0, kIconBarWidth, hi};
    l.header = {kIconBarWidth + 2, 0, wo, kHeaderHeight};
    l.status = {kIconBarWidth + 2, ho - kStatusHeight - 500, wo, kStatusHeight};
    l.tree = {kIconBarWidth, kPaneTop, size(v - kIconBarWidth), paneHeight};
    l.verticalSplitter = {v, kPaneTop, kVerticalBarWidth, paneHeight};
    l.grid = {rightLeft, kPaneTop, rightWidth, size(h - kPaneTop)};
    l.horizontalSplitter = {rightLeft, h, rightWidth, kHorizontalBarHeight};
    // The card takes what the grid and the bar leave: with hi 10095 and h 6185 the grid gets 5400,
    // the bar 80 and the card 3520, together 9000.
    const int cardTop = h + kHorizontalBarHeight;
    l.card = {rightLeft, cardTop, rightWidth, size(paneBottom - cardTop)};
    return l;
}

}  // namespace sv
