/*
 * Renders the container into image_ through ContainerPainter and copies that buffer to the screen
 * in paintEvent. The setters here store a value, announce the property and then render again, so
 * the buffer follows the properties. Loading fills the fields directly and renders once at the
 * end.
 */
#include "controls/drawn/XPContainer.h"

#include "controls/drawn/ImageSurface.h"

#include <QPainter>

namespace sv {

XPContainer::XPContainer(QWidget* parent) : Control(parent) {
    // Tells Qt not to erase the background, so the buffer has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(165, 128);
}

void XPContainer::assign(std::uint32_t& field, uint v, const char* name) {
    field = v;
    propertyChanged(QString::fromLatin1(name));
    RedrawContainer();
}

void XPContainer::setCaption(const QString& v) {
    caption_ = v;
    propertyChanged(QStringLiteral("Caption"));
    RedrawContainer();
}

void XPContainer::setStyle(int v) {
    style_ = v;
    propertyChanged(QStringLiteral("Style"));
    RedrawContainer();
}

void XPContainer::setTheme(int v) {
    theme_ = v;
    propertyChanged(QStringLiteral("Theme"));
    ContainerColors c;
    // A number ContainerPainter does not accept is still stored and announced, but the colours
    // stay as they were.
    if (!ContainerPainter::theme(v, c)) return;
    setHeaderLightColor(c.headerLight);
    setHeaderDarkColor(c.headerDark);
    setBackLightColor(c.backLight);
    setBackDarkColor(c.backDark);
    setBorderColor(c.border);
    setTextColor(c.text);
}

// Sets the defaults without announcing or rendering. They have to match the defaults used in
// readProperties and writeProperties.
void XPContainer::initProperties() {
    colors_ = ContainerColors{};
    caption_ = QStringLiteral("XPContainer");
    style_ = 0;
    theme_ = 0;
}

namespace {
// Pairs a saved key with the colour member it belongs to, so loading and saving walk the same
// table.
struct ColorKey {
    const char* key;
    std::uint32_t ContainerColors::*field;
};
// In the order they are saved.
constexpr ColorKey kColorKeys[] = {
    {"HeaderLightColor", &ContainerColors::headerLight}, {"HeaderDarkColor", &ContainerColors::headerDark},
    {"BackLightColor", &ContainerColors::backLight},     {"BackDarkColor", &ContainerColors::backDark},
    {"BorderColor", &ContainerColors::border},           {"TextColor", &ContainerColors::text},
};
}  // namespace

void XPContainer::readProperties(const PropertyBag& bag) {
    const ContainerColors defaults;
    for (const ColorKey& k : kColorKeys)
        colors_.*k.field = bag.readColor(QString::fromLatin1(k.key), defaults.*k.field);
    caption_ = bag.readString(QStringLiteral("Caption"), QStringLiteral("XPContainer"));
    style_ = bag.readInt(QStringLiteral("Style"), 0);
    // Assigned directly and not through setTheme, which would replace the colours just read with
    // the theme's own.
    theme_ = bag.readInt(QStringLiteral("Theme"), 0);
    RedrawContainer();
}

void XPContainer::writeProperties(PropertyBag& bag) const {
    const ContainerColors defaults;
    for (const ColorKey& k : kColorKeys)
        bag.write(QString::fromLatin1(k.key), qint64(colors_.*k.field), qint64(defaults.*k.field));
    bag.write(QStringLiteral("Caption"), caption_, QStringLiteral("XPContainer"));
    bag.write(QStringLiteral("Style"), style_, 0);
    bag.write(QStringLiteral("Theme"), theme_, 0);
}

void XPContainer::RedrawContainer() {
    image_ = ImageSurface::makeBuffer(width(), height());
    ImageSurface s(image_);
    ContainerPainter::paint(s, colors_, style_, caption_, ContainerPainter::captionFont(), width(),
                            height());
    update();
}

void XPContainer::paintEvent(QPaintEvent*) {
    // Covers a paint that arrives before the buffer matches the widget. The update() inside
    // RedrawContainer queues another paint, which then finds equal sizes.
    if (image_.size() != size()) RedrawContainer();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_);
}

void XPContainer::resizeEvent(QResizeEvent*) {
    RedrawContainer();
}

}  // namespace sv
