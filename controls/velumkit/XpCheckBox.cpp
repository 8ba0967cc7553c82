/*
 * Implements the check box's state, stored properties and layout on top of GlyphToggle. Clicks and
 * outside writes both go through setValue, which checks the range, redraws the glyph and reports
 * the change. The layout places glyph and label on opposite sides according to the alignment and
 * then centres both vertically.
 */
#include "controls/velumkit/XpCheckBox.h"

#include "controls/velumkit/GlyphArt.h"

#include <QApplication>
#include <QLabel>

namespace sv::velumkit {

XpCheckBox::XpCheckBox(QWidget* parent) : GlyphToggle(parent, QSize(16, 16)) {
    label_->setWordWrap(true);
    resize(120, 20);
    showStateGlyph();
}

QImage XpCheckBox::glyphImage(int index) const { return GlyphArt::checkBox(index); }

void XpCheckBox::initProperties() {
    label_->setToolTip(site().toolTipText());
    setValue(0);
    font_ = label_->font();
    setCaption(site().displayName());
    backColor_ = 0x8000000F;
    foreColor_ = 0x80000008;
    alignment_ = 0;
    applyCaptionColor();
    applyBackColor();
}

void XpCheckBox::readProperties(const PropertyBag& bag) {
    setCaption(bag.readString("Caption", site().displayName()));
    setEnabledProperty(bag.readBool("Enabled", true));
    setFontProperty(bag.readFont("Font", site().ambientFont()));
    setBackColor(bag.readColor("BackColor", 0x8000000F));
    setForeColor(bag.readColor("ForeColor", 0x80000008));
    const int alignment = bag.readInt("Alignment", 0);
    // A stored alignment other than 1 falls back to 0, without raising an error.
    setAlignment(alignment == 1 ? 1 : 0);
}

void XpCheckBox::writeProperties(PropertyBag& bag) const {
    bag.write("Font", font_, site().ambientFont());
    bag.write("Caption", Caption(), site().displayName());
    bag.write("Enabled", isEnabled(), true);
    bag.write("BackColor", backColor_, 0x8000000Fu);
    bag.write("ForeColor", foreColor_, 0x80000008u);
    bag.write("Alignment", alignment_, 0);
}

void XpCheckBox::setValue(int v) {
    if (v < Unchecked || v > Mixed) {
        raiseError(380, QStringLiteral("Invalid property value"));
        return;
    }
    value_ = v;
    showStateGlyph();
    propertyChanged("Value");
}

void XpCheckBox::clicked() {
    // A click never produces Mixed: 0 becomes 1, while 1 and 2 both become 0. The value is set
    // before Click is emitted, so a handler already reads the new state.
    setValue(value_ == Unchecked ? Checked : Unchecked);
    emit Click();
    showStateGlyph();
}

void XpCheckBox::layoutChildren() {
    const int W = width(), H = height();
    const int gw = glyph_->width();
    if (alignment_ == 1) {
        glyph_->move(W - gw, glyph_->y());
        label_->move(0, label_->y());
    } else {
        glyph_->move(0, glyph_->y());
        label_->move(gw + 3, label_->y());
    }
    // With a width of 120 and a 16-pixel glyph the label gets 100 pixels; a control too narrow for
    // any text keeps the previous label width.
    if (W > gw + 4) label_->setFixedWidth(W - gw - 4);
    label_->setFixedHeight(label_->heightForWidth(label_->width()) > 0 ? label_->heightForWidth(label_->width())
                                                                      : label_->sizeHint().height());
    // Centring comes last because it needs the label height that was just worked out from the
    // wrapped text.
    glyph_->move(glyph_->x(), (H - glyph_->height()) / 2);
    label_->move(label_->x(), (H - label_->height()) / 2);
}

}  // namespace sv::velumkit
