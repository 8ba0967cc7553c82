#pragma once
// The balloon message box's shape, without a window: where the window goes so that its pointer
// lands on a screen point, the regions of the rounded body, the pointer and the drop shadow,
// and the picture of the whole balloon. The shadow is black with a per-band transparency, so
// the window's own compositing darkens whatever lies behind it; nothing is read from the
// screen. All positions are window pixels; SW and SH are the window's width and height.

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <optional>

namespace sv {

class BalloonShape {
public:
    // Pointer styles by the quadrant of the screen that holds the target point; None in the
    // centred mode and after the balloon was dragged.
    enum Style { None = 0, BelowRight = 1, AboveRight = 2, BelowLeft = 3, AboveLeft = 4 };
    static constexpr std::uint32_t kRimColor = 0x464646;  // RGB(70, 70, 70)
    static constexpr int kMinShadowOffset = -20;
    static constexpr int kMaxShadowOffset = 75;

    // The screen point a caller's coordinates name, clamped into area (so a far or infinite
    // coordinate lands on the screen's edge); none when either coordinate is 0 or not a
    // number, and the pointer then aims at the cursor.
    static std::optional<QPoint> givenTarget(double x, double y, const QRect& area);
    // A point on the middle line counts as the left or upper half.
    static int pointerStyle(QPoint target, const QRect& screen);
    // The window's top-left corner on the screen for the style.
    static QPoint windowPosition(int style, QPoint target, QSize window);
    static QPoint centred(const QRect& screen, QSize window);

    // Rounded rectangle (left, top)-(right, bottom), right and bottom excluded, with a corner
    // ellipse of cornerW x cornerH.
    static QRegion roundRect(int left, int top, int right, int bottom, int cornerW, int cornerH);
    static QRegion bodyRegion(QSize window);
    static QRegion shadowRegion(QSize window);
    static QPolygon pointerOuter(int style, QSize window);
    static QPolygon pointerInner(int style, QSize window);
    static QRegion pointerRegion(int style, QSize window);
    // Body, shadow and pointer: the part of the window that exists. Without shadow (a desktop
    // that cannot show it translucent) the body and pointer alone.
    static QRegion windowRegion(QSize window, int style, bool shadow = true);

    // The second pointer painter, which the window offers but does not use itself: a pointer
    // with a small two-tone shadow bar, painted onto image in the order of its style. Returns
    // the pointer's region (the triangle with its bars); empty for a style outside 1 to 4,
    // which paints nothing.
    static QRegion paintAlternatePointer(QImage& image, int style, std::uint32_t balloonColor);

    // How much of the background shows through the shadow at (x, y), out of 256, from the
    // band the pixel lies in (darker further in); -1 outside the bands. The offset is
    // limited to -20 to 75.
    static int shadowKeep(QSize window, int x, int y, int shadowOffset);
    // The balloon as a picture with transparency (premultiplied ARGB): shadow bands, body with
    // its rim and outline, pointer; clear outside the window region.
    static QImage paint(QSize window, std::uint32_t balloonColor, int style, int shadowOffset,
                        bool shadow = true);
};

}  // namespace sv
