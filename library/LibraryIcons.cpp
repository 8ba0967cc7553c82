/*
 * Paints the library window's pictures with QPainter calls and hands them out as pixmaps and
 * icons. The tree, chooser and bar pictures start on a transparent canvas whose drawing area is
 * always 32 units square, and a callback picks the shapes by number or by enum value. The shapes
 * come from small helpers that place a note, person, folder, disc and so on in those units, so one
 * helper serves several pictures. Apart from the note, the helpers leave their pen and brush set
 * on the painter, so code that draws after them has to choose its own. The header bitmap is the
 * exception: it has its own size and an opaque background.
 */
#include "library/LibraryIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace sv {

namespace {

// Every picture is drawn on a 32 x 32 canvas; the tree shows it at 16 x 16.
QPixmap draw(const std::function<void(QPainter&)>& paint, int size = 32) {
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined until it is filled, and the transparent fill also lets
    // the window show through around the shapes.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Callbacks keep to 32-unit coordinates whatever the pixel size: with size 16 the factor is
    // 0.5, so a point at x = 32 lands on pixel 16.
    p.scale(size / 32.0, size / 32.0);
    paint(p);
    return pm;
}

// Outline colour for a fill: a factor of 150 divides the brightness by 1.5 and keeps the hue, so a
// brightness of 210 becomes 140.
QColor dark(const QColor& c) { return c.darker(150); }

// Draws an eighth note whose local frame has its origin at the given point and is about 15 wide
// and 21 high before scaling. At {3, 6} with scale 1 the head covers x 3 to 12 and y 20 to 27. The
// painter is saved and restored because the move and scale would otherwise shift everything the
// caller draws next.
void note(QPainter& p, QPointF at, double scale, const QColor& c) {
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(0, 14, 9, 7));
    p.drawRect(QRectF(7, 1, 2.2, 17));
    // The path is left open on purpose of filling only: the fill joins its end (8, 7) to its start
    // (8, 1) along the stem, and with no pen there is no outline to miss an edge.
    QPainterPath flag;
    flag.moveTo(8, 1);
    flag.cubicTo(12, 4, 16, 6, 14, 12);
    flag.cubicTo(14, 8, 11, 7, 8, 7);
    p.drawPath(flag);
    p.restore();
}

void person(QPainter& p, const QColor& c) {
    p.setPen(QPen(dark(c), 1.2));
    p.setBrush(c);
    p.drawEllipse(QRectF(10, 3, 12, 12));
    QPainterPath body;
    body.moveTo(4, 30);
    body.cubicTo(4, 19, 10, 17, 16, 17);
    body.cubicTo(22, 17, 28, 19, 28, 30);
    // Filling would close the shape by itself, but the outline would lack the bottom edge at y =
    // 30 without this.
    body.closeSubpath();
    p.drawPath(body);
}

void folder(QPainter& p, const QColor& c) {
    p.setPen(QPen(dark(c), 1.2));
    p.setBrush(c.darker(115));
    // The tab goes first, so that the body, which starts at y = 9, covers the tab's lower half and
    // its rounded bottom corners.
    p.drawRoundedRect(QRectF(2, 6, 12, 6), 1.5, 1.5);
    QLinearGradient g(0, 9, 0, 28);
    g.setColorAt(0, c.lighter(115));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 9, 28, 19), 2, 2);
}

void drive(QPainter& p) {
    QLinearGradient g(0, 10, 0, 24);
    g.setColorAt(0, QColor(200, 205, 215));
    g.setColorAt(1, QColor(130, 138, 152));
    p.setPen(QPen(QColor(80, 86, 98), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 9, 28, 13), 2.5, 2.5);
    p.setBrush(QColor(60, 200, 90));
    // The pen is off only for the small light; the stand's lines below need one again, or they
    // would not appear.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(23, 14, 3.5, 3.5));
    p.setPen(QPen(QColor(80, 86, 98), 2));
    p.drawLine(QPointF(16, 22), QPointF(16, 27));
    p.drawLine(QPointF(6, 28), QPointF(26, 28));
}

void disc(QPainter& p, QRectF r) {
    // The stops are fractions of half the width, so the rectangle should be square for the
    // coloured rings to follow the rim.
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0.0, QColor(250, 250, 255));
    g.setColorAt(0.5, QColor(190, 210, 235));
    g.setColorAt(0.8, QColor(235, 200, 240));
    g.setColorAt(1.0, QColor(170, 190, 220));
    p.setPen(QPen(QColor(110, 120, 140), 1));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setBrush(Qt::white);
    // This is a radius, not a diameter: a disc 26 wide gets a hole of radius 4.33, a third of the
    // disc across. The hole is painted white, not cut out.
    const double hole = r.width() / 6;
    p.drawEllipse(r.center(), hole, hole);
}

void star(QPainter& p, QPointF c, double r, const QColor& fill) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten corners lie 36 degrees apart, starting at -90 degrees, which is straight up because
        // y grows downwards. With centre (16, 17) and radius 14 the first corner is (16, 3).
        const double a = -M_PI / 2 + i * M_PI / 5;
        // Even corners are the tips and odd ones the notches at 0.45 of the radius, so radius 14
        // alternates with 6.3.
        const double rr = (i % 2) ? r * 0.45 : r;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    p.setPen(QPen(dark(fill), 1.2));
    p.setBrush(fill);
    p.drawPath(path);
}

// Draws a sheet with its top right corner folded. The fold is a fixed 6 units, whatever the size
// of the rectangle, so both sides must be longer than that.
void page(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(120, 128, 140), 1.2));
    p.setBrush(Qt::white);
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.drawPath(path);
    // These two lines are the inner edges of the fold. For a sheet at (5, 2) of 22 x 28 the cut
    // runs from (21, 2) to (27, 8), and the lines meet at (21, 8).
    p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
    p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
}

void tag(QPainter& p, const QColor& c) {
    QPainterPath path;
    path.moveTo(3, 6);
    path.lineTo(16, 6);
    path.lineTo(29, 17);
    path.lineTo(17, 29);
    path.lineTo(3, 16);
    path.closeSubpath();
    p.setPen(QPen(dark(c), 1.2));
    p.setBrush(c);
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(7, 9, 5, 5));
}

// Draws the picture with the given number. The numbers are shared with LibraryKey, whose category
// table and kPicture constants refer to them (7 is the folder, 8 the drive), so renumbering a case
// means changing both places.
QPixmap treePicture(int n) {
    return draw([n](QPainter& p) {
        switch (n) {
        case 1:  // a library shelf
            p.setPen(QPen(QColor(90, 60, 30), 1.2));
            for (int i = 0; i < 4; ++i) {
                p.setBrush(QColor::fromHsv(20 + i * 60, 160, 210));
                // Odd spines start 3 units lower and are 3 shorter, so all four stand on y = 28: 6
                // + 22 and 9 + 19.
                p.drawRect(QRectF(4 + i * 6.5, 6 + (i % 2) * 3, 5, 22 - (i % 2) * 3));
            }
            break;
        case 2:
        case 3:  // notes on a staff
            p.setPen(QPen(QColor(150, 150, 160), 1));
            for (int i = 0; i < 5; ++i) p.drawLine(QPointF(1, 8 + i * 5), QPointF(31, 8 + i * 5));
            note(p, {3, 6}, 1.0, QColor(40, 90, 200));
            note(p, {15, 2}, 1.0, QColor(40, 90, 200));
            break;
        case 4:  // a song list
        case 9:
            page(p, QRectF(5, 2, 22, 28));
            p.setPen(QPen(QColor(90, 120, 190), 2));
            for (int i = 0; i < 4; ++i) p.drawLine(QPointF(9, 11 + i * 5), QPointF(23, 11 + i * 5));
            break;
        case 5:
            person(p, QColor(90, 150, 230));
            break;
        case 6:  // a singer with headset
            person(p, QColor(240, 150, 60));
            p.setPen(QPen(QColor(50, 50, 60), 2));
            p.setBrush(Qt::NoBrush);
            // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock, so
            // this is the upper half circle. Its centre (16, 9) is that of the head drawn by
            // person, with radius 8 around the head's 6.
            p.drawArc(QRectF(8, 1, 16, 16), 0, 180 * 16);
            p.setBrush(QColor(50, 50, 60));
            p.drawRoundedRect(QRectF(7, 7, 4, 6), 1, 1);
            p.drawRoundedRect(QRectF(21, 7, 4, 6), 1, 1);
            break;
        case 7:
            folder(p, QColor(245, 200, 80));
            break;
        case 8:
            drive(p);
            break;
        case 10: {  // a box of coloured items
            p.setPen(QPen(QColor(120, 90, 50), 1.2));
            p.setBrush(QColor(215, 175, 120));
            p.drawRect(QRectF(3, 14, 26, 15));
            const QColor items[] = {QColor(230, 70, 70), QColor(70, 170, 90), QColor(70, 120, 230), QColor(240, 200, 50)};
            // Drawn after the box, whose top edge is at y = 14: the even items end there, while
            // the odd ones reach 16 and overlap its front.
            for (int i = 0; i < 4; ++i) {
                p.setBrush(items[i]);
                p.drawEllipse(QRectF(4 + i * 6, 7 + (i % 2) * 2, 7, 7));
            }
            break;
        }
        case 11:
            disc(p, QRectF(2, 2, 26, 26));
            note(p, {16, 10}, 0.85, QColor(200, 40, 60));
            break;
        case 12:
        case 14:
        case 15:
        case 16:  // discs of other colours for the roles nobody names
            disc(p, QRectF(3, 3, 26, 26));
            break;
        case 13:
            tag(p, QColor(120, 200, 120));
            break;
        case 17: {  // a calendar
            p.setPen(QPen(QColor(110, 110, 120), 1.2));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(3, 5, 26, 24), 2, 2);
            p.setBrush(QColor(220, 60, 60));
            p.drawRect(QRectF(3, 5, 26, 7));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 90, 100));
            // Three rows of four day marks; the last one ends at (27.5, 26.5), inside the sheet,
            // which ends at (29, 29).
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) p.drawRect(QRectF(6 + c * 6, 15 + r * 4.5, 3.5, 2.5));
            break;
        }
        case 18:  // a clock
            p.setPen(QPen(QColor(60, 90, 140), 2));
            p.setBrush(QColor(235, 242, 255));
            p.drawEllipse(QRectF(3, 3, 26, 26));
            p.drawLine(QPointF(16, 16), QPointF(16, 8));
            p.drawLine(QPointF(16, 16), QPointF(22, 19));
            break;
        case 19: {  // a strawberry
            QPainterPath berry;
            berry.moveTo(16, 30);
            berry.cubicTo(4, 22, 3, 10, 16, 9);
            // This curve mirrors the first about x = 16 and returns to the starting tip, so the
            // outline has no gap without closing the path.
            berry.cubicTo(29, 10, 28, 22, 16, 30);
            p.setPen(QPen(QColor(150, 20, 30), 1.2));
            p.setBrush(QColor(225, 45, 60));
            p.drawPath(berry);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 230, 120));
            for (const QPointF& s : {QPointF(11, 15), QPointF(20, 15), QPointF(15, 20), QPointF(19, 24), QPointF(12, 22)})
                p.drawEllipse(s, 1, 1.4);
            // The leaves come last because they have to cover the berry's top, which begins at y =
            // 9.
            p.setBrush(QColor(60, 160, 60));
            p.drawEllipse(QRectF(9, 4, 14, 7));
            break;
        }
        case 20:  // an arrow in a circle
            p.setPen(QPen(QColor(30, 120, 70), 1.5));
            p.setBrush(QColor(80, 190, 120));
            p.drawEllipse(QRectF(3, 3, 26, 26));
            p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(10, 16), QPointF(21, 16));
            p.drawLine(QPointF(17, 11), QPointF(22, 16));
            p.drawLine(QPointF(17, 21), QPointF(22, 16));
            break;
        case 21: {  // a loudspeaker
            QPainterPath cone;
            cone.moveTo(4, 12);
            cone.lineTo(10, 12);
            cone.lineTo(18, 5);
            cone.lineTo(18, 27);
            cone.lineTo(10, 20);
            cone.lineTo(4, 20);
            cone.closeSubpath();
            p.setPen(QPen(QColor(60, 60, 70), 1.2));
            p.setBrush(QColor(110, 115, 130));
            p.drawPath(cone);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(40, 120, 220), 2, Qt::SolidLine, Qt::RoundCap));
            // Each arc starts 50 degrees below three o'clock and spans 100 degrees, so both open
            // towards the cone and are centred on its middle, y = 16.
            p.drawArc(QRectF(14, 10, 10, 12), -50 * 16, 100 * 16);
            p.drawArc(QRectF(13, 5, 16, 22), -50 * 16, 100 * 16);
            break;
        }
        case 22:
            star(p, {16, 17}, 14, QColor(250, 200, 40));
            break;
        case 23:  // a microphone
        // Any number without a case of its own gets the microphone too, so a wrong number shows a
        // picture rather than an empty square.
        default:
            p.setPen(QPen(QColor(60, 60, 70), 1.2));
            p.setBrush(QColor(150, 155, 170));
            p.drawRoundedRect(QRectF(11, 2, 10, 17), 5, 5);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(60, 60, 70), 2));
            // The lower half circle ends at (16, 24), exactly where the stand begins.
            p.drawArc(QRectF(7, 8, 18, 16), 180 * 16, 180 * 16);
            p.drawLine(QPointF(16, 24), QPointF(16, 29));
            p.drawLine(QPointF(10, 29), QPointF(22, 29));
            break;
        }
    });
}

}  // namespace

QList<QIcon> LibraryIcons::treePictures() {
    QList<QIcon> list;
    // Picture n ends up at list index n - 1, so the folder, number 7, is at index 6. The upper
    // bound has to grow with the switch, or an added picture never reaches the list.
    for (int n = 1; n <= 23; ++n) list << QIcon(treePicture(n));
    return list;
}

QList<QIcon> LibraryIcons::chooserPictures() {
    // The order matters to whoever indexes the list: person, song list, notes.
    return {QIcon(treePicture(5)), QIcon(treePicture(4)), QIcon(treePicture(3))};
}

// The switch has no default, so a new Bar value without a case gives a fully transparent icon.
QPixmap LibraryIcons::barIcon(Bar which) {
    return draw([which](QPainter& p) {
        switch (which) {
        case Bar::Mp3:
            page(p, QRectF(5, 1, 22, 30));
            note(p, {9, 7}, 1.0, QColor(40, 110, 220));
            break;
        case Bar::CdDvd:  // a record player
            p.setPen(QPen(QColor(90, 70, 50), 1.2));
            p.setBrush(QColor(170, 120, 80));
            p.drawRoundedRect(QRectF(1, 8, 30, 20), 3, 3);
            p.setBrush(QColor(30, 30, 35));
            p.drawEllipse(QRectF(4, 10, 17, 17));
            p.setBrush(QColor(220, 60, 60));
            // The label shares the record's centre, (12.5, 18.5); moving one means moving the
            // other.
            p.drawEllipse(QRectF(10.5, 16.5, 4, 4));
            p.setPen(QPen(QColor(200, 200, 210), 2));
            p.drawLine(QPointF(27, 11), QPointF(20, 22));
            break;
        case Bar::GridView: {
            p.setPen(QPen(QColor(90, 100, 120), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2, 4, 26, 22));
            p.setBrush(QColor(90, 130, 200));
            p.drawRect(QRectF(2, 4, 26, 5));
            for (int i = 1; i < 4; ++i) p.drawLine(QPointF(2, 9 + i * 4.3), QPointF(28, 9 + i * 4.3));
            p.drawLine(QPointF(11, 9), QPointF(11, 26));
            // The gradient is centred one unit up and left of the ball's centre (24, 24), which
            // makes the ball look lit from that side.
            QRadialGradient g(QPointF(23, 23), 7);
            g.setColorAt(0, QColor(255, 140, 140));
            g.setColorAt(1, QColor(200, 20, 20));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QRectF(18, 18, 12, 12));
            break;
        }
        case Bar::HtmlView: {
            page(p, QRectF(3, 1, 22, 28));
            QRadialGradient g(QPointF(20, 20), 10);
            g.setColorAt(0, QColor(140, 200, 255));
            g.setColorAt(1, QColor(30, 100, 200));
            p.setPen(QPen(QColor(20, 70, 150), 1));
            p.setBrush(g);
            p.drawEllipse(QRectF(12, 12, 19, 19));
            // Without this the narrow ellipse would be filled with the gradient again instead of
            // being just a meridian line.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(17, 12, 9, 19));
            p.drawLine(QPointF(12, 21.5), QPointF(31, 21.5));
            break;
        }
        case Bar::ScanFolder: {
            disc(p, QRectF(1, 1, 24, 24));
            p.setPen(QPen(QColor(20, 130, 40), 1));
            p.setBrush(QColor(60, 190, 80));
            QPainterPath arrow;
            arrow.moveTo(17, 20);
            arrow.lineTo(25, 20);
            arrow.lineTo(25, 15);
            arrow.lineTo(32, 23);
            arrow.lineTo(25, 31);
            arrow.lineTo(25, 26);
            arrow.lineTo(17, 26);
            arrow.closeSubpath();
            p.drawPath(arrow);
            break;
        }
        case Bar::TagRename:
            tag(p, QColor(240, 180, 70));
            break;
        case Bar::WebImport:  // a magic wand
            p.setPen(QPen(QColor(40, 40, 50), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, 28), QPointF(20, 13));
            // A white stroke over the stick's last part makes the tip, so it must follow the dark
            // one; the star then covers the end.
            p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(18, 15), QPointF(20, 13));
            star(p, {23, 9}, 7, QColor(250, 210, 50));
            star(p, {9, 8}, 3.5, QColor(120, 200, 250));
            break;
        case Bar::Find:
            p.setPen(QPen(QColor(70, 70, 80), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(19, 19), QPointF(28, 28));
            p.setPen(QPen(QColor(90, 100, 120), 2.5));
            // The glass is slightly transparent (alpha 200 of 255) and is painted after the
            // handle, so it lies over the handle's rounded inner end.
            p.setBrush(QColor(190, 225, 255, 200));
            p.drawEllipse(QRectF(3, 3, 18, 18));
            break;
        case Bar::Organize:
            p.setPen(QPen(QColor(60, 70, 90), 1.2));
            p.setBrush(QColor(200, 210, 225));
            p.drawRoundedRect(QRectF(1, 3, 22, 16), 1.5, 1.5);
            p.setBrush(QColor(60, 110, 190));
            p.drawRect(QRectF(3, 5, 18, 12));
            p.setBrush(QColor(200, 210, 225));
            p.drawRect(QRectF(8, 19, 8, 3));
            p.drawRect(QRectF(4, 22, 16, 2));
            p.save();
            // Reuses the full-size folder in the lower right corner: its x range of 2 to 30
            // becomes 14.2 to 31. The restore keeps the smaller scale from reaching later drawing.
            p.translate(13, 14);
            p.scale(0.6, 0.6);
            folder(p, QColor(245, 200, 80));
            p.restore();
            break;
        case Bar::Help: {
            QRadialGradient g(QPointF(13, 11), 16);
            g.setColorAt(0, QColor(120, 180, 255));
            g.setColorAt(1, QColor(20, 80, 180));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QRectF(2, 2, 28, 28));
            QFont f;
            // A pixel size, unlike a point size, does not depend on the screen's resolution, so
            // the question mark keeps its proportion to the ball.
            f.setPixelSize(22);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        }
    });
}

QPixmap LibraryIcons::headerBitmap() {
    // The labels of the header strip start 70 pixels in, so the picture keeps to the left.
    QPixmap pm(90, 52);
    // An opaque background, in the same grey as the small dot below, which therefore looks like a
    // hole through the disc.
    pm.fill(QColor(64, 64, 64));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(28, 24), 24);
    g.setColorAt(0.0, QColor(255, 214, 130));
    g.setColorAt(1.0, QColor(226, 118, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(10, 5, 42, 42));
    p.setBrush(QColor(64, 64, 64));
    p.drawEllipse(QPointF(31, 26), 4.5, 4.5);
    note(p, {19, 9}, 1.25, QColor(255, 255, 255));
    return pm;
}

}  // namespace sv
