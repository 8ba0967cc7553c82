/*
 * Draws a group frame into an off-screen image and copies that image to the widget on paint, with
 * a child QLabel holding the caption over the top edge. layoutPass builds the image from the
 * label's height, the control's size and the back colour, so whatever changes one of these has to
 * run it again. applyCaptionColor separately keeps the label's palette in step with the enabled
 * state and the back colour.
 */
#include "controls/velumkit/XpFrame.h"

#include "controls/host/GdiCanvas.h"
#include "controls/host/Twips.h"
#include "controls/velumkit/GlyphArt.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace sv::velumkit {

XpFrame::XpFrame(QWidget* parent) : MouseControl(parent) {
    picture_ = GlyphArt::framePicture();
    label_ = new QLabel(this);
    label_->setObjectName("lbl");
    label_->setAutoFillBackground(true);
    // The label covers part of the frame and gets the mouse there, so its events are watched and
    // relayed in eventFilter.
    label_->installEventFilter(this);
    label_->hide();
    font_ = font();
    resize(Twips::toPixels(2985), Twips::toPixels(1335));
    applyCaptionColor();
}

void XpFrame::initProperties() {
    setCaption(site().displayName());
    setEnabledProperty(true);
    setFontProperty(site().ambientFont());
    setBackColor(0x8000000F);
}

// The fallback values match the third arguments in writeProperties; change both together.
void XpFrame::readProperties(const PropertyBag& bag) {
    setEnabledProperty(bag.readBool("Enabled", true));
    setFontProperty(bag.readFont("Font", site().ambientFont()));
    setBackColor(bag.readColor("BackColor", 0x8000000F));
    setCaption(bag.readString("Caption", site().displayName()));
}

void XpFrame::writeProperties(PropertyBag& bag) const {
    bag.write("Caption", Caption());
    bag.write("Enabled", isEnabled(), true);
    bag.write("Font", font_, site().ambientFont());
    bag.write("BackColor", backColor_, 0x8000000Fu);
}

// All three colour groups get the same text colour, because a disabled label would otherwise draw
// its text in the Disabled group's own colour.
void XpFrame::applyCaptionColor() {
    QPalette pal = label_->palette();
    const QColor c = QColor::fromRgb(isEnabled() ? kCaptionEnabled : kCaptionDisabled);
    pal.setColor(QPalette::Active, QPalette::WindowText, c);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, c);
    pal.setColor(QPalette::Window, oleColor(backColor_));
    pal.setColor(QPalette::Disabled, QPalette::Window, oleColor(backColor_));
    label_->setPalette(pal);
}

void XpFrame::layoutPass() {
    const int SW = width(), SH = height();
    label_->setFont(font_);
    label_->adjustSize();
    // An empty caption keeps the height of one line, so the outline sits where it would.
    const int labelHeight = std::max(label_->height(), QFontMetrics(font_).height());
    label_->resize(label_->width(), labelHeight);
    label_->move(10, 0);
    // The outline's top edge runs through the middle of the caption. With a 16-pixel label c is 8;
    // in a frame 89 high the sides start at 11 and are 89 - 6 - 8 = 75 long, ending at 86 where
    // the bottom corners begin.
    const int c = labelHeight / 2;
    // A side of zero would give a null QImage, which cannot be painted on.
    surface_ = QImage(std::max(1, SW), std::max(1, SH), QImage::Format_ARGB32);
    surface_.fill(oleColor(backColor_));
    GdiCanvas canvas(surface_);
    struct Piece {
        QRect source, target;
    };
    // Corners are copied at 3 by 3 pixels, while the one-pixel strips between them are stretched
    // to the remaining length.
    const Piece pieces[] = {
        {{0, 0, 3, 3}, {0, c, 3, 3}},
        {{19, 0, 3, 3}, {SW - 3, c, 3, 3}},
        {{19, 17, 3, 3}, {SW - 3, SH - 3, 3, 3}},
        {{0, 17, 3, 3}, {0, SH - 3, 3, 3}},
        {{3, 0, 16, 1}, {3, c, SW - 6, 1}},
        {{21, 3, 1, 14}, {SW - 1, c + 3, 1, SH - 6 - c}},
        {{3, 19, 16, 1}, {3, SH - 1, SW - 6, 1}},
        {{0, 3, 1, 14}, {0, c + 3, 1, SH - 6 - c}},
    };
    for (const Piece& piece : pieces) canvas.stretchImage(piece.target, picture_, piece.source);
    update();
}

void XpFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, surface_);
}

void XpFrame::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    layoutPass();
}

void XpFrame::mousePressEvent(QMouseEvent* e) { raiseMouse(Mouse::Down, e); }
void XpFrame::mouseMoveEvent(QMouseEvent* e) { raiseMouse(Mouse::Move, e); }
void XpFrame::mouseReleaseEvent(QMouseEvent* e) { raiseMouse(Mouse::Up, e); }

bool XpFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != label_) return Control::eventFilter(watched, event);
    return relayChildMouse(label_, event, labelClicks_, [this] { emit Click(); }, [this] { emit dblClick(); });
}

void XpFrame::setEnabledProperty(bool v) {
    setEnabled(v);
    propertyChanged("Enabled");
    // Must follow setEnabled, since the colour is picked from isEnabled().
    applyCaptionColor();
}

void XpFrame::setFontProperty(const QFont& f) {
    font_ = f;
    setFont(f);
    label_->setFont(f);
    layoutPass();
    propertyChanged("Font");
}

void XpFrame::setBackColor(uint v) {
    backColor_ = v;
    propertyChanged("BackColor");
    // The back colour lives in two places, the label's palette and the painted surface, so both
    // passes are needed.
    applyCaptionColor();
    layoutPass();
}

QString XpFrame::Caption() const { return label_->text(); }

void XpFrame::setCaption(const QString& v) {
    label_->setText(v);
    label_->setVisible(!v.isEmpty());
    layoutPass();
    propertyChanged("Caption");
}

}  // namespace sv::velumkit
