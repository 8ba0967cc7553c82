/*
 * Paints one push button onto a GdiCanvas, from single lines and bevels up to whole captions and
 * pictures. Captions and pictures are placed by the current ButtonGeometry and coloured from the
 * ButtonPalette. Both can first lay down offset copies in lighter or darker shades, so the real
 * text or image must be drawn last. Every picture variant ends in blendPicture(), which edits a
 * copy of the surface pixel by pixel and stores it back.
 */
#include "controls/velumkit/ButtonFace.h"

#include "controls/host/Rounding.h"

#include <QPainter>
#include <cmath>

namespace sv::velumkit {

namespace {
// Right and bottom are exclusive in GdiRect, so the QRect is built from width and height, not from
// corner points.
QRect toQRect(const GdiRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }
constexpr int kTextFlags = GdiCanvas::Center | GdiCanvas::WordWrap | GdiCanvas::Mnemonic;
}  // namespace

// Font and caption are held by value, but canvas, palette, geometry, flags and both pictures are
// only referred to, so they must outlive this object.
ButtonFace::ButtonFace(GdiCanvas& canvas, ButtonPalette& palette, const ButtonGeometry& geometry,
                       const ButtonFlags& flags, const QFont& font, const QString& caption, const Picture& normal,
                       const Picture& over)
    : canvas_(canvas), p_(palette), g_(&geometry), f_(flags), font_(font), caption_(caption), normal_(normal),
      over_(over) {}

// Sets the pixels one step diagonally inside each corner, not the corner pixels themselves.
void ButtonFace::corners(std::uint32_t c) {
    pixel(1, 1, c);
    pixel(1, H() - 2, c);
    pixel(W() - 2, 1, c);
    pixel(W() - 2, H() - 2, c);
}

// Draws the left and top edges in c1 and the right and bottom edges in c2, then a second ring one
// pixel further in with c3 and c4 unless singleFrame is set. An inset of -1 moves the outer ring
// in by one pixel on all four sides, since k becomes 1 while r and b shrink by one.
void ButtonFace::bevel(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::uint32_t c4, int inset,
                       bool singleFrame) {
    const int k = inset == -1 ? 1 : 0;
    const int b = H() + inset - 1, r = W() + inset - 1;
    canvas_.moveTo(k, b);
    canvas_.lineTo(k, k, c1);
    canvas_.lineTo(r, k, c1);
    canvas_.lineTo(r, b, c2);
    canvas_.lineTo(k - 1, b, c2);
    // Each lineTo continues from the pen position, so the pen has to be moved to the inner ring's
    // bottom-left before that ring is drawn.
    canvas_.moveTo(k + 1, b - 1);
    if (singleFrame) return;
    canvas_.lineTo(k + 1, k + 1, c3);
    canvas_.lineTo(r - 1, k + 1, c3);
    canvas_.lineTo(r - 1, b - 1, c4);
    canvas_.lineTo(k, b - 1, c4);
}

void ButtonFace::roundOutline(int x, int y, int w, int h, std::uint32_t c) { canvas_.roundOutline(x, y, w, h, 10, 10, 2, c); }

void ButtonFace::oval(int x, int y, int w, int h, std::uint32_t pen, std::uint32_t fillColor) {
    canvas_.ellipse(x, y, w, h, 2, pen, fillColor);
}

void ButtonFace::focus() {
    if (!(f_.showFocusRect && f_.hasFocus)) return;
    canvas_.dottedRect(toQRect(g_->focusRect), p_.text);
}

void ButtonFace::xpGradient(std::uint32_t base, bool upward) {
    const int h = H();
    // Guards the division below against an empty button.
    if (h <= 0) return;
    // Single precision: the step's rounding error decides which rows round up at a half, so
    // the face's pixels depend on it.
    const float step = 25.0f / float(h);
    // The shift grows with i: at H = 25 the step is 1, so line i is darkened by i, ending at 25.
    // With upward set the darkest line is row 0, otherwise it is the last one drawn.
    for (int i = 1; i <= h; ++i) {
        const int d = int(roundHalfEven(double(-(step * float(i)))));
        const int y = upward ? h - i : i;
        line(0, y, W(), y, shift(base, d, true));
    }
}

// Same scheme as xpGradient(), but it starts from the highlight, always runs downward, darkens by
// up to 58 and moves all three channels equally. At H = 29 each row is 2 darker than the one
// before.
void ButtonFace::kdeGradient() {
    const int h = H();
    if (h <= 0) return;
    const float step = 58.0f / float(h);
    for (int i = 1; i <= h; ++i) {
        const int d = int(roundHalfEven(double(-(step * float(i)))));
        line(0, i, W(), i, shift(p_.highlight, d, false));
    }
}

void ButtonFace::captionText(const GdiRect& r, std::uint32_t c) { canvas_.drawText(font_, toQRect(r), caption_, c, kTextFlags); }

// Draws the shaded copies that lie behind a caption; caption() calls it before the text itself so
// that the text covers them. The base has to match the face under the text, hence the choice by
// button type and hover state.
void ButtonFace::effectText(const GdiRect& r, Look drawnState) {
    if (f_.specialEffect <= 0) return;
    std::uint32_t base;
    const int t = f_.buttonType;
    if (t == 3 || t == 4 || t == 14)
        base = p_.xpFace;
    else if (t == 9 && drawnState == Up && f_.isOver && f_.colorScheme != 2)
        base = p_.selFill;
    else
        base = p_.face;
    const std::uint32_t dark = shift(base, -40), light = shift(base, 40);
    // Effect 1 puts a dark copy below right and a light one above left, effect 2 swaps the two,
    // and any higher value draws only the dark copy below right.
    captionText(r.moved(1, 1), f_.specialEffect == 2 ? light : dark);
    if (f_.specialEffect == 1 || f_.specialEffect == 2)
        captionText(r.moved(-1, -1), f_.specialEffect == 1 ? light : dark);
}

// Draws the text in one of eight looks and records which one, for lastCaptionMode(). Only the up,
// hover and down looks get the special effect.
void ButtonFace::caption(CaptionLook look) {
    lastCaptionMode_ = look;
    const GdiRect& t = g_->textRect;
    const GdiRect& pt = g_->pressedTextRect;
    switch (look) {
    case CapUp: effectText(t, Up); captionText(t, p_.text); break;
    case CapHover: effectText(t, Up); captionText(t, p_.hoverText); break;
    case CapDown:
        effectText(pt, Down);
        captionText(pt, f_.buttonType == 4 ? p_.light : p_.hoverText);
        break;
    // The pressed rectangle lies one pixel right of and below the normal one, so the highlight
    // drawn first shows as a thin edge behind the shadow text. Swapping the two calls would bury
    // the shadow text instead.
    case CapDisabledClassic: captionText(pt, p_.highlight); captionText(t, p_.shadow); break;
    case CapDisabledFlat: captionText(t, p_.shadow); break;
    case CapDisabledXp: captionText(t, shift(p_.xpFace, -104, true)); break;
    case CapDisabledKde: captionText(pt, p_.highlight); captionText(t, p_.face); break;
    case CapDownKde: captionText(pt, shift(p_.shadow, -50)); captionText(t, p_.highlight); break;
    }
}

// Swaps in a bold font and its geometry for a single captionHot() call. Without a relayout
// callback the caption is drawn in the regular font.
void ButtonFace::captionHotBold() {
    if (!relayout_) {
        captionHot();
        return;
    }
    QFont bold = font_;
    bold.setBold(true);
    const ButtonGeometry boldGeometry = relayout_(bold);
    const QFont regular = font_;
    const ButtonGeometry* regularGeometry = g_;
    font_ = bold;
    g_ = &boldGeometry;
    captionHot();
    // g_ points at a local geometry here, so it must be restored before returning or later steps
    // would read a dead object.
    font_ = regular;
    g_ = regularGeometry;
}

void ButtonFace::drawBackground() {
    if (background_ && !background_->isNull()) canvas_.drawImage(0, 0, *background_);
}

// Copies the picture's pixels onto the surface, or with color >= 0 paints its shape in that one
// colour. The colour is 64 bits wide so that -1 cannot be confused with a 32-bit colour value.
void ButtonFace::blendPicture(int x, int y, int w, int h, const Picture& picture, std::uint32_t maskRgb,
                              long long color, bool darkOnly, bool greyscale, bool blend) {
    if (w <= 0 || h <= 0 || picture.isNull()) return;
    // Palette colours keep red in the low byte while QRgb keeps it above green and blue, so the
    // channels are repacked: 0x0000FF becomes pure red.
    const QRgb mask = qRgb(int(maskRgb & 0xFF), int((maskRgb >> 8) & 0xFF), int((maskRgb >> 16) & 0xFF));
    // Bitmaps are used as they are; an icon (or any transparency) lands on the mask colour.
    QImage source(w, h, QImage::Format_RGB32);
    // Transparent parts of the picture keep this fill, so the mask test below skips them. With
    // useMaskColor off they are painted in the mask colour.
    source.fill(mask);
    {
        QPainter painter(&source);
        painter.drawImage(0, 0, picture.image());
    }
    // The w x h block of the surface under the picture, in logical pixels, fetched and stored
    // back whole (on a high-density surface each logical pixel stands for a block of pixels).
    QImage& surface = canvas_.image();
    const int scale = canvas_.scale();
    QImage block = surface.copy(x * scale, y * scale, w * scale, h * scale);
    // Fast transformation picks existing pixels instead of averaging them, so no mixed colours
    // arise.
    if (scale != 1) block = block.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    block.setDevicePixelRatio(1);
    for (int row = 0; row < h; ++row) {
        const QRgb* src = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        // The row is accessed as 32-bit pixels, so the surface must have a 32-bit format.
        QRgb* dst = reinterpret_cast<QRgb*>(block.scanLine(row));
        for (int col = 0; col < w; ++col) {
            const int sx = col;
            const QRgb s = src[col] | 0xFF000000u;
            // A skipped pixel keeps the surface's own colour in the block, which is why the block
            // can be stored back whole. Alpha is left out of the comparison.
            if (f_.useMaskColor && (s & 0xFFFFFF) == (mask & 0xFFFFFF)) continue;
            if (color < 0) {
                if (greyscale) {
                    // Red is rounded on its own before the sum is rounded again, so merging the
                    // two roundings could change some greys. A pixel of 200, 100, 100 gives 60 +
                    // 59 + 11 = 130. Greyscale wins over blend when both are set.
                    const long long grey = roundHalfEven(double(roundHalfEven(qRed(s) * 0.3)) + qGreen(s) * 0.59 +
                                                         qBlue(s) * 0.11);
                    const int gv = int(std::min<long long>(255, grey));
                    dst[sx] = qRgb(gv, gv, gv);
                } else if (blend) {
                    const QRgb d = dst[sx];
                    // One third surface and two thirds picture: 90 under 150 gives (90 + 300) / 3
                    // = 130.
                    dst[sx] = qRgb((qRed(d) + 2 * qRed(s)) / 3, (qGreen(d) + 2 * qGreen(s)) / 3,
                                   (qBlue(d) + 2 * qBlue(s)) / 3);
                } else {
                    dst[sx] = s;
                }
            } else {
                // Bright pixels are left out of the silhouette: 128, 128, 128 sums to 384 and is
                // painted, while 129, 128, 128 is skipped.
                if (darkOnly && qRed(s) + qGreen(s) + qBlue(s) > 384) continue;
                const auto c = std::uint32_t(color);
                dst[sx] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
            }
        }
    }
    QPainter painter(&surface);
    // Source mode replaces the surface pixels instead of blending the block over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(x, y, w, h), block);
}

// Draws the shaded silhouettes behind a picture, one pixel to either side of the picture position
// moved by offset. The light and dark order follows effectText(), but here only type 3 uses the XP
// face as base, and an offset of -1 selects the selection fill unless the scheme is 2.
void ButtonFace::effectPicture(int offset, const Picture& picture) {
    if (f_.specialEffect <= 0) return;
    std::uint32_t base;
    if (f_.buttonType == 3)
        base = p_.xpFace;
    else if (offset == -1 && f_.colorScheme != 2)
        base = p_.selFill;
    else
        base = p_.face;
    const int w = g_->picWidth, h = g_->picHeight;
    blendPicture(g_->picX + offset + 1, g_->picY + offset + 1, w, h, picture, p_.mask,
                 shift(base, f_.specialEffect == 2 ? 40 : -40), false, false, false);
    if (f_.specialEffect == 1 || f_.specialEffect == 2)
        blendPicture(g_->picX + offset - 1, g_->picY + offset - 1, w, h, picture, p_.mask,
                     shift(base, f_.specialEffect == 1 ? 40 : -40), false, false, false);
}

// Chooses picture, position and pixel mode for a look. Without a normal picture nothing is drawn,
// even if an over picture is set.
void ButtonFace::drawPicture(Look look) {
    if (normal_.isNull()) return;
    const int x = g_->picX, y = g_->picY, w = g_->picWidth, h = g_->picHeight, t = f_.buttonType;
    const std::uint32_t m = p_.mask;
    switch (look) {
    case Up:
        if (!f_.isOver) {
            effectPicture(0, normal_);
            blendPicture(x, y, w, h, normal_, m, -1, false, f_.useGreyscale, t == 9);
        } else if (t == 9) {
            // Hovering over type 9 lifts the picture: a shadow silhouette goes one pixel down and
            // right, then the picture one pixel up and left on top of it.
            effectPicture(-1, normal_);
            blendPicture(x + 1, y + 1, w, h, normal_, m, p_.shadow, false, false, false);
            blendPicture(x - 1, y - 1, w, h, normal_, m, -1, false, false, false);
        } else {
            const Picture& pic = over_.isNull() ? normal_ : over_;
            effectPicture(0, pic);
            blendPicture(x, y, w, h, pic, m, -1, false, false, false);
        }
        break;
    case Down:
        // Type 9 ignores the over picture when pressed. Types 5 and 9 keep the picture in place,
        // while the others move it one pixel right and down.
        if (over_.isNull() || t == 9) {
            if (t == 5 || t == 9) {
                effectPicture(0, normal_);
                blendPicture(x, y, w, h, normal_, m, -1, false, false, false);
            } else {
                effectPicture(1, normal_);
                blendPicture(x + 1, y + 1, w, h, normal_, m, -1, false, false, false);
            }
        } else {
            const int o = t == 5 ? 0 : 1;
            blendPicture(x + o, y + o, w, h, over_, m, -1, false, false, false);
        }
        break;
    case Disabled:
        if (t == 3) {
            blendPicture(x + 1, y + 1, w, h, normal_, m, -1, false, true, false);
        } else if (t == 5 || t == 6 || t == 9) {
            blendPicture(x, y, w, h, normal_, m, t == 9 ? shift(p_.shadow, 13) : p_.shadow, true, false, false);
        } else {
            // The highlight silhouette goes first and the shadow one covers it except for an edge
            // at the lower right, as in the classic disabled caption.
            blendPicture(x + 1, y + 1, w, h, normal_, m, p_.highlight, true, false, false);
            blendPicture(x, y, w, h, normal_, m, p_.shadow, true, false, false);
        }
        break;
    }
}

}  // namespace sv::velumkit
