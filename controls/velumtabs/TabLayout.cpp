/*
 * Works out which tabs of a strip are visible and where each one goes, keeping no state between
 * calls. compute first adds up the tabs to see whether they fit along the band. When they do not,
 * scrollBox places the button area, and the near edge of that area decides the last visible tab.
 * The body rectangle comes next, because tabs at the bottom and on the right are placed from its
 * edges, and the tab rectangles come last.
 */
#include "controls/velumtabs/TabLayout.h"

#include "controls/host/Rounding.h"

#include <algorithm>

namespace sv::velumtabs {

namespace {
bool alongTopOrBottom(int a) { return a == tsAlto || a == tsBasso; }
bool alongSide(int a) { return a == tsSinistra || a == tsDestra; }
}  // namespace

TabLayout::ScrollBox TabLayout::scrollBox(int alignment, int W, int H, int TH, int sideTabWidth) {
    ScrollBox s;
    // k is the side of a square scroll button, which leaves 2 pixels free above and below it in
    // the band. With TH = 22, k is 18, the box is 40 wide and the buttons start at x = 2 and x =
    // 22.
    const int k = TH - 4;
    if (alongTopOrBottom(alignment)) {
        const int top = alignment == tsAlto ? 0 : H - TH;
        s.box = QRect(W - 2 * k - 4, top, 2 * k + 4, TH);
        s.leftUp = QRect(2, (TH - k) / 2, k, k);
        s.rightDown = QRect(k + 4, (TH - k) / 2, k, k);
        s.arrowHalf = int(roundHalfEven(k / 2.0));
    } else if (alongSide(alignment)) {
        // On the right side the box is W wide and reaches past the control's right edge; the
        // edge clips it to its first SideTabWidth columns, which hold both buttons, so it shows
        // as wide as the left side's box.
        const int boxWidth = alignment == tsSinistra ? sideTabWidth : W;
        // The height of 46 is a margin of 4, two buttons of 20 and a gap of 2 between them.
        s.box = QRect(alignment == tsSinistra ? 0 : W - sideTabWidth, H - 46, boxWidth, 46);
        s.leftUp = QRect(2, 4, sideTabWidth - 4, 20);
        s.rightDown = QRect(2, 26, sideTabWidth - 4, 20);
        s.arrowHalf = int(roundHalfEven(sideTabWidth / 2.0 - 2));
        s.vertical = true;
    } else {
        return s;
    }
    s.shown = true;
    return s;
}

TabLayout::Result TabLayout::compute(const Input& in) {
    Result r;
    const int N = int(in.extents.size());
    const int W = in.width, H = in.height, TH = in.tabHeight;
    const auto ext = [&](int i) { return in.extents[std::size_t(i - 1)]; };
    // A first tab outside the list (a scroll past the start, tabs deleted) counts as the
    // nearest tab, so the layout never reads outside the list.
    r.firstVisible = std::clamp(in.firstVisible, 1, std::max(1, N));
    r.lastVisible = r.firstVisible - 1;

    // Adds up the tabs from the first visible one and stops at the first whose end passes the near
    // edge of the scroll box; that tab still counts as visible and may run under the box. With W =
    // 200, TH = 22 and four tabs of 60, the box starts at 160 and the sums are 62, 124 and 186, so
    // tab 3 is the last.
    const auto findLast = [&](int perTab, auto extentOf, int edge) {
        long long sum = 0;
        for (int i = r.firstVisible; i <= N; ++i) {
            sum += extentOf(i) + perTab;
            if (sum > edge) {
                r.lastVisible = i;
                r.tabBeyondBox = true;
                return;
            }
        }
        r.lastVisible = N;
        r.tabBeyondBox = false;
    };

    if (alongTopOrBottom(in.alignment)) {
        long long total = 2;
        for (int i = 1; i <= N; ++i) total += ext(i) + 2;
        if (total > W) {
            r.scroll = scrollBox(in.alignment, W, H, TH, 0);
            findLast(2, ext, r.scroll.box.left());
        } else {
            // When everything fits, any earlier scroll position is dropped and tabBeyondBox stays
            // unset.
            r.firstVisible = 1;
            r.lastVisible = N;
        }
    } else if (alongSide(in.alignment)) {
        for (int i = 1; i <= N; ++i) r.sideTabWidth = std::max(r.sideTabWidth, ext(i));
        const long long total = 2 + (long long)N * (TH + 1);
        if (total > H) {
            r.scroll = scrollBox(in.alignment, W, H, TH, r.sideTabWidth);
            findLast(TH + 1, [](int) { return 0; }, r.scroll.box.top());
        } else {
            r.firstVisible = 1;
            r.lastVisible = N;
        }
    }

    r.body = {0, 0, W, H};
    switch (in.alignment) {
    case tsAlto: r.body.top += TH; break;
    case tsBasso: r.body.bottom -= TH; break;
    case tsSinistra:
    case tsDestra:
        r.sideTabWidth = std::max(r.sideTabWidth, 20);
        if (in.alignment == tsSinistra)
            r.body.left += r.sideTabWidth;
        else
            r.body.right -= r.sideTabWidth;
        break;
    default: break;
    }

    // The 2 pixels left free at the start and along the outer edge are room for the selected tab's
    // larger outline: on the top band the first tab starts at (2, 2) and that outline reaches row
    // and column 0.
    int p = 2;
    for (int i = r.firstVisible; i <= r.lastVisible; ++i) {
        TabRect t;
        switch (in.alignment) {
        case tsAlto: t = {p, 2, p + ext(i), TH}; p += ext(i) + 2; break;
        case tsBasso: t = {p, r.body.bottom - 2, p + ext(i), r.body.bottom - 2 + TH}; p += ext(i) + 2; break;
        case tsSinistra: t = {2, p, r.sideTabWidth, p + TH}; p += TH + 1; break;
        case tsDestra: t = {r.body.right, p, r.body.right + r.sideTabWidth - 2, p + TH}; p += TH + 1; break;
        default: break;
        }
        r.rects.push_back(t);
    }
    if (!alongTopOrBottom(in.alignment) && !alongSide(in.alignment)) {
        // Only the four sides have tabs.
        r.rects.clear();
        r.lastVisible = r.firstVisible - 1;
    }
    return r;
}

}  // namespace sv::velumtabs
