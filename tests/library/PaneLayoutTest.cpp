#include "library/PaneLayout.h"

#include <gtest/gtest.h>

#include <limits>

using sv::PaneLayout;
using sv::PaneLayoutInput;
using sv::TwipRect;

namespace {

PaneLayoutInput window(int wi, int hi, int v, int h) {
    // A frame of 120 twips across and 480 down, as the window reports its outer size.
    return {wi, hi, wi + 120, hi + 480, v, v, h};
}

TEST(PaneLayout, PanesForATableOfWindowSizes) {
    struct Case {
        PaneLayoutInput in;
        int v, h;
        TwipRect tree, grid, card, status;
    } cases[] = {
        // First start with the default splitters: the tree pane 2495 wide, the grid pane
        // from 785 down to 2000.
        {window(19200, 12000, 5000, 2000), 5000, 2000,
         {2505, 785, 2495, 10905}, {5075, 785, 14060, 1215}, {5075, 2080, 14060, 9610}, {2507, 11695, 19320, 285}},
        {window(11565, 8100, 5000, 2000), 5000, 2000,
         {2505, 785, 2495, 7005}, {5075, 785, 6425, 1215}, {5075, 2080, 6425, 5710}, {2507, 7795, 11685, 285}},
        // A vertical bar closer than 1200 to the icon bar starts over at 4000.
        {window(19200, 12000, 3600, 4000), 4000, 4000,
         {2505, 785, 1495, 10905}, {4075, 785, 15060, 3215}, {4075, 4080, 15060, 7610}, {2507, 11695, 19320, 285}},
        // Bars beyond the window come back to 300 inside it.
        {window(19200, 12000, 30000, 30000), 18900, 11700,
         {2505, 785, 16395, 10905}, {18975, 785, 160, 10915}, {18975, 11780, 160, 0}, {2507, 11695, 19320, 285}},
        // A horizontal bar stored above the panes is raised to 300 only; the grid pane's
        // height is then 0, not negative.
        {window(19200, 12000, 6000, 100), 6000, 300,
         {2505, 785, 3495, 10905}, {6075, 785, 13060, 0}, {6075, 380, 13060, 11310}, {2507, 11695, 19320, 285}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.innerWidth << "x" << c.in.innerHeight << " v" << c.in.verticalBar
                                        << " h" << c.in.horizontalShadow);
        const PaneLayout l = PaneLayout::arrange(c.in);
        EXPECT_EQ(l.verticalBar, c.v);
        EXPECT_EQ(l.horizontalBar, c.h);
        EXPECT_EQ(l.tree, c.tree);
        EXPECT_EQ(l.grid, c.grid);
        EXPECT_EQ(l.card, c.card);
        EXPECT_EQ(l.status, c.status);
        // The card pane always ends where the tree pane does; the bars sit between the panes.
        EXPECT_EQ(l.card.y + l.card.h, std::max(l.card.y, l.tree.y + l.tree.h));
        EXPECT_EQ(l.verticalSplitter, (TwipRect{c.v, 785, 75, c.tree.h}));
        EXPECT_EQ(l.horizontalSplitter, (TwipRect{c.grid.x, c.h, c.grid.w, 80}));
        EXPECT_EQ(l.iconBar, (TwipRect{0, 0, 2505, c.in.innerHeight}));
        EXPECT_EQ(l.header, (TwipRect{2507, 0, c.in.outerWidth, 795}));
    }
}

TEST(PaneLayout, ADragReleaseTakesTheShadowNotTheStartOverRule) {
    // The bar is still at its old place; the shadow was dragged to the new one.
    const PaneLayout l = PaneLayout::arrange({19200, 12000, 19320, 12480, 6000, 7000, 5000});
    EXPECT_EQ(l.verticalBar, 7000);
    EXPECT_EQ(l.horizontalBar, 5000);
}

TEST(PaneLayout, DragFloors) {
    EXPECT_EQ(PaneLayout::dragVertical(4999), 5000);
    EXPECT_EQ(PaneLayout::dragVertical(6000), 6000);
    EXPECT_EQ(PaneLayout::dragHorizontal(-20), 3000);
    EXPECT_EQ(PaneLayout::dragHorizontal(3001), 3001);
}

TEST(PaneLayout, PositionsNearTheIntegerLimitAreClampedNotWrapped) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const PaneLayout high = PaneLayout::arrange(window(19200, 12000, kMax, kMax));
    EXPECT_EQ(high.verticalBar, 18900);
    EXPECT_EQ(high.horizontalBar, 11700);
    const PaneLayout low = PaneLayout::arrange(window(19200, 12000, kMin, kMin));
    EXPECT_EQ(low.verticalBar, 4000);
    EXPECT_EQ(low.horizontalBar, 300);
}

TEST(PaneLayout, StoredPositionsOutsideTheWindowCountAsMissing) {
    // 12000 twips high: the right-hand panes span 785 to 11690; the grid gets 60 % of it.
    const int firstStart = 785 + (12000 - 1095) * 60 / 100;
    EXPECT_EQ(PaneLayout::firstStartHorizontal(12000), firstStart);
    struct Case {
        long long stored;
        int horizontal;
        int vertical;
    } cases[] = {
        {0, firstStart, 5000},                       // nothing stored
        {-5, firstStart, 5000},                      // negative
        {std::numeric_limits<int>::max(), firstStart, 5000},  // beyond any window
        {1LL << 40, firstStart, 5000},
        {11700, 11700, 11700},                       // the last usable places
        {11701, firstStart, 5000},
        {2000, 3000, 2000},                          // above the drag floor: raised to it
        {3000, 3000, 3000},
        {7000, 7000, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PaneLayout::storedHorizontal(c.stored, 12000), c.horizontal);
        EXPECT_EQ(PaneLayout::storedVertical(c.stored, 12000), c.vertical);
    }
    // A window too low for the share keeps the grid at the drag floor.
    EXPECT_EQ(PaneLayout::firstStartHorizontal(3000), 3000);
}

TEST(PaneLayout, TinyWindowsGiveNoNegativeSize) {
    const PaneLayout l = PaneLayout::arrange({400, 300, 400, 300, 5000, 5000, 2000});
    for (const TwipRect& r : {l.tree, l.grid, l.card, l.verticalSplitter, l.horizontalSplitter}) {
        EXPECT_GE(r.w, 0);
        EXPECT_GE(r.h, 0);
    }
}

}  // namespace
