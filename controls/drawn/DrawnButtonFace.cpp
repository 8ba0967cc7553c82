/*
 * Draws the layers of a button face from the shared state into the shared canvas: edge and
 * background, picture and caption, bevel lines, focus frame. drawBackground() starts with
 * frameButtonRegion(), which draws the edge and leaves a clip behind, so the fills that follow
 * cannot paint over it. The clip stays on the canvas afterwards and also limits later layers.
 * Several arguments are 64-bit so that a negative value can mean "no colour given", and some are
 * filled in for the caller.
 */
#include "controls/drawn/DrawnButtonFace.h"

#include "controls/drawn/DrawnButtonCanvas.h"
#include "controls/drawn/DrawnButtonColors.h"
#include "controls/drawn/DrawnButtonShape.h"
#include "controls/drawn/DrawnButtonState.h"
#include "controls/host/Rounding.h"

namespace sv {

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0x808080;
// Edges one past the last pixel, as fillRect() expects them; QRect's own right() and bottom() are
// one less.
int right(const QRect& r) { return r.x() + r.width(); }
int bottom(const QRect& r) { return r.y() + r.height(); }
QRect fromEdges(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
}  // namespace

// Only references to the state and the canvas are held, so both must outlive this object.
DrawnButtonFace::DrawnButtonFace(DrawnButtonState& s, DrawnButtonCanvas& canvas, std::function<bool()> nudge)
    : s_(s), c_(canvas), nudge_(std::move(nudge)) {}

void DrawnButtonFace::fill(int left, int top, int r, int b, std::uint32_t c) { c_.fillRect(left, top, r, b, c); }

int DrawnButtonFace::frameButtonRegion() {
    // A nudge that returns true ends the paint here: 0 makes drawBackground() return before it
    // fills anything. The other results name the clip left behind: 1 for none, 3 for regionInset1,
    // 4 for regionInset2.
    if (nudge_ && nudge_()) return 0;
    // The ring the region build drew along the edge of round and custom shapes, drawn again
    // so that every paint starts from the same buffer.
    DrawnButtonShape::paintRing(s_, c_);
    int result = 1;
    const bool pressed = s_.pressedLook();
    if (s_.buttonStyle == 5 && !s_.hovering && !pressed && !s_.value) {
        c_.clearClip();
        return result;
    }
    // The mode is put back on each return below, so the background fill sees the button's own
    // gradient setting even if drawing the rings changes it.
    const int keptMode = s_.gradientMode;
    c_.clearClip();
    const bool roundRing = s_.buttonShape != 6 && s_.buttonShape != 7;
    if (s_.buttonStyle == 5 && (s_.value || roundRing)) {
        DrawnButtonShape::verticalRing(s_, c_, kWhite, kGrey);
        c_.setClip(s_.regionInset2);
        result = 4;
    }
    if ((pressed || s_.value) && roundRing) {
        c_.setClip(s_.regionInset1);
        // White and grey trade places against the raised ring above, which makes the edge look
        // sunken. The clip on regionInset1 keeps this ring off the outermost pixels.
        DrawnButtonShape::verticalRing(s_, c_, kGrey, kWhite);
        c_.setClip(s_.regionInset2);
        s_.gradientMode = keptMode;
        return 4;
    }
    if (roundRing) {
        c_.setClip(s_.regionInset1);
        s_.gradientMode = keptMode;
        return 3;
    }
    if (s_.buttonShape == 7 || (s_.buttonShape == 6 && s_.hovering)) {
        c_.frameRegion(s_.windowRegion, s_.buttonShape == 6 ? 0 : s_.rgb(s_.backColor));
        c_.setClip(s_.regionInset1);
        result = 3;
    }
    s_.gradientMode = keptMode;
    return result;
}

void DrawnButtonFace::drawBackground(std::uint32_t& face, int& state, int& result, std::int64_t& gradientEnd,
                                     std::int64_t& hoverFace) {
    result = frameButtonRegion();
    if (result == 0) return;
    const bool pressed = s_.pressedLook();
    state = pressed ? 2 : s_.has(DrawnButtonState::DefaultLook) ? 1 : 0;
    // A missing hover colour falls back to the face, and the caller's variable keeps that value.
    if (hoverFace < 0) hoverFace = face;
    // With mode 0 the hover colour gives way while the button is pressed; with a mode above 0 it
    // gives way only once the value is set.
    const bool hoverFill = s_.hovering && ((!pressed && s_.mode == 0) || (!s_.value && s_.mode > 0));
    const std::uint32_t c = hoverFill ? std::uint32_t(hoverFace) : face;
    const int w = s_.width, h = s_.height;
    if (s_.gradientMode != 0 && s_.buttonShape < 7 && !s_.value) {
        // Hovering replaces the gradient with a flat hover face, unless the gradient and hover
        // colours are the same; then the gradient stays.
        if (s_.hovering && !pressed && s_.gradientColor != s_.hoverBackColor) {
            fill(0, 0, w, h, std::uint32_t(hoverFace));
        } else {
            if (gradientEnd < 0) gradientEnd = face;
            fillGradient(face, std::uint32_t(gradientEnd));
        }
    } else if (s_.buttonStyle == 2 && (s_.enabled || s_.mode > 0)) {
        // The banded face darkens by 25 from the top row to the bottom.
        if (h <= 0) return;
        for (int i = 0; i <= h; ++i) {
            // For h = 50 each row adds -0.5: row 10 shifts by -5, and row 5 by -2.5, which rounds
            // to -2. The pass with i = h falls below the button's last row.
            const int amount = int(roundHalfEven(-(25.0 / h) * i));
            fill(0, i, w, i + 1, DrawnButtonColors::shift(c, amount, true));
        }
    } else {
        fill(0, 0, w, h, c);
    }
}

void DrawnButtonFace::fillGradient(std::uint32_t start, std::uint32_t end) {
    const int w = s_.width, h = s_.height;
    const bool horizontal = s_.gradientMode < 3;
    const int size = horizontal ? w : h;
    if (size <= 0) return;
    const int screen = horizontal ? s_.screen.width() : s_.screen.height();
    int band = 1, n = size;
    // Buttons taking up more than about a quarter of the screen use bands of two pixels and half
    // as many colours. On a 1920-pixel screen a width of 500 gives 3, so 250 bands; a width of 400
    // gives 4, so 400 single columns.
    if (screen / size < 4) {
        n = size / 2;
        band = 2;
    }
    if (n <= 0) return;
    const std::vector<std::uint32_t> ramp = DrawnButtonColors::ramp(std::size_t(n), start, end);
    // Modes 1 and 2 run across and higher ones down; odd modes go from start to end, even ones
    // from end to start.
    const bool odd = s_.gradientMode % 2 != 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t c = odd ? ramp[std::size_t(i)] : ramp[std::size_t(n - 1 - i)];
        if (horizontal)
            fill(i * band, 0, i * band + band, h, c);
        else
            fill(0, i * band, w, i * band + band, c);
    }
}

void DrawnButtonFace::drawPicture(QRect box) {
    if (!s_.hasPicture()) return;
    // The copy is made once, at the size of the first box; later calls stretch it to whatever box
    // they are given. Icons need no copy.
    if (s_.pictureCopy.isNull() && !s_.pictureIsIcon)
        DrawnButtonShape::copyPicture(s_, box.width(), box.height());
    if (s_.buttonShape == 7 || s_.buttonShape == 8) {
        box = QRect(0, 0, s_.width, s_.height);
        if (s_.pressedLook()) box.adjust(1, 1, -1, -1);
    }
    const QSize size = box.size();
    if (size.width() <= 0 || size.height() <= 0) return;
    if (s_.pictureIsIcon) {
        c_.drawPicture(box.topLeft(), size, s_.picture, std::nullopt, !s_.enabled);
    } else if (!s_.pictureCopy.isNull()) {
        // The top-left pixel of the copy names the transparent colour, so each pixel of that exact
        // colour disappears, inside the picture too.
        const std::uint32_t key = DrawnButtonCanvas::bgr(s_.pictureCopy.pixel(0, 0));
        c_.drawPicture(box.topLeft(), size, s_.pictureCopy, key, !s_.enabled);
    }
}

void DrawnButtonFace::drawCaption(std::uint32_t face, std::int64_t textColour, bool pushed, bool singlePass) {
    // Copies, so the shifts below never reach the stored layout and cannot add up over several
    // paints.
    QRect t = s_.captionRect, p = s_.pictureRect;
    if ((pushed || s_.pressedLook()) && s_.buttonStyle != 3) {
        const int dx = s_.buttonShape <= 3 ? 1 : 0;
        t.translate(dx, 1);
        p.translate(dx, 1);
    }
    if (!s_.value || s_.buttonShape < 7) drawPicture(p);
    if (s_.caption.isEmpty() || (s_.buttonShape > 4 && !s_.value)) return;
    QString text = s_.caption;
    text.replace(QLatin1String("||"), QLatin1String("\n"));
    const bool stat = text.startsWith(QLatin1String("STAT>"), Qt::CaseInsensitive);
    if (stat) text = text.mid(5);

    std::int64_t colour = textColour;
    if (!s_.enabled) {
        // Sets up the embossed look: white one pixel down and right here, then the second pass at
        // the end puts grey at the original place. Clearing singlePass makes sure that pass runs.
        if (textColour < 0 || s_.gradientMode != 0) {
            colour = kWhite;
            t.translate(1, 1);
            singlePass = false;
        }
    } else if (s_.hovering && !s_.pressedLook()) {
        colour = hoverForeOverride_ >= 0 ? hoverForeOverride_ : std::int64_t(s_.rgb(s_.hoverForeColor));
    } else if (!s_.value && s_.gradientMode != 0) {
        colour = s_.rgb(s_.foreColor);
    } else if (s_.buttonStyle != 7) {
        colour = s_.rgb(s_.foreColor);
    }
    const int align = s_.captionAlign;
    if (s_.enabled && s_.captionStyle != 0) {
        // The two shades land at (-1, 0) and (1, 2) from the laid-out place, and the caption
        // itself goes between them at (0, 1).
        const int amount = s_.captionStyle == 2 ? 40 : -40;
        t.translate(-1, 0);
        c_.setTextColor(DrawnButtonColors::shift(face, amount));
        c_.drawText(t, text, s_.font, align);
        t.translate(2, 2);
        c_.setTextColor(DrawnButtonColors::shift(face, -amount));
        c_.drawText(t, text, s_.font, align);
        t.translate(-1, -1);
    }
    c_.setTextColor(std::uint32_t(colour) & 0xFFFFFF);
    c_.drawText(t, text, s_.font, align);
    if (!singlePass && !s_.enabled) {
        // A "STAT>" caption gets its second pass in black on the same spot, covering the first
        // instead of standing beside it.
        if (stat) {
            c_.setTextColor(0);
        } else {
            c_.setTextColor(kGrey);
            t.translate(-1, -1);
        }
        c_.drawText(t, text, s_.font, align);
    }
}

void DrawnButtonFace::drawBevelBorders(Points& pt, const Colours& colours, int outerPenStyle) {
    const int W = s_.width, H = s_.height, L = s_.shapeLeftInset, R = s_.shapeRightEdge;
    const int a = (s_.buttonShape == 1 || s_.buttonShape == 3) ? 1 : 0;
    const int b = (s_.buttonShape == 2 || s_.buttonShape == 3) ? 1 : 0;
    // Five points per ring, innermost ring first, running up the left side, across the top, down
    // the right and back along the bottom. For the upright shape the fifth point lies one pixel
    // beyond the first, because line() leaves out its end point and the corner would stay open.
    pt[0] = {L + 2 - 4 * a, H - 3};
    pt[1] = {2 * a + 2, 2};
    pt[2] = {R - 3 + 3 * b, 2};
    pt[3] = {W - 3 - 3 * b, H - 3};
    pt[4] = {L + 1 - 4 * a, H - 3};
    pt[5] = {pt[0].x() + a - 1, pt[0].y() + 1};
    pt[6] = {pt[1].x() - a - 1, pt[1].y() - 1};
    pt[7] = {pt[2].x() + 1 - b, pt[2].y() - 1};
    pt[8] = {pt[3].x() + b + 1, pt[3].y() + 1};
    pt[9] = {pt[4].x() - 1, pt[4].y() + 1};
    pt[10] = {L - a, H - 1 + a};
    pt[11] = {0, 0};
    pt[12] = {R - 1 + b, 0};
    pt[13] = {W - 1, H - 1 + b};
    pt[14] = {L - 1 - 2 * a, H - 1};
    std::int64_t last = -1;
    for (int side = 1; side <= 12; ++side) {
        const std::int64_t colour = colours[std::size_t(side)];
        if (colour < 0) continue;
        if (colour != last) {
            const bool outer = side >= 9;
            c_.selectPen(std::uint32_t(colour), outer && outerPenStyle >= 0 ? outerPenStyle : 0);
            last = colour;
        }
        // Side 7 gives ring 1 and j = 2, so it runs from pt[7] to pt[8]. Entry 0 of the colours is
        // not used, and a negative colour skips its side.
        const int ring = (side - 1) / 4, j = (side - 1) % 4;
        const int from = ring * 5 + j;
        c_.line(pt[std::size_t(from)], pt[std::size_t(from + 1)]);
    }
    // The outer bottom once more from the left end, with the pen of the last side drawn. A
    // call that drew no side draws nothing here, so no pen of an earlier paint shows.
    pt[15] = {W - 1, H - 1};
    if (last >= 0) c_.line(pt[14], pt[15]);
}

void DrawnButtonFace::drawFocusFrame(std::int64_t& colour, bool solid, bool aroundCaption, Points& pt) {
    if (!s_.has(DrawnButtonState::DefaultLook)) return;
    const int shape = s_.buttonShape;
    if (shape == 7 || shape == 8) return;
    if (shape >= 4 && shape <= 6) {
        if (s_.buttonStyle == 2) return;
        aroundCaption = true;
    }
    const int W = s_.width, H = s_.height, L = s_.shapeLeftInset, R = s_.shapeRightEdge;
    if (shape >= 1 && shape <= 3) {
        const int a = L != 0 ? 1 : 0, b = W > R ? 1 : 0;
        // Overwrites the first five points of the caller's array, so bevel points must not be
        // expected to survive this call. These shapes get a plain line frame whatever solid says.
        pt[0] = {L + 4 - 6 * a, H - 5};
        pt[1] = {4 * a + 4, 4};
        pt[2] = {R - 5 + 4 * b, 4};
        pt[3] = {W - 5 - 6 * b, H - 5};
        pt[4] = {L + 3 - 4 * a, H - 5};
        c_.selectPen(std::uint32_t(colour) & 0xFFFFFF);
        c_.polyline(pt.data(), 5);
        return;
    }
    if (colour < 0) colour = 0;
    c_.selectPen(std::uint32_t(colour));
    int l, t, r, b;
    if (!aroundCaption) {
        l = L + 4; t = 4; r = R - 4; b = H - 4;
    } else {
        const QRect& cap = s_.captionRect;
        if (!s_.caption.isEmpty()) {
            l = cap.x(); t = cap.y(); r = right(cap); b = bottom(cap);
        } else {
            const QRect& pic = s_.pictureRect;
            l = pic.x(); t = pic.y(); r = std::min(right(pic), W - 4); b = std::min(bottom(pic), H - 4);
        }
        const int gap = (right(cap) >= R - 4 || cap.x() <= L + 4) ? 1 : 2;
        const int sh = ((s_.value || s_.pressedLook()) && s_.buttonStyle != 3) ? 1 : 0;
        const int sx = shape <= 3 ? sh : 0;
        // For a caption from x = 10 to 50 and a gap of 2, the frame runs from 8 to 52 at rest.
        // Pushed with sx = 1 it runs from 9 to 54, since the shift also counts towards the width.
        l += sx - gap; r += sx - gap; t += sh - gap; b += sh - gap;
        r += 2 * gap + sx;
        b += 2 * gap + sh;
    }
    if (!solid) {
        c_.invertFocusRect(fromEdges(l, t, r, b));
    } else {
        // r and b are one past the frame, hence the - 1. Returning to the first point closes the
        // outline, with each corner drawn by the segment that starts there.
        const QPoint box[5] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}};
        c_.polyline(box, 5);
    }
}

}  // namespace sv
