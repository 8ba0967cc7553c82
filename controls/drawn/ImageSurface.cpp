/*
 * Draws GDI-style primitives into a QImage owned by the caller, which must outlive the surface.
 * Pixels, lines and boxes go through a GdiCanvas built for each call, ring and edge are composed
 * from fillRect, pattern rows are written straight into scan lines, and text goes through a
 * QPainter. Rectangles are half-open: right and bottom lie just outside the painted area.
 */
#include "controls/drawn/ImageSurface.h"

#include "controls/drawn/OleColors.h"
#include "controls/host/GdiCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace sv {


ImageSurface::ImageSurface(QImage& image) : image_(image) {}

QImage ImageSurface::makeBuffer(int width, int height, std::uint32_t fill) {
    // A zero or negative side gives a null image, on which the resolution calls and the fill have
    // no effect.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    // 3780 dots per metre times 0.0254 is about 96 per inch. Point-sized fonts scale by it, so
    // measuring and drawing must see the same value.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(OleColors::toQColor(fill));
    return image;
}

void ImageSurface::setPixel(int x, int y, std::uint32_t bgr) { GdiCanvas(image_).setPixel(x, y, bgr); }

std::uint32_t ImageSurface::pixel(int x, int y) const { return GdiCanvas(image_).pixel(x, y); }

void ImageSurface::line(int x1, int y1, int x2, int y2, std::uint32_t bgr) {
    GdiCanvas(image_).line(x1, y1, x2, y2, bgr);
}

void ImageSurface::fillRect(const GdiRect& r, std::uint32_t bgr) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    GdiCanvas(image_).fillBox(r.left, r.top, r.right - r.left, r.bottom - r.top, bgr);
}

void ImageSurface::frameRect(const GdiRect& r, std::uint32_t bgr) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    GdiCanvas(image_).frameBox(r.left, r.top, r.right - r.left, r.bottom - r.top, bgr);
}

// The last two fills run the full length and so own the shared corners. For {0, 0, 4, 3}, topLeft
// takes columns 0 to 2 of row 0 and rows 0 to 1 of column 0; bottomRight takes all of row 2 and
// column 3.
void ImageSurface::ring(const GdiRect& r, std::uint32_t topLeft, std::uint32_t bottomRight) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    fillRect({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fillRect({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fillRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void ImageSurface::edge(const GdiRect& r, Edge kind) {
    using S = OleColors;
    const GdiRect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    switch (kind) {
    case Edge::Etched:
        ring(r, S::sysColor(S::BtnShadow), S::sysColor(S::BtnHighlight));
        ring(inner, S::sysColor(S::BtnHighlight), S::sysColor(S::BtnShadow));
        break;
    case Edge::Bump:
        ring(r, S::sysColor(S::Light3D), S::sysColor(S::DkShadow3D));
        ring(inner, S::sysColor(S::DkShadow3D), S::sysColor(S::Light3D));
        break;
    case Edge::SunkenOuter:
        ring(r, S::sysColor(S::BtnShadow), S::sysColor(S::BtnHighlight));
        break;
    }
}

// The rectangle is clipped first, and hatchBit gets surface coordinates, so adjoining fills
// continue one hatch.
void ImageSurface::hatchFill(const GdiRect& r, int style, std::uint32_t fg, std::uint32_t bg) {
    const int l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int rr = std::min(r.right, image_.width()), b = std::min(r.bottom, image_.height());
    for (int y = t; y < b; ++y)
        for (int x = l; x < rr; ++x) setPixel(x, y, hatchBit(style, x, y) ? fg : bg);
}

void ImageSurface::patternFill(const GdiRect& r, const QImage& pattern) {
    if (pattern.isNull()) return;
    const QImage p = pattern.convertToFormat(QImage::Format_RGB32);
    const int l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int rr = std::min(r.right, image_.width()), b = std::min(r.bottom, image_.height());
    for (int y = t; y < b; ++y) {
        // Tiles count from the image's origin, not from r: with a pattern 8 wide, column 10 shows
        // pattern column 2. The clamp to 0 above keeps the remainders from going negative.
        const auto* src = reinterpret_cast<const QRgb*>(p.constScanLine(y % p.height()));
        auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = l; x < rr; ++x) dst[x] = src[x % p.width()];
    }
}

QSize ImageSurface::textExtent(const QFont& font, const QString& text) const {
    QFont f(font);
    // Measure at the buffer's resolution, as drawText draws.
    QImage probe = makeBuffer(1, 1);
    QFontMetrics fm(f, &probe);
    return QSize(fm.horizontalAdvance(text), fm.height());
}

void ImageSurface::drawText(const GdiRect& r, const QFont& font, const QString& text,
                            std::uint32_t bgr) {
    if (r.right <= r.left || r.bottom <= r.top || image_.isNull()) return;
    QPainter p(&image_);
    p.setFont(font);
    p.setPen(OleColors::toQColor(bgr));
    p.setClipRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    // QPainter places text by its baseline, so the ascent is added to put the top of the text at
    // r.top.
    p.drawText(QPoint(r.left, r.top + p.fontMetrics().ascent()), text);
}

}  // namespace sv
