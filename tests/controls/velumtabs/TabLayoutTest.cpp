// Where the tabs stand on each side, which of them are visible and where the scroll box goes.

#include "controls/velumtabs/TabLayout.h"

#include <gtest/gtest.h>

using namespace sv::velumtabs;

namespace {
TabLayout::Input input(int alignment, int w, int h, int count, int extent = 60, int first = 1) {
    TabLayout::Input in;
    in.alignment = alignment;
    in.width = w;
    in.height = h;
    in.tabHeight = 22;
    in.firstVisible = first;
    in.extents.assign(std::size_t(count), extent);
    return in;
}
}  // namespace

TEST(TabLayout, VisibleTabsAndScrollBoxOnEachSide) {
    struct Case {
        const char* name;
        TabLayout::Input in;
        bool box;
        QRect boxRect;
        int first, last;
        std::optional<bool> beyond;
        TabRect lastRect;
        TabRect body;
    } cases[] = {
        // 2 + 10 x 62 = 622 > 300: box of 40 x 22 at x 260; tab 5 (250 to 310) reaches under it.
        {"top overflow", input(tsAlto, 300, 100, 10), true, {260, 0, 40, 22}, 1, 5, true, {250, 2, 310, 22},
         {0, 22, 300, 100}},
        // A total exactly equal to the width fits.
        {"top exact", input(tsAlto, 622, 100, 10), false, {}, 1, 10, std::nullopt, {560, 2, 620, 22},
         {0, 22, 622, 100}},
        {"bottom overflow", input(tsBasso, 300, 100, 10), true, {260, 78, 40, 22}, 1, 5, true, {250, 76, 310, 98},
         {0, 0, 300, 78}},
        // 2 + 10 x 23 = 232 > 200: box at y 154; tab 7 is the last visible.
        {"left overflow", input(tsSinistra, 300, 200, 10, 50), true, {0, 154, 50, 46}, 1, 7, true,
         {2, 140, 50, 162}, {50, 0, 300, 200}},
        {"right overflow", input(tsDestra, 300, 200, 10, 50), true, {250, 154, 300, 46}, 1, 7, true,
         {250, 140, 298, 162}, {0, 0, 250, 200}},
        // Scrolled to tab 6 of 10: the rest fits before the box.
        {"top scrolled to the end", input(tsAlto, 300, 100, 10, 60, 7), true, {260, 0, 40, 22}, 7, 10, false,
         {188, 2, 248, 22}, {0, 22, 300, 100}},
        // Tabs 3 to 6 end exactly at the box's left edge (4 x 65 = 260): all of them fit.
        {"top ending at the box", input(tsAlto, 300, 100, 6, 63, 3), true, {260, 0, 40, 22}, 3, 6, false,
         {197, 2, 260, 22}, {0, 22, 300, 100}},
        // Tabs 5 to 10 end exactly at the box's top edge (6 x 23 = 138): all of them fit.
        {"left ending at the box", input(tsSinistra, 300, 184, 10, 50, 5), true, {0, 138, 50, 46}, 5, 10, false,
         {2, 117, 50, 139}, {50, 0, 300, 184}},
        // A first tab beyond the list counts as the last tab; one below 1 as the first.
        {"first beyond the list", input(tsAlto, 300, 100, 10, 60, 40), true, {260, 0, 40, 22}, 10, 10, false,
         {2, 2, 62, 22}, {0, 22, 300, 100}},
        {"first below the list", input(tsAlto, 300, 100, 10, 60, -3), true, {260, 0, 40, 22}, 1, 5, true,
         {250, 2, 310, 22}, {0, 22, 300, 100}},
        // Narrow tabs on a side still leave a body band of 20 pixels.
        {"left narrow", input(tsSinistra, 300, 400, 3, 8), false, {}, 1, 3, std::nullopt, {2, 48, 20, 70},
         {20, 0, 300, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TabLayout::Result r = TabLayout::compute(c.in);
        EXPECT_EQ(r.scroll.shown, c.box);
        if (c.box) {
            EXPECT_EQ(r.scroll.box, c.boxRect);
        }
        EXPECT_EQ(r.firstVisible, c.first);
        EXPECT_EQ(r.lastVisible, c.last);
        EXPECT_EQ(r.tabBeyondBox, c.beyond);
        ASSERT_NE(r.rectOf(c.last), nullptr);
        EXPECT_EQ(*r.rectOf(c.last), c.lastRect);
        EXPECT_EQ(r.body, c.body);
    }
}

TEST(TabLayout, ScrollButtonsAndArrows) {
    const TabLayout::ScrollBox top = TabLayout::scrollBox(tsAlto, 300, 100, 22, 0);
    EXPECT_EQ(top.leftUp, QRect(2, 2, 18, 18));
    EXPECT_EQ(top.rightDown, QRect(22, 2, 18, 18));
    EXPECT_EQ(top.arrowHalf, 9);
    EXPECT_FALSE(top.vertical);
    const TabLayout::ScrollBox side = TabLayout::scrollBox(tsSinistra, 300, 200, 22, 50);
    EXPECT_EQ(side.leftUp, QRect(2, 4, 46, 20));
    EXPECT_EQ(side.rightDown, QRect(2, 26, 46, 20));
    EXPECT_EQ(side.arrowHalf, 23);
    EXPECT_TRUE(side.vertical);
    // Half sizes round half to even: TH 25 gives k 21 and c 10.
    EXPECT_EQ(TabLayout::scrollBox(tsAlto, 300, 100, 25, 0).arrowHalf, 10);
    // Only the four sides have a box.
    EXPECT_FALSE(TabLayout::scrollBox(7, 300, 100, 22, 0).shown);
}

TEST(TabLayout, NoTabsAndUnknownSides) {
    const TabLayout::Result none = TabLayout::compute(input(tsAlto, 300, 100, 0));
    EXPECT_FALSE(none.scroll.shown);
    EXPECT_TRUE(none.rects.empty());
    EXPECT_EQ(none.rectOf(1), nullptr);
    const TabLayout::Result odd = TabLayout::compute(input(9, 300, 100, 3));
    EXPECT_TRUE(odd.rects.empty());
    EXPECT_EQ(odd.body, (TabRect{0, 0, 300, 100}));
}
