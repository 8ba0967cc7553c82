/*
 * Draws into one QImage, mostly by writing its scan lines directly, so that each pixel is exactly
 * predictable; only text and the composing of a picture go through QPainter. resize() must have
 * made a buffer before anything shows, and beginPaint() resets the clip, pen and text colour but
 * leaves the pixels alone. The drawing methods honour the clip, either through visible() or by
 * intersecting with it, and accept coordinates outside the image.
 */
#include "controls/drawn/DrawnButtonCanvas.h"

#include "controls/host/GdiCanvas.h"

#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace sv {

void DrawnButtonCanvas::resize(int width, int height) {
    image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    // 3780 dots per metre is 96 per inch (3780 x 0.0254 = 96.01). QPainter turns point sizes into
    // pixels by this figure, so captions keep their size whatever screen is attached.
    image_.setDotsPerMeterX(3780);
    image_.setDotsPerMeterY(3780);
    image_.fill(Qt::black);
}

void DrawnButtonCanvas::beginPaint() {
    clip_.reset();
    pen_ = 0;
    penStyle_ = Solid;
    text_ = 0;
}

void DrawnButtonCanvas::setClip(const QRegion& region) {
    if (region.isEmpty())
        clip_.reset();
    else
        clip_ = region;
}

bool DrawnButtonCanvas::visible(int x, int y) const {
    // The bounds test guards the scan-line writes of the callers: a row or column outside the
    // image would be a write outside its memory.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return false;
    return !clip_ || clip_->contains(QPoint(x, y));
}

void DrawnButtonCanvas::fillRect(int left, int top, int right, int bottom, std::uint32_t c) {
    if (right <= left || bottom <= top || image_.isNull()) return;
    // QRect's right() and bottom() name the last pixel inside, hence the <= in the loops: edges 0
    // and 3 fill x = 0, 1 and 2. Cutting to the image first keeps both branches within the buffer.
    QRect r = QRect(left, top, right - left, bottom - top).intersected(image_.rect());
    if (r.isEmpty()) return;
    const QRgb q = qrgb(c);
    if (!clip_) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) row[x] = q;
        }
        return;
    }
    for (const QRect& part : clip_->intersected(r)) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = part.left(); x <= part.right(); ++x) row[x] = q;
        }
    }
}

void DrawnButtonCanvas::setPixel(int x, int y, std::uint32_t c) {
    if (visible(x, y)) reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = qrgb(c);
}

std::uint32_t DrawnButtonCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
    return bgr(image_.pixel(x, y));
}

void DrawnButtonCanvas::selectPen(std::uint32_t c, int style) {
    pen_ = c;
    penStyle_ = style;
}

void DrawnButtonCanvas::line(QPoint from, QPoint to) {
    // Bresenham, leaving out the end point; the dotted pen draws one pixel on, one off.
    const int x2 = to.x(), y2 = to.y();
    const int dx = std::abs(x2 - from.x()), dy = -std::abs(y2 - from.y());
    const int sx = from.x() < x2 ? 1 : -1, sy = from.y() < y2 ? 1 : -1;
    // From (0,0) to (3,1) err starts at 2 and the pixels are (0,0), (1,0) and (2,1). Equal end
    // points draw nothing. n also counts clipped pixels, so clipping does not move the dots, and
    // it restarts with each line.
    int err = dx + dy, x = from.x(), y = from.y(), n = 0;
    while (!(x == x2 && y == y2)) {
        if (penStyle_ != Dot || n % 2 == 0) setPixel(x, y, pen_);
        ++n;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void DrawnButtonCanvas::polyline(const QPoint* points, int count) {
    // Each segment leaves its end point to the next one. A closed list therefore draws every
    // corner, while an open one leaves its last point out.
    for (int i = 0; i + 1 < count; ++i) line(points[i], points[i + 1]);
}

void DrawnButtonCanvas::frameRegion(const QRegion& region, std::uint32_t c) {
    if (region.isEmpty()) return;
    // Every pixel with a neighbour outside, diagonals included, so that the frame and the
    // region shrunk by one pixel together cover the whole region.
    QRegion inner = region;
    // A pixel survives only if all eight shifted copies of the region hold it too. A 5 x 5 square
    // keeps its inner 3 x 3, leaving a ring of 16 pixels.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) inner &= region.translated(dx, dy);
    const QRegion ring = region - inner;
    const QRgb q = qrgb(c);
    for (const QRect& r : ring)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (visible(x, y)) reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = q;
}

void DrawnButtonCanvas::ellipseOutline(int left, int top, int right, int bottom) {
    // Walk the ellipse's outline one degree-step at a time and mark each pixel once.
    const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
    const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
    if (rx < 0 || ry < 0) return;
    // The step count grows with the size: a circle of radius 10 gets 80 steps for a circumference
    // of about 63 pixels. Neighbouring steps can round to the same pixel, and skipping those
    // repeats keeps the dot count n in step with the pixels.
    const int steps = std::max(16, int(4 * (rx + ry)));
    QPoint last(-1000000, -1000000);
    int n = 0;
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        const QPoint p(int(std::lround(cx + rx * std::cos(t))), int(std::lround(cy + ry * std::sin(t))));
        if (p == last) continue;
        last = p;
        if (penStyle_ != Dot || n % 2 == 0) setPixel(p.x(), p.y(), pen_);
        ++n;
    }
}

void DrawnButtonCanvas::invertFocusRect(const QRect& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    auto flip = [&](int x, int y) {
        if (!visible(x, y)) return;
        QRgb& p = reinterpret_cast<QRgb*>(image_.scanLine(y))[x];
        // Inverting is its own undo: a second call with the same rectangle and clip restores the
        // pixels.
        p = qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p));
    };
    // Each border pixel once, every other one by its distance from the top-left corner.
    const int l = r.left(), t = r.top(), rr = r.left() + r.width() - 1, b = r.top() + r.height() - 1;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= rr; ++x) {
            const bool border = y == t || y == b || x == l || x == rr;
            if (border && ((x - l) + (y - t)) % 2 == 0) flip(x, y);
            // Jumps over the interior: the loop's ++x then lands on the right border, so a middle
            // row costs three passes at most.
            if (!border && x == l + 1) x = rr - 1;
        }
}

void DrawnButtonCanvas::drawText(const QRect& r, const QString& text, const QFont& font, int align) {
    if (text.isEmpty() || image_.isNull() || r.width() <= 0 || r.height() <= 0) return;
    QPainter p(&image_);
    // The text stays inside its rectangle: a long caption never paints over the face's edge.
    p.setClipRect(r);
    // IntersectClip narrows the clip already set; replacing it would let text leave its rectangle.
    if (clip_) p.setClipRegion(*clip_, Qt::IntersectClip);
    p.setFont(font);
    p.setPen(QColor(qrgb(text_)));
    int flags = Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
    flags |= align == Right ? Qt::AlignRight : align == Center ? Qt::AlignHCenter : Qt::AlignLeft;
    p.drawText(r, flags, text);
}

QSize DrawnButtonCanvas::measureText(const QRect& box, const QString& text, const QFont& font) {
    const QRect m = GdiCanvas::measureText(font, box, text, GdiCanvas::WordWrap | GdiCanvas::Mnemonic);
    return m.size();
}

void DrawnButtonCanvas::drawPicture(QPoint at, QSize drawSize, const QImage& src,
                                    std::optional<std::uint32_t> key, bool disabled) {
    const int w = drawSize.width(), h = drawSize.height();
    if (src.isNull() || w <= 0 || h <= 0) return;
    // The picture composed at its drawing size: keyed pixels transparent.
    QImage layer(w, h, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        // Fast scaling copies source pixels without mixing them, so the exact key comparison still
        // works after the stretch. With a key the picture's own alpha is ignored: each pixel
        // becomes either clear or opaque.
        QImage scaled = src.convertToFormat(QImage::Format_ARGB32).scaled(w, h, Qt::IgnoreAspectRatio,
                                                                         Qt::FastTransformation);
        if (key) {
            const QRgb k = qrgb(*key);
            for (int y = 0; y < h; ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(scaled.scanLine(y));
                for (int x = 0; x < w; ++x)
                    if ((row[x] & 0xFFFFFF) == (k & 0xFFFFFF)) row[x] = 0;
                    else row[x] |= 0xFF000000u;
            }
        }
        QPainter p(&layer);
        p.drawImage(0, 0, scaled);
    }
    for (int y = 0; y < h; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int tx = at.x() + x, ty = at.y() + y;
            if (!visible(tx, ty)) continue;
            QRgb& d = reinterpret_cast<QRgb*>(image_.scanLine(ty))[tx];
            const int a = qAlpha(s[x]);
            if (!disabled) {
                if (a == 0) continue;
                d = qRgb((qRed(s[x]) * a + qRed(d) * (255 - a)) / 255,
                         (qGreen(s[x]) * a + qGreen(d) * (255 - a)) / 255,
                         (qBlue(s[x]) * a + qBlue(d) * (255 - a)) / 255);
                continue;
            }
            // On white, then ((D xor P) and S) xor P with P the grey brush.
            const int sr = (qRed(s[x]) * a + 255 * (255 - a)) / 255;
            const int sg = (qGreen(s[x]) * a + 255 * (255 - a)) / 255;
            const int sb = (qBlue(s[x]) * a + 255 * (255 - a)) / 255;
            // Worked on one channel with D = 0x3C: S = 0xFF gives back 0x3C, S = 0 gives 0x80, and
            // S = 0xF0 gives (0xBC and 0xF0) xor 0x80 = 0x30. Transparent pixels count as white
            // and so leave the buffer as it was.
            constexpr int P = 0x80;
            d = qRgb(((qRed(d) ^ P) & sr) ^ P, ((qGreen(d) ^ P) & sg) ^ P, ((qBlue(d) ^ P) & sb) ^ P);
        }
    }
}

}  // namespace sv
