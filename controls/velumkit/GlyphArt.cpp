/*
 * Draws check boxes, option buttons, drop buttons, a frame and traffic lights in code instead of
 * loading them as bitmaps. Check boxes and option buttons are addressed by one index that combines
 * value and state, and both get their inside from paintInside() before outline and mark go on top.
 * Every function starts from a transparent image and shares no state with the others.
 */
#include "controls/velumkit/GlyphArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace sv::velumkit {

namespace {

QLinearGradient diagonal(const QRectF& r, QColor from, QColor to) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// Inside of a glyph by state, over the rectangle r.
void paintInside(QPainter& p, const QRectF& r, int state, bool round) {
    // The ellipse is drawn without a pen, so the fill does not widen it; the outline is added
    // later by the caller.
    auto fill = [&](const QBrush& b, const QRectF& area) {
        if (round)
            p.setBrush(b), p.setPen(Qt::NoPen), p.drawEllipse(area);
        else
            p.fillRect(area, b);
    };
    switch (state) {
    case GlyphArt::Hot:
        fill(diagonal(r, QColor(255, 240, 207), QColor(255, 176, 48)), r);
        // The second fill is 2 pixels smaller on each side, which leaves a ring of the orange
        // gradient visible around it.
        fill(diagonal(r, QColor(232, 232, 224), QColor(252, 252, 250)), r.adjusted(2, 2, -2, -2));
        break;
    case GlyphArt::Pressed: fill(diagonal(r, QColor(176, 176, 167), QColor(231, 231, 222)), r); break;
    case GlyphArt::Disabled: fill(QColor(255, 255, 255), r); break;
    default: fill(diagonal(r, QColor(223, 223, 208), QColor(255, 255, 255)), r); break;
    }
}

}  // namespace

QImage GlyphArt::checkBox(int index) {
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it has to be cleared before anything is drawn.
    img.fill(Qt::transparent);
    if (index < 0 || index > 11) return img;
    // Four states per value: index 6 is value 1 in state 2. Indices outside 0 to 11 have already
    // returned an empty image.
    const int value = index / 4, state = index % 4;
    QPainter p(&img);
    paintInside(p, QRectF(2, 2, 12, 12), state, false);
    p.setPen(state == Disabled ? QColor(207, 207, 191) : QColor(31, 80, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, 1, 13, 13);  // 14 x 14 outline
    if (value == 1) {
        const QColor mark = state == Disabled ? QColor(207, 207, 191) : QColor(32, 160, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        // The tick is built from columns 3 pixels high: three step down from x = 4 to 6, then five
        // climb from x = 7 to 11.
        for (int i = 0; i < 3; ++i) p.drawRect(4 + i, 7 + i, 1, 3);
        for (int i = 0; i < 5; ++i) p.drawRect(7 + i, 8 - i, 1, 3);
    } else if (value == 2) {
        QColor square(160, 208, 160);
        if (state == Pressed) square = QColor(112, 176, 112);
        if (state == Disabled) square = QColor(207, 207, 191);
        p.fillRect(3, 3, 10, 10, square);
    }
    return img;
}

QImage GlyphArt::optionButton(int index) {
    QImage img(13, 13, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Only two values exist here, so the indices end at 7.
    if (index < 0 || index > 7) return img;
    const int value = index / 4, state = index % 4;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintInside(p, QRectF(0.5, 0.5, 12, 12), state, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(state == Disabled ? QColor(202, 200, 187) : QColor(28, 81, 128), 1));
    // The half-pixel offset centres the one-pixel pen on pixel centres, which keeps the
    // antialiased ring crisp where it touches the image edges.
    p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
    if (value == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == Disabled ? QColor(202, 200, 187) : QColor(32, 160, 32));
        p.drawEllipse(QRectF(4, 4, 5, 5));
    }
    return img;
}

QImage GlyphArt::dropButton(DropButton kind) {
    QImage img(17, 17, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QColor top(193, 211, 251), bottom(180, 200, 247), border(171, 193, 244), chevron(77, 97, 133);
    // The colours set above are for the normal button; each other kind overrides them before any
    // drawing starts.
    if (kind == DropHot) top = QColor(215, 229, 255), bottom = QColor(200, 218, 255), border = QColor(185, 205, 250);
    if (kind == DropPressed)
        top = QColor(110, 142, 241), bottom = QColor(152, 176, 246), border = QColor(110, 135, 230);
    if (kind == DropDisabled)
        top = QColor(244, 243, 238), bottom = QColor(244, 243, 238), border = QColor(232, 232, 225),
        chevron = QColor(201, 199, 186);
    QLinearGradient g(0, 0, 0, 17);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(1, 1, 15, 15, g);
    p.setPen(border);
    // An outlined rectangle covers one pixel more than its width and height, so 16 reaches the
    // last row and column of the 17-pixel image.
    p.drawRect(0, 0, 16, 16);
    p.setPen(chevron);
    // A two-pixel thick downward chevron centred in the button.
    for (int i = 0; i < 4; ++i) {
        // The arms start at x = 5 and x = 11 and meet at x = 8, the middle column, when i = 3.
        p.drawLine(5 + i, 7 + i, 5 + i, 8 + i);
        p.drawLine(11 - i, 7 + i, 11 - i, 8 + i);
    }
    return img;
}

QImage GlyphArt::framePicture() {
    QImage img(22, 20, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    auto set = [&img](int x, int y, QRgb c) { img.setPixel(x, y, c); };
    // The straight edges stop 3 pixels short of each corner, and the single pixels set below close
    // the gaps diagonally.
    for (int x = 3; x <= 18; ++x) set(x, 0, kFrameOutline), set(x, 19, kFrameOutline);
    for (int y = 3; y <= 16; ++y) set(0, y, kFrameOutline), set(21, y, kFrameOutline);
    // Rounded corners.
    set(2, 0, kFrameOutline), set(1, 1, kFrameOutline), set(0, 2, kFrameOutline);
    set(0, 17, kFrameOutline), set(1, 18, kFrameOutline), set(2, 19, kFrameOutline);
    set(19, 0, kFrameOutline), set(20, 1, kFrameCorner), set(21, 2, kFrameCorner);
    set(21, 17, kFrameCorner), set(20, 18, kFrameCorner), set(19, 19, kFrameOutline);
    return img;
}

// Returns a 16-pixel disc centred in a 32 x 32 icon for lamps 1 to 3, and a default-constructed
// Picture for any other number.
Picture GlyphArt::trafficLight(int lamp) {
    QColor colour;
    switch (lamp) {
    case 1: colour = QColor(255, 0, 0); break;
    case 2: colour = QColor(255, 255, 0); break;
    case 3: colour = QColor(0, 255, 0); break;
    default: return {};
    }
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(8, 8, 16, 16);
    return Picture(img, Picture::Icon);
}

}  // namespace sv::velumkit
