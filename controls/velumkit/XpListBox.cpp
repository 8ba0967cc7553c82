/*
 * Wraps three QListWidgets, one for each MultiSelect value, and shows the one picked by
 * multiSelect_. Item and selection calls go to that list, so each list has its own items and a
 * change of mode does not carry them over; Clear empties all three. layoutPass fits the list to a
 * whole number of lines, pulls the control to the same height and places the clipping container
 * inside the painted border. Bad arguments are reported through raiseError before anything is
 * changed.
 */
#include "controls/velumkit/XpListBox.h"

#include "controls/host/Twips.h"
#include "controls/velumkit/FlatBorder.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionViewItem>

namespace sv::velumkit {

namespace {
constexpr int kInvalidPropertyValue = 380;
constexpr int kInvalidArrayIndex = 381;
constexpr int kInvalidArgument = 5;
constexpr int kTypeMismatch = 13;
}  // namespace

XpListBox::XpListBox(QWidget* parent) : MouseControl(parent) {
    picture1_ = new QWidget(this);
    picture1_->setObjectName("Picture1");
    // The position in this array is the MultiSelect value, so the order must stay.
    const QAbstractItemView::SelectionMode modes[] = {QAbstractItemView::SingleSelection,
                                                      QAbstractItemView::MultiSelection,
                                                      QAbstractItemView::ExtendedSelection};
    for (int i = 0; i < 3; ++i) {
        auto* list = new QListWidget(picture1_);
        list->setObjectName(QStringLiteral("List1_%1").arg(i));
        list->setSelectionMode(modes[i]);
        list->hide();
        // In a scroll area the mouse events reach the viewport, not the list widget itself.
        list->viewport()->installEventFilter(this);
        // itemClicked fires only on an entry; a click on the empty part of the list emits no Click
        // from here.
        connect(list, &QListWidget::itemClicked, this, [this] { emit Click(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { emit dblClick(); });
        lists_[i] = list;
    }
    resize(Twips::toPixels(2685), Twips::toPixels(1335));
}

void XpListBox::readProperties(const PropertyBag& bag) {
    const int multi = bag.readInt("MultiSelect", 0);
    // Set before font and enabled state, because both setters below act on lists_[multiSelect_]. A
    // value outside 0 to 2 becomes 0.
    multiSelect_ = multi >= 0 && multi <= 2 ? multi : 0;
    setFontProperty(bag.readFont("Font", site().ambientFont()));
    setEnabledProperty(bag.readBool("Enabled", true));
    layoutPass();
}

void XpListBox::writeProperties(PropertyBag& bag) const {
    bag.write("MultiSelect", multiSelect_, 0);
    bag.write("Font", Font(), site().ambientFont());
    bag.write("Enabled", isEnabled(), true);
}

int XpListBox::wholeLineHeight(int requested, int lineHeight, int frameWidth) {
    if (lineHeight <= 0) return requested;
    // Rounds down to whole lines, but at least one: 91 asked with lines of 17 and a frame of 1
    // gives 89 / 17 = 5 lines, so 5 * 17 + 2 = 87.
    const int lines = std::max(1, (requested - 2 * frameWidth) / lineHeight);
    return lines * lineHeight + 2 * frameWidth;
}

int XpListBox::lineHeight(const QListWidget& list) {
    // What the item delegate asks for a one-line text item, whether or not the list has one.
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.font = list.font();
    option.fontMetrics = QFontMetrics(list.font());
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Ag");
    return list.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &list).height();
}

void XpListBox::layoutPass() {
    const int wTw = Twips::fromPixels(width());
    for (int i = 0; i < 3; ++i) lists_[i]->setVisible(i == multiSelect_);
    QListWidget* inner = lists_[multiSelect_];
    // The extra 40 twips are about 3 pixels at 96 dpi. With lines taller than that, a snapped
    // height gives the same result again: 87 + 3 = 90 still holds 5 lines of 17, so repeated
    // passes do not make the control grow.
    const int innerHeight = wholeLineHeight(Twips::toPixels(Twips::fromPixels(height()) + 40), lineHeight(*inner),
                                            inner->frameWidth());
    // The offset pushes the list's own frame towards the outside of picture1_, which clips it, so
    // the painted flat border is the one seen.
    inner->setGeometry(-2, -2, Twips::toPixels(wTw + 10), innerHeight);
    // The control takes the height the list box snapped to (the resize lays it out again).
    if (height() != innerHeight && !snapping_) {
        // resize() can call layoutPass again through resizeEvent; with the flag set that inner
        // pass lays out but does not resize, which ends the recursion.
        const QScopedValueRollback<bool> guard(snapping_, true);
        resize(width(), innerHeight);
    }
    const int hTw = Twips::fromPixels(height());
    picture1_->setGeometry(Twips::toPixels(30), Twips::toPixels(30), std::max(0, Twips::toPixels(wTw - 40)),
                           std::max(0, Twips::toPixels(hTw - 40)));
    // Focus has to follow the visible list after a change of mode.
    setFocusProxy(inner);
    update();
}

void XpListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), lists_[multiSelect_]->palette().color(QPalette::Base));
    FlatBorder::paint(p, *this, isEnabled());
}

void XpListBox::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    layoutPass();
}

bool XpListBox::eventFilter(QObject* watched, QEvent* event) {
    const bool isViewport = std::any_of(lists_.begin(), lists_.end(), [watched](QListWidget* l) { return l->viewport() == watched; });
    if (!isViewport) return Control::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        raiseMouse(event->type() == QEvent::MouseButtonPress ? Mouse::Down : Mouse::Up,
                   static_cast<QMouseEvent*>(event));
    }
    // False lets the list handle the event too; otherwise a click would no longer select.
    return false;
}

// Valid entries are 0 to count - 1. The error is raised here, so callers only return a neutral
// value or do nothing.
bool XpListBox::checkIndex(int index, int error) {
    if (index >= 0 && index < lists_[multiSelect_]->count()) return true;
    raiseError(error, error == kInvalidArgument ? QStringLiteral("Invalid procedure call or argument")
                                                : QStringLiteral("Invalid property array index"));
    return false;
}

void XpListBox::Clear() {
    for (int i = 0; i < 3; ++i) {
        lists_[i]->clear();
        newIndex_[i] = -1;
    }
}

void XpListBox::AddItem(const QVariant& item) { AddItem(item, lists_[multiSelect_]->count()); }

void XpListBox::AddItem(const QVariant& item, int index) {
    QListWidget* l = lists_[multiSelect_];
    // An index equal to count is allowed and appends, which is why checkIndex is not used.
    if (index < 0 || index > l->count()) {
        raiseError(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
        return;
    }
    auto* entry = new QListWidgetItem(item.toString());
    entry->setData(Qt::UserRole, 0);
    l->insertItem(index, entry);
    newIndex_[multiSelect_] = index;
}

void XpListBox::setMultiSelect(int v) {
    if (v < 0 || v > 2) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    multiSelect_ = v;
    propertyChanged("MultiSelect");
    layoutPass();
}

int XpListBox::ItemData(int index) {
    // A negative index quietly yields 0, unlike List and setItemData, which raise an error for it.
    if (index < 0) return 0;
    if (!checkIndex(index, kInvalidArrayIndex)) return 0;
    return lists_[multiSelect_]->item(index)->data(Qt::UserRole).toInt();
}

void XpListBox::setItemData(int index, int value) {
    if (checkIndex(index, kInvalidArrayIndex)) lists_[multiSelect_]->item(index)->setData(Qt::UserRole, value);
}

void XpListBox::Refresh() { lists_[multiSelect_]->viewport()->update(); }

void XpListBox::RemoveItem(int index) {
    if (!checkIndex(index, kInvalidArgument)) return;
    // takeItem hands ownership to the caller, so the entry must be deleted here.
    delete lists_[multiSelect_]->takeItem(index);
    newIndex_[multiSelect_] = -1;
}

QString XpListBox::Listindex() const { return QString::number(lists_[multiSelect_]->currentRow()); }

void XpListBox::setListindex(const QString& v) {
    bool ok = false;
    const int index = v.trimmed().toInt(&ok);
    // The text must fit a 16-bit number: " 3 " gives 3, while "abc" and "40000" raise a type
    // mismatch.
    if (!ok || index < -32768 || index > 32767) {
        raiseError(kTypeMismatch, QStringLiteral("Type mismatch"));
        return;
    }
    // -1 is accepted and leaves no current row; with 10 entries, 9 is the last valid value and 10
    // raises error 380.
    if (index < -1 || index >= lists_[multiSelect_]->count()) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    lists_[multiSelect_]->setCurrentRow(index);
}

QString XpListBox::Listcount() const { return QString::number(lists_[multiSelect_]->count()); }

void XpListBox::setEnabledProperty(bool v) {
    lists_[multiSelect_]->setEnabled(v);
    setEnabled(v);
    propertyChanged("Enabled");
    update();
}

QString XpListBox::List(int index) {
    if (!checkIndex(index, kInvalidArrayIndex)) return {};
    return lists_[multiSelect_]->item(index)->text();
}

void XpListBox::setList(int index, const QString& text) {
    if (checkIndex(index, kInvalidArrayIndex)) lists_[multiSelect_]->item(index)->setText(text);
}

// Follows the current row, which in the multi-select modes can differ from what is selected.
QString XpListBox::Text() const {
    const QListWidgetItem* item = lists_[multiSelect_]->currentItem();
    return item ? item->text() : QString();
}

QFont XpListBox::Font() const { return lists_[multiSelect_]->font(); }

void XpListBox::setFontProperty(const QFont& f) {
    setFont(f);
    lists_[multiSelect_]->setFont(f);
    propertyChanged("Font");
    // A new font changes the line height, so the control may snap to another height.
    layoutPass();
}

int XpListBox::SelCount() const { return int(lists_[multiSelect_]->selectedItems().size()); }

bool XpListBox::Selected(int index) {
    if (!checkIndex(index, kInvalidArrayIndex)) return false;
    return lists_[multiSelect_]->item(index)->isSelected();
}

void XpListBox::setSelected(int index, bool on) {
    if (checkIndex(index, kInvalidArrayIndex)) lists_[multiSelect_]->item(index)->setSelected(on);
}

}  // namespace sv::velumkit
