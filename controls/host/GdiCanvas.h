#pragma once
// A small drawing kit over a QImage back buffer, with the pixel rules the controls' looks are
// measured in: rectangles exclude their right and bottom edge, lines exclude their end point,
// colours are plain RGB values written 0xBBGGRR. Text is drawn with a transparent background.
//
// Coordinates are logical pixels. A target image with a device pixel ratio of 2 or more (a
// high-density screen) gets each logical pixel as a whole block of device pixels, while text,
// curves and images are drawn at the full density.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <cstdint>

namespace sv {

class GdiCanvas {
public:
    enum TextFlag { Center = 0x1, WordWrap = 0x2, Mnemonic = 0x4, VCenter = 0x8, Right = 0x10 };

    explicit GdiCanvas(QImage& target);

    QImage& image() { return *image_; }
    int width() const { return image_->width() / scale_; }
    int height() const { return image_->height() / scale_; }
    // Device pixels per logical pixel (a whole number, at least 1).
    int scale() const { return scale_; }

    void clear(std::uint32_t bgr);
    void setPixel(int x, int y, std::uint32_t bgr);
    std::uint32_t pixel(int x, int y) const;  // 0 outside the image

    // The rectangle from (x, y) to (x + w, y + h), right and bottom excluded.
    void fillBox(int x, int y, int w, int h, std::uint32_t bgr);
    void frameBox(int x, int y, int w, int h, std::uint32_t bgr);

    // Pen path: moveTo then lineTo segments, each excluding its end point.
    void moveTo(int x, int y) { pen_ = QPoint(x, y); }
    void lineTo(int x, int y, std::uint32_t bgr);
    void line(int x1, int y1, int x2, int y2, std::uint32_t bgr);

    void roundOutline(int x, int y, int w, int h, int cornerW, int cornerH, int penWidth, std::uint32_t bgr);
    void ellipse(int x, int y, int w, int h, int penWidth, std::uint32_t pen, std::uint32_t fill);
    // Dotted one-pixel rectangle (every other pixel), right and bottom excluded.
    void dottedRect(const QRect& r, std::uint32_t bgr);

    // The region of a rectangle (left, top)-(right, bottom), right and bottom excluded, with
    // rounded corners of a cornerW x cornerH ellipse: the outline of the rounded button shapes.
    static QRegion roundRectRegion(int left, int top, int right, int bottom, int cornerW, int cornerH);

    static int qtTextFlags(int flags);
    static QRect measureText(const QFont& font, const QRect& bounds, const QString& text, int flags);
    void drawText(const QFont& font, const QRect& rect, const QString& text, std::uint32_t bgr, int flags);

    void drawImage(int x, int y, const QImage& source);
    void stretchImage(const QRect& target, const QImage& source, const QRect& sourceRect);

private:
    QImage* image_;
    int scale_ = 1;
    QPoint pen_;
};

}  // namespace sv
