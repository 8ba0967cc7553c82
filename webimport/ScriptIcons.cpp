/*
 * Turns a short key into a list picture. The key is first mapped to a Face, the Face is painted
 * into a 32-pixel pixmap, and the finished icon stays in a table so that later requests for the
 * same key skip the painting. Toolbar pictures take none of these steps: their key is prefixed and
 * handed to the artwork.
 */
#include "webimport/ScriptIcons.h"

#include "core/Artwork.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sv {

namespace {

// One row per picture: the page colour, the corner mark and the text drawn on it.
struct Face {
    QColor fill;
    QColor edge;
    QString text;
    bool folder;
};

QPixmap paint(const Face& f, int size = 32) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(f.edge, 1.5));
    p.setBrush(f.fill);
    if (f.folder) {
        QPainterPath path;
        path.moveTo(2, 8);
        path.lineTo(12, 8);
        path.lineTo(15, 5);
        path.lineTo(size - 3, 5);
        path.lineTo(size - 3, size - 4);
        path.lineTo(2, size - 4);
        path.closeSubpath();
        p.drawPath(path);
    } else {
        p.drawRoundedRect(QRectF(5, 2, size - 10, size - 4), 3, 3);
    }
    if (!f.text.isEmpty()) {
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(size / 2);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 4, size, size - 6), Qt::AlignCenter, f.text);
    }
    return pm;
}

Face faceOf(const QString& key) {
    if (key == QLatin1String("root")) return {QColor(0xE8, 0xC0, 0x50), QColor(0x90, 0x70, 0x20), {}, true};
    if (key == QLatin1String("site")) return {QColor(0x60, 0x90, 0xD0), QColor(0x30, 0x50, 0x80), {}, true};
    // A key without a leading 'g' falls into the first set: "g5" gives a green page with a white
    // 5, "v5" a blue one.
    const bool second = key.startsWith(QLatin1Char('g'));
    const QString quality = key.mid(1);
    // Exactly one character from 0 to 7 counts, so "g8", "g12" and an empty key end as a grey page
    // with "?".
    const bool known = quality.size() == 1 && quality[0] >= QLatin1Char('0') && quality[0] <= QLatin1Char('7');
    const QColor fill = !known ? QColor(0xA0, 0xA0, 0xA0) : second ? QColor(0x2E, 0x8B, 0x3E) : QColor(0x3A, 0x5F, 0xB0);
    return {fill, fill.darker(150), known ? quality : QStringLiteral("?"), false};
}

}  // namespace

QIcon ScriptIcons::icon(const QString& key) {
    // Kept for the life of the process and filled without a lock; painting pixmaps belongs to the
    // GUI thread anyway.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, QIcon(paint(faceOf(key))));
    return *it;
}

QIcon ScriptIcons::toolbarIcon(const QString& key) { return Artwork::icon(QStringLiteral("script_") + key); }

}  // namespace sv
