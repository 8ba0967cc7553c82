/*
 * Checks a text box control together with the two helpers it relies on: a filter that decides what
 * a typed character becomes, and a number mask that turns values into text and back. Typed keys go
 * to the inner edit box, where they are filtered by InputType, while the Text property keeps its
 * own stored text. The inner box is a QLineEdit or a QTextEdit depending on MultiLine, so it is
 * fetched again through innerBox() after a switch. Separators come from the default locale, so
 * tests that depend on them set a LocaleScope before the box is made.
 */
#include "ControlTestSupport.h"
#include "controls/host/LateBound.h"
#include "controls/velumkit/NumberMask.h"
#include "controls/velumkit/TextInputFilter.h"
#include "controls/velumkit/XpTextBox.h"

#include <QLineEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;
using namespace sv::ctl;

namespace {

// Every test here runs in a fixed locale, so the separators are known.
class LocaleScope {
public:
    // The old default is saved in the initialiser, before the body replaces it. The destructor
    // puts it back even when an ASSERT leaves the test early.
    explicit LocaleScope(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kItalian(QLocale::Italian, QLocale::Italy);

// Sends key presses without releases and asks for the inner box at each character. For letters and
// digits the Qt key code equals the upper-case character, so 'a' becomes Key_A; backspace and
// Enter need their own codes.
void type(XpTextBox& box, const QString& text) {
    for (QChar c : text) {
        const int qtKey = c == '\b' ? int(Qt::Key_Backspace) : c == '\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        key(box.innerBox(), QEvent::KeyPress, qtKey, QString(c));
    }
}

}  // namespace

// The result is the character to insert, which may differ from the one typed, or 0 to refuse it:
// type 1 turns 'a' into 'A', type 2 refuses '7'. The numeric types 4 and 5 take one separator, so
// ',' passes after "12" but not after "1,5". Backspace passes as 8 in a letters-only box too.
TEST(TextInputFilter, WhatEachInputTypeLetsThrough) {
    struct Case {
        int type;
        char typed;
        const char* text;
        QChar separator;
        int expected;
    };
    const Case cases[] = {
        {0, 'a', "", ',', 'a'},  {0, '7', "", ',', '7'},  {1, 'a', "", ',', 'A'},  {2, '7', "", ',', 0},
        {2, 'a', "", ',', 'a'},  {3, 'b', "", ',', 'B'},  {3, '7', "", ',', 0},    {4, '7', "", ',', '7'},
        {4, ',', "12", ',', ','}, {4, ',', "1,5", ',', 0}, {5, '.', "", ',', 0},   {5, '-', "", ',', 0},
        {6, '\r', "", ',', 0},   {4, '\b', "1,5", ',', 8}, {3, '\b', "", ',', 8},  {4, 'x', "", ',', 0},
        // The separator is the locale's: with a full stop, the comma is refused.
        {5, '.', "12", '.', '.'}, {5, ',', "12", '.', 0},  {5, '.', "1.2", '.', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextInputFilter::filter(c.type, c.typed, c.text, c.separator), c.expected)
            << "type " << c.type << " key " << int(c.typed) << " text " << c.text;
}

// Masks are written with ',' and '.' in fixed roles, and the locale supplies the characters shown.
// A half rounds away from zero, so 1234.5 gives 1,235; a percent mask multiplies by 100; the minus
// sign goes before the currency sign; '0' pads with zeros while '#' leaves them out, as in ".5".
TEST(NumberMask, FormatsWithTheLocaleSeparators) {
    struct Case {
        double value;
        const char* mask;
        const QLocale* locale;
        QString expected;
    };
    const Case cases[] = {
        {1234.5, "#,##0", &kEnglish, "1,235"},
        {1234.5, "€ #,##0.00", &kEnglish, QStringLiteral("€ 1,234.50")},
        {1234.5, "€ #,##0.00", &kItalian, QStringLiteral("€ 1.234,50")},
        {0.1234, "0.00%", &kEnglish, "12.34%"},
        {0.1234, "0.00%", &kItalian, "12,34%"},
        {0, "#,##0", &kEnglish, "0"},
        {1234567, "#,##0", &kItalian, "1.234.567"},
        {-1234.5, "€ #,##0.00", &kEnglish, QStringLiteral("-€ 1,234.50")},
        {12, "0000", &kEnglish, "0012"},
        {0.5, "#.##", &kEnglish, ".5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberMask::format(c.value, c.mask, *c.locale), c.expected) << c.value << " " << c.mask;
}

TEST(NumberMask, ReadsBackWhatItWritesAndRefusesOtherText) {
    for (const QLocale* locale : {&kEnglish, &kItalian}) {
        for (const char* mask : {"#,##0", "€ #,##0.00", "0.00%"}) {
            for (double value : {0.0, 0.25, 7.5, 1234.5, 98765.43}) {
                const QString text = NumberMask::format(value, QString::fromUtf8(mask), *locale);
                const auto back = NumberMask::parse(text, QString::fromUtf8(mask), *locale);
                ASSERT_TRUE(back.has_value()) << text.toStdString();
                // Compares texts, not values, because a mask can round: under "#,##0" 1234.5 is
                // written as 1,235 and read back as 1235, which gives the same text again.
                EXPECT_EQ(NumberMask::format(*back, QString::fromUtf8(mask), *locale), text);
            }
        }
    }
    // The mask's lack of decimals does not limit reading: the Italian comma still starts a
    // fraction.
    EXPECT_EQ(NumberMask::parse("1234,5", "#,##0", kItalian), 1234.5);
    EXPECT_EQ(NumberMask::parse("-3", "#,##0", kEnglish), -3.0);
    for (const char* bad : {"", "abc", "1,2,3x", "12..5", "€", "1 2"})
        EXPECT_FALSE(NumberMask::parse(QString::fromUtf8(bad), "#,##0.00", kEnglish).has_value()) << bad;
    EXPECT_FALSE(NumberMask::parse("1,5,5", "#,##0.00", kItalian).has_value());
}

TEST(XpTextBox, TypingIsFilteredWithABeepForRefusedKeys) {
    LocaleScope scope(kItalian);
    auto site = pinnedSite();
    auto box = placed<XpTextBox>(140, 22, site);
    box->setText(QString());
    box->setInputType(3);
    type(*box, "ab7c");
    EXPECT_EQ(box->innerText(), "ABC");
    // The '7' is the one refused key. The counter is not reset, so the 5 further down includes
    // this beep.
    EXPECT_EQ(site->beeps(), 1);

    box->setText(QString());
    box->setInputType(4);
    box->setText("12");
    // Needed because a text set in code leaves the caret at the start, and the typed characters
    // would land before the 12.
    LateBound::set(box.get(), "SelStart", 2);  // the caret after the text, where a click puts it
    type(*box, QStringLiteral(",5,.-\r\b"));
    EXPECT_EQ(box->innerText(), "12,");  // second comma, full stop, minus and Enter refused; backspace works
    EXPECT_EQ(site->beeps(), 5);
}

TEST(XpTextBox, AKeyPressHandlerDecidesWhatTheBoxReceives) {
    auto box = placed<XpTextBox>(140, 22);
    box->setText(QString());
    QObject window;
    LateBound::connect(box.get(), "KeyPress", &window, [](const EventArgs& args) {
        // The handler works on the key code itself: 0 drops the key and another value replaces it,
        // so "axb" arrives as "AB".
        const short k = *args.ref<short>(0);
        *args.ref<short>(0) = k == 'x' ? 0 : short(QChar(k).toUpper().unicode());
    });
    type(*box, "axb");
    EXPECT_EQ(box->innerText(), "AB");
}

TEST(XpTextBox, NumericBoxesShowZeroForNothingAndFormatWhenLeft) {
    LocaleScope scope(kEnglish);
    auto box = placed<XpTextBox>(140, 22);
    box->setInputType(5);
    box->setText(QVariant());
    EXPECT_EQ(box->Text().toString(), "0");
    box->setText("1234.5");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Formatting happens when the inner box loses the focus, so the event goes there and not to
    // the outer control. The second time, the box has to read its own "€ 1,234.50" back as a
    // number.
    QApplication::sendEvent(box->innerBox(), &out);
    EXPECT_EQ(box->Text().toString(), QStringLiteral("€ 1,234.50"));
    // Formatting again keeps the value.
    QApplication::sendEvent(box->innerBox(), &out);
    EXPECT_EQ(box->Text().toString(), QStringLiteral("€ 1,234.50"));
    // A text that is no number becomes 0 at the next layout pass.
    box->setText("abc");
    // Any new maximum serves here; the call is made for the layout pass it causes.
    box->setMaxLength(10);
    EXPECT_EQ(box->Text().toString(), QStringLiteral("€ 0.00"));
    // Null through the late-bound path: "0" here, the empty text in a plain box.
    LateBound::set(box.get(), "Text", QVariant());
    EXPECT_EQ(LateBound::get(box.get(), "Text").toString(), "0");
    LateBound::set(box.get(), "Text", 0);  // setting the number 0 shows "0"
    // The lower-case name finds the same property. The 0 shows without the mask, since the box has
    // not been left since it was set.
    EXPECT_EQ(LateBound::get(box.get(), "text").toString(), "0");
    box->setInputType(0);
    LateBound::set(box.get(), "Text", QVariant());
    EXPECT_EQ(LateBound::get(box.get(), "Text").toString(), "");
}

TEST(XpTextBox, FocusSelectsTheWholeTextWhenAsked) {
    auto box = placed<XpTextBox>(140, 22);
    box->setText("hello");
    // QLineEdit selects its text by itself when focus comes by Tab, but not by mouse, so the mouse
    // reason shows that the control makes the selection.
    focusIn(box->innerBox(), Qt::MouseFocusReason);
    EXPECT_EQ(static_cast<QLineEdit*>(box->innerBox())->selectedText(), "hello");
    box->setSelWhenFocus(false);
    // Clears the selection left from the first focus, which would otherwise still be there at the
    // last check.
    static_cast<QLineEdit*>(box->innerBox())->deselect();
    focusIn(box->innerBox(), Qt::MouseFocusReason);
    EXPECT_EQ(static_cast<QLineEdit*>(box->innerBox())->selectedText(), "");
}

// A text put in through Text shows from its start in either inner box, as an edit box given a
// new text does, however long it is and wherever the caret was.
TEST(XpTextBox, ATextPutInByCodeShowsFromItsStart) {
    const QString value = "Lost Somewhere Along The Line In The Grid, far longer than the box is wide";
    for (int multiLine : {0, 1}) {
        SCOPED_TRACE(multiLine);
        auto box = placed<XpTextBox>(140, multiLine ? 60 : 22);
        box->setMultiLine(multiLine);
        box->setText("abc");
        // Typing moves the caret off the start, so position 0 at the end can only come from
        // setting Text.
        type(*box, "d");
        LateBound::set(box.get(), "Text", value);
        EXPECT_EQ(box->innerText(), value);
        if (auto* single = qobject_cast<QLineEdit*>(box->innerBox()))
            EXPECT_EQ(single->cursorPosition(), 0);
        else
            EXPECT_EQ(static_cast<QTextEdit*>(box->innerBox())->textCursor().position(), 0);
    }
}

TEST(XpTextBox, SwitchingToMultiLineShowsTheStoredText) {
    auto box = placed<XpTextBox>(140, 60);
    box->setText("abc");
    type(*box, "d");  // typed into the single-line box, not read back through Text
    box->setMultiLine(1);
    ASSERT_TRUE(qobject_cast<QTextEdit*>(box->innerBox()));
    // Asks about visibility relative to the parent, because the outer control itself need not be
    // shown.
    EXPECT_TRUE(box->innerBox()->isVisibleTo(box.get()));
    EXPECT_EQ(box->innerText(), "abc");
    // Only two inner boxes exist: another value is refused and changes nothing.
    try {
        LateBound::set(box.get(), "MultiLine", 2);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_EQ(box->MultiLine(), 1);
}

TEST(XpTextBox, MaxLengthHoldsInBothBoxes) {
    auto box = placed<XpTextBox>(140, 60);
    box->setText(QString());
    box->setMaxLength(3);
    type(*box, "abcdef");
    EXPECT_EQ(box->innerText(), "abc");
    // QTextEdit has no maximum length of its own, so here the control itself must cut "123456" to
    // 3 characters.
    box->setMultiLine(1);
    box->setText("123456");
    EXPECT_EQ(box->innerText(), "123");
    EXPECT_THROW(LateBound::set(box.get(), "MaxLength", -1), Error);
    EXPECT_EQ(box->MaxLength(), 3);
}

// Enabled and disabled borders differ in colour, read at the left edge, and the inner box is
// disabled along with the control.
TEST(XpTextBox, TheBorderFollowsTheEnabledState) {
    auto box = placed<XpTextBox>(140, 22);
    EXPECT_EQ(rgbAt(box->grab().toImage(), 0, 10), SystemColors::bgr(0, 84, 227));
    box->setEnabledProperty(false);
    EXPECT_EQ(rgbAt(box->grab().toImage(), 0, 10), SystemColors::bgr(122, 150, 223));
    EXPECT_FALSE(box->innerBox()->isEnabled());
}

TEST(XpTextBox, BagKeepsOnlyWhatDiffersAndAlwaysTheText) {
    LocaleScope scope(kEnglish);
    auto site = pinnedSite("TxtArtist");
    auto box = placed<XpTextBox>(140, 22, site);
    PropertyBag bag;
    box->writeProperties(bag);
    // Stops here on a wrong count, as the next line reads the first entry. A new box differs from
    // its defaults in nothing, yet Text is stored, holding the site's name.
    ASSERT_EQ(bag.entries().size(), 1);
    EXPECT_EQ(bag.entries()[0].first, "Text");
    EXPECT_EQ(bag.readString("Text"), "TxtArtist");

    box->setPasswordChar("*");
    box->setOutputMskValuta(QStringLiteral("€ 0"));
    box->setInputType(5);
    box->setMultiLine(1);
    PropertyBag full;
    box->writeProperties(full);
    QStringList keys;
    for (const auto& e : full.entries()) keys << e.first;
    // The order is the writer's, not that of the setters: MultiLine was set last but comes before
    // InputType.
    EXPECT_EQ(keys, QStringList({"PasswordChar", "Text", "MultiLine", "InputType", "OutputMskValuta"}));

    PropertyBag stored;
    stored.write("inputtype", 4);
    stored.write("text", "1234");
    stored.write("multiline", 7);  // out of range: the single-line box
    // The qualifier is needed because the new variable already hides the function of the same name
    // in its own initialiser. Loading formats the stored 1234 with the English separator, and
    // falls back to 0 for MultiLine where the late-bound setter would raise an error.
    auto loaded = ctl::loaded<XpTextBox>(stored, 140, 22);
    EXPECT_EQ(loaded->Text().toString(), "1,234");
    EXPECT_EQ(loaded->MultiLine(), 0);
}
