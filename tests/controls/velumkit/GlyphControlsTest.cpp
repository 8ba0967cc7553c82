/*
 * Checks the glyph pictures of the check box and option button, then the two controls that show
 * them. A glyph index is 4 * value + state, with state 0 normal, 1 hot, 2 pressed and 3 disabled,
 * so the same formula links the pixel checks on the art to the glyphIndex() checks on the
 * controls. The control tests drive a widget with synthetic mouse events or setters, then read
 * back value, glyph and label placement. The storage tests write a control to a property bag and
 * load a second control from it, which shows what is kept and what falls back to a default.
 */
#include "ControlTestSupport.h"
#include "controls/host/LateBound.h"
#include "controls/velumkit/GlyphArt.h"
#include "controls/velumkit/XpCheckBox.h"
#include "controls/velumkit/XpOptionButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;
using namespace sv::ctl;

namespace {
// qRgb sets alpha to 255, so comparing a whole pixel with this value also demands that the glyph
// is fully opaque there.
QRgb opaque(int r, int g, int b) { return qRgb(r, g, b); }
}  // namespace

TEST(GlyphArt, CheckBoxGlyphsHaveTheirBordersAndMarks) {
    struct Case {
        int index;
        QPoint at;
        QRgb expected;
        const char* what;
    };
    // Index 5 is 4 * 1 + 1, checked and hot; 3 is unchecked and disabled; 11 is 4 * 2 + 3, mixed
    // and disabled.
    const Case cases[] = {
        {0, {1, 7}, opaque(31, 80, 128), "border"},
        {5, {14, 7}, opaque(31, 80, 128), "border, checked hot"},
        {3, {1, 7}, opaque(207, 207, 191), "disabled border"},
        {11, {7, 1}, opaque(207, 207, 191), "disabled border, mixed"},
        {3, {7, 7}, opaque(255, 255, 255), "disabled inside is white"},
        {4, {4, 8}, opaque(32, 160, 32), "check mark"},
        {8, {7, 7}, opaque(160, 208, 160), "mixed square"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphArt::checkBox(c.index).pixel(c.at), c.expected) << c.what << " (glyph " << c.index << ")";
    EXPECT_EQ(qAlpha(GlyphArt::checkBox(0).pixel(0, 0)), 0);  // transparent outside the box
    EXPECT_EQ(GlyphArt::checkBox(0).size(), QSize(16, 16));
    EXPECT_EQ(GlyphArt::optionButton(0).size(), QSize(13, 13));
    // Index 4 is a set option in the normal state, and (6, 6) is the centre of the 13 by 13
    // picture.
    EXPECT_EQ(GlyphArt::optionButton(4).pixel(6, 6), opaque(32, 160, 32));  // the dot of a set option
    EXPECT_EQ(qAlpha(GlyphArt::optionButton(0).pixel(0, 0)), 0);
    // Glyphs outside the set are empty rather than read out of bounds.
    EXPECT_EQ(qAlpha(GlyphArt::checkBox(12).pixel(7, 7)), 0);
}

TEST(XpCheckBox, AClickCyclesTheValueThenRaisesClick) {
    struct Case {
        int from, to;
    };
    // Mixed (2) goes to unchecked, not on to a further value, so repeated clicks only swap 0 and
    // 1.
    for (const Case c : {Case{1, 0}, Case{0, 1}, Case{2, 0}}) {
        auto box = placed<XpCheckBox>(120, 20);
        box->setValue(c.from);
        // -1 is no value the box can hold, so the test also fails if Click is never raised.
        int seen = -1;
        QObject window;
        LateBound::connect(box.get(), "Click", &window, [&](const EventArgs&) { seen = box->Value(); });
        click(box.get(), QPoint(5, 10));
        EXPECT_EQ(box->Value(), c.to) << "from " << c.from;
        EXPECT_EQ(seen, c.to);  // the handler reads the new value
        // After the release the glyph is back in the normal state: 4 for checked, 0 for unchecked,
        // with no hot or pressed offset left over.
        EXPECT_EQ(box->glyphIndex(), 4 * c.to);
    }
}

TEST(XpCheckBox, ClicksOnTheCaptionCountAndMixedComesOnlyByAssignment) {
    auto box = placed<XpCheckBox>(120, 20);
    // The event goes straight to the child label, so the box must take clicks from its caption as
    // its own.
    click(box->captionLabel(), QPoint(2, 2));
    EXPECT_EQ(box->Value(), 1);
    // A refused value must throw and leave the old one in place, which the next line checks.
    EXPECT_THROW(LateBound::set(box.get(), "Value", 3), Error);
    EXPECT_EQ(box->Value(), 1);
    LateBound::set(box.get(), "Value", 2);
    EXPECT_EQ(box->glyphIndex(), 8);
}

TEST(XpCheckBox, GlyphFollowsHoverPressAndLeave) {
    auto box = placed<XpCheckBox>(120, 20);
    box->setValue(1);
    QSignalSpy out(box.get(), &XpCheckBox::MouseOut);
    sendMouse(box.get(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(box->glyphIndex(), 5);
    sendMouse(box.get(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(box->glyphIndex(), 6);
    // No release is sent: leaving alone has to end the pressed look, taking the glyph from 4 + 2
    // back to 4, and raise MouseOut once.
    leave(box.get());
    EXPECT_EQ(box->glyphIndex(), 4);
    EXPECT_EQ(out.size(), 1);
}

TEST(XpCheckBox, DisabledShowsTheDisabledGlyphAndGreyCaption) {
    auto box = placed<XpCheckBox>(120, 20);
    box->setForeColor(SystemColors::bgr(200, 0, 0));
    box->setValue(2);
    box->setEnabledProperty(false);
    EXPECT_EQ(box->glyphIndex(), 11);
    // This grey is fixed by the control; the GrayText entry of the pinned table is (172, 168,
    // 153).
    EXPECT_EQ(box->captionLabel()->palette().color(QPalette::WindowText), QColor(161, 161, 146));
    box->setEnabledProperty(true);
    // Disabling may only change what is shown: the assigned ForeColor has to survive and return on
    // enabling.
    EXPECT_EQ(box->captionLabel()->palette().color(QPalette::WindowText), QColor(200, 0, 0));
}

TEST(XpCheckBox, RightAlignmentPutsTheGlyphAtTheRightEdge) {
    auto box = placed<XpCheckBox>(120, 20);
    box->setAlignment(1);
    // The glyph is 16 pixels wide, so it starts at 104. On the left the caption starts at 19, the
    // glyph width plus a gap of 3, and y is (20 - 16) / 2 = 2.
    EXPECT_EQ(box->glyphLabel()->x(), 120 - 16);
    EXPECT_EQ(box->captionLabel()->x(), 0);
    box->setAlignment(0);
    EXPECT_EQ(box->glyphLabel()->x(), 0);
    EXPECT_EQ(box->captionLabel()->x(), 19);
    EXPECT_EQ(box->glyphLabel()->y(), 2);
}

TEST(XpCheckBox, ValueIsNotStoredSoALoadedBoxStartsUnchecked) {
    auto site = pinnedSite("Check1");
    auto box = placed<XpCheckBox>(120, 20, site);
    box->setValue(1);
    box->setCaption("Save tag");
    box->setAlignment(1);
    PropertyBag bag;
    box->writeProperties(bag);
    QStringList keys;
    for (const auto& e : bag.entries()) keys << e.first;
    // The list comparison covers order as well as content, so writing the same keys in another
    // order fails here.
    EXPECT_EQ(keys, QStringList({"Caption", "Alignment"}));
    auto again = loaded<XpCheckBox>(bag, 120, 20, pinnedSite("Check1"));
    EXPECT_EQ(again->Value(), 0);
    EXPECT_EQ(again->Caption(), "Save tag");
    EXPECT_EQ(again->Alignment(), 1);
}

TEST(XpOptionButton, SettingOneClearsTheOthersOfTheSameContainer) {
    // The parent widget defines the group and also owns the options, so the vector holds plain
    // pointers that must not be deleted.
    QWidget container, other;
    std::vector<XpOptionButton*> options;
    for (int i = 0; i < 3; ++i) {
        auto* o = new XpOptionButton(&container);
        o->setSite(pinnedSite(QStringLiteral("Option%1").arg(i)));
        o->initProperties();
        options.push_back(o);
    }
    auto* elsewhere = new XpOptionButton(&other);
    elsewhere->setSite(pinnedSite());
    elsewhere->initProperties();
    // Set before the others, so it would be cleared below if the group reached beyond one parent.
    elsewhere->setValue(true);
    options[0]->setValue(true);
    options[2]->setValue(true);
    EXPECT_FALSE(options[0]->Value());
    EXPECT_FALSE(options[1]->Value());
    EXPECT_TRUE(options[2]->Value());
    EXPECT_TRUE(elsewhere->Value());

    QSignalSpy clicks(options[1], &XpOptionButton::Click);
    click(options[1], QPoint(3, 10));
    EXPECT_TRUE(options[1]->Value());
    EXPECT_FALSE(options[2]->Value());
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(options[1]->glyphIndex(), 4);
}

TEST(XpOptionButton, BagRoundTrip) {
    auto o = placed<XpOptionButton>(120, 20, pinnedSite("Option1"));
    PropertyBag empty;
    o->writeProperties(empty);
    // Properties still at their defaults are not written, the caption taken from the site name
    // included.
    EXPECT_TRUE(empty.isEmpty());
    o->setValue(true);
    o->setForeColor(0x80000008);
    PropertyBag bag;
    o->writeProperties(bag);
    auto again = loaded<XpOptionButton>(bag, 120, 20, pinnedSite("Option1"));
    // Unlike the check box, the option button does store its value.
    EXPECT_TRUE(again->Value());
    // The colour must come back bit for bit, high bit included, and not as the RGB value it is
    // drawn with.
    EXPECT_EQ(again->ForeColor(), 0x80000008u);
    EXPECT_EQ(again->Caption(), "Option1");
}
