#pragma once
// The drawn button's window shapes: the region of each ButtonShape (rectangle, slanted ends,
// ellipse, or the opaque part of the picture) with the corner trims of the rounded styles,
// the two inner regions of round and custom shapes, the picture copy with its background
// made exact, and the one-pixel ring that shaped faces are drawn inside.

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

namespace sv {

struct DrawnButtonState;
class DrawnButtonCanvas;

class DrawnButtonShape {
public:
    // The size the control must take before its region is built: slanted shapes keep at
    // least k + 5 pixels of width (k = height + 1), grown in steps of 5; custom shapes take
    // the picture's proportions fitted into the current size. Otherwise the current size.
    static QSize requiredSize(const DrawnButtonState& s);

    // Builds the window region, ShapeLeftInset / ShapeRightEdge and the inner regions for the
    // state's current size. A custom shape without a picture size keeps the old region.
    static void build(DrawnButtonState& s);

    // The ring the region build draws along the edge of round and custom shapes (nothing for
    // the other shapes or for style 5), and the clipping to the first inner region.
    static void paintRing(DrawnButtonState& s, DrawnButtonCanvas& canvas);

    // Rebuilds the picture copy at width x height: the picture stretched without smoothing,
    // every pixel within 3 of the top-left pixel in each channel set to exactly that colour.
    // With carve, removes those runs from the region and the grown runs from the inner
    // regions. Icons get no copy.
    static void copyPicture(DrawnButtonState& s, int width, int height, QRegion* carve = nullptr);

    // The one-pixel press movement of CustomClick 1..8; (0, 0) for any other value.
    static QPoint clickOffset(int customClick);

    // A gradient ring from white at the top to grey at the bottom over the whole buffer.
    static void verticalRing(DrawnButtonState& s, DrawnButtonCanvas& canvas, std::uint32_t top,
                             std::uint32_t bottom);
};

}  // namespace sv
