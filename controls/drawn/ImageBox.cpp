/*
 * Keeps a picture converted from a variant and paints it unscaled at the widget's origin; a null
 * picture paints nothing.
 */
#include "controls/drawn/ImageBox.h"

#include <QPainter>

namespace sv {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {}

void ImageBox::setPicture(const QVariant& value) {
    picture_ = sv::Picture::fromVariant(value);
    update();
}

void ImageBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), picture_.image());
}

}  // namespace sv
