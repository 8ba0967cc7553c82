/*
 * Drives the combo box and list box mostly through late-bound calls by member name, the way
 * script-like callers reach them, and checks results, value types and error numbers. Both controls
 * keep separate item lists per style, so changing the style also changes which items are visible;
 * Clear differs between them, emptying one list in the combo box but reaching across styles in the
 * list box. Other tests cover the drawn border, the height rules and loading from a property bag.
 * A refused call is expected to leave the control as it was.
 */
#include "ControlTestSupport.h"
#include "controls/host/LateBound.h"
#include "controls/velumkit/XpComboBox.h"
#include "controls/velumkit/XpListBox.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;
using namespace sv::ctl;

namespace {
// Turns a call into the number of the Error it throws, or 0 if it throws none, so a call that
// wrongly succeeds shows up as 0. Other exception types pass through and fail the test.
int errorOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const Error& e) {
        return int(e.number());
    }
    return 0;
}
}  // namespace

TEST(XpComboBox, ItemsNewIndexAndItemDataAsTheSongWindowUsesThem) {
    auto combo = placed<XpComboBox>(190, 21);
    QObject* c = combo.get();
    LateBound::set(c, "Text", "typed");
    EXPECT_EQ(LateBound::get(c, "Listcount").toString(), "0");
    // Callers see a 16-bit integer here, while Listcount arrives as text; the types are part of
    // what is checked.
    EXPECT_EQ(LateBound::get(c, "NewIndex").typeId(), QMetaType::Short);
    for (const char* genre : {"Rock", "Jazz", "Blues"}) {
        LateBound::call(c, "AddItem", {QString::fromLatin1(genre)});
        // NewIndex names the row just added, so the data becomes 10 for Rock, 11 for Jazz and 12
        // for Blues.
        LateBound::set(c, "ItemData", 10 + LateBound::get(c, "NewIndex").toInt(), {LateBound::get(c, "NewIndex")});
    }
    // Inserting at 0 shifts the rest down, and item data must move along: Jazz goes from row 1 to
    // row 2 and keeps 11.
    LateBound::call(c, "AddItem", {42, 0});  // an item turned into text, at an index
    EXPECT_EQ(LateBound::get(c, "NewIndex").toInt(), 0);
    EXPECT_EQ(LateBound::get(c, "Listcount").toString(), "4");
    EXPECT_EQ(LateBound::get(c, "List", {0}).toString(), "42");
    EXPECT_EQ(LateBound::get(c, "List", {2}).toString(), "Jazz");
    EXPECT_EQ(LateBound::get(c, "ItemData", {2}).toInt(), 11);
    // Adding items neither selects one nor changes the text.
    EXPECT_EQ(LateBound::get(c, "Listindex").toInt(), -1);
    EXPECT_EQ(LateBound::get(c, "Text").toString(), "typed");
    // No selection: ItemData(-1) reads 0 instead of failing.
    EXPECT_EQ(LateBound::get(c, "ItemData", {LateBound::get(c, "Listindex")}).toInt(), 0);

    LateBound::set(c, "Listindex", 3);
    EXPECT_EQ(LateBound::get(c, "Text").toString(), "Blues");
    EXPECT_EQ(LateBound::get(c, "ItemData", {LateBound::get(c, "Listindex")}).toInt(), 12);

    // With four items the valid rows are 0 to 3. A bad row in a property read gives 381, a refused
    // property value 380 and a bad method argument 5.
    EXPECT_EQ(errorOf([&] { LateBound::get(c, "ItemData", {4}); }), 381);
    EXPECT_EQ(errorOf([&] { LateBound::get(c, "List", {-2}); }), 381);
    EXPECT_EQ(errorOf([&] { LateBound::set(c, "Listindex", 4); }), 380);
    EXPECT_EQ(errorOf([&] { LateBound::call(c, "RemoveItem", {9}); }), 5);
    EXPECT_EQ(errorOf([&] { LateBound::call(c, "AddItem", {"x", 7}); }), 5);
    // None of the failed calls may have added or removed an item.
    EXPECT_EQ(LateBound::get(c, "Listcount").toString(), "4");

    LateBound::call(c, "Clear");
    EXPECT_EQ(LateBound::get(c, "Listcount").toString(), "0");
    EXPECT_EQ(LateBound::get(c, "NewIndex").toInt(), -1);
}

TEST(XpComboBox, EachStyleKeepsItsOwnItemsAndClearEmptiesOnlyTheCurrentOne) {
    auto combo = placed<XpComboBox>(190, 21);
    combo->AddItem("a");
    combo->setStyle(2);
    combo->AddItem("b");
    combo->AddItem("c");
    EXPECT_EQ(combo->Listcount(), "2");
    // Style 2 is current and loses b and c; the a added under style 0 is still there after
    // switching back.
    combo->Clear();
    EXPECT_EQ(combo->Listcount(), "0");
    combo->setStyle(0);
    EXPECT_EQ(combo->Listcount(), "1");
    EXPECT_EQ(errorOf([&] { LateBound::set(combo.get(), "Style", 3); }), 380);
    EXPECT_EQ(combo->Style(), 0);
    EXPECT_TRUE(combo->innerCombo()->isVisibleTo(combo.get()));
}

TEST(XpComboBox, HeightSnapsBackAndTheBorderAndDropButtonFollowTheState) {
    auto combo = placed<XpComboBox>(190, 100);
    // 310 twips / 15 is 20.67, rounded to 21. The height of 100 asked for at creation is ignored,
    // as is every later one.
    EXPECT_EQ(combo->height(), 21);  // 310 twips
    combo->resize(150, 60);
    EXPECT_EQ(combo->height(), 21);
    EXPECT_EQ(rgbAt(combo->grab().toImage(), 0, 10), SystemColors::bgr(0, 84, 227));
    // x = 140 in a control 150 wide falls on the drop button at the right end.
    sendMouse(combo.get(), QEvent::MouseButtonPress, QPoint(140, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(combo->dropLook(), XpComboBox::DropPressed);
    leave(combo.get());
    EXPECT_EQ(combo->dropLook(), XpComboBox::DropNormal);
    combo->setEnabledProperty(false);
    EXPECT_EQ(combo->dropLook(), XpComboBox::DropDisabled);
    EXPECT_EQ(rgbAt(combo->grab().toImage(), 0, 10), SystemColors::bgr(122, 150, 223));
}

TEST(XpComboBox, ADropDownListLoadsItsStyleFontAndText) {
    QFont font("DejaVu Serif");
    font.setPointSize(13);
    PropertyBag bag;
    // The keys are written in lower case here but come back as Font, Text and Style, so reading
    // must ignore case.
    bag.write("text", "Stored");
    bag.write("font", font);
    bag.write("style", 2);
    auto combo = loaded<XpComboBox>(bag, 190, 21);
    EXPECT_EQ(combo->Style(), 2);
    EXPECT_EQ(combo->innerCombo()->font().family(), "DejaVu Serif");
    // The text is kept although no item of the drop-down list matches it.
    EXPECT_EQ(combo->Text(), "Stored");
    PropertyBag back;
    combo->writeProperties(back);
    QStringList keys;
    for (const auto& e : back.entries()) keys << e.first;
    EXPECT_EQ(keys, QStringList({"Font", "Text", "Style"}));

    PropertyBag bad;
    bad.write("Style", 9);
    // A stored style out of range loads as 0, whereas assigning one raises 380.
    EXPECT_EQ(loaded<XpComboBox>(bad, 190, 21)->Style(), 0);
}

TEST(XpListBox, ListMembersAndClearOfAllThreeLists) {
    auto list = placed<XpListBox>(180, 90);
    QObject* l = list.get();
    EXPECT_EQ(LateBound::get(l, "Listcount").toString(), "0");
    for (const char* s : {"one", "two", "three"}) LateBound::call(l, "AddItem", {QString::fromLatin1(s)});
    EXPECT_EQ(LateBound::get(l, "NewIndex").toInt(), 2);
    LateBound::set(l, "ItemData", 7, {1});
    EXPECT_EQ(LateBound::get(l, "ItemData", {1}).toInt(), 7);
    EXPECT_EQ(LateBound::get(l, "ItemData", {-1}).toInt(), 0);
    // Listindex is passed as text. Text that is no number gives 13, and a number beyond the last
    // row gives 380.
    LateBound::set(l, "Listindex", "1");
    EXPECT_EQ(LateBound::get(l, "Listindex").toString(), "1");
    EXPECT_EQ(LateBound::get(l, "Text").toString(), "two");
    EXPECT_EQ(errorOf([&] { LateBound::set(l, "Listindex", "many"); }), 13);
    EXPECT_EQ(errorOf([&] { LateBound::set(l, "Listindex", "5"); }), 380);
    EXPECT_EQ(errorOf([&] { LateBound::get(l, "Selected", {3}); }), 381);

    // Switching the selection mode brings up another list, still empty, while the three items wait
    // in the first one.
    LateBound::set(l, "MultiSelect", 1);
    EXPECT_EQ(LateBound::get(l, "Listcount").toString(), "0");  // its own list
    LateBound::call(l, "AddItem", {"x"});
    LateBound::call(l, "AddItem", {"y"});
    LateBound::set(l, "Selected", true, {0});
    LateBound::set(l, "Selected", true, {1});
    EXPECT_EQ(LateBound::get(l, "SelCount").toInt(), 2);
    EXPECT_TRUE(LateBound::get(l, "Selected", {1}).toBool());
    EXPECT_EQ(list->innerList()->selectionMode(), QAbstractItemView::MultiSelection);

    LateBound::call(l, "Clear");
    EXPECT_EQ(LateBound::get(l, "Listcount").toString(), "0");
    LateBound::set(l, "MultiSelect", 0);
    // The three items added in single selection are gone too, though Clear was called while the
    // multi-selection list was showing.
    EXPECT_EQ(LateBound::get(l, "Listcount").toString(), "0");
    EXPECT_EQ(errorOf([&] { LateBound::set(l, "MultiSelect", -1); }), 380);
}

TEST(XpListBox, BagRoundTrip) {
    auto list = placed<XpListBox>(180, 90);
    PropertyBag none;
    list->writeProperties(none);
    // A list box left at its defaults stores nothing, so an empty bag stands for the default
    // state.
    EXPECT_TRUE(none.isEmpty());
    list->setMultiSelect(2);
    list->setEnabledProperty(false);
    PropertyBag bag;
    list->writeProperties(bag);
    auto again = loaded<XpListBox>(bag, 180, 90);
    EXPECT_EQ(again->MultiSelect(), 2);
    EXPECT_FALSE(again->Enabled());
    EXPECT_EQ(rgbAt(again->grab().toImage(), 0, 40), SystemColors::bgr(122, 150, 223));
}

TEST(XpListBox, HeightSnapsToWholeLines) {
    // Six lines of 16 plus a frame of 1 at top and bottom make 98, so 98 itself must stay
    // unchanged. A line height of 0 returns the height as given, which avoids a division by zero.
    EXPECT_EQ(XpListBox::wholeLineHeight(100, 16, 1), 98);
    EXPECT_EQ(XpListBox::wholeLineHeight(98, 16, 1), 98);
    EXPECT_EQ(XpListBox::wholeLineHeight(10, 16, 1), 18);  // never less than one line
    EXPECT_EQ(XpListBox::wholeLineHeight(50, 0, 1), 50);

    auto list = placed<XpListBox>(140, 100);
    QListWidget* inner = list->innerList();
    for (const char* item : {"Alpha", "Beta", "Gamma"}) list->AddItem(QString::fromLatin1(item));
    const int line = XpListBox::lineHeight(*inner);
    // The computed line height must equal the height of a real row, or the snapped control would
    // cut off its last line.
    EXPECT_EQ(inner->visualItemRect(inner->item(0)).height(), line);
    const int frame = inner->frameWidth();
    for (int asked : {100, 61, 150, 5}) {
        list->resize(140, asked);
        EXPECT_EQ((list->height() - 2 * frame) % line, 0) << asked;
        // Snapping may exceed the request by at most 3 pixels, except that one full line always
        // fits: asking for 5 gives a single line plus the frame.
        EXPECT_LE(list->height(), std::max(asked + 3, line + 2 * frame)) << asked;
        EXPECT_EQ(inner->height(), list->height());
        const int snapped = list->height();
        // Asking for a snapped height again must not move it, or repeated layout passes would make
        // the control creep.
        list->resize(140, snapped);  // a snapped height stays
        EXPECT_EQ(list->height(), snapped);
    }

    // A larger font gives taller lines.
    QFont big = list->Font();
    big.setPointSize(big.pointSize() * 2);
    list->setFontProperty(big);
    // No resize is sent after the font change; the control has to snap to the new line height by
    // itself.
    EXPECT_EQ((list->height() - 2 * frame) % XpListBox::lineHeight(*inner), 0);
}
