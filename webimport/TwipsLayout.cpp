/*
 * Converts design rectangles from twips to pixels, each of the four numbers on its own, and
 * creates labels at rectangles already in pixels.
 */
#include "webimport/TwipsLayout.h"

#include "controls/host/Twips.h"

#include <QLabel>

namespace sv {

QRect TwipsLayout::rect(int left, int top, int width, int height) {
    return QRect(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
}

QLabel* TwipsLayout::label(QWidget* parent, const QString& text, const QRect& where, const char* name) {
    // The parent widget owns the label.
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(where);
    return l;
}

}  // namespace sv
