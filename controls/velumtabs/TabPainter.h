#pragma once
// How the strip paints one tab and a scroll button: the gradient behind an unselected tab, the
// outline of an unselected tab with its hover strip, the larger outline of the selected tab
// with its focus strip, the caption with the picture, and the face of a scroll button. All
// colours here are resolved RGB values; all figures are relative to the tab's rectangle.

#include "controls/velumtabs/cTabs.h"
#include "controls/velumtabs/mXPWells.h"

#include <QFont>
#include <cstdint>

namespace sv::velumtabs {

struct TabColors {
    std::uint32_t back = 0, fore = 0, foreActive = 0, foreHot = 0, foreDisabled = 0, frame = 0, scrollArrow = 0,
                  mask = 0, backScroll = 0, hotStrip = 0;
};

class TabPainter {
public:
    enum class Arrow { Left, Right, Up, Down };

    static void PaintTabBackground(GdiCanvas& canvas, const TabRect& r, int alignment, const TabColors& colors);
    static void PaintUnselectedOutline(GdiCanvas& canvas, const TabRect& r, int alignment, bool hot,
                                       const TabColors& colors);
    static void PaintSelectedOutline(GdiCanvas& canvas, const TabRect& r, int alignment, bool focus,
                                     const TabColors& colors);
    // The caption (and picture) of a tab; the caption colour follows disabled, hot, selected.
    static void PaintTabCaption(GdiCanvas& canvas, const QFont& font, const cTabs& tab, const TabRect& r,
                                int alignment, bool selected, bool hot, const TabColors& colors);
    // A scroll button's face on its own canvas: gradient, frame, hover frame, arrow. face is the
    // whole button in the canvas's coordinates; the canvas may hold only a part of it.
    static void PaintScrollButton(GdiCanvas& canvas, const QRect& face, Arrow arrow, int arrowHalf, bool hot,
                                  const TabColors& colors);

    // The picture's size in pixels, (0, 0) without one.
    static QSize PictureSize(const Picture& picture);
};

}  // namespace sv::velumtabs
