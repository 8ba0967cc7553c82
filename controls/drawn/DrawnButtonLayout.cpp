/*
 * Works out where the caption and the picture sit in the button and writes both rectangles to the
 * state. One pass narrows the button to the span its shape leaves usable, reserves room for a
 * small picture, measures and places the caption, then places the picture. The caption's
 * horizontal place must be settled first, because two picture alignments are measured from its
 * edges. The picture copy is rebuilt last, since it needs the final picture size.
 */
#include "controls/drawn/DrawnButtonLayout.h"

#include "controls/drawn/DrawnButtonCanvas.h"
#include "controls/drawn/DrawnButtonColors.h"
#include "controls/drawn/DrawnButtonShape.h"
#include "controls/drawn/DrawnButtonState.h"
#include "controls/host/Rounding.h"

#include <algorithm>

namespace sv {

namespace {
// Right and bottom are exclusive, so {0, 0, 16, 16} is 16 pixels wide. clamp cuts the sides back
// without shifting the box, so a caption that is too large loses size.
struct Edges {
    int l = 0, t = 0, r = 0, b = 0;
    void move(int dx, int dy) { l += dx; r += dx; t += dy; b += dy; }
    void clamp(int left, int top, int right, int bottom) {
        t = std::max(t, top);
        l = std::max(l, left);
        r = std::min(r, right);
        b = std::min(b, bottom);
    }
    QRect rect() const { return QRect(l, t, r - l, b - t); }
};
}  // namespace

void DrawnButtonLayout::layout(DrawnButtonState& s, bool& rebuild) {
    const int width = s.width, height = s.height;
    int L = 0, R = width, W = s.shapeRightEdge;
    // A slanted end gives part of its inset back to the content: an inset of 12 puts the left
    // limit at 12 - 4 + 3 = 11, and a right edge at 88 of 100 puts the right limit at 88 + 4 = 92.
    const int leftSlantL = s.shapeLeftInset - s.shapeLeftInset / 3 + 3;
    const int rightSlantR = s.shapeRightEdge + (width - s.shapeRightEdge) / 3;
    switch (s.buttonShape) {
    case 1: L = leftSlantL; R = width; W = width - L; break;
    case 2: L = 0; R = rightSlantR; W = R; break;
    case 3: L = leftSlantL; R = rightSlantR; W = R - L; break;
    case 7: case 8: L = 3; R = s.shapeRightEdge - 3; W = R; break;
    default: break;
    }
    const bool picture = s.hasPicture();
    const int pix = s.picturePixels == 0 ? 16 : s.picturePixels;
    int PL = 0, PR = 0, PT = 0, PB = 0;
    // Sizes from 33 up are fitted or stretched to the button further down, so they take no room
    // from the caption.
    if (picture && pix < 33) {
        switch (s.pictureAlign) {
        case 0: case 1: PL = pix; break;
        case 2: case 3: PR = pix; break;
        case 4: PT = pix; break;
        case 5: PB = pix; break;
        default: break;
        }
    }
    Edges c;
    int TW = 0, TH = 0;
    const bool caption = !s.caption.isEmpty();
    if (caption) {
        QString text = s.caption;
        text.replace(QLatin1String("||"), QLatin1String("\n"));
        const int boxW = W - 8 - PL - PR;
        const int boxH = height - 8 - PT - PB;
        const QSize m = DrawnButtonCanvas::measureText(QRect(0, 0, boxW, boxH), text, s.font);
        TW = m.width();
        TH = m.height();
        if (s.captionStyle != 0) { TW += 2; TH += 2; }
        c = {0, 0, TW, TH};
        switch (s.captionAlign) {
        case 0: c.move(L + 4 + PL + (PL > 0 ? 4 : 0), 0); break;
        case 1: c.move(R - 4 - PR - TW - (PR > 0 ? 4 : 0), 0); break;
        case 2:
            // Caption and picture are centred as one block. With W 100, L 0, TW 40 and PL 16 the
            // caption starts at 20 + 4 + 16 = 40 and the picture below at 40 - 4 - 16 = 20, so the
            // block spans 20 to 80.
            if (s.pictureAlign == 1 && PL >= 1) c.move((W - (TW + PL + 4)) / 2 + L + 4 + PL, 0);
            else if (s.pictureAlign == 3 && PR >= 1) c.move((W - (TW + PR + 4)) / 2 + L, 0);
            else c.move((W - (PL + PR) - TW) / 2 + L + PL, 0);
            break;
        default: break;
        }
    }
    Edges p;
    if (!picture) {
        c.move(0, (height - TH) / 2);
    } else {
        int px = 0, py = 0;
        switch (s.pictureAlign) {
        case 0: px = L + 4; break;
        case 1: px = caption ? c.l - 4 - PL : L + 4; break;
        case 2: px = R - 4 - PR; break;
        case 3: px = caption ? c.r + 4 : R - 4 - PR; break;
        case 4: {
            const int t = (height - (TH + PT)) / 2;
            py = t;
            c.move(0, t + 2 + PT);
            break;
        }
        case 5: {
            const int t = (height - (TH + PB)) / 2;
            py = t + TH + 4;
            c.move(0, t + 2);
            break;
        }
        default: break;
        }
        if (s.pictureAlign >= 4) {
            px = (W - pix) / 2 + L;
        } else {
            c.move(0, (height - TH) / 2);
            py = (height - pix) / 2;
        }
        p = {px, py, px + pix, py + pix};
    }
    c.clamp(L + 4, 4, R - 4, height - 5);
    s.captionRect = c.rect();
    // Size 40 stretches the picture over the button whatever the alignment, replacing the position
    // found above.
    if (pix == 40) {
        p = s.buttonShape == 6 ? Edges{1, 1, width - 1, height - 1} : Edges{3, 3, width - 3, height - 3};
        rebuild = true;
    } else if (pix >= 33 && s.buttonShape < 7 && picture) {
        const QSize f = DrawnButtonColors::fit(QSize(s.pictureWidth, s.pictureHeight), W - 12, height - 12);
        const int x = (W - f.width()) / 2 + L, y = (height - f.height()) / 2;
        p = {x, y, x + f.width(), y + f.height()};
        rebuild = true;
    } else if (pix >= 33 && s.buttonShape >= 7) {
        p = {0, 0, width, height};
    } else {
        p.clamp(L + 4, 4, R - 4, height - 5);
    }
    s.pictureRect = p.rect();
    if (rebuild) DrawnButtonShape::copyPicture(s, p.r - p.l, p.b - p.t);
}

}  // namespace sv
