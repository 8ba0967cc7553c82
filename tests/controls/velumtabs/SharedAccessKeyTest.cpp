// Controls of one window whose captions mark the same access key: each Alt+key press goes to
// the next of them in turn, none is left out.

#include "controls/drawn/ucButtons_H.h"
#include "controls/velumkit/XpCommandButton.h"
#include "tests/controls/velumtabs/TabStripTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumtabs;

TEST(SharedAccessKey, EachPressGoesToTheNextControlWithTheKey) {
    QWidget form;
    form.resize(400, 200);
    auto* strip = ctl::placedIn<XpTabStrip>(&form, QRect(0, 0, 300, 100));
    strip->AddTab(60, "&Music");
    strip->AddTab(60, "&Video");
    auto* mute = ctl::placedIn<velumkit::XpCommandButton>(&form, QRect(5, 120, 80, 25), ctl::pinnedSite("Mute"));
    mute->setCaption("&Mute");
    auto* more = ctl::placedIn<ucButtons_H>(&form, QRect(100, 120, 80, 25), ctl::pinnedSite("More"));
    more->setCaption("&More");
    form.show();
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);

    int muteClicks = 0, moreClicks = 0;
    QObject::connect(mute, &velumkit::XpCommandButton::Click, [&] { ++muteClicks; });
    QObject::connect(more, &ucButtons_H::Click, [&] { ++moreClicks; });
    strip->setSelectedTab(1);

    // Three controls mark "m": three presses reach each of them once, whatever the order.
    for (int i = 0; i < 3; ++i) QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(strip->SelectedTab(), 2);
    EXPECT_EQ(muteClicks, 1);
    EXPECT_EQ(moreClicks, 1);
    // The next round starts again with the first.
    for (int i = 0; i < 3; ++i) QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(muteClicks, 2);
    EXPECT_EQ(moreClicks, 2);

    // A key only one control marks still goes straight to it.
    QTest::keyClick(&form, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(strip->SelectedTab(), 3);
}
