/*
 * Presents three Qt combo boxes as one control whose style decides which of them is visible.
 * Property and list calls go to the box at index style_, so the style must be set before anything
 * that depends on it. layoutPass clips the inner box inside a container, places the separate drop
 * button and forces a fixed height. Mouse events on the control or on the button change the
 * button's look and end in openList, which shows the inner box's popup.
 */
#include "controls/velumkit/XpComboBox.h"

#include "controls/host/InputCodes.h"
#include "controls/host/Twips.h"
#include "controls/velumkit/FlatBorder.h"
#include "controls/velumkit/GlyphArt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace sv::velumkit {

namespace {
// The error numbers tell the cases apart: 380 for a Listindex or Style out of range, 381 for a bad
// index into List or ItemData, and 5 for one given to AddItem or RemoveItem.
constexpr int kInvalidPropertyValue = 380;
constexpr int kInvalidArrayIndex = 381;
constexpr int kInvalidArgument = 5;
constexpr int kHeightTwips = 310;
constexpr int kPictureHeightTwips = 285;
}  // namespace

XpComboBox::XpComboBox(QWidget* parent) : MouseControl(parent) {
    picture1_ = new QWidget(this);
    picture1_->setObjectName("Picture1");
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(picture1_);
        combo->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        // The loop counter doubles as the style number, so only the box for DropDownList has no
        // edit field.
        combo->setEditable(i != DropDownList);
        // Keeps Qt from adding typed text to the list when Enter is pressed.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->hide();
        // Qt emits activated only for a choice made by the user, so setListindex has to emit Click
        // itself.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { emit Click(); });
        connect(combo, &QComboBox::editTextChanged, this, [this] { emit Change(); });
        combos_[i] = combo;
    }
    dropButton_ = new QLabel(this);
    dropButton_->setObjectName("Picture2");
    dropButton_->setFixedSize(17, 17);
    dropButton_->installEventFilter(this);
    dropButton_->setMouseTracking(true);
    setMouseTracking(true);
    showDrop(DropNormal);
    resize(Twips::toPixels(2865), Twips::toPixels(1320));
}

// ---- lifecycle ---------------------------------------------------------------------------

void XpComboBox::initProperties() {
    style_ = DropDownCombo;
    combos_[0]->setEditText(site().displayName());
    combos_[1]->setEditText(site().displayName());
    for (QComboBox* c : combos_) c->setToolTip(site().toolTipText());
    layoutPass();
}

void XpComboBox::readProperties(const PropertyBag& bag) {
    const int style = bag.readInt("Style", 0);
    // The style is restored first because the setters below act on the box it selects. An unknown
    // stored style becomes 0 instead of raising an error.
    style_ = style >= 0 && style <= 2 ? style : 0;
    setEnabledProperty(bag.readBool("Enabled", true));
    setFontProperty(bag.readFont("Font", site().ambientFont()));
    setText(bag.readString("Text"));
    layoutPass();
}

void XpComboBox::writeProperties(PropertyBag& bag) const {
    bag.write("Enabled", isEnabled(), true);
    bag.write("Font", Font(), site().ambientFont());
    bag.write("Text", Text());
    bag.write("Style", style_, 0);
}

// ---- layout and painting -----------------------------------------------------------------

void XpComboBox::layoutPass() {
    // The resize near the end can bring resizeEvent, and with it this method, back in before the
    // pass is finished; the flag stops that recursion.
    if (laying_) return;
    laying_ = true;
    const int wTw = Twips::fromPixels(width());
    const int dropWidthTw = Twips::fromPixels(dropButton_->width());
    // At 15 twips per pixel, a control 191 pixels wide is 2865 twips; with the 17-pixel button
    // (255 twips) the container gets 2865 - 255 - 10 = 2600 twips, or 2840 for a simple combo.
    const int pictureWidthTw = style_ == SimpleCombo ? wTw - 25 : wTw - dropWidthTw - 10;
    picture1_->setGeometry(Twips::toPixels(10), Twips::toPixels(10), std::max(0, Twips::toPixels(pictureWidthTw)),
                           Twips::toPixels(kPictureHeightTwips));
    for (int i = 0; i < 3; ++i) combos_[i]->setVisible(i == style_);
    QComboBox* inner = combos_[style_];
    // The inner box sits 2 pixels up and left, and reaches past the container, so that its
    // own frame and drop arrow are clipped away and the flat border shows instead.
    // A simple combo has no drop arrow: ours has one, pushed out of sight as well.
    const int arrowRoom = style_ == SimpleCombo ? 24 : 0;
    inner->setGeometry(-2, -2, picture1_->width() + Twips::toPixels(300) + arrowRoom, picture1_->height() + 4);
    // Focus given to the control goes on to the visible box, so this must be renewed whenever the
    // style changes.
    setFocusProxy(inner);
    dropButton_->setVisible(style_ != SimpleCombo);
    dropButton_->move(Twips::toPixels(wTw - 275), (Twips::toPixels(kHeightTwips) - dropButton_->height()) / 2);
    // The sum is 310 twips, the same as kHeightTwips, so the control returns to that height
    // whatever height the host asks for.
    const int snapped = Twips::toPixels(kPictureHeightTwips + 25);
    if (height() != snapped) resize(width(), snapped);
    laying_ = false;
    update();
}

void XpComboBox::showDrop(DropLook look) {
    dropLook_ = look;
    // Indexed by DropLook, so the entries must keep the order of that enumeration.
    static const GlyphArt::DropButton kinds[] = {GlyphArt::DropNormal, GlyphArt::DropHot, GlyphArt::DropPressed,
                                                 GlyphArt::DropDisabled};
    dropButton_->setPixmap(QPixmap::fromImage(GlyphArt::dropButton(kinds[look])));
}

void XpComboBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Uses the inner box's own base colour, so the area around the container blends in with it.
    p.fillRect(rect(), combos_[style_]->palette().color(QPalette::Base));
    FlatBorder::paint(p, *this, isEnabled());
}

void XpComboBox::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    layoutPass();
}

// ---- input -------------------------------------------------------------------------------

void XpComboBox::openList() {
    QComboBox* inner = combos_[style_];
    inner->setFocus();
    if (isEnabled()) {
        showDrop(DropPressed);
        inner->showPopup();
    }
}

void XpComboBox::mousePressEvent(QMouseEvent* e) {
    if (isEnabled()) showDrop(DropPressed);
    raiseMouse(Mouse::Down, e);
}

void XpComboBox::mouseReleaseEvent(QMouseEvent* e) {
    // MouseUp is raised before the popup opens. Releasing outside the control, or with a button
    // other than the left, opens nothing.
    raiseMouse(Mouse::Up, e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openList();
}

void XpComboBox::mouseMoveEvent(QMouseEvent* e) {
    // Qt keeps sending moves to the pressed widget after the pointer has left it; those are
    // dropped here.
    if (!rect().contains(e->position().toPoint())) return;
    raiseMouse(Mouse::Move, e);
    if (!isEnabled())
        showDrop(DropDisabled);
    else
        showDrop((e->buttons() & Qt::LeftButton) ? DropPressed : DropHot);
}

void XpComboBox::leaveEvent(QEvent* e) {
    Control::leaveEvent(e);
    showDrop(isEnabled() ? DropNormal : DropDisabled);
    emit MouseOut();
}

bool XpComboBox::eventFilter(QObject* watched, QEvent* event) {
    // Only the drop button is handled here. Returning true ends the delivery, so its presses,
    // moves and releases do not reach the control's own mouse handlers and raise no mouse events
    // from there.
    if (watched != dropButton_) return Control::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so both must show the pressed look.
    case QEvent::MouseButtonDblClick:
        if (isEnabled()) showDrop(DropPressed);
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) openList();
        return true;
    case QEvent::MouseMove:
        if (isEnabled()) showDrop((static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) ? DropPressed : DropHot);
        return true;
    default:
        return false;
    }
}

// ---- list members ------------------------------------------------------------------------

bool XpComboBox::validIndex(int index) const { return index >= 0 && index < combos_[style_]->count(); }

void XpComboBox::AddItem(const QVariant& item) { AddItem(item, combos_[style_]->count()); }

void XpComboBox::AddItem(const QVariant& item, int index) {
    QComboBox* c = combos_[style_];
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > c->count()) {
        raiseError(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
        return;
    }
    // Adding an item neither selects it nor changes the edit text.
    const QSignalBlocker block(c);
    // Qt selects the first item put into an empty box, and moving the selection rewrites the edit
    // text, so both are saved here and put back after the insertion.
    const int current = c->currentIndex();
    const QString text = c->currentText();
    c->insertItem(index, item.toString(), 0);
    // With item 2 selected, inserting at 1 moves the selection to 3, while inserting at 3 leaves
    // it at 2; no selection stays -1.
    c->setCurrentIndex(current < 0 ? -1 : (current >= index ? current + 1 : current));
    if (c->isEditable()) c->setEditText(text);
    newIndex_[style_] = index;
}

QVariant XpComboBox::NewIndex() const { return QVariant::fromValue(short(newIndex_[style_])); }

int XpComboBox::ItemData(int index) {
    // A negative index, such as Listindex without a selection, quietly gives 0, whereas
    // setItemData raises an error for it.
    if (index < 0) return 0;
    if (!validIndex(index)) {
        raiseError(kInvalidArrayIndex, QStringLiteral("Invalid property array index"));
        return 0;
    }
    return combos_[style_]->itemData(index).toInt();
}

void XpComboBox::setItemData(int index, int value) {
    if (!validIndex(index)) {
        raiseError(kInvalidArrayIndex, QStringLiteral("Invalid property array index"));
        return;
    }
    combos_[style_]->setItemData(index, value);
}

void XpComboBox::Clear() {
    QComboBox* c = combos_[style_];
    // Blocking the signals keeps the emptied edit field from raising Change.
    const QSignalBlocker block(c);
    c->clear();
    if (c->isEditable()) c->setEditText(QString());
    // The remembered text and the placeholder go together; leaving either would keep showing or
    // returning the old text.
    shownText_[style_].clear();
    c->setPlaceholderText(QString());
    newIndex_[style_] = -1;
}

void XpComboBox::Refresh() { update(); }

void XpComboBox::RemoveItem(int index) {
    if (!validIndex(index)) {
        raiseError(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
        return;
    }
    combos_[style_]->removeItem(index);
    newIndex_[style_] = -1;
}

int XpComboBox::Listindex() const { return combos_[style_]->currentIndex(); }

void XpComboBox::setListindex(int v) {
    // With three items, -1 to 2 are accepted and 3 raises the error; -1 clears the selection and
    // emits no Click.
    if (v < -1 || v >= combos_[style_]->count()) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    combos_[style_]->setCurrentIndex(v);
    if (v >= 0) emit Click();
    propertyChanged("ListIndex");
}

QString XpComboBox::Listcount() const { return QString::number(combos_[style_]->count()); }

void XpComboBox::setEnabledProperty(bool v) {
    combos_[style_]->setEnabled(v);
    setEnabled(v);
    showDrop(v ? DropNormal : DropDisabled);
    propertyChanged("Enabled");
    update();
}

QFont XpComboBox::Font() const { return combos_[style_]->font(); }

void XpComboBox::setFontProperty(const QFont& f) {
    setFont(f);
    combos_[style_]->setFont(f);
    propertyChanged("Font");
}

QString XpComboBox::List(int index) {
    if (!validIndex(index)) {
        raiseError(kInvalidArrayIndex, QStringLiteral("Invalid property array index"));
        return {};
    }
    return combos_[style_]->itemText(index);
}

void XpComboBox::setList(int index, const QString& text) {
    if (!validIndex(index)) {
        raiseError(kInvalidArrayIndex, QStringLiteral("Invalid property array index"));
        return;
    }
    combos_[style_]->setItemText(index, text);
}

QString XpComboBox::Text() const {
    const QComboBox* c = combos_[style_];
    if (c->isEditable()) return c->currentText();
    // Without a selection, a drop-down list returns the text that setText remembered.
    return c->currentIndex() >= 0 ? c->currentText() : shownText_[style_];
}

void XpComboBox::setText(const QString& text) {
    QComboBox* c = combos_[style_];
    if (c->isEditable()) {
        c->setEditText(text);
        return;
    }
    // A drop-down list shows an item; a text that is no item is shown until one is chosen.
    const int found = c->findText(text, Qt::MatchExactly);
    // With the items Red and Green, "Green" selects index 1 and clears the remembered text. "Blue"
    // is not found, so the index becomes -1 and "Blue" is shown as the placeholder and returned by
    // Text().
    c->setCurrentIndex(found);
    shownText_[style_] = found >= 0 ? QString() : text;
    c->setPlaceholderText(shownText_[style_]);
}

void XpComboBox::setStyle(int v) {
    if (v < 0 || v > 2) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    // Items and text are not carried over; the layout pass just brings the other box into view.
    style_ = v;
    propertyChanged("Style");
    layoutPass();
}

}  // namespace sv::velumkit
