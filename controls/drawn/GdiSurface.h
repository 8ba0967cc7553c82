#pragma once
// The small set of drawing operations the drawn controls paint with, in the conventions
// their properties and stored forms use: pixels, colours as 0xBBGGRR (red in the low byte,
// as hosts pass them), lines that leave out their end point, rectangles that leave out their
// right and bottom edges. Painters talk only to this interface, so they can be probed pixel
// by pixel.

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>

namespace sv {

// Left, top, right, bottom; right and bottom are exclusive for fills.
struct GdiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class GdiSurface {
public:
    // The three-dimensional edges the bar styles draw around their whole rectangle.
    enum class Edge { Etched, Bump, SunkenOuter };
    // Hatch patterns 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward diagonal,
    // 4 cross, 5 diagonal cross.
    static bool hatchBit(int style, int x, int y);

    virtual ~GdiSurface() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setPixel(int x, int y, std::uint32_t bgr) = 0;
    virtual std::uint32_t pixel(int x, int y) const = 0;
    // One-pixel solid line from (x1, y1) towards (x2, y2), the end point left out.
    virtual void line(int x1, int y1, int x2, int y2, std::uint32_t bgr) = 0;
    virtual void fillRect(const GdiRect& r, std::uint32_t bgr) = 0;
    // One pixel wide, inside the rectangle.
    virtual void frameRect(const GdiRect& r, std::uint32_t bgr) = 0;
    virtual void edge(const GdiRect& r, Edge kind) = 0;
    // Pattern anchored at the surface origin; set bits in fg, the rest in bg.
    virtual void hatchFill(const GdiRect& r, int style, std::uint32_t fg, std::uint32_t bg) = 0;
    // Tiles the picture anchored at the surface origin over the block.
    virtual void patternFill(const GdiRect& r, const QImage& pattern) = 0;
    // Width and height of one line of text.
    virtual QSize textExtent(const QFont& font, const QString& text) const = 0;
    // One line of text from the rectangle's left edge, clipped to the rectangle, no background.
    virtual void drawText(const GdiRect& r, const QFont& font, const QString& text,
                          std::uint32_t bgr) = 0;
};

}  // namespace sv
