#include "controls/drawn/XPContainer.h"

#include "controls/drawn/ImageSurface.h"

#include <QPainter>

namespace sv {

XPContainer::XPContainer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(165, 128);
}

void XPContainer::assign(std::uint32_t& field, uint v, const char* name) {
    field = v;
    emit propertyChanged(QString::fromLatin1(name));
    RedrawContainer();
}

void XPContainer::setCaption(const QString& v) {
    caption_ = v;
    emit propertyChanged(QStringLiteral("Caption"));
    RedrawContainer();
}

void XPContainer::setStyle(int v) {
    style_ = v;
    emit propertyChanged(QStringLiteral("Style"));
    RedrawContainer();
}

void XPContainer::setTheme(int v) {
    theme_ = v;
    emit propertyChanged(QStringLiteral("Theme"));
    ContainerColors c;
    if (!ContainerPainter::theme(v, c)) return;
    setHeaderLightColor(c.headerLight);
    setHeaderDarkColor(c.headerDark);
    setBackLightColor(c.backLight);
    setBackDarkColor(c.backDark);
    setBorderColor(c.border);
    setTextColor(c.text);
}

void XPContainer::loadFields(const ContainerColors& colors, const QString& caption, int style,
                             int theme) {
    colors_ = colors;
    caption_ = caption;
    style_ = style;
    theme_ = theme;
}

void XPContainer::RedrawContainer() {
    image_ = ImageSurface::makeBuffer(width(), height());
    ImageSurface s(image_);
    ContainerPainter::paint(s, colors_, style_, caption_, ContainerPainter::captionFont(), width(),
                            height());
    update();
}

void XPContainer::paintEvent(QPaintEvent*) {
    if (image_.size() != size()) RedrawContainer();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_);
}

void XPContainer::resizeEvent(QResizeEvent*) {
    RedrawContainer();
}

}  // namespace sv
