#include "controls/host/GdiCanvas.h"

#include "controls/host/SystemColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace sv {

namespace {
QRgb toQRgb(std::uint32_t bgr) {
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
}  // namespace

GdiCanvas::GdiCanvas(QImage& target) : image_(&target) {
    if (image_->format() != QImage::Format_RGB32 && image_->format() != QImage::Format_ARGB32)
        *image_ = image_->convertToFormat(QImage::Format_RGB32);
    scale_ = std::max(1, int(image_->devicePixelRatio() + 0.5));
}

void GdiCanvas::clear(std::uint32_t bgr) { image_->fill(toQRgb(bgr)); }

void GdiCanvas::setPixel(int x, int y, std::uint32_t bgr) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    if (scale_ == 1) {
        reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = toQRgb(bgr);
        return;
    }
    fillBox(x, y, 1, 1, bgr);
}

std::uint32_t GdiCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    return SystemColors::fromQColor(QColor(image_->pixel(x * scale_, y * scale_)));
}

namespace {
// Coordinates may come from stored sizes far outside the image: sums are taken in 64 bits and
// only the part on the image is walked.
long long clampTo(long long v, long long low, long long high) { return std::clamp(v, low, high); }
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

void GdiCanvas::fillBox(int x, int y, int w, int h, std::uint32_t bgr) {
    if (w <= 0 || h <= 0) return;
    const long long s = scale_;
    const long long x0 = clampTo(x, 0, width()) * s, y0 = clampTo(y, 0, height()) * s;
    const long long x1 = clampTo((long long)x + w, 0, width()) * s, y1 = clampTo((long long)y + h, 0, height()) * s;
    const QRgb c = toQRgb(bgr);
    for (long long yy = y0; yy < y1; ++yy) {
        QRgb* row = reinterpret_cast<QRgb*>(image_->scanLine(int(yy)));
        for (long long xx = x0; xx < x1; ++xx) row[xx] = c;
    }
}

void GdiCanvas::frameBox(int x, int y, int w, int h, std::uint32_t bgr) {
    if (w <= 0 || h <= 0) return;
    // The far edges, limited to just past the image so that nothing overflows.
    const int right = int(clampTo((long long)x + w - 1, -1, width()));
    const int bottom = int(clampTo((long long)y + h - 1, -1, height()));
    const int left = int(clampTo(x, -1, width())), top = int(clampTo(y, -1, height()));
    const int spanW = right - left + 1, spanH = bottom - top + 1;
    fillBox(left, top, spanW, 1, bgr);
    if (bottom == (long long)y + h - 1) fillBox(left, bottom, spanW, 1, bgr);
    fillBox(left, top, 1, spanH, bgr);
    if (right == (long long)x + w - 1) fillBox(right, top, 1, spanH, bgr);
}

void GdiCanvas::line(int x1, int y1, int x2, int y2, std::uint32_t bgr) {
    // Bresenham, stopping before the end point: lines drawn end to end (a frame, an outline)
    // set each shared point once, and the painters place every line's end by it. Only the
    // steps on the image are walked: the walk starts where the line's major coordinate enters
    // the image (the error term worked out for that step) and ends where it leaves.
    const long long W = width(), H = height();
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= W || std::max(y1, y2) < 0 || std::min(y1, y2) >= H) return;
    const long long dx = std::llabs((long long)x2 - x1), dy = -std::llabs((long long)y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const long long err0 = dx + dy;
    const bool xMajor = dx >= -dy;
    const long long steps = xMajor ? dx : -dy;
    long long n0 = 0;
    if (xMajor)
        n0 = sx > 0 ? std::max(0LL, -(long long)x1) : std::max(0LL, x1 - (W - 1));
    else
        n0 = sy > 0 ? std::max(0LL, -(long long)y1) : std::max(0LL, y1 - (H - 1));
    if (n0 >= steps) return;
    long long x = x1, y = y1, err = err0;
    if (n0 > 0) {
        // The minor steps taken in the first n0 steps: the walk steps the minor coordinate
        // whenever the error term reaches its half-way mark, which gives this count.
        long long m = 0;
        if (xMajor) {
            m = std::max(0LL, floorDiv(floorDiv(dx, 2) - err0 - (n0 - 1) * dy, dx) + 1);
            x += sx * n0;
            y += sy * m;
            err = err0 + n0 * dy + m * dx;
        } else {
            const long long half = -floorDiv(-dy, 2);  // dy / 2 rounded up
            m = std::max(0LL, floorDiv(err0 - half + (n0 - 1) * dx, -dy) + 1);
            y += sy * n0;
            x += sx * m;
            err = err0 + n0 * dx + m * dy;
        }
    }
    while (!(x == x2 && y == y2)) {
        // Past the image in either direction of travel: nothing more of the line is on it.
        if ((sx > 0 && x >= W) || (sx < 0 && dx != 0 && x < 0)) break;
        if ((sy > 0 && y >= H) || (sy < 0 && dy != 0 && y < 0)) break;
        setPixel(int(x), int(y), bgr);
        const long long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void GdiCanvas::lineTo(int x, int y, std::uint32_t bgr) {
    line(pen_.x(), pen_.y(), x, y, bgr);
    pen_ = QPoint(x, y);
}

void GdiCanvas::roundOutline(int x, int y, int w, int h, int cornerW, int cornerH, int penWidth, std::uint32_t bgr) {
    if (w <= 0 || h <= 0) return;
    QPainter p(image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(SystemColors::toQColor(bgr));
    pen.setWidth(penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double inset = penWidth / 2.0;
    p.drawRoundedRect(QRectF(x + inset, y + inset, w - penWidth, h - penWidth), cornerW / 2.0, cornerH / 2.0);
}

void GdiCanvas::ellipse(int x, int y, int w, int h, int penWidth, std::uint32_t pen, std::uint32_t fill) {
    if (w <= 0 || h <= 0) return;
    QPainter p(image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen qpen(SystemColors::toQColor(pen));
    qpen.setWidth(penWidth);
    p.setPen(qpen);
    p.setBrush(SystemColors::toQColor(fill));
    const double inset = penWidth / 2.0;
    p.drawEllipse(QRectF(x + inset, y + inset, w - penWidth, h - penWidth));
}

void GdiCanvas::dottedRect(const QRect& r, std::uint32_t bgr) {
    if (r.width() <= 0 || r.height() <= 0) return;
    const long long left = r.x(), top = r.y(), right = left + r.width() - 1, bottom = top + r.height() - 1;
    // Every other pixel from `from` to `to`, only those on the image (limit is the image's size).
    const auto dots = [](long long from, long long to, long long limit, auto put) {
        if (from < 0) from += ((1 - from) / 2) * 2;
        for (long long v = from; v <= std::min(to, limit - 1); v += 2) put(int(v));
    };
    const auto onRow = [&](long long row) { return [this, row, bgr](int x) { setPixel(x, int(row), bgr); }; };
    const auto onColumn = [&](long long col) { return [this, col, bgr](int y) { setPixel(int(col), y, bgr); }; };
    if (top >= 0 && top < height()) dots(left, right, width(), onRow(top));
    if (bottom >= 0 && bottom < height()) dots(left + ((bottom - top) % 2), right, width(), onRow(bottom));
    if (left >= 0 && left < width()) dots(top, bottom, height(), onColumn(left));
    if (right >= 0 && right < width()) dots(top + ((right - left) % 2), bottom, height(), onColumn(right));
}

QRegion GdiCanvas::roundRectRegion(int left, int top, int right, int bottom, int cornerW, int cornerH) {
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return {};
    cornerW = std::clamp(cornerW, 0, w);
    cornerH = std::clamp(cornerH, 0, h);
    QRegion r(left + cornerW / 2, top, w - 2 * (cornerW / 2), h);
    r += QRegion(left, top + cornerH / 2, w, h - 2 * (cornerH / 2));
    if (cornerW > 0 && cornerH > 0)
        for (int cx : {left, right - cornerW})
            for (int cy : {top, bottom - cornerH}) r += QRegion(cx, cy, cornerW, cornerH, QRegion::Ellipse);
    return r;
}

int GdiCanvas::qtTextFlags(int flags) {
    int q = 0;
    q |= (flags & Center) ? Qt::AlignHCenter : (flags & Right) ? Qt::AlignRight : Qt::AlignLeft;
    q |= (flags & VCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    if (flags & WordWrap) q |= Qt::TextWordWrap;
    if (flags & Mnemonic) q |= Qt::TextShowMnemonic;
    return q;
}

QRect GdiCanvas::measureText(const QFont& font, const QRect& bounds, const QString& text, int flags) {
    const QFontMetrics fm(font);
    const QRect measured = fm.boundingRect(QRect(bounds.x(), bounds.y(), std::max(1, bounds.width()), 100000),
                                           qtTextFlags(flags & ~(Center | VCenter)), text);
    // Measuring keeps left and top and takes the text's extent; the caller places the text.
    return QRect(bounds.x(), bounds.y(), text.isEmpty() ? 0 : measured.width(),
                 text.isEmpty() ? fm.height() : measured.height());
}

void GdiCanvas::drawText(const QFont& font, const QRect& rect, const QString& text, std::uint32_t bgr, int flags) {
    if (text.isEmpty()) return;
    QPainter p(image_);
    p.setFont(font);
    p.setPen(SystemColors::toQColor(bgr));
    p.drawText(rect, qtTextFlags(flags), text);
}

void GdiCanvas::drawImage(int x, int y, const QImage& source) {
    QPainter p(image_);
    p.drawImage(x, y, source);
}

void GdiCanvas::stretchImage(const QRect& target, const QImage& source, const QRect& sourceRect) {
    if (target.width() <= 0 || target.height() <= 0) return;
    QPainter p(image_);
    p.drawImage(target, source, sourceRect);
}

}  // namespace sv
