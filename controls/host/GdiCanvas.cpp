#include "controls/host/GdiCanvas.h"

#include "controls/host/SystemColors.h"

#include <QFontMetrics>
#include <QPainter>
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

void GdiCanvas::fillBox(int x, int y, int w, int h, std::uint32_t bgr) {
    if (w <= 0 || h <= 0) return;
    const int s = scale_;
    const int x0 = std::max(0, x) * s, y0 = std::max(0, y) * s;
    const int x1 = std::min(width(), x + w) * s, y1 = std::min(height(), y + h) * s;
    const QRgb c = toQRgb(bgr);
    for (int yy = y0; yy < y1; ++yy) {
        QRgb* row = reinterpret_cast<QRgb*>(image_->scanLine(yy));
        for (int xx = x0; xx < x1; ++xx) row[xx] = c;
    }
}

void GdiCanvas::frameBox(int x, int y, int w, int h, std::uint32_t bgr) {
    if (w <= 0 || h <= 0) return;
    fillBox(x, y, w, 1, bgr);
    fillBox(x, y + h - 1, w, 1, bgr);
    fillBox(x, y, 1, h, bgr);
    fillBox(x + w - 1, y, 1, h, bgr);
}

void GdiCanvas::line(int x1, int y1, int x2, int y2, std::uint32_t bgr) {
    // Bresenham, stopping before the end point as the platform's pens do.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (!(x == x2 && y == y2)) {
        setPixel(x, y, bgr);
        const int e2 = 2 * err;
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
    const int left = r.x(), top = r.y(), right = r.x() + r.width() - 1, bottom = r.y() + r.height() - 1;
    for (int x = left; x <= right; x += 2) { setPixel(x, top, bgr); }
    for (int x = left + ((bottom - top) % 2); x <= right; x += 2) setPixel(x, bottom, bgr);
    for (int y = top; y <= bottom; y += 2) setPixel(left, y, bgr);
    for (int y = top + ((right - left) % 2); y <= bottom; y += 2) setPixel(right, y, bgr);
}

int GdiCanvas::qtTextFlags(int flags) {
    int q = 0;
    q |= (flags & Center) ? Qt::AlignHCenter : Qt::AlignLeft;
    q |= (flags & VCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    if (flags & WordWrap) q |= Qt::TextWordWrap;
    if (flags & Mnemonic) q |= Qt::TextShowMnemonic;
    return q;
}

QRect GdiCanvas::measureText(const QFont& font, const QRect& bounds, const QString& text, int flags) {
    const QFontMetrics fm(font);
    const QRect measured = fm.boundingRect(QRect(bounds.x(), bounds.y(), std::max(1, bounds.width()), 100000),
                                           qtTextFlags(flags & ~(Center | VCenter)), text);
    // Like the platform's measuring pass: keep left and top, take the text's extent.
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
