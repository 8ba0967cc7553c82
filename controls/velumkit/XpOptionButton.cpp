/*
 * Runs a toggle whose true state is exclusive among sibling buttons. Both ways of loading
 * properties go through the setters, and setValue() is the one place that changes the state after
 * construction: it stores the flag, refreshes the glyph, reports the change and clears the
 * siblings. A click gets there through clicked(), while key events are only passed on as signals
 * and leave Value alone.
 */
#include "controls/velumkit/XpOptionButton.h"

#include "controls/host/InputCodes.h"
#include "controls/host/Twips.h"
#include "controls/velumkit/GlyphArt.h"

#include <QKeyEvent>
#include <QLabel>

namespace sv::velumkit {

// The base constructor cannot reach the overrides of this class, so the first layout and glyph are
// made here, once value_ and the virtual methods are in place.
XpOptionButton::XpOptionButton(QWidget* parent) : GlyphToggle(parent, QSize(Twips::toPixels(240), Twips::toPixels(240))) {
    resize(120, 20);
    setFocusPolicy(Qt::TabFocus);
    layoutChildren();
    showStateGlyph();
    applyBackColor();
}

QImage XpOptionButton::glyphImage(int index) const { return GlyphArt::optionButton(index); }

void XpOptionButton::initProperties() {
    glyph_->setToolTip(site().toolTipText());
    label_->setToolTip(site().toolTipText());
    setCaption(site().displayName());
    setEnabledProperty(true);
    setValue(false);
    setFontProperty(site().ambientFont());
    setBackColor(0x8000000F);
    setForeColor(0);
    setAlignment(0);
}

void XpOptionButton::readProperties(const PropertyBag& bag) {
    setValue(bag.readBool("Value", false));
    setCaption(bag.readString("Caption", site().displayName()));
    setEnabledProperty(bag.readBool("Enabled", true));
    setFontProperty(bag.readFont("Font", site().ambientFont()));
    setBackColor(bag.readColor("BackColor", 0x8000000F));
    setForeColor(bag.readColor("ForeColor", 0));
    setAlignment(bag.readInt("Alignment", 0) == 1 ? 1 : 0);
}

void XpOptionButton::writeProperties(PropertyBag& bag) const {
    bag.write("Font", font_, site().ambientFont());
    bag.write("Value", value_, false);
    bag.write("Caption", Caption(), site().displayName());
    bag.write("Enabled", isEnabled(), true);
    bag.write("BackColor", backColor_, 0x8000000Fu);
    bag.write("ForeColor", foreColor_, 0u);
    bag.write("Alignment", alignment_, 0);
}

void XpOptionButton::setValue(bool v) {
    value_ = v;
    showStateGlyph();
    propertyChanged("Value");
    // The container keeps option buttons exclusive: the others of the same parent clear.
    if (v && parentWidget()) {
        // Each sibling is cleared with false, which skips this block, so the recursion stops after
        // one level. Buttons under another parent are not touched.
        for (XpOptionButton* other : parentWidget()->findChildren<XpOptionButton*>(Qt::FindDirectChildrenOnly))
            if (other != this && other->value_) other->setValue(false);
    }
}

void XpOptionButton::clicked() {
    setValue(true);
    emit Click();
}

void XpOptionButton::layoutChildren() {
    const int W = width(), H = height();
    const int gw = glyph_->width();
    // The label is sized to its text first, since the centring uses its height: a 16-pixel label
    // in a 20-pixel control gets y = (20 - 16) / 2 = 2.
    label_->adjustSize();
    if (alignment_ == 1) {
        glyph_->move(W - gw, (H - glyph_->height()) / 2);
        label_->move(0, (H - label_->height()) / 2);
    } else {
        glyph_->move(0, (H - glyph_->height()) / 2);
        label_->move(Twips::toPixels(260), (H - label_->height()) / 2);
    }
}

void XpOptionButton::keyPressEvent(QKeyEvent* e) {
    short code = InputCodes::keyCode(e->key()), shift = InputCodes::shiftMask(e->modifiers());
    emit KeyDown(&code, &shift);
    // Keys without text, such as the arrows, give KeyDown but no KeyPress.
    if (!e->text().isEmpty()) {
        short ascii = short(e->text().at(0).unicode());
        emit KeyPress(&ascii);
    }
}

void XpOptionButton::keyReleaseEvent(QKeyEvent* e) {
    short code = InputCodes::keyCode(e->key()), shift = InputCodes::shiftMask(e->modifiers());
    emit KeyUp(&code, &shift);
}

}  // namespace sv::velumkit
