#pragma once
// The drawn button's back buffer: a QImage with the drawing state the face routines use (a
// clipping region, the current pen, the text colour), with the pixel rules the faces are
// measured in: fills leave out their right and bottom edge, lines leave out their end point,
// colours are 0xBBGGRR. Every paint starts from the same state (beginPaint), so nothing a
// previous paint selected leaks into the next one.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <optional>

namespace sv {

class DrawnButtonCanvas {
public:
    enum PenStyle { Solid = 0, Dot = 2 };
    enum Align { Left = 0, Right = 1, Center = 2 };

    // A new buffer bitmap of the size, all black: what no face routine draws shows black.
    void resize(int width, int height);
    bool isNull() const { return image_.isNull(); }
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    // Black solid pen, black text, no clipping.
    void beginPaint();

    // An empty region removes the clipping (as clipping to no region does).
    void setClip(const QRegion& region);
    void clearClip() { clip_.reset(); }
    bool isClipped() const { return clip_.has_value(); }
    const std::optional<QRegion>& clip() const { return clip_; }

    void fillRect(int left, int top, int right, int bottom, std::uint32_t bgr);
    void setPixel(int x, int y, std::uint32_t bgr);
    std::uint32_t pixel(int x, int y) const;
    void selectPen(std::uint32_t bgr, int style = Solid);
    std::uint32_t penColor() const { return pen_; }
    // One-pixel line with the current pen, end point left out.
    void line(QPoint from, QPoint to);
    void polyline(const QPoint* points, int count);
    // The pixels of the region that touch its outside (diagonally too), one pixel wide.
    void frameRegion(const QRegion& region, std::uint32_t bgr);
    // Dotted ellipse outline in the current pen inside (left, top, right, bottom).
    void ellipseOutline(int left, int top, int right, int bottom);
    // The system's dotted focus rectangle: every other pixel of the border inverted.
    void invertFocusRect(const QRect& r);

    void setTextColor(std::uint32_t bgr) { text_ = bgr; }
    // Word-wrapped, top-aligned text with "&" marking the access key ("&&" draws one "&").
    void drawText(const QRect& r, const QString& text, const QFont& font, int align);
    static QSize measureText(const QRect& box, const QString& text, const QFont& font);

    // Draws src stretched to drawSize (no smoothing) with its top-left corner at the point.
    // With a key colour, source pixels of exactly that colour are left out. Disabled: the
    // picture is first composed on white, then its black parts become grey (&H808080) and its
    // white parts let the buffer through, other colours mixing bit by bit.
    void drawPicture(QPoint at, QSize drawSize, const QImage& src, std::optional<std::uint32_t> key,
                     bool disabled);

    static std::uint32_t bgr(QRgb c) { return std::uint32_t(qRed(c)) | (std::uint32_t(qGreen(c)) << 8) | (std::uint32_t(qBlue(c)) << 16); }
    static QRgb qrgb(std::uint32_t bgr) { return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

private:
    bool visible(int x, int y) const;

    QImage image_;
    std::optional<QRegion> clip_;
    std::uint32_t pen_ = 0;
    int penStyle_ = Solid;
    std::uint32_t text_ = 0;
};

}  // namespace sv
