/*
 * Draws the program's pictures in code and hands them out by name as icons or pixmaps. Two tables,
 * each built on first use, map a name to a paint function: painters() holds pictures laid out on
 * the small common grid, scenes() those with a design size of their own. render() looks a name up,
 * scales the painter from design units to the requested size and runs the function, so the paint
 * functions work in fixed coordinates. An icon carries a VectorEngine that keeps just the name and
 * calls render() for each request, which means nothing is cached. The shape helpers at the top set
 * their own pen and brush and leave them changed, so code that follows a helper call has to set
 * what it needs.
 */
#include "core/Artwork.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <functional>
#include <map>

namespace sv {

namespace {

using Paint = std::function<void(QPainter&)>;

// Every small picture is designed on a 24 x 24 grid with the same outline and light.
const QColor kInk(0x2B, 0x36, 0x45);
const QColor kBlue(0x3A, 0x7B, 0xD5);
const QColor kGreen(0x3C, 0xA5, 0x4A);
const QColor kOrange(0xEE, 0x93, 0x2C);
const QColor kRed(0xD8, 0x43, 0x3A);
const QColor kYellow(0xF5, 0xC3, 0x42);
const QColor kPaper(0xFC, 0xFD, 0xFF);

// The width is in design units, not pixels, so it grows with the picture: 1.1 on the 24 grid
// becomes 2.2 logical pixels when the picture is drawn at 48.
QPen ink(qreal w = 1.1) { return QPen(kInk, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The gradient runs between the top and bottom of r in painter coordinates, whatever shape is
// filled with it. Callers therefore pass the box the shape occupies; parts outside r just continue
// the end colours.
QBrush shade(const QRectF& r, const QColor& c) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c.darker(112));
    return g;
}

void cylinder(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal e = r.height() * 0.22;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + e / 2);
    body.lineTo(r.left(), r.bottom() - e / 2);
    // Qt measures arc angles counterclockwise from three o'clock, so 180 plus 180 runs from the
    // left end through the bottom to the right end: the front half of the base.
    body.arcTo(QRectF(r.left(), r.bottom() - e, r.width(), e), 180, 180);
    body.lineTo(r.right(), r.top() + e / 2);
    // The negative sweep goes back from right to left through the lowest point of the lid's
    // ellipse, which closes the body along the lid's front edge.
    body.arcTo(QRectF(r.left(), r.top(), r.width(), e), 0, -180);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, c.darker(105));
    g.setColorAt(0.35, c.lighter(150));
    g.setColorAt(1, c.darker(125));
    p.setPen(ink());
    p.setBrush(g);
    p.drawPath(body);
    p.setBrush(c.lighter(160));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), e));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.darker(150), 0.8));
    // k places a band between the lid (0) and the base (1), where it would coincide with the
    // body's lower curve. For a height of 19, k = 0.36 puts the band's box 5.3 below the top.
    // drawArc() counts in sixteenths of a degree, hence the factor 16.
    for (qreal k : {0.36, 0.62}) {
        const qreal y = r.top() + (r.height() - e) * k;
        p.drawArc(QRectF(r.left(), y, r.width(), e), 180 * 16, 180 * 16);
    }
}

// The back with its tab is drawn first in a darker yellow and the front flap covers its lower
// part. Both gradients use the whole of r, so the two layers are shaded alike from top to bottom.
void folder(QPainter& p, const QRectF& r, bool open) {
    p.setPen(ink());
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top() + 1);
    back.lineTo(r.left() + r.width() * 0.38, r.top() + 1);
    back.lineTo(r.left() + r.width() * 0.46, r.top() + r.height() * 0.18);
    back.lineTo(r.right(), r.top() + r.height() * 0.18);
    back.lineTo(r.right(), r.bottom());
    back.closeSubpath();
    p.setBrush(shade(r, kYellow.darker(115)));
    p.drawPath(back);
    QPainterPath front;
    if (open) {
        front.moveTo(r.left(), r.bottom());
        front.lineTo(r.left() + r.width() * 0.16, r.top() + r.height() * 0.38);
        // The open flap leans out past r by 8% of the width, so the caller must leave room on the
        // right: a folder at x = 1.5 with width 19 reaches 22.02 on the 24 grid.
        front.lineTo(r.right() + r.width() * 0.08, r.top() + r.height() * 0.38);
        front.lineTo(r.right(), r.bottom());
    } else {
        front.addRect(QRectF(r.left(), r.top() + r.height() * 0.32, r.width(), r.height() * 0.68));
    }
    front.closeSubpath();
    p.setBrush(shade(r, kYellow));
    p.drawPath(front);
}

// The folded corner takes f, 30% of the width, from both the top and the right edge. Pass lines =
// false for a blank sheet, as the printer picture does.
void page(QPainter& p, const QRectF& r, bool lines = true) {
    const qreal f = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - f, r.top());
    path.lineTo(r.right(), r.top() + f);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPath(path);
    p.setBrush(QColor(0xD9, 0xE3, 0xF0));
    // This path is left open: the fill closes it by itself, and its diagonal is already there as
    // part of the sheet's outline.
    QPainterPath fold;
    fold.moveTo(r.right() - f, r.top());
    fold.lineTo(r.right() - f, r.top() + f);
    fold.lineTo(r.right(), r.top() + f);
    p.drawPath(fold);
    if (!lines) return;
    p.setPen(QPen(QColor(0x9A, 0xAB, 0xC2), 0.9));
    // Text lines start 2.2 below the fold and stop 1.5 short of the bottom. A sheet 14 by 20 at y
    // = 1.5 has f = 4.2, so lines fall at 7.9, 10.5, 13.1, 15.7 and 18.3; the next, 20.9, is past
    // the limit of 20.
    for (qreal y = r.top() + f + 2.2; y < r.bottom() - 1.5; y += 2.6)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// A round badge in the lower right, carrying a sign.
enum class Sign { Plus, Info, Question, None };
// Everything is sized from rad, so one function serves both the small corner badges and the
// full-size help pictures with radius 10. The gradient's centre lies up and to the left, which
// puts the highlight there.
void badge(QPainter& p, QPointF c, qreal rad, const QColor& color, Sign sign) {
    QRadialGradient g(c - QPointF(rad * 0.4, rad * 0.4), rad * 1.6);
    g.setColorAt(0, color.lighter(150));
    g.setColorAt(1, color.darker(115));
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(g);
    p.drawEllipse(c, rad, rad);
    p.setPen(QPen(Qt::white, rad * 0.38, Qt::SolidLine, Qt::RoundCap));
    const qreal a = rad * 0.52;
    switch (sign) {
    case Sign::Plus:
        p.drawLine(c + QPointF(-a, 0), c + QPointF(a, 0));
        p.drawLine(c + QPointF(0, -a), c + QPointF(0, a));
        break;
    case Sign::Info:
        p.drawLine(c + QPointF(0, -a * 0.1), c + QPointF(0, a));
        // A single point shows as a round dot as wide as the pen, because the pen has round caps.
        p.drawPoint(c + QPointF(0, -a * 0.8));
        break;
    case Sign::Question: {
        QFont f;
        // The size is in painter units, so the letter scales with the picture. It is cut to a
        // whole number (radius 10 gives 17) and has to come out above zero for the font to accept
        // it.
        f.setPixelSize(int(rad * 1.7));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), Qt::AlignCenter, "?");
        break;
    }
    // Leaves the plain disc for callers that draw a sign of their own, as the tick in "s_Key21"
    // is.
    case Sign::None:
        break;
    }
}

// u is the unit vector along the arrow and n is u turned by a right angle; the seven corners are
// laid out from these two, so any direction works. The two ends must differ, since the length is a
// divisor, and should be more than the head's length of 1.5 w apart. From (1.5, 9) to (13, 9) with
// w = 3.4 the head is 5.1 long, starts at x = 7.9 and spans y 3.9 to 14.1, while the shaft spans
// 7.3 to 10.7.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal w = 3.2) {
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len, n(-u.y(), u.x());
    const qreal head = w * 1.5;
    const QPointF base = to - u * head;
    QPolygonF poly;
    poly << from + n * (w / 2) << base + n * (w / 2) << base + n * head << to << base - n * head
         << base - n * (w / 2) << from - n * (w / 2);
    p.setPen(QPen(c.darker(150), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(poly.boundingRect().topLeft(), poly.boundingRect().bottomLeft());
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawPolygon(poly);
}

// c and r describe the lens alone; the handle runs on to 1.8 r right of and below c, so r = 4.2 at
// (15, 14) ends near (22.6, 21.6). The handle goes first so that the lens covers its upper end,
// and the lens is slightly see-through, letting what lies behind it show faintly.
void magnifier(QPainter& p, QPointF c, qreal r) {
    p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.8, r * 1.8));
    p.setPen(ink(1.4));
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(255, 255, 255, 240));
    g.setColorAt(1, QColor(0xA9, 0xCB, 0xF2, 220));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// All offsets are multiples of s. The second head sits 0.9 s to the right and 0.25 s higher, and
// the whole pair reaches about 1.2 s right of base and 1.6 s above it, which is the room a caller
// must allow.
void note(QPainter& p, QPointF base, qreal s, const QColor& c) {
    // A pair of joined quavers; base is the lower-left note head's centre.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const QPointF second = base + QPointF(s * 0.9, -s * 0.25);
    for (QPointF h : {base, second}) {
        // Each head is tilted about its own centre; without save and restore the second head would
        // inherit the first one's shift and turn.
        p.save();
        p.translate(h);
        p.rotate(-20);
        p.drawEllipse(QRectF(-s * 0.3, -s * 0.21, s * 0.6, s * 0.42));
        p.restore();
    }
    p.setPen(QPen(c, s * 0.13, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(base + QPointF(s * 0.25, -s * 0.05), base + QPointF(s * 0.25, -s * 1.25));
    p.drawLine(second + QPointF(s * 0.25, -s * 0.05), second + QPointF(s * 0.25, -s * 1.25));
    // The thick beam covers the stems' upper ends. Its caps are flat, so it stops at about the
    // outer edges of the stems instead of bulging past them.
    p.setPen(QPen(c, s * 0.26, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(base + QPointF(s * 0.2, -s * 1.18), second + QPointF(s * 0.32, -s * 1.18));
}

// The grid lines are drawn before the land, whose slight transparency lets them show through.
// Helper sizes follow r, apart from the pen widths and the inset of the two parallels.
void globe(QPainter& p, const QRectF& r) {
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
    g.setColorAt(0, QColor(0x9C, 0xD2, 0xFF));
    g.setColorAt(1, QColor(0x1F, 0x64, 0xC0));
    p.setPen(ink());
    p.setBrush(g);
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 0.9));
    p.drawEllipse(r.adjusted(r.width() * 0.28, 0, -r.width() * 0.28, 0));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    const qreal dy = r.height() * 0.25;
    // The parallels lie half a radius from the centre, where a circle is narrower by 0.134 of its
    // radius on each side. The fixed inset of 1.5 keeps them inside the disc up to a radius of
    // about 11; the largest globe here has 10.
    p.drawLine(QPointF(r.left() + 1.5, r.center().y() - dy), QPointF(r.right() - 1.5, r.center().y() - dy));
    p.drawLine(QPointF(r.left() + 1.5, r.center().y() + dy), QPointF(r.right() - 1.5, r.center().y() + dy));
    // Land in green over the blue.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5B, 0xB8, 0x4E, 220));
    QPainterPath land;
    land.addEllipse(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.22, r.width() * 0.28, r.height() * 0.3));
    land.addEllipse(QRectF(r.left() + r.width() * 0.52, r.top() + r.height() * 0.5, r.width() * 0.26, r.height() * 0.3));
    // Intersecting with the disc keeps the land from spilling over the globe's edge, wherever its
    // ellipses are moved.
    p.drawPath(land.intersected([&] { QPainterPath c; c.addEllipse(r); return c; }()));
}

void gear(QPainter& p, QPointF c, qreal r) {
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Each step spans half a step either side of its middle, so tooth 0 runs from -11.25 to
        // 11.25 degrees and points straight right. One step ends at the angle where the next
        // begins, which makes the line between them a radial tooth flank.
        const qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        const qreal rr = (i % 2 == 0) ? r : r * 0.76;
        const QPointF p0 = c + QPointF(std::cos(a0), std::sin(a0)) * rr;
        const QPointF p1 = c + QPointF(std::cos(a1), std::sin(a1)) * rr;
        if (i == 0) path.moveTo(p0); else path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, r * 0.32, r * 0.32);
    p.setPen(ink());
    p.setBrush(shade(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), QColor(0x8A, 0x98, 0xAB)));
    // The hole is cut out of the path, not painted, so whatever lies behind the gear shows through
    // it.
    p.drawPath(path.subtracted(hole));
}

// The pencil is built lying along the x axis with its point at the origin, then moved and turned.
// Positive angles turn clockwise on screen, so -50 sends the body up and to the right: with the
// tip at (9, 21) and length 15 the far end is near (18.6, 9.5).
void pencil(QPainter& p, QPointF tip, qreal len, qreal angleDeg) {
    p.save();
    p.translate(tip);
    p.rotate(angleDeg);
    const qreal w = len * 0.22;
    QPolygonF body;
    body << QPointF(len * 0.22, -w / 2) << QPointF(len, -w / 2) << QPointF(len, w / 2)
         << QPointF(len * 0.22, w / 2);
    p.setPen(ink());
    QLinearGradient g(0, -w / 2, 0, w / 2);
    g.setColorAt(0, kYellow.lighter(120));
    g.setColorAt(1, kOrange);
    p.setBrush(g);
    p.drawPolygon(body);
    p.setBrush(QColor(0xF3, 0xD9, 0xB1));
    QPolygonF wood;
    wood << QPointF(0, 0) << QPointF(len * 0.22, -w / 2) << QPointF(len * 0.22, w / 2);
    p.drawPolygon(wood);
    p.setBrush(kRed.lighter(120));
    p.drawRect(QRectF(len * 0.86, -w / 2, len * 0.14, w));
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    // The half width of 0.18 w at 8% of the length matches the slant of the wood, which reaches w
    // / 2 at 22%, so the lead's sides lie on the wood's edges. Change these numbers together.
    p.drawPolygon(QPolygonF() << QPointF(0, 0) << QPointF(len * 0.08, -w * 0.18) << QPointF(len * 0.08, w * 0.18));
    p.restore();
}

void playDisc(QPainter& p, const QRectF& r) {
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.75);
    g.setColorAt(0, kGreen.lighter(160));
    g.setColorAt(1, kGreen.darker(120));
    p.setPen(QPen(kGreen.darker(170), 1.1));
    p.setBrush(g);
    p.drawEllipse(r);
    const QPointF c = r.center();
    const qreal s = r.width() * 0.22;
    QPolygonF tri;
    // The triangle reaches further right (1.1 s) than left (0.7 s). That brings the mean of its
    // corners to within 0.1 s of the disc's centre, so it looks centred.
    tri << c + QPointF(-s * 0.7, -s) << c + QPointF(s * 1.1, 0) << c + QPointF(-s * 0.7, s);
    p.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(tri);
}

// Unlike the helpers above, this one has fixed coordinates and fits only the 24 grid. The dark
// leaf hangs from the frame's left side and its free edge drops to 23.5, which makes it look swung
// open; the arrow comes last so that it passes over the door.
void exitDoor(QPainter& p) {
    p.setPen(ink());
    p.setBrush(shade(QRectF(3, 2, 12, 20), QColor(0xB0, 0x7A, 0x4A)));
    p.drawRect(QRectF(3.5, 2.5, 11, 19));
    p.setBrush(QColor(0x5E, 0x3B, 0x1E));
    p.drawPolygon(QPolygonF() << QPointF(3.5, 2.5) << QPointF(10, 5) << QPointF(10, 23.5) << QPointF(3.5, 21.5));
    p.setBrush(kYellow);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8.6, 13), 0.9, 0.9);
    arrow(p, QPointF(11.5, 12.5), QPointF(22.5, 12.5), kRed, 3.4);
}

// A five-pointed star, filled, with the usual outline.
void star(QPainter& p, QPointF c, qreal r, const QColor& color) {
    // Ten corners, 36 degrees apart, alternate between r and 0.45 r. The first is at -90 degrees,
    // which is straight up because y grows downwards.
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5, rr = (i % 2) ? r * 0.45 : r;
        poly << c + QPointF(std::cos(a), std::sin(a)) * rr;
    }
    p.setPen(QPen(color.darker(150), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shade(poly.boundingRect(), color));
    p.drawPolygon(poly);
}

// Two arrows chasing each other round a circle: read again.
void roundArrows(QPainter& p, QPointF c, qreal r, const QColor& color) {
    // The second pass is the first turned by 180 degrees. The arcs run counterclockwise from 20 to
    // 150 and from 200 to 330 degrees, leaving gaps of 50 degrees in which the heads fit.
    for (int half = 0; half < 2; ++half) {
        const qreal start = half * 180 + 20, span = 130;
        p.setPen(QPen(color.darker(150), 4.6, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        p.drawArc(box, int(start * 16), int(span * 16));
        // Drawing the same arc again 2 units narrower leaves 1 unit of the dark stroke visible on
        // either side as an outline.
        p.setPen(QPen(color.lighter(120), 2.6, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(box, int(start * 16), int(span * 16));
        // The head at the arc's end, pointing along the circle.
        const qreal a = qDegreesToRadians(start + span);
        // The sine is negated because drawArc() counts angles counterclockwise while y grows
        // downwards. Despite its name, tip is the middle of the head's base; the point lies 4.2
        // further along. At 150 degrees with r = 8.2 it is about 7.1 left of and 4.1 above the
        // centre, and the head points down and left.
        const QPointF tip = c + QPointF(std::cos(a), -std::sin(a)) * r;
        const QPointF along(-std::sin(a), -std::cos(a)), out(std::cos(a), -std::sin(a));
        QPolygonF head;
        head << tip + along * 4.2 << tip + out * 3.6 << tip - out * 3.6;
        p.setPen(QPen(color.darker(150), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(color.lighter(120));
        p.drawPolygon(head);
    }
}

// Each function may assume a painter already scaled to the 24 grid and must set its own pen and
// brush. Later calls paint over earlier ones, so the order of calls inside an entry is part of the
// picture. The table is filled once and then only read here.
std::map<QString, Paint>& painters() {
    static std::map<QString, Paint> m = [] {
        std::map<QString, Paint> t;
        // File menu.
        t["s_Key1"] = [](QPainter& p) {  // open a library
            folder(p, QRectF(1.5, 5, 19, 15), true);
            cylinder(p, QRectF(13, 1.5, 9, 10), kBlue);
        };
        t["s_Key8"] = [](QPainter& p) {  // new library
            cylinder(p, QRectF(3, 2, 14, 19), kBlue);
            badge(p, QPointF(17.5, 17.5), 5.2, kGreen, Sign::Plus);
        };
        t["s_Key6"] = [](QPainter& p) {  // save as
            p.setPen(ink());
            p.setBrush(shade(QRectF(2, 2, 20, 20), kBlue));
            QPainterPath d;
            // The top right corner is cut by 3 units; the two panels and the ruled lines are then
            // laid over this body.
            d.moveTo(2.5, 2.5); d.lineTo(18.5, 2.5); d.lineTo(21.5, 5.5); d.lineTo(21.5, 21.5);
            d.lineTo(2.5, 21.5); d.closeSubpath();
            p.drawPath(d);
            p.setBrush(kPaper);
            p.drawRect(QRectF(6, 2.5, 11, 7));
            p.setBrush(kInk);
            p.drawRect(QRectF(13.5, 3.8, 2, 4.4));
            p.setBrush(QColor(0xE8, 0xEE, 0xF6));
            p.drawRect(QRectF(5, 13, 14, 8.5));
            p.setPen(QPen(QColor(0x9A, 0xAB, 0xC2), 0.9));
            p.drawLine(QPointF(7, 16), QPointF(17, 16));
            p.drawLine(QPointF(7, 18.5), QPointF(17, 18.5));
        };
        t["s_Key4"] = [](QPainter& p) {  // import
            cylinder(p, QRectF(9, 5, 13, 17), kBlue);
            // The arrow's point ends 4 units inside the cylinder, whose edge is at x = 9, so it
            // reads as going in. The export picture starts its arrow inside and ends it outside.
            arrow(p, QPointF(1.5, 9), QPointF(13, 9), kGreen, 3.4);
        };
        t["s_Key5"] = [](QPainter& p) {  // export
            cylinder(p, QRectF(2, 5, 13, 17), kBlue);
            arrow(p, QPointF(10, 15), QPointF(22.5, 15), kOrange, 3.4);
        };
        t["s_Key27"] = [](QPainter& p) {  // print
            // The sheet goes first so that the printer's body, starting at y = 8.5, hides its
            // lower end; the printed sheet is drawn after the body and so lies in front of it.
            page(p, QRectF(6.5, 1.5, 11, 9), false);
            p.setPen(ink());
            p.setBrush(shade(QRectF(1.5, 8, 21, 10), QColor(0x9A, 0xA6, 0xB6)));
            p.drawRoundedRect(QRectF(1.5, 8.5, 21, 9.5), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(6, 14.5, 12, 8));
            p.setPen(QPen(QColor(0x9A, 0xAB, 0xC2), 0.9));
            p.drawLine(QPointF(8, 17.5), QPointF(16, 17.5));
            p.drawLine(QPointF(8, 20), QPointF(14, 20));
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(19, 11.5), 1.1, 1.1);
        };
        t["s_Key10"] = [](QPainter& p) {  // library properties
            cylinder(p, QRectF(3, 2, 14, 19), kBlue);
            badge(p, QPointF(17.5, 17.5), 5.2, kBlue.darker(115), Sign::Info);
        };
        t["s_Key41"] = [](QPainter& p) { exitDoor(p); };
        // Edit, songs and tools.
        t["s_Key16"] = [](QPainter& p) {  // edit properties
            // "script_edit" paints the same picture from its own copy of these calls, so a change
            // here does not reach it.
            page(p, QRectF(3.5, 1.5, 14, 20));
            pencil(p, QPointF(9, 21), 15, -50);
        };
        t["s_Key59"] = [](QPainter& p) {  // add or scan folders
            folder(p, QRectF(1.5, 4, 17, 14), false);
            magnifier(p, QPointF(15, 14), 4.2);
        };
        t["s_Key7"] = [](QPainter& p) {  // locate moved or missing tracks
            note(p, QPointF(5, 16), 7.5, kBlue.darker(130));
            magnifier(p, QPointF(14, 12), 5);
            QFont f;
            f.setPixelSize(8);
            f.setBold(true);
            p.setFont(f);
            p.setPen(kRed);
            // The text box is centred on (14, 12), the lens's centre, and must move with it.
            p.drawText(QRectF(9, 7, 10, 10), Qt::AlignCenter, "?");
        };
        t["s_Key21"] = [](QPainter& p) {  // tags from file names
            QPainterPath tag;
            tag.moveTo(2.5, 11); tag.lineTo(10, 3.5); tag.lineTo(20.5, 3.5); tag.lineTo(20.5, 18.5);
            tag.lineTo(10, 18.5); tag.closeSubpath();
            p.setPen(ink());
            p.setBrush(shade(QRectF(2, 3, 19, 16), kOrange));
            p.drawPath(tag);
            // The tag's hole is painted in the paper colour, not cut out, so it stays light on a
            // dark toolbar.
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(8.5, 11), 1.6, 1.6);
            p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 8.5), QPointF(18, 8.5));
            p.drawLine(QPointF(12, 11.5), QPointF(18, 11.5));
            p.drawLine(QPointF(12, 14.5), QPointF(16, 14.5));
            badge(p, QPointF(18.5, 19), 4.2, kGreen, Sign::None);
            p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF() << QPointF(16.6, 19.1) << QPointF(18, 20.5) << QPointF(20.6, 17.6));
        };
        t["s_Key19"] = [](QPainter& p) {  // rename files
            page(p, QRectF(2.5, 1.5, 12, 16));
            p.setPen(ink());
            p.setBrush(kPaper);
            p.drawRoundedRect(QRectF(7.5, 14, 15, 8), 1.5, 1.5);
            QFont f;
            f.setPixelSize(7);
            f.setBold(true);
            p.setFont(f);
            p.setPen(kBlue.darker(130));
            p.drawText(QRectF(7.5, 14, 11, 8), Qt::AlignCenter, "Ab");
            p.setPen(QPen(kInk, 1));
            // The text cursor stands at 19.5, clear of the text box, which ends at 18.5, and
            // inside the name field, which ends at 22.5.
            p.drawLine(QPointF(19.5, 15.5), QPointF(19.5, 20.5));
        };
        t["s_Key55"] = [](QPainter& p) { gear(p, QPointF(12, 12), 10); };  // options
        t["s_Key12"] = [](QPainter& p) {  // grid columns
            p.setPen(ink());
            p.setBrush(kPaper);
            p.drawRect(QRectF(2.5, 3.5, 19, 17));
            p.setBrush(shade(QRectF(2.5, 3.5, 19, 4), kBlue));
            p.drawRect(QRectF(2.5, 3.5, 19, 4));
            p.setPen(QPen(QColor(0x9A, 0xAB, 0xC2), 0.9));
            for (qreal y : {11.0, 14.5, 18.0}) p.drawLine(QPointF(3, y), QPointF(21, y));
            p.setPen(ink(0.9));
            for (qreal x : {8.8, 15.2}) p.drawLine(QPointF(x, 3.5), QPointF(x, 20.5));
            p.setPen(Qt::NoPen);
            // The highlight fills the middle column between the dividers at 8.8 and 15.2. Its low
            // alpha of 70 keeps the row lines visible beneath it.
            p.setBrush(QColor(0x3A, 0x7B, 0xD5, 70));
            p.drawRect(QRectF(9.2, 7.5, 5.6, 13));
        };
        // Help.
        t["s_Key28"] = [](QPainter& p) { badge(p, QPointF(12, 12), 10, kBlue, Sign::Question); };
        t["s_Key9"] = [](QPainter& p) { globe(p, QRectF(2, 2, 20, 20)); };
        t["s_Key54"] = [](QPainter& p) { badge(p, QPointF(12, 12), 10, kBlue.darker(110), Sign::Info); };
        // Toolbar pictures that the menus do not share.
        t["play"] = [](QPainter& p) { playDisc(p, QRectF(2, 2, 20, 20)); };
        t["www"] = [](QPainter& p) {
            globe(p, QRectF(1.5, 4.5, 17, 17));
            // The script engine's wand and its spark.
            p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(13, 13), QPointF(20, 5));
            p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(19, 6.2), QPointF(20.2, 4.8));
            p.setPen(Qt::NoPen);
            p.setBrush(kYellow);
            // This local path hides the star() function within the lambda. Its eight corners
            // alternate between 3.2 and 1.0, giving four long points; centred on (20.5, 3.5) it
            // reaches x = 23.7 and y = 0.3, just inside the grid.
            QPainterPath star;
            const QPointF c(20.5, 3.5);
            for (int i = 0; i < 8; ++i) {
                const qreal a = i * M_PI / 4, r = (i % 2) ? 1.0 : 3.2;
                const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
                if (i == 0) star.moveTo(pt); else star.lineTo(pt);
            }
            star.closeSubpath();
            p.drawPath(star);
        };
        t["lyrics"] = [](QPainter& p) {
            page(p, QRectF(6.5, 1.5, 15, 20));
            note(p, QPointF(4, 20), 7, kBlue.darker(120));
        };
        // The web import window's script toolbar, keyed as its buttons are.
        t["script_edit"] = [](QPainter& p) {  // open the script in Quillpad
            page(p, QRectF(3.5, 1.5, 14, 20));
            pencil(p, QPointF(9, 21), 15, -50);
        };
        t["script_check"] = [](QPainter& p) {  // the query page in the browser
            globe(p, QRectF(1.5, 1.5, 16, 16));
            magnifier(p, QPointF(15.5, 15.5), 4.6);
        };
        t["script_info"] = [](QPainter& p) {
            page(p, QRectF(2.5, 1.5, 13, 18));
            badge(p, QPointF(16.5, 16.5), 6, kBlue.darker(110), Sign::Info);
        };
        t["script_refresh"] = [](QPainter& p) { roundArrows(p, QPointF(12, 12), 8.2, kGreen); };
        t["script_manager"] = [](QPainter& p) {  // the script library
            folder(p, QRectF(1.5, 3, 18, 15), false);
            // The gear overlaps the folder's lower right corner and spans 11 to 23, so a larger
            // radius would soon leave the grid.
            gear(p, QPointF(17, 17), 6);
        };
        t["script_default"] = [](QPainter& p) {  // the default script
            page(p, QRectF(2.5, 1.5, 13, 18));
            star(p, QPointF(16.5, 16), 6.8, kYellow);
        };
        t["script_help"] = [](QPainter& p) { badge(p, QPointF(12, 12), 10, kBlue, Sign::Question); };
        return t;
    }();
    return m;
}

// Larger pictures with their own design size.
struct Scene {
    // The width and height that the coordinates in paint refer to. render() divides by both, so
    // neither may be zero, and it scales each axis separately, so a request with other proportions
    // stretches the picture.
    QSizeF design;
    Paint paint;
};

// Built once on first use, like painters(). A name should be in only one of the two tables:
// render() looks here second, so an entry that is also in painters() would never be drawn.
std::map<QString, Scene>& scenes() {
    static std::map<QString, Scene> m = [] {
        std::map<QString, Scene> t;
        t["about_band"] = {QSizeF(100, 350), [](QPainter& p) {
            // The gradient, the fills and the shadow on the right repeat the design size of 100 by
            // 350 as plain numbers, so they have to change with it.
            QLinearGradient g(0, 0, 0, 350);
            g.setColorAt(0, QColor(0x1B, 0x2F, 0x6B));
            g.setColorAt(0.55, QColor(0x2F, 0x58, 0xB0));
            g.setColorAt(1, QColor(0x12, 0x1E, 0x48));
            p.fillRect(QRectF(0, 0, 100, 350), g);
            // Soft sound waves down the band.
            p.setBrush(Qt::NoBrush);
            // Seven waves, each 9 units lower, shifted in phase and a little more opaque than the
            // last (alpha 26 up to 62).
            for (int i = 0; i < 7; ++i) {
                p.setPen(QPen(QColor(255, 255, 255, 26 + i * 6), 1.4));
                QPainterPath w;
                w.moveTo(-5, 150 + i * 9);
                // The curve starts and ends 5 units outside the band, so its ends and the short
                // upright piece at the start are never seen.
                for (int x = -5; x <= 105; x += 5)
                    w.lineTo(x, 150 + i * 9 + 10 * std::sin((x + i * 11) / 14.0));
                p.drawPath(w);
            }
            QLinearGradient edge(94, 0, 100, 0);
            edge.setColorAt(0, QColor(0, 0, 0, 0));
            edge.setColorAt(1, QColor(0, 0, 0, 60));
            p.fillRect(QRectF(94, 0, 6, 350), edge);
        }};
        t["logo"] = {QSizeF(70, 70), [](QPainter& p) {
            QRadialGradient g(QPointF(26, 24), 46);
            g.setColorAt(0, QColor(0xFF, 0xD8, 0x6B));
            g.setColorAt(1, QColor(0xE0, 0x7A, 0x1F));
            p.setPen(QPen(QColor(255, 255, 255, 220), 2.5));
            p.setBrush(g);
            p.drawEllipse(QRectF(3, 3, 64, 64));
            p.setPen(QPen(QColor(0x8A, 0x3E, 0x08, 90), 1));
            p.setBrush(Qt::NoBrush);
            for (qreal r : {20.0, 25.0}) p.drawEllipse(QPointF(35, 35), r, r);
            note(p, QPointF(24, 47), 17, QColor(0x2A, 0x1A, 0x4A));
        }};
        // Makes the paint function for one sparkle size. The scale is captured by value because
        // the function lives on in the table after this initialiser has finished. At 1.0 the
        // glow's radius of 15 leaves a margin of 1 in the 32 box; at 0.45 it is 6.75 and the
        // star's long points measure 5.85.
        auto sparkle = [](qreal scale) {
            return [scale](QPainter& p) {
                const QPointF c(16, 16);
                QRadialGradient glow(c, 15 * scale);
                glow.setColorAt(0, QColor(255, 255, 220, 230));
                // The outer colour has alpha 0, so the glow fades out completely instead of ending
                // in a visible rim.
                glow.setColorAt(1, QColor(255, 230, 120, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(glow);
                p.drawEllipse(c, 15 * scale, 15 * scale);
                QPainterPath star;
                for (int i = 0; i < 8; ++i) {
                    const qreal a = i * M_PI / 4 - M_PI / 2;
                    const qreal r = ((i % 2) ? 2.6 : 13.0) * scale;
                    const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
                    if (i == 0) star.moveTo(pt); else star.lineTo(pt);
                }
                star.closeSubpath();
                p.setBrush(QColor(0xFF, 0xFB, 0xE0));
                p.drawPath(star);
            };
        };
        t["sparkle_small"] = {QSizeF(32, 32), sparkle(0.45)};
        t["sparkle_medium"] = {QSizeF(32, 32), sparkle(0.72)};
        t["sparkle_large"] = {QSizeF(32, 32), sparkle(1.0)};
        t["hat"] = {QSizeF(32, 32), [](QPainter& p) {
            p.setPen(QPen(QColor(0x0C, 0x0C, 0x18), 1.2));
            QLinearGradient g(0, 0, 32, 0);
            g.setColorAt(0, QColor(0x22, 0x22, 0x38));
            g.setColorAt(0.4, QColor(0x4A, 0x4A, 0x70));
            g.setColorAt(1, QColor(0x16, 0x16, 0x26));
            p.setBrush(g);
            // The brim is drawn before the crown so that the crown hides the part of it behind,
            // and the top ellipse then covers the crown's straight upper edge.
            p.drawEllipse(QRectF(2, 22, 28, 7));
            p.drawRect(QRectF(8, 6, 16, 19));
            p.drawEllipse(QRectF(8, 3.5, 16, 5));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xC8, 0x2E, 0x3A));
            p.drawRect(QRectF(8.6, 19, 14.8, 3.2));
            p.setBrush(QColor(0xFF, 0xE0, 0x66));
            p.drawEllipse(QPointF(26, 7), 1.6, 1.6);
            p.drawEllipse(QPointF(5, 12), 1.1, 1.1);
        }};
        // Makes a traffic light with one lamp lit, chosen by colour: kRed lights the top lamp and
        // kGreen the bottom one. Any other colour, kYellow included, leaves all three dark.
        auto light = [](QColor on) {
            return [on](QPainter& p) {
                p.setPen(QPen(kInk, 1));
                p.setBrush(shade(QRectF(9, 1, 14, 30), QColor(0x44, 0x4A, 0x55)));
                p.drawRoundedRect(QRectF(9.5, 1.5, 13, 29), 4, 4);
                for (int i = 0; i < 3; ++i) {
                    const bool lit = (on == kRed && i == 0) || (on == kGreen && i == 2);
                    QColor c = i == 0 ? kRed : (i == 1 ? kYellow : kGreen);
                    // An unlit lamp keeps its hue at a third of the brightness, so all three
                    // colours stay recognisable.
                    if (!lit) c = c.darker(300);
                    QRadialGradient g(QPointF(15, 6 + i * 9.5), 6);
                    g.setColorAt(0, lit ? c.lighter(150) : c);
                    g.setColorAt(1, c);
                    p.setPen(QPen(QColor(0x1A, 0x1C, 0x22), 0.8));
                    p.setBrush(g);
                    p.drawEllipse(QPointF(16, 7 + i * 9), 3.8, 3.8);
                }
            };
        };
        t["light_red"] = {QSizeF(32, 32), light(kRed)};
        t["light_green"] = {QSizeF(32, 32), light(kGreen)};
        t["browser"] = {QSizeF(32, 32), [](QPainter& p) {
            p.setPen(ink());
            p.setBrush(kPaper);
            p.drawRoundedRect(QRectF(1.5, 3.5, 29, 25), 2.5, 2.5);
            p.setBrush(shade(QRectF(1.5, 3.5, 29, 6), kBlue));
            p.drawRoundedRect(QRectF(1.5, 3.5, 29, 6), 2.5, 2.5);
            globe(p, QRectF(10, 12, 14, 14));
        }};
        t["collection"] = {QSizeF(32, 32), [](QPainter& p) {
            // The helper calls below use 24-grid coordinates, so this adds a factor of 4/3 to the
            // scale render() has set: the cylinder's lower right corner (18, 22) lands at (24,
            // 29.3) of the 32 box.
            p.scale(32.0 / 24.0, 32.0 / 24.0);
            cylinder(p, QRectF(3, 2, 15, 20), kBlue);
            note(p, QPointF(14.5, 20.5), 5.5, kOrange.darker(130));
        }};
        return t;
    }();
    return m;
}

// size is in logical pixels; the pixmap holds size times dpr, so 24 by 24 at 1.5 is 36 by 36 real
// pixels. An unknown name is not an error here and gives a fully transparent pixmap.
QPixmap render(const QString& name, QSize size, qreal dpr) {
    QPixmap pm(size * dpr);
    // This must come before the painter is opened: the painter then works in logical pixels, and
    // the scale factors below need no dpr of their own.
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined, and the pictures do not cover all of it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (auto it = painters().find(name); it != painters().end()) {
        p.scale(size.width() / 24.0, size.height() / 24.0);
        it->second(p);
    } else if (auto sc = scenes().find(name); sc != scenes().end()) {
        p.scale(size.width() / sc->second.design.width(), size.height() / sc->second.design.height());
        sc->second.paint(p);
    }
    return pm;
}

// Overrides both pixmap() and paint() so that each size asked for is drawn afresh, not scaled from
// a stored image.
class VectorEngine : public QIconEngine {
public:
    explicit VectorEngine(QString name) : name_(std::move(name)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Rendering at the device's own ratio gives one picture pixel per screen pixel. A scale
        // set on the painter itself is not taken into account.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, dpr));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // The size is taken as logical, so 24 at scale 2 yields 48 pixels. Only Disabled changes the
    // look; the other modes get the normal picture, and the on or off state makes no difference.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        QPixmap pm = render(name_, size, scale);
        if (mode == QIcon::Disabled) {
            // ARGB32 stores colours not multiplied by alpha, so the grey below is computed from
            // the true colour even at half-transparent edges.
            QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < img.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    // Squeezes brightness into 110 to 237, so black becomes 110 and white 237 and
                    // no channel can overflow. Together with the halved alpha this gives a pale,
                    // low-contrast picture.
                    const int g = qGray(row[x]) / 2 + 110;
                    row[x] = qRgba(g, g, g, qAlpha(row[x]) / 2);
                }
            }
            pm = QPixmap::fromImage(img);
            // Keeps the logical size of the greyed pixmap equal to that of the normal one.
            pm.setDevicePixelRatio(scale);
        }
        return pm;
    }
    // The name is the engine's whole state, so a new engine with the same name is a full copy; the
    // caller owns it.
    QIconEngine* clone() const override { return new VectorEngine(name_); }
    // Identifies the kind of engine, not the picture, so it is the same for all names.
    QString key() const override { return QStringLiteral("sv-vector"); }

private:
    QString name_;
};

}  // namespace

QIcon Artwork::icon(const QString& name) {
    // Checked here because an engine with an unknown name would paint blanks, while a null icon
    // can be tested for by the caller.
    if (!painters().count(name) && !scenes().count(name)) return QIcon();
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new VectorEngine(name));
}

QStringList Artwork::names() {
    QStringList out;
    // The small pictures come first, then the scenes. Each group is in the map's text order, so
    // "s_Key10" precedes "s_Key4".
    for (const auto& [k, v] : painters()) out << k;
    for (const auto& [k, v] : scenes()) out << k;
    return out;
}

// Unlike icon(), this does not report an unknown name: the result is an empty-looking pixmap of
// the full size, not a null one.
QPixmap Artwork::pixmap(const QString& name, QSize logicalSize, qreal devicePixelRatio) {
    return render(name, logicalSize, devicePixelRatio);
}

}  // namespace sv
