/*
 * Paints a progress bar into a back buffer and copies that buffer to the window. Property setters
 * store into the model or the look, and DrawProgressBar renders both into the buffer and requests
 * a paint. The paint event then only copies, unless a system repaint is still owed. The methods
 * that take a dc look up a surface by its handle and draw straight into its image, so what they
 * put into this bar lasts until the next render. The buffer has to exist before anything is
 * rendered, which is why construction and resizing acquire it first.
 */
#include "controls/drawn/ucProgressBar.h"

#include "controls/drawn/ImageSurface.h"
#include "controls/drawn/OleColors.h"
#include "controls/host/Picture.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace sv {

ucProgressBar::ucProgressBar(QWidget* parent) : Control(parent) {
    // Qt then doesn't erase the background before a paint; paintEvent has to cover the whole
    // control, which it does from the buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    look_.font = QFont(QStringLiteral("MS Sans Serif"));
    look_.font.setStyleHint(QFont::SansSerif);
    look_.font.setPointSizeF(8.25);
    acquireSurface();
    look_.color = translateColor(kDefaultColor);
    DrawProgressBar();
}

ucProgressBar::~ucProgressBar() = default;

qlonglong ucProgressBar::hwnd() const { return qlonglong(sizingWindow_ ? sizingWindow_ : effectiveWinId()); }

void ucProgressBar::setHwnd(qlonglong handle) {
    // The control's own handle is stored as 0, so hwnd() keeps following the own window instead of
    // a handle noted once.
    sizingWindow_ = WId(handle) == effectiveWinId() ? 0 : WId(handle);
}

QRect ucProgressBar::clientRect() const {
    const QWidget* window = sizingWindow_ ? QWidget::find(sizingWindow_) : nullptr;
    return window ? window->rect() : rect();
}

DrawingSurface* ucProgressBar::target(qlonglong dc) {
    // Callers must test for null: error 5 has been raised by then, and nothing may be drawn.
    DrawingSurface* surface = DrawingSurface::find(dc);
    if (!surface)
        raiseError(5, QStringLiteral("Invalid procedure call or argument: no drawing surface has the handle %1").arg(dc));
    return surface;
}

void ucProgressBar::pDraw(qlonglong dc, int sourceX, int sourceY, int width, int height, int destX, int destY) {
    DrawingSurface* to = target(dc);
    if (!to) return;
    // In 64 bits: a block near the ends of the integer range must not wrap round.
    const qint64 w = width > 0 ? width : buffer_.width(), h = height > 0 ? height : buffer_.height();
    // Reached with nothing to copy only when the back buffer itself has no size, since sizes of 0
    // or less were replaced by the buffer's.
    if (w <= 0 || h <= 0) return;
    // The whole block must lie inside: with a buffer 200 wide, sourceX 150 and width 60 end at 210
    // and are refused.
    if (sourceX < 0 || sourceY < 0 || sourceX + w > buffer_.width() || sourceY + h > buffer_.height()) {
        raiseError(5, QStringLiteral("Invalid procedure call or argument: the block %1 x %2 at (%3, %4) "
                                     "is not inside the %5 x %6 back buffer")
                          .arg(w).arg(h).arg(sourceX).arg(sourceY).arg(buffer_.width()).arg(buffer_.height()));
        return;
    }
    // Only the part of the block that lands on the target is copied: what a block costs is
    // bounded by the target, whatever size it says.
    QImage& image = to->drawingImage();
    // Clips to the target and moves the source by the same amount. With destX -10, a width of 50
    // and a target 30 wide, left is 0 and right is min(40, 30) = 30, so 30 columns are copied,
    // starting at sourceX + 10.
    const qint64 left = std::max<qint64>(destX, 0), top = std::max<qint64>(destY, 0);
    const qint64 right = std::min<qint64>(destX + w, image.width());
    const qint64 bottom = std::min<qint64>(destY + h, image.height());
    if (right <= left || bottom <= top) return;
    // A copy: the target may be this bar.
    const QImage block = buffer_.copy(int(sourceX + (left - destX)), int(sourceY + (top - destY)),
                                      int(right - left), int(bottom - top));
    QPainter p(&image);
    // Replaces the target's pixels, alpha included, instead of blending over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(int(left), int(top)), block);
    p.end();
    to->showDrawing();
}

void ucProgressBar::readProperties(const PropertyBag& bag) {
    setBarFont(bag.readFont(QStringLiteral("Font"), look_.font));
    look_.brushStyle = bag.readInt(QStringLiteral("BrushStyle"), 4);
    setColor(bag.readColor(QStringLiteral("Color"), kDefaultColor));
    look_.image = Picture::fromVariant(bag.readPicture(QStringLiteral("Image"))).image();
    setMax(bag.readInt(QStringLiteral("Max"), 100));
    setMin(bag.readInt(QStringLiteral("Min"), 0));
    setOrientation(bag.readInt(QStringLiteral("Orientation"), 0));
    setScrolling(bag.readInt(QStringLiteral("Scrolling"), 0));
    setShowText(bag.readBool(QStringLiteral("ShowText"), false));
    // The position is kept in percent, so it is read back as it was written.
    model_.setPercent(bag.readInt(QStringLiteral("Value"), 0));
    // The position goes in after the last setter that draws, so this draw is needed to show it.
    DrawProgressBar();
}

void ucProgressBar::writeProperties(PropertyBag& bag) const {
    bag.write(QStringLiteral("Font"), look_.font);
    bag.write(QStringLiteral("BrushStyle"), look_.brushStyle, 4);
    bag.write(QStringLiteral("Color"), qint64(look_.color), qint64(kDefaultColor));
    // A bar without an image writes no "Image" entry.
    if (!look_.image.isNull())
        bag.write(QStringLiteral("Image"), Picture(look_.image, Picture::Bitmap).toVariant());
    bag.write(QStringLiteral("Max"), model_.max(), 100);
    bag.write(QStringLiteral("Min"), model_.min(), 0);
    bag.write(QStringLiteral("Orientation"), look_.orientation, 0);
    bag.write(QStringLiteral("Scrolling"), look_.scrolling, 0);
    bag.write(QStringLiteral("ShowText"), look_.showText, false);
    bag.write(QStringLiteral("Value"), model_.percent(), 0);
}

void ucProgressBar::setBrushStyle(int v) {
    // Only stores the style; it becomes visible at the next render. setMin and setMax likewise
    // request no drawing.
    look_.brushStyle = v;
    propertyChanged(QStringLiteral("BrushStyle"));
}

void ucProgressBar::setColor(uint ole) {
    // Only the translated colour is kept, so color() returns that and not the value passed in.
    look_.color = translateColor(ole);
    DrawProgressBar();
}

void ucProgressBar::setImage(const QImage& img) {
    look_.image = img;
    propertyChanged(QStringLiteral("Image"));
    DrawProgressBar();
}

void ucProgressBar::setMin(int v) {
    model_.setMin(v);
    propertyChanged(QStringLiteral("Min"));
}

void ucProgressBar::setMax(int v) {
    model_.setMax(v);
    propertyChanged(QStringLiteral("Max"));
}

void ucProgressBar::setOrientation(int v) {
    look_.orientation = v;
    propertyChanged(QStringLiteral("Orientation"));
    DrawProgressBar();
}

void ucProgressBar::setScrolling(int v) {
    look_.scrolling = v;
    propertyChanged(QStringLiteral("Scrolling"));
    DrawProgressBar();
}

void ucProgressBar::setShowText(bool v) {
    look_.showText = v;
    propertyChanged(QStringLiteral("ShowText"));
    DrawProgressBar();
}

void ucProgressBar::setValue(qlonglong v) {
    // Unlike most setters here, this one doesn't call propertyChanged; it only redraws.
    model_.setValue(v);
    DrawProgressBar();
}

void ucProgressBar::acquireSurface() {
    const int w = width(), h = height();
    if (buffer_.isNull()) {
        if (w + h > 0) buffer_ = ImageSurface::makeBuffer(w, h);
    } else if (h > buffer_.height() || w > buffer_.width()) {
        // One direction growing is enough for a new buffer, which takes the control's present size
        // in both: from 300 x 20, a control of 100 x 40 gets 100 x 40. The old pixels aren't
        // carried over, so resizeEvent redraws straight afterwards.
        buffer_ = ImageSurface::makeBuffer(w, h);
    }
}

void ucProgressBar::render() {
    // Settles a repaint asked for by a resize or show, so the paint that follows copies the buffer
    // without rendering again.
    systemRepaintPaid();
    model_.clampForDrawing();
    if (buffer_.isNull()) return;
    ImageSurface surface(buffer_);
    // May be the rectangle of another window given by setHwnd, while the buffer keeps following
    // this control's size.
    const QRect client = clientRect();
    ProgressBarPainter painter(surface, look_, model_.percent(), {0, 0, client.width(), client.height()});
    painter.paint();
}

void ucProgressBar::DrawProgressBar() {
    // The buffer is finished first, because update() only queues the paint that will show it.
    render();
    update();
}

void ucProgressBar::DrawLine(int x1, int y1, int x2, int y2, qlonglong dc, uint color) {
    DrawingSurface* to = target(dc);
    if (!to || to->drawingImage().isNull()) return;
    ImageSurface surface(to->drawingImage());
    ProgressBarPainter::drawLine(surface, x1, y1, x2, y2, color);
    to->showDrawing();
}

void ucProgressBar::DrawGradient(uint& color1, uint& color2, int x1, int y1, int x2, int y2, qlonglong dc,
                                 bool& vertical) {
    // The painter works on these copies, which are written back to the caller's colours at the end
    // in either branch.
    std::uint32_t c1 = color1, c2 = color2;
    DrawingSurface* to = DrawingSurface::find(dc);  // no surface: every line fails, silently
    if (to && !to->drawingImage().isNull()) {
        ImageSurface surface(to->drawingImage());
        ProgressBarPainter::drawGradient(surface, c1, c2, x1, y1, x2, y2, vertical);
        to->showDrawing();
    } else {
        // Nothing is drawn without a surface, but the colours are still translated, so the caller
        // gets them converted either way.
        c1 = OleColors::translateBar(c1);
        c2 = OleColors::translateBar(c2);
    }
    color1 = c1;
    color2 = c2;
}

QImage ucProgressBar::snapshot() const {
    return buffer_.copy(0, 0, width(), height());
}

void ucProgressBar::paintEvent(QPaintEvent*) {
    // Shown or resized, the bar was redrawn then; a paint shows the back buffer as it is, with
    // whatever the drawing methods put into it since.
    if (systemRepaintOwed()) render();
    QPainter p(this);
    // The buffer can be larger than the control, so only the control's part is copied.
    p.drawImage(QPoint(0, 0), buffer_, QRect(0, 0, width(), height()));
}

void ucProgressBar::resizeEvent(QResizeEvent*) {
    acquireSurface();
    askSystemRepaint();
    DrawProgressBar();
}

void ucProgressBar::showEvent(QShowEvent*) {
    askSystemRepaint();
    DrawProgressBar();
}

}  // namespace sv
