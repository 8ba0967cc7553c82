/*
 * Draws the small icons as vector art once, keeps them as a strip with a key colour for
 * background, and cuts single cells out on request. drawStrip paints the cells with smooth edges
 * and then reduces them to hard ones, since a key colour allows no partial transparency. stripIcon
 * lays the strip over the wanted background with DrawTransparent and captures one cell as a
 * picture; LoadStripIcon passes that picture to a control by member name.
 */
#include "controls/drawn/IconStrip.h"

#include "controls/host/LateBound.h"
#include "controls/host/SystemColors.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace sv {

namespace {

using Art = std::function<void(QPainter&)>;

QPen pen(const QColor& c, double width = 1.0) {
    QPen p(c, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A speech bubble with a tail at its lower left, the body of the question and information cells.
void bubble(QPainter& p) {
    QPainterPath path;
    // The half-pixel offsets put a one-pixel pen on whole pixels: the outline from 0.5 to 15.5
    // covers 0 to 16, the full cell width.
    path.addRoundedRect(QRectF(0.5, 0.5, 15, 11.5), 4, 4);
    QPainterPath tail;
    tail.moveTo(3, 11);
    tail.lineTo(2.5, 15.5);
    tail.lineTo(8, 11);
    tail.closeSubpath();
    p.setPen(pen(QColor(40, 70, 140)));
    p.setBrush(QColor(255, 255, 255));
    // Uniting the two paths removes the line where the tail, which starts at y = 11, overlaps the
    // body, which ends at y = 12.
    p.drawPath(path.united(tail));
}

void cross(QPainter& p, const QRectF& box, const QColor& c, double width) {
    p.setPen(pen(c, width));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

void person(QPainter& p, double x, double y, const QColor& body) {
    p.setPen(pen(body.darker(160)));
    p.setBrush(QColor(250, 210, 170));
    p.drawEllipse(QRectF(x + 1.5, y, 5, 5));
    p.setBrush(body);
    QPainterPath torso;
    torso.moveTo(x, y + 11.5);
    // The curve does not reach its control points: its top is at y + 6.6 (a quarter of 11.5 plus
    // three quarters of 5), just below the head, which ends at y + 5.
    torso.cubicTo(x, y + 5, x + 8, y + 5, x + 8, y + 11.5);
    torso.closeSubpath();
    p.drawPath(torso);
}

void key(QPainter& p, double x, double y, const QColor& metal) {
    p.setPen(pen(metal.darker(170)));
    p.setBrush(metal);
    p.drawEllipse(QRectF(x, y, 6, 6));
    p.drawRect(QRectF(x + 5.5, y + 2, 8, 2));
    p.drawRect(QRectF(x + 10, y + 4, 1.5, 2.5));
    p.drawRect(QRectF(x + 12.5, y + 4, 1.5, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(x + 1.7, y + 1.7, 2.6, 2.6));
}

void magnifier(QPainter& p, double x, double y) {
    p.setPen(pen(QColor(90, 60, 30), 3));
    // The handle goes first so that the lens covers its rounded inner end.
    p.drawLine(QPointF(x + 9, y + 9), QPointF(x + 13.5, y + 13.5));
    p.setPen(pen(QColor(60, 60, 70), 1.6));
    p.setBrush(QColor(190, 225, 250));
    p.drawEllipse(QRectF(x + 1, y + 1, 9, 9));
    p.setPen(pen(QColor(255, 255, 255), 1));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // highlight runs from 100 to 170 degrees, at the upper left of the lens.
    p.drawArc(QRectF(x + 3, y + 3, 5, 5), 100 * 16, 70 * 16);
}

void closeSquare(QPainter& p, const QColor& face, const QColor& border, const QColor& mark) {
    p.setPen(pen(border));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
    cross(p, QRectF(4.5, 4.5, 7, 7), mark, 2);
}

// Entry 0 is cell 1, so the order has to follow the Cell enum; adding or moving an entry also
// means changing the enum and kCellCount.
const Art kArt[IconStrip::kCellCount] = {
    // 1 stop: a red disc with a white cross.
    [](QPainter& p) {
        p.setPen(pen(QColor(120, 0, 0)));
        p.setBrush(QColor(215, 30, 30));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        cross(p, QRectF(5, 5, 6, 6), QColor(255, 255, 255), 2);
    },
    // 2 warning: a yellow triangle with an exclamation mark.
    [](QPainter& p) {
        QPolygonF tri({QPointF(8, 0.5), QPointF(15.5, 15), QPointF(0.5, 15)});
        p.setPen(pen(QColor(120, 90, 0)));
        p.setBrush(QColor(255, 210, 0));
        p.drawPolygon(tri);
        // Without a pen the bars keep their exact size: the upper one fills columns 7 and 8 and
        // gains no outline.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0));
        p.drawRect(QRectF(7, 5, 2, 5.5));
        p.drawRect(QRectF(7, 12, 2, 2));
    },
    // 3 information: a speech bubble with the letter i.
    [](QPainter& p) {
        bubble(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 70, 200));
        p.drawRect(QRectF(7, 2, 2, 2));
        p.drawRect(QRectF(7, 5, 2, 5));
        p.drawRect(QRectF(6, 9, 4, 1));
    },
    // 4 question: a speech bubble with a question mark.
    [](QPainter& p) {
        bubble(p);
        // An open path is filled as if it were closed, so the white brush left over from the
        // bubble is switched off before the hook is drawn.
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(QColor(20, 70, 200), 1.8));
        QPainterPath hook;
        hook.moveTo(5.5, 4.5);
        hook.cubicTo(5.5, 1.5, 10.5, 1.5, 10.5, 4.2);
        hook.cubicTo(10.5, 6, 8, 6, 8, 8);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 70, 200));
        p.drawRect(QRectF(7, 9, 2, 2));
    },
    // 5 two persons.
    [](QPainter& p) {
        // The rear figure is drawn first, so the front one overlaps it.
        person(p, 6.5, 1.5, QColor(40, 110, 40));
        person(p, 0.5, 4, QColor(40, 80, 190));
    },
    // 6 keys.
    [](QPainter& p) {
        key(p, 0.5, 1.5, QColor(220, 180, 40));
        key(p, 1.5, 8.5, QColor(190, 190, 200));
    },
    // 7 magnifying glass.
    [](QPainter& p) { magnifier(p, 1, 1); },
    // 8 magnifying glass over a disc.
    [](QPainter& p) {
        p.setPen(pen(QColor(110, 110, 120)));
        p.setBrush(QColor(205, 205, 215));
        p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QRectF(5, 5, 4, 4));
        magnifier(p, 3, 3);
    },
    // 9 close, normal: a grey cross in a thin frame.
    [](QPainter& p) {
        p.setPen(pen(QColor(150, 150, 150)));
        // With no brush the inside stays transparent and later shows the caller's background
        // colour, unlike the filled squares of the next two cells.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        cross(p, QRectF(4.5, 4.5, 7, 7), QColor(110, 110, 110), 2);
    },
    // 10 close, mouse over: a white cross on an orange square.
    [](QPainter& p) { closeSquare(p, QColor(255, 140, 40), QColor(200, 90, 10), QColor(255, 255, 255)); },
    // 11 close, pressed: a pale cross on a dark orange square.
    [](QPainter& p) { closeSquare(p, QColor(190, 80, 0), QColor(130, 50, 0), QColor(255, 215, 170)); },
    // 12 a white square with a green frame.
    [](QPainter& p) {
        // The two-pixel pen is centred on the rectangle from 2 to 14, so the frame covers 1 to 3
        // and 13 to 15 and leaves a one-pixel margin of background.
        p.setPen(pen(QColor(0, 150, 0), 2));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(2, 2, 12, 12));
    },
};

QImage drawStrip() {
    const int size = IconStrip::kCellSize;
    QImage art(size * IconStrip::kCellCount, size, QImage::Format_ARGB32_Premultiplied);
    // Alpha records how far the art covers each pixel, which the threshold below depends on.
    art.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        for (int cell = 0; cell < IconStrip::kCellCount; ++cell) {
            p.save();
            p.translate(cell * size, 0);
            // Keeps art inside its own cell: the handle of cell 8 ends at 3 + 13.5 = 16.5 and
            // would otherwise mark cell 9.
            p.setClipRect(QRect(0, 0, size, size));
            kArt[cell](p);
            p.restore();
        }
    }
    // Hard edges against the key colour: a pixel is part of the picture when it is mostly
    // covered, and no picture pixel may be the key colour itself.
    const QImage straight = art.convertToFormat(QImage::Format_ARGB32);
    QImage strip(straight.size(), QImage::Format_RGB32);
    const QRgb key = qRgb(0, 255, 0);
    for (int y = 0; y < strip.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            // Straight alpha gives edge pixels their full colour back: red 215 at alpha 128 is
            // held as 108 when premultiplied and would come out too dark. Alpha 127 already counts
            // as background.
            QRgb c = qAlpha(in[x]) >= 128 ? qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x])) : key;
            if (qAlpha(in[x]) >= 128 && c == key) c = qRgb(0, 254, 0);
            out[x] = c;
        }
    }
    return strip;
}

}  // namespace

const QImage& IconStrip::strip() {
    // A local static is built on the first call, and later callers share the same image.
    static const QImage image = drawStrip();
    return image;
}

void IconStrip::DrawTransparent(QImage& dest, const QImage& source, const QRect& sourceRect, int destX,
                                int destY, std::uint32_t keyColor) {
    if (dest.format() != QImage::Format_RGB32 && dest.format() != QImage::Format_ARGB32)
        dest = dest.convertToFormat(QImage::Format_RGB32);
    // Holds the source pixels as they were, so drawing an image onto itself does not read pixels
    // already written.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    const QRgb key = SystemColors::toQColor(keyColor).rgb();
    // sourceRect uses inclusive right and bottom edges, as QRect does.
    for (int y = sourceRect.top(); y <= sourceRect.bottom(); ++y) {
        const int dy = destY + (y - sourceRect.top());
        // Rows and columns outside either image are skipped, not shifted: a destX of -3 drops the
        // first three source columns.
        if (y < 0 || y >= src.height() || dy < 0 || dy >= dest.height()) continue;
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(dest.scanLine(dy));
        for (int x = sourceRect.left(); x <= sourceRect.right(); ++x) {
            const int dx = destX + (x - sourceRect.left());
            if (x < 0 || x >= src.width() || dx < 0 || dx >= dest.width()) continue;
            // The top byte of an RGB32 pixel carries no colour, so it is forced to 255 on both
            // sides of the comparison and in the result.
            if ((in[x] | 0xFF000000u) != (key | 0xFF000000u)) out[dx] = in[x] | 0xFF000000u;
        }
    }
}

Picture IconStrip::CaptureDCPicture(const QImage& source, int left, int top, int width, int height) {
    return MakeBitmapPicture(source.copy(left, top, width, height));
}

Picture IconStrip::MakeBitmapPicture(const QImage& bitmap) {
    return Picture(bitmap.convertToFormat(QImage::Format_RGB32), Picture::Bitmap);
}

Picture IconStrip::stripIcon(int index, int size, std::uint32_t backColor) {
    const QImage& s = strip();
    // The whole strip over the background colour, then the cell cut out of it.
    QImage memory(s.size(), QImage::Format_RGB32);
    memory.fill(SystemColors::toQColor(backColor));
    DrawTransparent(memory, s, QRect(0, 0, s.width(), s.height()), 0, 0, kKeyColor);
    // The size is also the step between cells and nothing is scaled, so only 16 fits the strip:
    // index 3 then starts at 32 and takes columns 32 to 47.
    return CaptureDCPicture(memory, (index - 1) * size, 0, size, size);
}

void IconStrip::LoadStripIcon(QObject* target, int index, int size, std::uint32_t backColor) {
    LateBound::set(target, QStringLiteral("Picture"), stripIcon(index, size, backColor).toVariant());
}

}  // namespace sv
