/*
 * Shows a caption in a child QLabel placed inside a widget that paints its own background and
 * border. Many setters store a value and run layoutPass, while colour and horizontal alignment
 * changes take shorter ways. layoutPass works out margin, text size and position, and may resize
 * the control itself, which is why it is guarded against re-entry. Integer properties are
 * range-checked, with an error on assignment but a silent default on loading.
 */
#include "controls/velumkit/XpLabel.h"

#include "controls/host/Twips.h"
#include "controls/velumkit/FlatBorder.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace sv::velumkit {

XpLabel::XpLabel(QWidget* parent) : MouseControl(parent) {
    label_ = new QLabel(this);
    label_->setObjectName("lbl");
    // Lets the back colour painted by the control show behind the text.
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->installEventFilter(this);
    font_ = font();
    resize(Twips::toPixels(2535), Twips::toPixels(615));
}

// Returns true when v was rejected, so callers leave before storing anything. Both limits are
// allowed: with 0 to 2, a 2 passes and a 3 raises error 380.
bool XpLabel::refuse(int v, int low, int high) {
    if (v >= low && v <= high) return false;
    raiseError(380, QStringLiteral("Invalid property value"));
    return true;
}

void XpLabel::initProperties() {
    font_ = site().ambientFont();
    setCaption(site().displayName());
    borderStyle_ = 1;
    backStyle_ = 1;
    backColor_ = 0x8000000F;
    foreColor_ = 0x80000008;
    autoSize_ = false;
    enabled_ = true;
    alignment_ = 0;
    alnVerticale_ = 0;
    // The pass inside setCaption ran with the old field values, so one more is needed after the
    // last assignment.
    layoutPass();
}

void XpLabel::readProperties(const PropertyBag& bag) {
    font_ = bag.readFont("Font", site().ambientFont());
    setCaption(bag.readString("Caption", site().displayName()));
    // A stored number outside its range falls back to the default without an error: an Alignment
    // of 7 loads as 0.
    auto ranged = [&bag](const char* key, int def, int low, int high) {
        const int v = bag.readInt(key, def);
        return v >= low && v <= high ? v : def;
    };
    borderStyle_ = ranged("BorderStyle", 1, 0, 1);
    backStyle_ = ranged("BackStyle", 1, 0, 1);
    backColor_ = bag.readColor("BackColor", 0x8000000F);
    foreColor_ = bag.readColor("ForeColor", 0x80000008);
    autoSize_ = bag.readBool("AutoSize", false);
    alignment_ = ranged("Alignment", 0, 0, 2);
    alnVerticale_ = ranged("AlnVerticale", 0, 0, 2);
    enabled_ = bag.readBool("Enabled", true);
    layoutPass();
}

void XpLabel::writeProperties(PropertyBag& bag) const {
    bag.write("Caption", Caption());
    bag.write("BorderStyle", borderStyle_);
    bag.write("BackStyle", backStyle_);
    bag.write("BackColor", backColor_);
    bag.write("ForeColor", foreColor_);
    bag.write("AutoSize", autoSize_);
    bag.write("Alignment", alignment_);
    bag.write("AlnVerticale", alnVerticale_, 0);
    bag.write("Enabled", enabled_);
    bag.write("Font", font_);
}

void XpLabel::applyAlignment() {
    // Mind the codes: 2 is centre here, but 2 means bottom for alnVerticale_. The text is kept at
    // the top of the label because vertical placement is done by moving the label.
    const Qt::Alignment h = alignment_ == 1 ? Qt::AlignRight : alignment_ == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignTop);
}

void XpLabel::layoutPass() {
    // The resize() below can lead to resizeEvent, which calls back here; the flag drops that
    // nested call and lets the outer pass finish with the new size.
    if (laying_) return;
    laying_ = true;
    QPalette pal = label_->palette();
    const QColor text = oleColor(enabled_ ? foreColor_ : SystemColors::systemColor(SystemColors::GrayText));
    pal.setColor(QPalette::WindowText, text);
    label_->setPalette(pal);
    const int m = borderStyle_ != 0 ? Twips::toPixels(30) : 0;
    applyAlignment();
    setFont(font_);
    label_->setFont(font_);
    // The caption's height as the surface font measures it (one line per line break).
    const QFontMetrics fm(font_);
    // A text with one break counts two lines and an empty caption counts one, so an empty label
    // still has the height of a line.
    const int lines = int(label_->text().count('\n')) + 1;
    const int captionHeight = fm.height() * lines;
    if (autoSize_) {
        const int textWidth = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, label_->text()).width();
        // Text 50 wide and 16 high with a margin of 2 makes the control 54 by 20.
        resize(textWidth + 2 * m, captionHeight + 2 * m);
        label_->resize(textWidth, captionHeight);
    } else {
        label_->resize(std::max(0, width() - 2 * m), std::max(0, height() - 2 * m));
    }
    label_->resize(label_->width(), captionHeight);
    int top = m;
    // In a control 41 high with margin 2 and a 16-high caption, top is 23 and the text ends at 39,
    // one margin above the lower edge.
    if (alnVerticale_ == 2) top = height() - m - captionHeight;
    if (alnVerticale_ == 1) top = (height() - 2 * m - captionHeight) / 2;
    label_->move(m, top);
    label_->setToolTip(site().toolTipText());
    laying_ = false;
    update();
}

void XpLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), oleColor(backColor_));
    if (borderStyle_ != 0) FlatBorder::paint(p, *this, enabled_);
}

void XpLabel::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    layoutPass();
}

bool XpLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != label_) return Control::eventFilter(watched, event);
    return relayChildMouse(label_, event, labelClicks_, [this] { emit Click(); }, [this] { emit dblClick(); });
}

QString XpLabel::Caption() const { return label_->text(); }

void XpLabel::setCaption(const QString& v) {
    label_->setText(v);
    layoutPass();
    propertyChanged("Caption");
}

void XpLabel::setBorderStyle(int v) {
    if (refuse(v, 0, 1)) return;
    borderStyle_ = v;
    layoutPass();
    propertyChanged("BorderStyle");
}

void XpLabel::setBackStyle(int v) {
    if (refuse(v, 0, 1)) return;
    backStyle_ = v;
    propertyChanged("BackStyle");
}

void XpLabel::setBackColor(uint v) {
    backColor_ = v;
    update();
    propertyChanged("BackColor");
}

void XpLabel::setForeColor(uint v) {
    foreColor_ = v;
    // While disabled the grey text stays; the new colour is only stored, and layoutPass applies it
    // once the control is enabled again.
    if (enabled_) {
        QPalette pal = label_->palette();
        pal.setColor(QPalette::WindowText, oleColor(v));
        label_->setPalette(pal);
    }
    propertyChanged("ForeColor");
}

void XpLabel::setAlignment(int v) {
    if (refuse(v, 0, 2)) return;
    alignment_ = v;
    propertyChanged("Alignment");
    applyAlignment();
}

void XpLabel::setAlnVerticale(int v) {
    if (refuse(v, 0, 2)) return;
    alnVerticale_ = v;
    layoutPass();
    propertyChanged("AlnVerticale");
}

void XpLabel::setAutoSize(bool v) {
    autoSize_ = v;
    layoutPass();
    propertyChanged("AutoSize");
}

void XpLabel::setEnabledProperty(bool v) {
    // Only the flag and the look change; QWidget::setEnabled is not called, so isEnabled() does
    // not follow.
    enabled_ = v;
    layoutPass();
    propertyChanged("Enabled");
}

void XpLabel::setFontProperty(const QFont& f) {
    // The caption is measured again at the next layout pass, not here.
    font_ = f;
    label_->setFont(f);
    propertyChanged("Font");
}

}  // namespace sv::velumkit
