#pragma once
// Where the library window's regions go, in twips (15 to a pixel): the icon bar on the left,
// the header strip on top, the tree pane, the vertical splitter bar, the grid pane over the
// horizontal splitter bar over the card pane, and the status strip. Pure arithmetic, so the
// window stays thin and the layout can be checked for any window size.

namespace sv {

struct TwipRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const TwipRect&) const = default;
};

struct PaneLayoutInput {
    int innerWidth = 0;
    int innerHeight = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    int verticalBar = 0;       // left edge of the vertical bar
    int verticalShadow = 0;    // where a drag left its shadow (the bar's own left when not dragged)
    int horizontalShadow = 0;  // top edge of the horizontal bar's shadow
};

struct PaneLayout {
    static constexpr int kTwipsPerPixel = 15;
    static constexpr int kIconBarWidth = 2505;
    static constexpr int kHeaderHeight = 795;
    static constexpr int kStatusHeight = 285;
    static constexpr int kPaneTop = 785;
    static constexpr int kVerticalBarWidth = 75;
    static constexpr int kHorizontalBarHeight = 80;
    static constexpr int kVerticalShadowWidth = 100;
    static constexpr int kHorizontalShadowHeight = 60;
    // The window counts its outer size with a frame of 4 pixels each side and a 24 pixel
    // caption, as the classic window it lays out had; the regions below the panes rely on it.
    static constexpr int kFrameWidth = 120;
    static constexpr int kFrameHeight = 480;
    static constexpr int kMinOuterWidth = 11685;
    static constexpr int kMinOuterHeight = 8580;
    // While dragging, the shadows go no further left or up than these.
    static constexpr int kDragFloorVertical = 5000;
    static constexpr int kDragFloorHorizontal = 3000;
    // Where the vertical bar goes when no usable position is stored.
    static constexpr int kDefaultVertical = 5000;
    // With no usable horizontal position stored, the grid pane takes this share (percent) of
    // the height right of the tree, the card pane the rest.
    static constexpr int kFirstStartGridPercent = 60;

    int verticalBar = 0;    // clamped splitter positions, which the bars and shadows take
    int horizontalBar = 0;
    TwipRect iconBar, header, status, tree, verticalSplitter, grid, horizontalSplitter, card;

    // Clamps the splitter positions and places every region. Sizes that would come out
    // negative (a bar pushed against an edge) are 0.
    static PaneLayout arrange(const PaneLayoutInput& in);

    // The bar positions for a stored pair in a window of this inner size. A position that is
    // not stored (0), not positive or beyond the window (bar not inside it by 300) is treated
    // as missing: the vertical bar goes to kDefaultVertical, the horizontal one to the
    // first-start place. A horizontal position above the drag floor is raised to the floor,
    // since the bar could never be dragged there. Values of any size are safe.
    static int storedVertical(long long stored, int innerWidth);
    static int storedHorizontal(long long stored, int innerHeight);
    // The horizontal bar's first-start place: the grid pane gets kFirstStartGridPercent of
    // the right-hand height (never less than the drag floor allows).
    static int firstStartHorizontal(int innerHeight);

    // Twips to whole pixels, rounded.
    static int toPixels(int twips) {
        return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
    }

    // The shadow position a drag to `proposed` gives, held at the drag floors.
    static int dragVertical(int proposed) { return proposed < kDragFloorVertical ? kDragFloorVertical : proposed; }
    static int dragHorizontal(int proposed) {
        return proposed < kDragFloorHorizontal ? kDragFloorHorizontal : proposed;
    }
};

}  // namespace sv
