#include "library/PaneLayout.h"

#include <algorithm>

namespace sv {

PaneLayout PaneLayout::arrange(const PaneLayoutInput& in) {
    PaneLayout l;
    const int wi = in.innerWidth;
    const int hi = in.innerHeight;
    const int wo = in.outerWidth;
    const int ho = in.outerHeight;

    // A vertical bar too close to the icon bar starts over at 4000.
    int vShadow = in.verticalShadow;
    if (in.verticalBar < kIconBarWidth + 1200) vShadow = 4000;
    int hShadow = in.horizontalShadow;
    if (hShadow + 300 > hi) hShadow = hi - 300;
    if (hShadow - 300 < 0) hShadow = 300;
    if (vShadow + 300 > wi) vShadow = wi - 300;
    if (vShadow - 300 < 0) vShadow = 300;
    const int v = vShadow;
    const int h = hShadow;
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
    const int cardTop = h + kHorizontalBarHeight;
    l.card = {rightLeft, cardTop, rightWidth, size(paneBottom - cardTop)};
    return l;
}

}  // namespace sv
