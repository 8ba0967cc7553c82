#include "controls/velumtabs/cImageManipulation.h"

#include <QPainter>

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
    for (int y = 0; y < height; ++y) {
        const int sy = ySrc + y;
        if (sy < 0 || sy >= source.height()) continue;
        for (int x = 0; x < width; ++x) {
            const int sx = xSrc + x;
            if (sx < 0 || sx >= source.width()) continue;
            const std::uint32_t rgb = SystemColors::fromQColor(QColor(source.pixel(sx, sy)));
            if (rgb != maskRgb) dest.setPixel(xDest + x, yDest + y, rgb);
        }
    }
}

}  // namespace sv::velumtabs
