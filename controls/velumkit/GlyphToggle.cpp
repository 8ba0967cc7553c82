/*
 * Routes mouse input from three widgets, the control's own surface and its two labels, into one
 * set of handlers that raise the interface events and choose the glyph. Events on the labels
 * arrive through eventFilter(), those on the surface through the mouse overrides, and both end in
 * press(), move() and release(). pressedOn_ carries the pressed widget from press to release, so a
 * click needs both on the same one. Value, pictures, layout and click effect come from pure
 * virtual functions, so a derived class has to exist before a glyph can be shown.
 */
#include "controls/velumkit/GlyphToggle.h"

#include "controls/host/InputCodes.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace sv::velumkit {

namespace {
constexpr int kInvalidPropertyValue = 380;
}

GlyphToggle::GlyphToggle(QWidget* parent, QSize glyphSize) : MouseControl(parent) {
    glyph_ = new QLabel(this);
    glyph_->setObjectName("p");
    glyph_->setFixedSize(glyphSize);
    glyph_->setAlignment(Qt::AlignCenter);
    label_ = new QLabel(this);
    label_->setObjectName("lbl");
    label_->setAttribute(Qt::WA_TranslucentBackground);
    glyph_->installEventFilter(this);
    label_->installEventFilter(this);
    // Without tracking, Qt sends moves only while a button is held; all three widgets need it for
    // the hover glyph.
    setMouseTracking(true);
    glyph_->setMouseTracking(true);
    label_->setMouseTracking(true);
    setAutoFillBackground(true);
    font_ = font();
}

QString GlyphToggle::Caption() const { return label_->text(); }

void GlyphToggle::setCaption(const QString& v) {
    label_->setText(v);
    layoutChildren();
    propertyChanged("Caption");
}

void GlyphToggle::setEnabledProperty(bool v) {
    // Must come first: the glyph and caption colour below are both chosen from isEnabled().
    setEnabled(v);
    showStateGlyph();
    applyCaptionColor();
}

void GlyphToggle::setFontProperty(const QFont& f) {
    font_ = f;
    applyFont();
    layoutChildren();
    propertyChanged("Font");
}

void GlyphToggle::setBackColor(uint v) {
    backColor_ = v;
    propertyChanged("BackColor");
    applyBackColor();
}

void GlyphToggle::setForeColor(uint v) {
    foreColor_ = v;
    propertyChanged("ForeColor");
    applyCaptionColor();
}

void GlyphToggle::setAlignment(int v) {
    // A rejected value leaves alignment_ and the layout untouched.
    if (v != 0 && v != 1) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    alignment_ = v;
    layoutChildren();
    propertyChanged("Alignment");
}

void GlyphToggle::applyCaptionColor() {
    QPalette pal = label_->palette();
    // The colour is picked from isEnabled() here and set for the Disabled group as well, so the
    // palette's own disabled text colour does not show.
    pal.setColor(QPalette::WindowText, isEnabled() ? oleColor(foreColor_) : QColor::fromRgb(kDisabledCaption));
    pal.setColor(QPalette::Disabled, QPalette::WindowText,
                 isEnabled() ? oleColor(foreColor_) : QColor::fromRgb(kDisabledCaption));
    label_->setPalette(pal);
}

void GlyphToggle::applyFont() {
    setFont(font_);
    label_->setFont(font_);
}

void GlyphToggle::applyBackColor() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, oleColor(backColor_));
    setPalette(pal);
}

void GlyphToggle::showGlyph(GlyphState state) {
    const int value = valuePart();
    if (value < 0) return;  // a value without a glyph leaves the glyph as it is
    // Four states per value: a checked (1) hot (1) glyph is 4 * 1 + 1 = 5, a mixed (2) disabled
    // (3) one is 11.
    const int index = 4 * value + int(state);
    glyphIndex_ = index;
    glyph_->setPixmap(QPixmap::fromImage(glyphImage(index)));
}

void GlyphToggle::press(QMouseEvent* e, QPointF surfacePos) {
    if (isEnabled()) showGlyph(Pressed);
    raiseMouse(Mouse::Down, e, surfacePos);
}

void GlyphToggle::move(QMouseEvent* e, QPointF reported, QPointF surfacePos) {
    // Qt keeps sending moves to the pressed widget during a drag; outside the control they raise
    // nothing and leave the glyph alone. The test needs control coordinates, which the reported
    // position may not be.
    if (!rect().contains(surfacePos.toPoint())) return;
    raiseMouse(Mouse::Move, e, reported);
    if (isEnabled()) showGlyph(InputCodes::buttonMask(e->buttons()) == 1 ? Pressed : Hot);
}

void GlyphToggle::release(QMouseEvent* e, QPointF reported, bool inside) {
    // MouseUp goes out for every button and before the click; only a left release inside on an
    // enabled control goes on to clicked().
    raiseMouse(Mouse::Up, e, reported);
    if (inside && e->button() == Qt::LeftButton && isEnabled()) clicked();
}

bool GlyphToggle::eventFilter(QObject* watched, QEvent* event) {
    if (watched != glyph_ && watched != label_) return Control::eventFilter(watched, event);
    auto* child = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        pressedOn_ = child;
        press(e, child->mapToParent(e->position()));
        // Taking the event keeps it from passing on from the label to this control, where
        // mousePressEvent() would handle the same press again.
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Over the label the position reported is the label's corner; over the glyph, its own.
        const QPointF reported = child == label_ ? QPointF(label_->pos()) : e->position();
        move(e, reported, child->mapToParent(e->position()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Measured against the pressed child alone, so a press on the glyph released over the
        // caption is no click.
        const bool inside = pressedOn_ == child && child->rect().contains(e->position().toPoint());
        pressedOn_ = nullptr;
        release(e, e->position(), inside);
        return true;
    }
    default:
        return false;
    }
}

void GlyphToggle::mousePressEvent(QMouseEvent* e) {
    pressedOn_ = this;
    press(e, e->position());
}

void GlyphToggle::mouseMoveEvent(QMouseEvent* e) { move(e, e->position(), e->position()); }

void GlyphToggle::mouseReleaseEvent(QMouseEvent* e) {
    const bool inside = pressedOn_ == this && rect().contains(e->position().toPoint());
    pressedOn_ = nullptr;
    release(e, e->position(), inside);
}

void GlyphToggle::leaveEvent(QEvent* e) {
    Control::leaveEvent(e);
    showStateGlyph();
    emit MouseOut();
}

void GlyphToggle::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    layoutChildren();
}

}  // namespace sv::velumkit
