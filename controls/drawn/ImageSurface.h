#pragma once
// GdiSurface over a QImage back buffer (32-bit RGB). The image is owned by the caller and may
// be larger than the area a control shows; drawing outside it is clipped.

#include "controls/drawn/GdiSurface.h"

namespace sv {

class ImageSurface : public GdiSurface {
public:
    explicit ImageSurface(QImage& image);

    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    void setPixel(int x, int y, std::uint32_t bgr) override;
    std::uint32_t pixel(int x, int y) const override;
    void line(int x1, int y1, int x2, int y2, std::uint32_t bgr) override;
    void fillRect(const GdiRect& r, std::uint32_t bgr) override;
    void frameRect(const GdiRect& r, std::uint32_t bgr) override;
    void edge(const GdiRect& r, Edge kind) override;
    void hatchFill(const GdiRect& r, int style, std::uint32_t fg, std::uint32_t bg) override;
    void patternFill(const GdiRect& r, const QImage& pattern) override;
    QSize textExtent(const QFont& font, const QString& text) const override;
    void drawText(const GdiRect& r, const QFont& font, const QString& text,
                  std::uint32_t bgr) override;

    // A fresh back buffer with the resolution the fonts are measured at (96 dots per inch).
    static QImage makeBuffer(int width, int height, std::uint32_t fill = 0xFFFFFF);

private:
    void ring(const GdiRect& r, std::uint32_t topLeft, std::uint32_t bottomRight);
    QImage& image_;
};

}  // namespace sv
