#pragma once
// The etched separator line: a line in the chosen colour and a white line one pixel beside
// it, horizontal when the strip is wider than high and vertical otherwise. The strip keeps
// its length and is made thin across; the painter and the thin size need no window.

#include "controls/drawn/GdiSurface.h"

#include <QSize>
#include <cstdint>

namespace sv {

class ThreeDLinePainter {
public:
    // Pen styles of the line, numbered as hosts set them and forms store them.
    enum PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, None = 5, InsideFrame = 6 };
    // Thickness of the strip across the line: 50 twips.
    static constexpr int kThicknessTwips = 50;

    static bool horizontal(QSize size) { return size.width() > size.height(); }
    // The size the control takes: its length kept, the other side 50 twips.
    static QSize thinSize(QSize size);
    // Whether the pen of the style sets the pixel at the given distance from the line's start.
    // Styles outside 0 to 6 draw as solid lines.
    static bool penBit(int style, int distance);
    // Paints the whole strip: back colour, then the coloured line from (1, 1) and the white
    // line beside it, each up to (not including) the far edge.
    static void paint(GdiSurface& surface, int style, std::uint32_t lineBgr, std::uint32_t backBgr);
};

}  // namespace sv
