#pragma once
// One redraw of an XP push button: the drawing primitives, caption looks, effect copies and
// picture painter that every face look is composed from. Face painters (one per button type)
// receive a ButtonFace and describe their looks with these steps only.

#include "controls/host/GdiCanvas.h"
#include "controls/host/Picture.h"
#include "controls/velumkit/ButtonColors.h"
#include "controls/velumkit/ButtonLayout.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <functional>

namespace sv::velumkit {

struct ButtonFlags {
    int buttonType = 3;
    int colorScheme = 1;
    bool isOver = false;
    bool hasFocus = false;
    bool showFocusRect = true;
    bool displayAsDefault = false;
    bool softBevel = false;
    int specialEffect = 0;
    bool useMaskColor = true;
    bool useGreyscale = false;
};

class ButtonFace {
public:
    enum Look { Up, Down, Disabled };
    enum CaptionLook { CapUp = 0, CapHover = 1, CapDown = 2, CapDisabledClassic = 3, CapDisabledFlat = 4,
                       CapDisabledXp = 5, CapDisabledKde = 6, CapDownKde = 7 };

    // Lays the caption and picture out again for another font (the bold caption of a default
    // button of some types).
    using Relayout = std::function<ButtonGeometry(const QFont&)>;

    ButtonFace(GdiCanvas& canvas, ButtonPalette& palette, const ButtonGeometry& geometry, const ButtonFlags& flags,
               const QFont& font, const QString& caption, const Picture& normal, const Picture& over);
    void setBackground(const QImage* image) { background_ = image; }
    void setRelayout(Relayout relayout) { relayout_ = std::move(relayout); }

    int W() const { return g_->width; }
    int H() const { return g_->height; }
    ButtonPalette& palette() { return p_; }
    const ButtonFlags& flags() const { return f_; }
    const ButtonGeometry& geometry() const { return *g_; }
    Look look() const { return look_; }
    void setLook(Look look) { look_ = look; }

    std::uint32_t shift(std::uint32_t c, int d, bool proportional = false) const {
        return ButtonColors::offset(c, d, proportional, f_.softBevel);
    }

    // Primitives.
    void fill(int x, int y, int w, int h, std::uint32_t c) { canvas_.fillBox(x, y, w, h, c); }
    void frame(int x, int y, int w, int h, std::uint32_t c) { canvas_.frameBox(x, y, w, h, c); }
    void line(int x1, int y1, int x2, int y2, std::uint32_t c) { canvas_.line(x1, y1, x2, y2, c); }
    void pixel(int x, int y, std::uint32_t c) { canvas_.setPixel(x, y, c); }
    void corners(std::uint32_t c);
    void bevel(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::uint32_t c4, int inset, bool singleFrame);
    void roundOutline(int x, int y, int w, int h, std::uint32_t c);
    void oval(int x, int y, int w, int h, std::uint32_t pen, std::uint32_t fillColor);
    void focus();
    // One line per row, each shifted from base by round(-(25 / H) * i), proportional.
    void xpGradient(std::uint32_t base, bool upward);
    void kdeGradient();

    void caption(CaptionLook look);
    void captionHot() { caption(f_.isOver ? CapHover : CapUp); }
    // The hot caption in a bold copy of the font, laid out again for it; the geometry of the
    // regular font stays for every other step.
    void captionHotBold();
    void captionText(const GdiRect& r, std::uint32_t c);
    CaptionLook lastCaptionMode() const { return lastCaptionMode_; }

    // What lies under a see-through button, copied onto the face; nothing without one.
    void drawBackground();

    void drawPicture(Look look);
    // Pixel painter: picture mode when color < 0, silhouette mode otherwise.
    void blendPicture(int x, int y, int w, int h, const Picture& picture, std::uint32_t maskRgb, long long color,
                      bool darkOnly, bool greyscale, bool blend);

private:
    void effectText(const GdiRect& r, Look drawnState);
    void effectPicture(int offset, const Picture& picture);

    GdiCanvas& canvas_;
    ButtonPalette& p_;
    const ButtonGeometry* g_;
    const ButtonFlags& f_;
    QFont font_;
    QString caption_;
    const Picture& normal_;
    const Picture& over_;
    Look look_ = Up;
    CaptionLook lastCaptionMode_ = CapUp;
    const QImage* background_ = nullptr;
    Relayout relayout_;
};

}  // namespace sv::velumkit
