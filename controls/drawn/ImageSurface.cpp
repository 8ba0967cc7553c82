#include "controls/drawn/ImageSurface.h"

#include "controls/drawn/OleColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace sv {

namespace {
QRgb toRgb(std::uint32_t bgr) {
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
}  // namespace

ImageSurface::ImageSurface(QImage& image) : image_(image) {}

QImage ImageSurface::makeBuffer(int width, int height, std::uint32_t fill) {
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(toRgb(fill));
    return image;
}

void ImageSurface::setPixel(int x, int y, std::uint32_t bgr) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = toRgb(bgr);
}

std::uint32_t ImageSurface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0xFFFFFFFFu;
    const QRgb p = reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x];
    return OleColors::rgb(qRed(p), qGreen(p), qBlue(p));
}

void ImageSurface::line(int x1, int y1, int x2, int y2, std::uint32_t bgr) {
    // Bresenham from the start point, stopping before the end point.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        setPixel(x, y, bgr);
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void ImageSurface::fillRect(const GdiRect& r, std::uint32_t bgr) {
    const int l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int rr = std::min(r.right, image_.width()), b = std::min(r.bottom, image_.height());
    const QRgb c = toRgb(bgr);
    for (int y = t; y < b; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + l, row + std::max(rr, l), c);
    }
}

void ImageSurface::frameRect(const GdiRect& r, std::uint32_t bgr) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    fillRect({r.left, r.top, r.right, r.top + 1}, bgr);
    fillRect({r.left, r.bottom - 1, r.right, r.bottom}, bgr);
    fillRect({r.left, r.top, r.left + 1, r.bottom}, bgr);
    fillRect({r.right - 1, r.top, r.right, r.bottom}, bgr);
}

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
    p.drawText(QPoint(r.left, r.top + p.fontMetrics().ascent()), text);
}

}  // namespace sv
