// The button in a window: access keys, arrow keys, Enter on the default button, and the
// see-through type over its parent.

#include "ControlTestSupport.h"
#include "controls/velumkit/AccessKey.h"
#include "controls/velumkit/XpCommandButton.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;
using namespace sv::ctl;

namespace {

constexpr int W = 75, H = 23;

// A window with three buttons in a row, active so that keys and shortcuts reach it.
struct Window {
    QWidget form;
    // These pointers do not own anything: the buttons are children of form, which deletes them.
    // Entry i of sites belongs to entry i here, so the two lists must be filled together.
    std::vector<XpCommandButton*> buttons;
    std::vector<std::shared_ptr<SimpleSite>> sites;

    explicit Window(std::initializer_list<const char*> captions) {
        form.resize(300, 60);
        int x = 5;
        for (const char* caption : captions) {
            auto site = pinnedSite(QString::fromLatin1(caption));
            auto* b = placedIn<XpCommandButton>(&form, QRect(x, 5, W, H), site);
            b->setCaption(QString::fromLatin1(caption));
            buttons.push_back(b);
            sites.push_back(site);
            // Each button starts 80 pixels after the one before, at 5, 85 and 165, so three of
            // them fit into the 300 pixels of the form.
            x += W + 5;
        }
        form.show();
        // Keyboard focus and shortcuts depend on the window being active, so this has to happen
        // before a test sends its first key.
        QApplication::setActiveWindow(&form);
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form);
    }
};

}  // namespace

TEST(AccessKey, TheCharacterAfterTheFirstSingleAmpersand) {
    struct Case {
        const char* caption;
        QChar key;
    };
    // A doubled ampersand is skipped as a pair, so in "A&&B&C" the search goes on to the third one
    // and finds c. The key comes back in lower case. A null QChar means there is none, also when a
    // single ampersand ends the caption.
    const Case cases[] = {
        {"&Save", 's'}, {"Sa&ve", 'v'}, {"A&&B", QChar()}, {"A&&B&C", 'c'}, {"Save&", QChar()},
        {"&", QChar()}, {"S", QChar()}, {"", QChar()}, {"No key", QChar()}, {"A&&B&&C", QChar()},
        {"&&", QChar()}, {"&1 Uno", '1'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccessKey::fromCaption(QString::fromLatin1(c.caption)), c.key) << c.caption;
}

TEST(ButtonKeyboard, AltAndTheAccessKeyClicksTheButton) {
    Window w({"&Save", "A&&B", "&Open"});
    QSignalSpy save(w.buttons[0], &XpCommandButton::Click), ab(w.buttons[1], &XpCommandButton::Click),
        open(w.buttons[2], &XpCommandButton::Click);
    // The keys are sent to the middle button, which has the focus, so a Click from the first one
    // has to come from its access key.
    w.buttons[1]->setFocus();
    QTest::keyClick(w.buttons[1], Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(save.size(), 1);
    QTest::keyClick(w.buttons[1], Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(ab.size(), 0);
    EXPECT_EQ(open.size(), 0);

    // A new caption moves the key; a toggle button flips its value on it.
    w.buttons[0]->setCaption("Sa&ve");
    w.buttons[0]->setCheckBoxStyle(true);
    // S belonged to the old caption and has to be given up when the caption changes, so the count
    // stays at 1.
    QTest::keyClick(w.buttons[1], Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(save.size(), 1);
    QTest::keyClick(w.buttons[1], Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(save.size(), 2);
    EXPECT_TRUE(w.buttons[0]->Value());

    // A disabled button does not answer its key.
    w.buttons[2]->setEnabledProperty(false);
    QTest::keyClick(w.buttons[1], Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(open.size(), 0);
}

TEST(ButtonKeyboard, ALoadedCaptionHasItsAccessKey) {
    PropertyBag bag;
    // The caption arrives under the key TX and the test calls no setter, so loading itself has to
    // work out the access key.
    bag.write("TX", QStringLiteral("&Play"));
    auto b = loaded<XpCommandButton>(bag, W, H);
    EXPECT_EQ(b->accessKey(), QChar('p'));
}

// Right and Down go to the next button, Left and Up to the previous one. Each key is sent to the
// button that should have the focus by then, which is why the starting focus is asserted first.
TEST(ButtonKeyboard, ArrowKeysMoveTheFocusAlongTheButtons) {
    Window w({"One", "Two", "Three"});
    w.buttons[0]->setFocus();
    ASSERT_TRUE(w.buttons[0]->hasFocus());
    QTest::keyClick(w.buttons[0], Qt::Key_Right);
    EXPECT_TRUE(w.buttons[1]->hasFocus());
    QTest::keyClick(w.buttons[1], Qt::Key_Down);
    EXPECT_TRUE(w.buttons[2]->hasFocus());
    QTest::keyClick(w.buttons[2], Qt::Key_Up);
    EXPECT_TRUE(w.buttons[1]->hasFocus());
    QTest::keyClick(w.buttons[1], Qt::Key_Left);
    EXPECT_TRUE(w.buttons[0]->hasFocus());
}

TEST(ButtonKeyboard, SpaceClicksTheFocusedButtonOnRelease) {
    Window w({"One", "Two"});
    QSignalSpy one(w.buttons[0], &XpCommandButton::Click);
    w.buttons[0]->setFocus();
    // Press and release are sent separately, since a single keyClick would not show which of the
    // two raises Click.
    QTest::keyPress(w.buttons[0], Qt::Key_Space);
    EXPECT_EQ(one.size(), 0);
    QTest::keyRelease(w.buttons[0], Qt::Key_Space);
    EXPECT_EQ(one.size(), 1);
}

TEST(ButtonKeyboard, EnterClicksTheDefaultButtonWhereverTheFocusIs) {
    Window w({"One", "Two"});
    QSignalSpy one(w.buttons[0], &XpCommandButton::Click), two(w.buttons[1], &XpCommandButton::Click);
    w.buttons[0]->setFocus();
    QTest::keyClick(w.buttons[0], Qt::Key_Return);
    EXPECT_EQ(one.size() + two.size(), 0);  // no default button yet

    w.sites[1]->setDisplayAsDefault(true);
    w.buttons[1]->ambientChanged("DisplayAsDefault");
    QTest::keyClick(w.buttons[0], Qt::Key_Return);
    // Qt has separate codes for the main Return key and the Enter key of the number pad, so both
    // are tried and two clicks are expected.
    QTest::keyClick(w.buttons[0], Qt::Key_Enter);
    EXPECT_EQ(one.size(), 0);
    EXPECT_EQ(two.size(), 2);

    // No longer the default: Enter does nothing again.
    w.sites[1]->setDisplayAsDefault(false);
    w.buttons[1]->ambientChanged("DisplayAsDefault");
    QTest::keyClick(w.buttons[0], Qt::Key_Return);
    EXPECT_EQ(two.size(), 2);
}

// ---- the see-through type ------------------------------------------------------------------

TEST(TransparentButton, ShowsTheColourOfWhatLiesUnderIt) {
    QWidget parent;
    parent.resize(200, 100);
    fillWith(&parent, QColor(200, 30, 40));
    auto* b = placedIn<XpCommandButton>(&parent, QRect(20, 30, W, H));
    // With an empty caption, no text can cover the probed pixels.
    b->setCaption(QString());
    b->setButtonType(11);
    parent.show();
    QApplication::processEvents();
    const std::uint32_t red = SystemColors::bgr(200, 30, 40);
    EXPECT_EQ(rgbAt(b->surfaceImage(), 37, 11), red);
    EXPECT_EQ(rgbAt(b->surfaceImage(), 0, 0), red);
    EXPECT_EQ(b->height(), H);  // back at its height after looking under itself

    // Pressed and disabled looks lie on the same background.
    b->redraw(true, true);
    EXPECT_EQ(rgbAt(b->surfaceImage(), 37, 11), red);
    b->setEnabledProperty(false);
    EXPECT_EQ(rgbAt(b->surfaceImage(), 37, 11), red);
    b->setEnabledProperty(true);

    // A sibling under the button shows through too, after a Refresh.
    auto* under = new QWidget(&parent);
    // The sibling shares the left edge of the button and is 30 wide, so it lies under columns 0 to
    // 29. The probe at x 5 therefore turns green, while the one at x 60 still shows the parent.
    under->setGeometry(20, 30, 30, H);
    fillWith(under, QColor(0, 150, 0));
    under->show();
    // A new child widget is placed on top of its siblings, so without this the green widget would
    // lie over the button and not under it.
    b->raise();
    b->Refresh();
    EXPECT_EQ(rgbAt(b->surfaceImage(), 5, 11), SystemColors::bgr(0, 150, 0));
    EXPECT_EQ(rgbAt(b->surfaceImage(), 60, 11), red);

    // The captured image keeps its first size when the button grows.
    b->resize(W + 40, H + 10);
    b->Refresh();
    EXPECT_EQ(b->backgroundImage().size(), QSize(W, H));
}

TEST(TransparentButton, OtherTypesDoNotLookUnderThemselves) {
    QWidget parent;
    parent.resize(200, 100);
    auto* b = placedIn<XpCommandButton>(&parent, QRect(20, 30, W, H));
    parent.show();
    // The type is left as created, so even an explicit Refresh must not capture a background.
    b->Refresh();
    EXPECT_TRUE(b->backgroundImage().isNull());
}

// ---- traffic-light lamps -------------------------------------------------------------------

TEST(ButtonLamps, EachLampIsThePictureAndReportsItsChanges) {
    auto site = pinnedSite();
    auto b = placed<XpCommandButton>(W, H, site);
    for (int lamp : {1, 2, 3}) {
        // Forgets what was recorded before, so the list compared below holds the changes of this
        // lamp alone, in the order they were reported.
        site->clearChanges();
        b->setIcoSemaforo(lamp);
        EXPECT_FALSE(b->PictureNormal().isNull()) << lamp;
        EXPECT_EQ(site->changes(), (QStringList{"ICOSEM", "PICN", "PICO"}));
    }
    b->setIcoSemaforo(0);
    EXPECT_TRUE(Picture::fromVariant(b->PictureNormal()).isNull());
    b->setIcoSemaforo(7);
    auto error = b->takeError();
    // Stops the test when no error was stored, because the next line would otherwise dereference
    // an empty optional. The refused value 7 is reported through takeError and not by an
    // exception.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, 380);
}
