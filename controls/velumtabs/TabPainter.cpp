/*
 * Draws the parts of a tab and the scroll buttons from single lines, single pixels and gradients,
 * with no state kept between calls. Each tab method takes a rectangle as TabLayout computes it and
 * switches on the alignment, because the outline stays open on the side facing the body and is
 * drawn on the other three. The outlines use lines, pixels and strip for their figures, and colour
 * steps go through shifted. The caption method also draws the picture, since the two share one
 * offset and one centre line.
 */
#include "controls/velumtabs/TabPainter.h"

#include "controls/host/Rounding.h"
#include "controls/host/Twips.h"
#include "controls/velumtabs/TabLayout.h"
#include "controls/velumtabs/cImageManipulation.h"

namespace sv::velumtabs {

namespace {

// Resolved colours pass through the colour table unchanged.
const SystemColors& rgbTable() {
    // Built on the first call and then shared, so the returned reference stays valid between
    // calls.
    static const SystemColors table;
    return table;
}

std::uint32_t shifted(std::uint32_t rgb, int shift) { return mXPWells::ShiftedColor(rgb, shift, rgbTable()); }

struct Seg {
    int x1, y1, x2, y2;
};

void lines(GdiCanvas& c, std::initializer_list<Seg> segs, std::uint32_t rgb) {
    for (const Seg& s : segs) mXPWells::PenLine(c, s.x1, s.y1, s.x2, s.y2, rgb);
}

void pixels(GdiCanvas& c, std::initializer_list<QPoint> points, std::uint32_t rgb) {
    for (const QPoint& p : points) mXPWells::SetPixelV(c, p.x(), p.y(), rgb);
}

// Three lines along an edge: the strip colour, then shifted by +20 and by +40.
void strip(GdiCanvas& c, const Seg& s, const Seg& s20, const Seg& s40, std::uint32_t rgb) {
    lines(c, {s}, rgb);
    lines(c, {s20}, shifted(rgb, 20));
    lines(c, {s40}, shifted(rgb, 40));
}

}  // namespace

// The 0 by 0 size of a null picture lets PaintTabCaption use the same sums for tabs with and
// without one.
QSize TabPainter::PictureSize(const Picture& picture) {
    if (picture.isNull()) return {0, 0};
    return {Twips::pixelsFromHimetric(picture.himetricWidth()), Twips::pixelsFromHimetric(picture.himetricHeight())};
}

void TabPainter::PaintTabBackground(GdiCanvas& canvas, const TabRect& tab, int alignment, const TabColors& colors) {
    TabRect r = tab;
    // The gradient starts one pixel in, to keep off the frame line in column L. On the right side
    // that edge faces the body and has no frame line, so the gradient starts at L itself. For a
    // side tab 22 high the height passed on is 22 - 3 + 1 = 20.
    if (alignment != tsDestra) r.left += 1;
    int height = r.bottom - r.top - 3;
    if (alignment != tsBasso) height += 1;
    mXPWells::BandGradient(canvas, shifted(colors.back, 20), shifted(colors.back, -20), r, height, false, rgbTable());
}

// Each corner is cut by one diagonal pixel: at the top left the side line starts at T + 2, the top
// line at L + 2, and the single pixel at (L + 1, T + 1) joins them. The hover strip is three
// pixels deep and goes on last, because its first line runs over the outer frame line.
void TabPainter::PaintUnselectedOutline(GdiCanvas& c, const TabRect& t, int alignment, bool hot,
                                        const TabColors& colors) {
    const int L = t.left, T = t.top, R = t.right, B = t.bottom;
    const std::uint32_t f = colors.frame, h = colors.hotStrip;
    switch (alignment) {
    case tsAlto:
        lines(c, {{L, T + 2, L, B}, {L + 2, T, R - 1, T}, {R, T + 2, R, B}}, f);
        pixels(c, {{L + 1, T + 1}, {R - 1, T + 1}}, f);
        if (hot) strip(c, {L + 2, T, R - 1, T}, {L + 2, T + 1, R - 1, T + 1}, {L + 1, T + 2, R, T + 2}, h);
        break;
    case tsSinistra:
        lines(c, {{L, T + 2, L, B - 2}, {L + 2, T, R, T}, {L + 2, B - 1, R, B - 1}}, f);
        pixels(c, {{L + 1, T + 1}, {L + 1, B - 2}}, f);
        if (hot) strip(c, {L, T + 2, L, B - 2}, {L + 1, T + 2, L + 1, B - 2}, {L + 2, T + 1, L + 2, B - 1}, h);
        break;
    case tsDestra:
        lines(c, {{R - 1, T + 2, R - 1, B - 2}, {L, T, R - 2, T}, {L, B - 1, R - 2, B - 1}}, f);
        pixels(c, {{R - 2, T + 1}, {R - 2, B - 2}}, f);
        if (hot) strip(c, {R - 1, T + 2, R - 1, B - 2}, {R - 2, T + 2, R - 2, B - 2}, {R - 3, T + 1, R - 3, B - 1}, h);
        break;
    case tsBasso:
        lines(c, {{L, T + 2, L, B - 2}, {L + 2, B - 1, R - 1, B - 1}, {R, T + 2, R, B - 2}}, f);
        pixels(c, {{L + 1, B - 2}, {R - 1, B - 2}}, f);
        if (hot) strip(c, {L + 2, B - 1, R - 1, B - 1}, {L + 2, B - 2, R - 1, B - 2}, {L + 1, B - 3, R, B - 3}, h);
        break;
    default: break;
    }
}

// The frame stands 2 pixels outside the tab along the band, which is the gap TabLayout leaves
// between tabs at the top and bottom. There its side lines at L - 2 and R + 2 fall on the facing
// frame lines of the neighbours, so whichever tab is painted later wins those columns.
void TabPainter::PaintSelectedOutline(GdiCanvas& c, const TabRect& t, int alignment, bool focus,
                                      const TabColors& colors) {
    const int L = t.left, T = t.top, R = t.right, B = t.bottom;
    const std::uint32_t f = colors.frame, b = colors.back, h = colors.hotStrip;
    switch (alignment) {
    case tsAlto:
        lines(c, {{L - 2, T, L - 2, B}, {L, T - 2, R + 1, T - 2}, {R + 2, T, R + 2, B}}, f);
        pixels(c, {{L - 1, T - 1}, {R + 1, T - 1}}, f);
        // A line in the back colour joins the tab to the body by covering the body's row or column
        // next to the band. At the top that is row B, equal to body.top; at the bottom it is T +
        // 1, so with H = 200 and TH = 22 the body ends at 178, T is 176 and the line is on row
        // 177.
        lines(c, {{L - 1, B, R + 2, B}}, b);
        if (focus) strip(c, {L, T - 2, R + 1, T - 2}, {L, T - 1, R + 1, T - 1}, {L - 1, T, R + 2, T}, h);
        break;
    case tsSinistra:
        lines(c, {{L - 2, T, L - 2, B}, {L, T - 2, R, T - 2}, {L, B + 1, R, B + 1}}, f);
        pixels(c, {{L - 1, T - 1}, {L - 1, B}}, f);
        lines(c, {{R, T - 1, R, B + 1}}, b);
        if (focus) strip(c, {L - 2, T, L - 2, B}, {L - 1, T, L - 1, B}, {L, T - 1, L, B + 1}, h);
        break;
    case tsDestra:
        lines(c, {{R + 1, T, R + 1, B}, {L, T - 2, R, T - 2}, {L, B + 1, R, B + 1}}, f);
        pixels(c, {{R, T - 1}, {R, B}}, f);
        lines(c, {{L - 1, T - 1, L - 1, B + 1}}, b);
        if (focus) strip(c, {R + 1, T, R + 1, B}, {R, T, R, B}, {R - 1, T - 1, R - 1, B + 1}, h);
        break;
    case tsBasso:
        lines(c, {{L - 2, T + 2, L - 2, B}, {L, B + 1, R + 1, B + 1}, {R + 2, T + 2, R + 2, B}}, f);
        pixels(c, {{L - 1, B}, {R + 1, B}}, f);
        lines(c, {{L - 1, T + 1, R + 2, T + 1}}, b);
        if (focus) strip(c, {L, B + 1, R + 1, B + 1}, {L, B, R + 1, B}, {L - 1, B - 1, R + 2, B - 1}, h);
        break;
    default: break;
    }
}

void TabPainter::PaintTabCaption(GdiCanvas& canvas, const QFont& font, const cTabs& tab, const TabRect& r,
                                 int alignment, bool selected, bool hot, const TabColors& colors) {
    const QSize pic = PictureSize(tab.TabPicture);
    const int picX = pic.width(), picY = pic.height();
    const int c = picY < 2 ? 0 : int(roundHalfEven(picY / 2.0));
    // Measuring starts from an empty rectangle at the tab's corner, so only the width and height
    // of the result matter below.
    const TabRect measured =
        mXPWells::MeasureCaption(font, tab.TabCaption, {r.left, r.top, r.left, r.top}, tab.measuredCaption);
    const int tw = measured.right - measured.left, th = measured.bottom - measured.top;
    const int f = int(roundHalfEven((r.bottom - r.top) / 2.0)), g = int(roundHalfEven(th / 2.0));

    TabRect text;
    int format;
    // When the caption, the picture and 4 pixels do not fit, the text box is cut and the caption
    // ends in an ellipsis. In a tab 60 wide, with a picture of 16 and a text of 50, the sum is 70,
    // so the box becomes 40 wide; moved right by 4 + 16 on the top band, it ends exactly at
    // r.right.
    if (r.right - r.left < tw + picX + 4) {
        text = {r.left, r.top, r.right - picX - 4, r.top + th};
        format = mXPWells::DT_WORD_ELLIPSIS;
    } else {
        text = {r.left, r.top, r.left + tw, r.top + th};
        format = mXPWells::DT_CENTER | mXPWells::DT_VCENTER | mXPWells::DT_WORDBREAK;
    }

    // The selected tab's contents move toward the outer edge, following its larger outline. dy is
    // subtracted further down, so a positive value moves up and the -2 at the bottom moves down.
    int dx = 0, dy = 0;
    switch (alignment) {
    case tsAlto: dx = 4; dy = selected ? 1 : 0; break;
    case tsSinistra: dx = selected ? 2 : 4; break;
    case tsDestra: dx = selected ? 4 : 2; break;
    case tsBasso: dx = 4; dy = selected ? -2 : 0; break;
    default: break;
    }

    std::uint32_t color = colors.fore;
    if (!tab.TabEn)
        color = colors.foreDisabled;
    else if (hot)
        color = colors.foreHot;
    else if (selected)
        color = colors.foreActive;

    // Puts the middle of the text on the middle of the tab. For a tab 20 high, f is 10; a text 13
    // high gives g = 6, since 6.5 rounds to the even number, so the text starts 4 pixels below the
    // tab's top, or 3 when selected on the top band.
    const int moveX = dx + picX, moveY = f - g - dy;
    text = {text.left + moveX, text.top + moveY, text.right + moveX, text.bottom + moveY};
    mXPWells::DrawCaptionText(canvas, font, tab.TabCaption, text, format, color);

    // The picture ends 2 pixels before the text begins, because the text was moved right by dx +
    // picX and the picture by dx - 2.
    if (!tab.TabPicture.isNull())
        cImageManipulation::PaintTransparentPicture(canvas, tab.TabPicture, r.left + dx - 2, r.top + f - c - dy, picX,
                                                    picY, 0, 0, colors.mask);
}

void TabPainter::PaintScrollButton(GdiCanvas& canvas, const QRect& face, Arrow arrow, int c, bool hot,
                                   const TabColors& colors) {
    const int x = face.x(), y = face.y(), w = face.width(), h = face.height();
    canvas.clear(colors.backScroll);
    TabRect band{x, y, x + w, y + h};
    mXPWells::BandGradient(canvas, shifted(colors.backScroll, 30), shifted(colors.backScroll, -30), band, h, false,
                           rgbTable());
    mXPWells::BrushRect(canvas, {x, y, x + w, y + h}, colors.frame, false, rgbTable());
    // The hover frame lies one pixel inside the normal frame, so both stay visible.
    if (hot) mXPWells::BrushRect(canvas, {x + 1, y + 1, x + w - 1, y + h - 1}, colors.hotStrip, false, rgbTable());
    // The arrow's figures are relative to the button's corner.
    const std::uint32_t a = colors.scrollArrow;
    const auto arrowLine = [&](int x1, int y1, int x2, int y2) { lines(canvas, {{x + x1, y + y1, x + x2, y + y2}}, a); };
    const auto arrowPixel = [&](int px, int py) { pixels(canvas, {{x + px, y + py}}, a); };
    switch (arrow) {
    case Arrow::Left:
        // Three 45-degree strokes on each arm, shifted a pixel at a time, make a thick arrowhead.
        // With c = 9 the tips are at x = 6, 7 and 8 on row 9, and the arms end at x = 10, 11 and
        // 12 on rows 5 and 13. c serves as the middle for both axes, which suits the square
        // buttons of the top and bottom bands.
        for (int j = 1, m = 3; j <= 3; ++j, --m) {
            arrowLine(c - m, c, c + j, c - 4);
            arrowLine(c - m, c, c + j, c + 4);
        }
        arrowPixel(c + 1, c - 4);
        arrowPixel(c + 1, c + 4);
        break;
    case Arrow::Right:
        for (int j = 1, m = 3; j <= 3; ++j, --m) {
            arrowLine(c + m, c, c - j, c - 4);
            arrowLine(c + m, c, c - j, c + 4);
        }
        arrowPixel(c - 1, c - 4);
        arrowPixel(c - 1, c + 4);
        break;
    case Arrow::Up:
        // Here c centres the arrow only across the button. The rows are fixed figures that fit the
        // 20-pixel height scrollBox gives these buttons, whatever the width of the side band.
        for (int j = 0; j <= 2; ++j) {
            arrowLine(c - 4, 9 + j, c, 5 + j);
            arrowLine(c - 1, 6 + j, c + 3, 10 + j);
        }
        arrowPixel(c - 5, 10);
        arrowPixel(c + 3, 10);
        break;
    case Arrow::Down:
        for (int j = 0; j <= 2; ++j) {
            arrowLine(c - 4, 7 + j, c, 11 + j);
            arrowLine(c - 1, 10 + j, c + 3, 6 + j);
        }
        arrowPixel(c - 5, 8);
        arrowPixel(c + 3, 8);
        break;
    }
}

}  // namespace sv::velumtabs
