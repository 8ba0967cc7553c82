#pragma once
// Where the tabs of the strip stand: which tabs are visible, their rectangles, the body
// rectangle and, when the tabs do not fit, the scroll box with its two buttons. Pure
// arithmetic on the tab extents (caption or set width along the band), tested directly.

#include "controls/velumtabs/mXPWells.h"

#include <optional>
#include <vector>

namespace sv::velumtabs {

enum eTabAlignment { tsAlto = 0, tsSinistra = 1, tsDestra = 2, tsBasso = 3 };

class TabLayout {
public:
    // The most tabs a strip holds: a stored count above it is cut to it, and AddTab refuses
    // to go past it.
    static constexpr int kMaxTabs = 1000;
    // The widest a tab may be set (either way: a strip narrower than 20 pixels gives negative
    // widths): the largest control a window holds. Wider values are refused.
    static constexpr int kMaxTabWidth = 16384;
    // The thickest band: far beyond any useful tab, and it bounds the two square scroll
    // buttons, whose faces are TabHeight - 4 pixels a side.
    static constexpr int kMaxTabHeight = 1024;

    struct Input {
        int alignment = tsAlto;
        int width = 0;        // W, the surface in pixels
        int height = 0;       // H
        int tabHeight = 22;   // TH, the band thickness
        int firstVisible = 1; // FirstVisibleTab before the layout
        std::vector<int> extents;  // ext(i) for tabs 1..N, at index i - 1
    };

    struct ScrollBox {
        bool shown = false;
        QRect box;          // within the control
        QRect leftUp;       // within the box
        QRect rightDown;    // within the box
        int arrowHalf = 0;  // c, the arrows' half size
        bool vertical = false;  // up and down arrows (tabs on the left or right side)
    };

    struct Result {
        int firstVisible = 1;
        int lastVisible = 1;
        std::vector<TabRect> rects;  // tabs firstVisible..lastVisible, at index i - firstVisible
        TabRect body;
        int sideTabWidth = 0;
        ScrollBox scroll;
        // Set when the tabs overflow: whether a tab still lies beyond the scroll box.
        std::optional<bool> tabBeyondBox;

        const TabRect* rectOf(int tab) const {
            if (tab < firstVisible || tab > lastVisible) return nullptr;
            return &rects[std::size_t(tab - firstVisible)];
        }
    };

    static Result compute(const Input& in);
    // The scroll box placement for the given side (box, buttons, arrow size).
    static ScrollBox scrollBox(int alignment, int width, int height, int tabHeight, int sideTabWidth);
};

}  // namespace sv::velumtabs
