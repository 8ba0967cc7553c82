/*
 * Runs a text control over two child boxes, a line edit and a text edit, of which innerBox() gives
 * the one in use. Setters store their value, report it and in most cases end in layoutPass(),
 * which pushes the stored settings into the boxes. Keys pass through eventFilter() and
 * handleKey(), where a filter and the KeyPress slots can drop or replace a character. For numeric
 * input types the text is parsed and formatted with the current mask on loading, in each layout
 * pass and when the focus leaves.
 */
#include "controls/velumkit/XpTextBox.h"

#include "controls/host/Twips.h"
#include "controls/velumkit/FlatBorder.h"
#include "controls/velumkit/NumberMask.h"
#include "controls/velumkit/TextInputFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

namespace sv::velumkit {

namespace {
// Raised by setters for a value out of range, before the field changes; readProperties() instead
// turns such a value into 0.
constexpr int kInvalidPropertyValue = 380;
constexpr int kInset = 2;  // 30 twips
}  // namespace

XpTextBox::XpTextBox(QWidget* parent) : Control(parent) {
    single_ = new QLineEdit(this);
    single_->setFrame(false);
    single_->setObjectName("Text1_0");
    multi_ = new QTextEdit(this);
    multi_->setObjectName("Text1_1");
    multi_->setFrameShape(QFrame::NoFrame);
    multi_->setAcceptRichText(false);
    multi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    multi_->hide();
    // Focus and keys go to the child boxes, so the control sees them only through this filter. The
    // text edit is watched together with its viewport, the separate widget that holds its text
    // area.
    for (QWidget* w : {static_cast<QWidget*>(single_), static_cast<QWidget*>(multi_->viewport()),
                       static_cast<QWidget*>(multi_)})
        w->installEventFilter(this);
    connect(single_, &QLineEdit::textChanged, this, [this] { emit Change(); });
    connect(multi_, &QTextEdit::textChanged, this, [this] {
        // The multi-line box has no length limit of its own.
        if (maxLength_ > 0 && multi_->toPlainText().size() > maxLength_) {
            // With a limit of 5 and the text "abcdefgh", the cursor goes to 5, selects on to the
            // end and removes "fgh". The removal runs this slot again with 5 characters, so Change
            // is emitted for the cut text only.
            QTextCursor cursor(multi_->document());
            cursor.setPosition(maxLength_);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return;  // the removal reports the change
        }
        emit Change();
    });
    font_ = font();
    setFocusProxy(single_);
    resize(Twips::toPixels(2100), Twips::toPixels(990));
}

QWidget* XpTextBox::innerBox() const {
    return multiLine_ == 1 ? static_cast<QWidget*>(multi_) : static_cast<QWidget*>(single_);
}

QString XpTextBox::innerText() const { return multiLine_ == 1 ? multi_->toPlainText() : single_->text(); }

void XpTextBox::setInnerText(const QString& text) {
    if (multiLine_ == 1) {
        // Equal text is left alone: setting it again would move the caret, and every resize comes
        // through here.
        if (multi_->toPlainText() != text) multi_->setPlainText(text);
    } else if (single_->text() != text) {
        // A text put in by code shows from its start, as an edit box given a new text does;
        // a long value would otherwise show only its end.
        single_->setText(text);
        single_->setCursorPosition(0);
    }
}

QString XpTextBox::currentMask() const {
    switch (inputType_) {
    case TextInputFilter::Number: return maskNumber_;
    case TextInputFilter::Currency: return maskCurrency_;
    case TextInputFilter::Percent: return maskPercent_;
    default: return {};
    }
}

QString XpTextBox::formatWithMask(const QString& text) const {
    const auto value = NumberMask::parse(text, currentMask());
    return NumberMask::format(value.value_or(0.0), currentMask());
}

// ---- lifecycle ---------------------------------------------------------------------------

void XpTextBox::initProperties() {
    enabled_ = true;
    inputType_ = 0;
    backColor_ = 0x80000005;
    foreColor_ = 0x80000008;
    maskCurrency_ = kDefaultCurrencyMask;
    maskNumber_ = kDefaultNumberMask;
    maskPercent_ = kDefaultPercentMask;
    selWhenFocus_ = true;
    font_ = site().ambientFont();
    // Comes after inputType_ is set, because setText() turns empty text into "0" for a numeric
    // type.
    setText(site().displayName());
    layoutPass();
}

// Fields are filled directly, without a change report for each, and applied by one layout pass at
// the end. MultiLine, InputType and the masks must be read before the text is shown: they decide
// which box gets it and how it is formatted.
void XpTextBox::readProperties(const PropertyBag& bag) {
    font_ = bag.readFont("Font", site().ambientFont());
    enabled_ = bag.readBool("Enabled", true);
    locked_ = bag.readBool("Locked", false);
    passwordChar_ = bag.readString("PasswordChar");
    storedText_ = bag.readString("Text");
    alignment_ = bag.readInt("Alignment", 0);
    if (alignment_ < 0 || alignment_ > 2) alignment_ = 0;
    backColor_ = bag.readColor("BackColor", 0x80000005);
    foreColor_ = bag.readColor("ForeColor", 0x80000008);
    multiLine_ = bag.readInt("MultiLine", 0);
    if (multiLine_ != 0 && multiLine_ != 1) multiLine_ = 0;
    maxLength_ = bag.readInt("MaxLength", 0);
    if (maxLength_ < 0 || maxLength_ > 32767) maxLength_ = 0;
    inputType_ = bag.readInt("InputType", 0);
    if (inputType_ < 0 || inputType_ > 6) inputType_ = 0;
    maskCurrency_ = bag.readString("OutputMskValuta", kDefaultCurrencyMask);
    maskNumber_ = bag.readString("OutputMskNumerico", kDefaultNumberMask);
    maskPercent_ = bag.readString("OutputMskPercentuale", kDefaultPercentMask);
    selWhenFocus_ = bag.readBool("SelWhenFocus", true);
    if (TextInputFilter::isNumericType(inputType_)) {
        if (storedText_.isEmpty()) storedText_ = QStringLiteral("0");
        storedText_ = formatWithMask(storedText_);
    }
    // The loaded text is shown at once, for the numeric types too.
    setInnerText(storedText_);
    layoutPass();
}

// The defaults must stay the same as in readProperties(), or a value left out as default would
// load as another one. Text alone is written without a default.
void XpTextBox::writeProperties(PropertyBag& bag) const {
    bag.write("Enabled", enabled_, true);
    bag.write("Font", font_, site().ambientFont());
    bag.write("Locked", locked_, false);
    bag.write("PasswordChar", passwordChar_, QString());
    bag.write("Text", storedText_);
    bag.write("Alignment", alignment_, 0);
    bag.write("ForeColor", foreColor_, 0x80000008u);
    bag.write("BackColor", backColor_, 0x80000005u);
    bag.write("MultiLine", multiLine_, 0);
    bag.write("MaxLength", maxLength_, 0);
    bag.write("InputType", inputType_, 0);
    bag.write("OutputMskValuta", maskCurrency_, kDefaultCurrencyMask);
    bag.write("OutputMskNumerico", maskNumber_, kDefaultNumberMask);
    bag.write("OutputMskPercentuale", maskPercent_, kDefaultPercentMask);
    bag.write("SelWhenFocus", selWhenFocus_, true);
}

// ---- layout and painting -----------------------------------------------------------------

void XpTextBox::layoutPass() {
    single_->setVisible(multiLine_ != 1);
    multi_->setVisible(multiLine_ == 1);
    setFocusProxy(innerBox());
    QWidget* box = innerBox();
    // A 100 by 30 control gives a box of 96 by 26 at (2, 2); below 4 pixels the size stops at 0
    // instead of going negative.
    box->setGeometry(kInset, kInset, std::max(0, width() - 2 * kInset), std::max(0, height() - 2 * kInset));
    box->setEnabled(enabled_);
    single_->setReadOnly(locked_);
    multi_->setReadOnly(locked_);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, oleColor(backColor_));
    pal.setColor(QPalette::Text, oleColor(foreColor_));
    box->setPalette(pal);
    // Qt's box puts the caret at the end of its text when given a length, even the same one:
    // a layout pass (a resize, a font) leaves the caret where it was.
    const int maxLength = maxLength_ > 0 ? maxLength_ : 32767;
    // An unset limit arrives here as 32767, QLineEdit's own default. With a new limit of 10, a
    // caret at 15 and the text cut to 10 characters, the caret goes to min(15, 10) = 10.
    if (single_->maxLength() != maxLength) {
        const int caret = single_->cursorPosition();
        single_->setMaxLength(maxLength);
        single_->setCursorPosition(std::min(caret, int(single_->text().size())));
    }
    box->setFont(font_);
    const Qt::Alignment align = alignment_ == 1 ? Qt::AlignRight : alignment_ == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    single_->setAlignment(align | Qt::AlignVCenter);
    QTextOption option = multi_->document()->defaultTextOption();
    option.setAlignment(align);
    multi_->document()->setDefaultTextOption(option);
    // Only the line edit can hide its characters. The style sheet wants the code of the character,
    // so "*" is written as 42; an empty PasswordChar must clear the sheet as well as the echo
    // mode.
    if (passwordChar_.isEmpty()) {
        single_->setEchoMode(QLineEdit::Normal);
        single_->setStyleSheet(QString());
    } else {
        single_->setEchoMode(QLineEdit::Password);
        single_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1 }")
                                   .arg(int(passwordChar_.at(0).unicode())));
    }
    // Numeric types start from what the box shows, so a typed number survives a resize and only
    // takes on the mask.
    if (TextInputFilter::isNumericType(inputType_)) {
        QString text = innerText();
        if (!NumberMask::parse(text, currentMask())) text = QStringLiteral("0");
        setInnerText(formatWithMask(text));
    } else {
        setInnerText(storedText_);
    }
    box->setToolTip(site().toolTipText());
    update();
}

void XpTextBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    FlatBorder::paint(p, *this, innerBox()->isEnabled());
}

void XpTextBox::resizeEvent(QResizeEvent* event) {
    Control::resizeEvent(event);
    layoutPass();
}

// ---- input -------------------------------------------------------------------------------

bool XpTextBox::handleKey(QKeyEvent* e) {
    // The filter goes first, the KeyPress slots second, and only then does the character reach the
    // box. Slots are thus called even for a refused key, with code 0, and may put in a character
    // of their own.
    const QString text = e->text();
    if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || e->key() == Qt::Key_Delete)
        return false;  // editing shortcuts and keys without a character go to the box as they are
    const int typed = text.at(0).unicode();
    const QChar separator = QLocale().decimalPoint().isEmpty() ? QChar('.') : QLocale().decimalPoint().at(0);
    const int filtered = TextInputFilter::filter(inputType_, typed, innerText(), separator);
    if (filtered == 0) site().beep();
    short keyAscii = short(filtered);
    emit KeyPress(&keyAscii);
    if (keyAscii == 0) return true;
    // An unchanged code is left to the box's own typing. If a slot turns "a" (97) into "A" (65),
    // the codes differ, so "A" is inserted here and the true result keeps the box from adding the
    // "a" too.
    if (keyAscii == typed) return false;
    const QString replacement = QString(QChar(ushort(keyAscii)));
    if (multiLine_ == 1)
        multi_->insertPlainText(replacement);
    else
        single_->insert(replacement);
    return true;
}

bool XpTextBox::eventFilter(QObject* watched, QEvent* event) {
    const bool inner = watched == single_ || watched == multi_ || watched == multi_->viewport();
    if (!inner) return Control::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        if (selWhenFocus_) {
            if (multiLine_ == 1)
                multi_->selectAll();
            else
                single_->selectAll();
        }
        break;
    case QEvent::FocusOut:
        // Leaving the box tidies the number: empty text becomes 0 and the mask is applied. The
        // event still goes on to the box, since the method ends in false.
        if (TextInputFilter::isNumericType(inputType_)) {
            QString text = innerText();
            if (text.isEmpty()) text = QStringLiteral("0");
            setInnerText(formatWithMask(text));
        }
        break;
    default:
        break;
    }
    return false;
}

// ---- properties --------------------------------------------------------------------------

QVariant XpTextBox::Text() {
    storedText_ = innerText();
    return storedText_;
}

void XpTextBox::setText(const QVariant& value) {
    QString text = value.isNull() ? QString() : value.toString();
    // No mask is applied here: a number set by code shows as given until the next layout pass or
    // loss of focus.
    if (TextInputFilter::isNumericType(inputType_) && text.isEmpty()) text = QStringLiteral("0");
    storedText_ = text;
    setInnerText(text);
    propertyChanged("Text");
}

void XpTextBox::setInputType(int v) {
    if (v < 0 || v > 6) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    inputType_ = v;
    propertyChanged("InputType");
    layoutPass();
}

void XpTextBox::setOutputMskValuta(const QString& v) {
    // Stored only; the shown text takes a new mask at the next layout pass or loss of focus.
    maskCurrency_ = v;
    propertyChanged("OutputMskValuta");
}

void XpTextBox::setOutputMskNumerico(const QString& v) {
    maskNumber_ = v;
    propertyChanged("OutputMskNumerico");
}

void XpTextBox::setOutputMskPercentuale(const QString& v) {
    maskPercent_ = v;
    propertyChanged("OutputMskPercentuale");
}

void XpTextBox::setSelWhenFocus(bool v) {
    selWhenFocus_ = v;
    propertyChanged("SelWhenFocus");
}

void XpTextBox::setFontProperty(const QFont& f) {
    font_ = f;
    propertyChanged("Font");
    layoutPass();
}

void XpTextBox::setSelStart(const QVariant& v) {
    bool ok = false;
    const int start = v.toInt(&ok);
    if (!ok || start < 0) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    if (multiLine_ == 1) {
        QTextCursor c = multi_->textCursor();
        c.setPosition(std::min(start, int(multi_->toPlainText().size())));
        multi_->setTextCursor(c);
    } else {
        single_->setCursorPosition(start);
    }
}

int XpTextBox::SelLength() const {
    if (multiLine_ == 1) return int(multi_->textCursor().selectedText().size());
    return int(single_->selectedText().size());
}

void XpTextBox::setSelLength(int v) {
    if (v < 0) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    if (multiLine_ == 1) {
        QTextCursor c = multi_->textCursor();
        const int start = c.selectionStart();
        // Moving without an anchor drops the old selection first. With the start at 7 in a
        // 10-character text, a length of 5 ends at min(12, 10) = 10 and selects 3 characters.
        c.setPosition(start);
        c.setPosition(std::min(start + v, int(multi_->toPlainText().size())), QTextCursor::KeepAnchor);
        multi_->setTextCursor(c);
    } else {
        // Measured from the start of a selection if there is one, as its caret may stand at either
        // end.
        const int start = single_->hasSelectedText() ? single_->selectionStart() : single_->cursorPosition();
        single_->setSelection(start, v);
    }
}

void XpTextBox::setEnabledProperty(bool v) {
    enabled_ = v;
    propertyChanged("Enabled");
    layoutPass();
}

void XpTextBox::setLocked(bool v) {
    locked_ = v;
    propertyChanged("Locked");
    layoutPass();
}

void XpTextBox::setPasswordChar(const QString& v) {
    passwordChar_ = v.left(1);
    propertyChanged("PasswordChar");
    layoutPass();
}

void XpTextBox::setAlignment(int v) {
    if (v < 0 || v > 2) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    alignment_ = v;
    propertyChanged("Alignment");
    layoutPass();
}

void XpTextBox::setMultiLine(int v) {
    // Only the two inner boxes exist; any other value is refused before anything changes.
    if (v != 0 && v != 1) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    multiLine_ = v;
    propertyChanged("MultiLine");
    layoutPass();
}

void XpTextBox::setBackColor(uint v) {
    backColor_ = v;
    propertyChanged("BackColor");
    layoutPass();
}

void XpTextBox::setForeColor(uint v) {
    foreColor_ = v;
    propertyChanged("ForeColor");
    layoutPass();
}

void XpTextBox::setMaxLength(int v) {
    if (v < 0 || v > 32767) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    // The line edit is cut to the limit by the layout pass; the text edit checks it in its own
    // slot when its text changes.
    maxLength_ = v;
    propertyChanged("MaxLength");
    layoutPass();
}

}  // namespace sv::velumkit
