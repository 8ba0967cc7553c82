/*
 * Draws a thin etched line into an image that paint events copy to the window. Each change of
 * property or size renders the image anew, with the parent's back colour looked up at that moment.
 * Size comes before drawing: settleSize first makes the control thin, then render makes an image
 * of the settled size.
 */
#include "controls/drawn/ucThreeDLine.h"

#include "controls/drawn/ImageSurface.h"
#include "controls/drawn/ThreeDLinePainter.h"
#include "controls/host/LateBound.h"
#include "controls/host/SystemColors.h"

#include <QPainter>

namespace sv {

ucThreeDLine::ucThreeDLine(QWidget* parent) : Control(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    render();
}

void ucThreeDLine::initProperties() {
    style_ = 0;
    colour_ = kDefaultColour;
    settleSize();
    Refresh();
}

void ucThreeDLine::readProperties(const PropertyBag& bag) {
    style_ = bag.readInt(QStringLiteral("LineStyle"), 0);
    colour_ = bag.readColor(QStringLiteral("LineColour"), kDefaultColour);
    settleSize();
    Refresh();
}

void ucThreeDLine::writeProperties(PropertyBag& bag) const {
    bag.write(QStringLiteral("LineStyle"), style_, 0);
    bag.write(QStringLiteral("LineColour"), qint64(colour_), qint64(kDefaultColour));
    // Saving redraws too, so the line picks up the parent's present colour; the cast is needed
    // because this method is const.
    const_cast<ucThreeDLine*>(this)->Refresh();
}

int ucThreeDLine::LineStyle() {
    Refresh();
    return style_;
}

void ucThreeDLine::setLineStyle(int v) {
    style_ = v;
    propertyChanged(QStringLiteral("LineStyle"));
    Refresh();
}

uint ucThreeDLine::LineColour() {
    Refresh();
    return colour_;
}

void ucThreeDLine::setLineColour(uint ole) {
    colour_ = ole;
    propertyChanged(QStringLiteral("LineColour"));
    Refresh();
}

std::uint32_t ucThreeDLine::backColor() const {
    QWidget* parent = parentWidget();
    if (!parent) return translateColor(SystemColors::systemColor(SystemColors::ButtonFace));
    if (LateBound::hasMember(parent, QStringLiteral("BackColor"))) {
        bool ok = false;
        const uint ole = LateBound::get(parent, QStringLiteral("BackColor")).toUInt(&ok);
        // A BackColor that can't be read as a number falls through to the parent's palette.
        if (ok) return translateColor(ole);
    }
    return SystemColors::fromQColor(parent->palette().color(parent->backgroundRole()));
}

void ucThreeDLine::settleSize() {
    // resize() can bring resizeEvent, and with it this method, back while the loop runs; the flag
    // makes that inner call return at once.
    if (settling_) return;
    settling_ = true;
    // Thinning a near-square strip can flip its direction; a few rounds always settle it.
    for (int round = 0; round < 4; ++round) {
        const QSize thin = ThreeDLinePainter::thinSize(size());
        if (thin == size()) break;
        resize(thin);
    }
    settling_ = false;
}

void ucThreeDLine::render() {
    image_ = ImageSurface::makeBuffer(width(), height());
    if (image_.isNull()) return;
    ImageSurface s(image_);
    ThreeDLinePainter::paint(s, style_, translateColor(colour_), backColor());
}

void ucThreeDLine::Refresh() {
    render();
    update();
}

void ucThreeDLine::paintEvent(QPaintEvent*) {
    // Covers a paint that comes before the image has caught up with the control's size.
    if (image_.size() != size()) render();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_);
}

void ucThreeDLine::resizeEvent(QResizeEvent*) {
    settleSize();
    render();
}

}  // namespace sv
