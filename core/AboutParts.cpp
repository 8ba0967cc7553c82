/*
 * Builds the labels of a dialog at fixed rectangles; each becomes a child of the parent it is
 * given, which then deletes it.
 */
#include "core/AboutParts.h"

#include "core/Artwork.h"

#include <QLabel>

namespace sv::about {

QFont tahoma(qreal points, bool bold, bool underline) {
    QFont f(QStringLiteral("Tahoma"));
    // Steers font matching to another sans-serif face where Tahoma is not installed.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

QLabel* text(QWidget* parent, const QString& name, const QRect& rect, const QString& caption, const QFont& font,
             const QColor& colour, Qt::Alignment align) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setGeometry(rect);
    l->setFont(font);
    l->setAlignment(align | Qt::AlignVCenter);
    // Changes a copy of the label's palette, so its other colour roles stay as they were.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

QLabel* picture(QWidget* parent, const QString& name, const QRect& rect, const QString& art) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(rect);
    // Unlike in text(), parent must not be null here: its pixel ratio is read, once, at creation.
    l->setPixmap(Artwork::pixmap(art, rect.size(), parent->devicePixelRatioF()));
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

}  // namespace sv::about
