#include "controls/velumtabs/cImageManipulation.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace sv::velumtabs {

void cImageManipulation::PaintTransparentPicture(GdiCanvas& dest, const Picture& source, int xDest, int yDest,
                                                 int width, int height, int xSrc, int ySrc, std::uint32_t maskRgb,
                                                 qintptr hPal) {
    switch (source.type()) {
    case Picture::Bitmap:
        PaintTransparentDC(dest, xDest, yDest, width, height, source.image(), xSrc, ySrc, maskRgb, hPal);
        return;
    case Picture::Icon: {
        if (width <= 0 || height <= 0) return;
        QImage area(width, height, QImage::Format_RGB32);
        area.fill(SystemColors::toQColor(maskRgb));
        QPainter p(&area);
        p.drawImage(0, 0, source.image());
        p.end();
        PaintTransparentDC(dest, xDest, yDest, width, height, area, xSrc, ySrc, maskRgb, hPal);
        return;
    }
    default:
        return;
    }
}

void cImageManipulation::PaintTransparentDC(GdiCanvas& dest, int xDest, int yDest, int width, int height,
                                            const QImage& source, int xSrc, int ySrc, std::uint32_t maskRgb,
                                            qintptr hPal) {
    Q_UNUSED(hPal);  // true colour: the palette resolves every colour to itself
    // Only the part of the area that lies on both the source and the destination is walked,
    // worked out in 64-bit arithmetic: coordinates near the limits of int neither overflow
    // nor make a long walk over pixels that could never be drawn.
    const auto span = [](long long src, long long dst, long long size, long long srcSize, long long dstSize) {
        return std::pair{std::max({0LL, -src, -dst}), std::min({size, srcSize - src, dstSize - dst})};
    };
    const auto [x0, x1] = span(xSrc, xDest, width, source.width(), dest.width());
    const auto [y0, y1] = span(ySrc, yDest, height, source.height(), dest.height());
    for (long long y = y0; y < y1; ++y) {
        for (long long x = x0; x < x1; ++x) {
            const std::uint32_t rgb = SystemColors::fromQColor(QColor(source.pixel(int(xSrc + x), int(ySrc + y))));
            if (rgb != maskRgb) dest.setPixel(int(xDest + x), int(yDest + y), rgb);
        }
    }
}

}  // namespace sv::velumtabs
