/*
 * Computes where the balloon window goes, which pixels belong to it and how they are coloured. A
 * target point gives a style through pointerStyle, and the style then selects both the window
 * position and the pointer polygons, so the same value has to be passed to windowPosition,
 * windowRegion and paint. paint draws shadow, body and pointer into one layer and copies only the
 * pixels inside windowRegion to the result. The region functions share fixed margins around the
 * window size, so a change to one usually needs the same change in others.
 */
#include "controls/drawn/BalloonShape.h"

#include "controls/host/GdiCanvas.h"
#include "controls/host/SystemColors.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sv {

namespace {
void fillRegion(QPainter& p, const QRegion& region, const QColor& color) {
    for (const QRect& r : region) p.fillRect(r, color);
}
}  // namespace

std::optional<QPoint> BalloonShape::givenTarget(double x, double y, const QRect& area) {
    // These cases must leave before the clamp: NaN would pass through it into lround, and an empty
    // area would give it a lower bound above the upper one.
    if (x == 0 || y == 0 || std::isnan(x) || std::isnan(y) || area.isEmpty()) return std::nullopt;
    // Clamped before rounding: no coordinate outside the screen reaches integer arithmetic.
    const double cx = std::clamp(x, double(area.left()), double(area.right()));
    // right() and bottom() are the last pixels inside the area, so with columns 0 to 1919 an x of
    // 5000 becomes 1919.
    const double cy = std::clamp(y, double(area.top()), double(area.bottom()));
    return QPoint(int(std::lround(cx)), int(std::lround(cy)));
}

int BalloonShape::pointerStyle(QPoint target, const QRect& screen) {
    // Doubling the offset avoids a rounded half. On a screen 1920 wide, offset 960 is still left
    // and 961 is right. Subtracting the screen's origin keeps this true for a screen that does not
    // start at 0.
    const bool right = (target.x() - screen.left()) * 2 > screen.width();
    const bool lower = (target.y() - screen.top()) * 2 > screen.height();
    if (right) return lower ? BelowRight : AboveRight;
    return lower ? BelowLeft : AboveLeft;
}

QPoint BalloonShape::windowPosition(int style, QPoint target, QSize window) {
    const bool right = style == BelowRight || style == AboveRight;
    const bool lower = style == BelowRight || style == BelowLeft;
    // The target ends up 42 pixels in from the side that carries the pointer. For a window 359
    // wide and a target at x 1000, a right style gives 1000 + 42 - 359 = 683. Styles outside 1 to
    // 4 are placed like AboveLeft.
    return QPoint(right ? target.x() + 42 - window.width() : target.x() - 42,
                  lower ? target.y() - window.height() : target.y());
}

QPoint BalloonShape::centred(const QRect& screen, QSize window) {
    return QPoint(screen.left() + (screen.width() - window.width()) / 2,
                  screen.top() + (screen.height() - window.height()) / 2);
}

QRegion BalloonShape::roundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) {
    return GdiCanvas::roundRectRegion(left, top, right, bottom, cornerW, cornerH);
}

QRegion BalloonShape::bodyRegion(QSize s) {
    // The margins leave 20 rows above for an upward pointer and 32 below for a downward one and
    // the shadow. A 359 x 225 window has its body within columns 0 to 344 and rows 20 to 192.
    return roundRect(0, 20, s.width() - 14, s.height() - 32, 20, 20);
}

QRegion BalloonShape::shadowRegion(QSize s) {
    // Reaches 9 pixels past the body on the right and at the bottom. shadowKeep measures its bands
    // from the same two edges, so change them together.
    return roundRect(11, 29, s.width() - 5, s.height() - 23, 45, 35);
}

// The last point is the tip. The lower styles start at h - 34, inside the body that ends at h -
// 32, so pointer and body join without a gap.
QPolygon BalloonShape::pointerOuter(int style, QSize s) {
    const int w = s.width(), h = s.height();
    switch (style) {
    case BelowRight: return QPolygon({QPoint(w - 61, h - 34), QPoint(w - 36, h - 34), QPoint(w - 36, h - 9)});
    case AboveRight: return QPolygon({QPoint(w - 58, 20), QPoint(w - 38, 20), QPoint(w - 38, 0)});
    case BelowLeft: return QPolygon({QPoint(41, h - 34), QPoint(66, h - 34), QPoint(41, h - 9)});
    case AboveLeft: return QPolygon({QPoint(40, 20), QPoint(60, 20), QPoint(40, 0)});
    default: return {};
    }
}

// Offset from pointerOuter by a pixel or two, so that filling it over the black triangle leaves
// the outline. The two sets of points must be changed together.
QPolygon BalloonShape::pointerInner(int style, QSize s) {
    const int w = s.width(), h = s.height();
    switch (style) {
    case BelowRight: return QPolygon({QPoint(w - 62, h - 35), QPoint(w - 37, h - 35), QPoint(w - 37, h - 11)});
    case AboveRight: return QPolygon({QPoint(w - 59, 22), QPoint(w - 39, 22), QPoint(w - 39, 2)});
    case BelowLeft: return QPolygon({QPoint(42, h - 35), QPoint(66, h - 35), QPoint(42, h - 11)});
    case AboveLeft: return QPolygon({QPoint(41, 21), QPoint(59, 21), QPoint(41, 3)});
    default: return {};
    }
}

QRegion BalloonShape::pointerRegion(int style, QSize s) {
    const QPolygon outer = pointerOuter(style, s);
    // A style without a pointer gives an empty region, which adds nothing to the union in
    // windowRegion.
    return outer.isEmpty() ? QRegion() : QRegion(outer, Qt::OddEvenFill);
}

QRegion BalloonShape::windowRegion(QSize s, int style, bool shadow) {
    return bodyRegion(s) + (shadow ? shadowRegion(s) : QRegion()) + pointerRegion(style, s);
}

// Builds all the regions for the style first, then paints them in a fixed order in which later
// fills cover earlier ones. The balloon colour comes last and leaves only the edge of the black
// triangle showing. The left styles set no bars, so their light region is empty and its fill does
// nothing.
QRegion BalloonShape::paintAlternatePointer(QImage& image, int style, std::uint32_t balloonColor) {
    const int w = image.width(), h = image.height();
    const QColor balloon = SystemColors::toQColor(balloonColor);
    const QColor grey140(140, 140, 140), grey100(100, 100, 100);
    const auto tri = [](QPoint a, QPoint b, QPoint c) { return QRegion(QPolygon({a, b, c}), Qt::OddEvenFill); };
    QRegion light, black, dark, inner, region;
    switch (style) {
    case BelowRight:
        light = roundRect(w - 39, h - 23, w - 35, h - 1, 3, 3);
        black = tri({w - 61, h - 25}, {w - 38, h - 25}, {w - 38, h - 1});
        dark = roundRect(w - 39, h - 24, w - 36, h, 5, 5);
        inner = tri({w - 62, h - 27}, {w - 39, h - 27}, {w - 39, h - 3});
        region = black + light;
        break;
    case AboveRight:
        light = QRegion(QRect(QPoint(w - 38, 2), QPoint(w - 36, 20)));
        black = tri({w - 61, 20}, {w - 38, 20}, {w - 38, -2});
        dark = QRegion(QRect(QPoint(w - 38, 0), QPoint(w - 37, 20)));
        inner = tri({w - 62, 22}, {w - 39, 22}, {w - 39, 0});
        region = black + light + dark;
        break;
    case BelowLeft:
        black = tri({41, h - 25}, {65, h - 25}, {41, h - 1});
        inner = tri({42, h - 27}, {66, h - 27}, {42, h - 3});
        region = black;
        break;
    case AboveLeft:
        black = tri({41, 20}, {62, 20}, {41, 0});
        inner = tri({42, 22}, {61, 22}, {42, 2});
        region = black;
        break;
    default:
        // Leaves before a painter is opened, so the image stays untouched.
        return {};
    }
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    fillRegion(p, light, grey140);
    // Style 1 lays the dark bar under the triangle, style 2 over it.
    if (style == BelowRight) fillRegion(p, dark, grey100);
    fillRegion(p, black, Qt::black);
    if (style == AboveRight) fillRegion(p, dark, grey100);
    fillRegion(p, inner, balloon);
    return region;
}

int BalloonShape::shadowKeep(QSize s, int x, int y, int offset) {
    offset = std::clamp(offset, kMinShadowOffset, kMaxShadowOffset);
    const int right = s.width() - 5, bottom = s.height() - 23;
    // Band i runs along row bottom - i and column right - i; where a row and a column cross,
    // the outer (lighter) band is the one that shows.
    int band = -1;
    const int i = bottom - y;
    // In a 359 x 225 window the bottom edge is 202 and the right edge 354. Pixel (100, 200) has i
    // = 2 and lies between 7 and 352, so it is in band 2.
    if (i >= 0 && i <= 17 && x >= i + 5 && x <= right - i) band = i;
    const int j = right - x;
    if (j >= 0 && j <= 17 && y >= j + 23 && y <= bottom - j && (band < 0 || j < band)) band = j;
    if (band < 0) return -1;
    // Two neighbouring bands share a step, from 180 for bands 0 and 1 down to 20 for 16 and 17.
    // With the offset limited to -20 to 75 the result stays within 0 to 255, so it cannot be
    // mistaken for the -1 above.
    const int step = 20 * (9 - band / 2);
    return step + offset;
}

QImage BalloonShape::paint(QSize s, std::uint32_t balloonColor, int style, int shadowOffset, bool shadow) {
    QImage layers(s, QImage::Format_ARGB32_Premultiplied);
    layers.fill(Qt::transparent);
    for (int y = 0; y < s.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layers.scanLine(y));
        for (int x = 0; x < s.width(); ++x) {
            const int keep = shadowKeep(s, x, y, shadowOffset);
            // Turns the share let through into opacity: a keep of 160 becomes 255 - 159 = 96.
            // Black has zero colour parts, so the value is valid premultiplied at any alpha.
            if (keep >= 0) row[x] = qRgba(0, 0, 0, 255 - std::clamp(keep, 0, 256) * 255 / 256);
        }
    }
    const QColor balloon = SystemColors::toQColor(balloonColor);
    {
        // The block ends this painter before layers is read as a source below.
        QPainter p(&layers);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Source mode replaces the shadow pixels already in the layer instead of blending with
        // them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The body in the rim colour, then the balloon one pixel smaller with rounder corners,
        // so a thin rim stays along the right and bottom edges and in the corners.
        fillRegion(p, bodyRegion(s), SystemColors::toQColor(kRimColor));
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(balloon);
        // The pen adds a pixel to the right and bottom, so the outline runs to column w - 16 and
        // row h - 34, one short of the body's last ones. The corner radius is 12 against the
        // region's 10.
        p.drawRoundedRect(QRect(0, 20, s.width() - 16, s.height() - 54), 12, 12, Qt::AbsoluteSize);
        // The pointer: a black triangle, and the balloon colour over all of it but its
        // outline on the free sides, which opens the body's outline where they join.
        fillRegion(p, pointerRegion(style, s), Qt::black);
        fillRegion(p, QRegion(pointerInner(style, s), Qt::OddEvenFill), balloon);
    }
    // Nothing outside the window's region.
    QImage out(s, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so what the copy below leaves out must be cleared
    // first.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The shadow bands are in the layer even when shadow is false; the region is what drops them.
    // Each rectangle serves as both source and destination, so nothing moves.
    for (const QRect& r : windowRegion(s, style, shadow)) p.drawImage(r.topLeft(), layers, r);
    return out;
}

}  // namespace sv
