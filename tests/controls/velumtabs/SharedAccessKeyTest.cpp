// Controls of one window whose captions mark the same access key: each Alt+key press goes to
// the next of them in turn, none is left out, and none that cannot act takes a press.

#include "controls/drawn/ucButtons_H.h"
#include "controls/velumkit/XpCommandButton.h"
#include "tests/controls/velumtabs/TabStripTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumtabs;

namespace {

struct KeyCase {
    const char* name;
    QStringList tabs;             // added after the strip's own first tab
    QList<int> disabledTabs;
    QString mute, more;           // captions of a Velumkit button and of a drawn button
    Qt::Key key;
    int presses;
    int selectedTab;              // the strip starts on tab 1
    int muteClicks, moreClicks;
};

}  // namespace

TEST(SharedAccessKey, EachPressReachesTheNextControlThatCanAct) {
    const KeyCase cases[] = {
        // Three controls mark "m": three presses reach each of them once, whatever the order,
        // and the next round starts again with the first.
        {"three share a key", {"&Music", "&Video"}, {}, "&Mute", "&More", Qt::Key_M, 3, 2, 1, 1},
        {"three share a key, two rounds", {"&Music", "&Video"}, {}, "&Mute", "&More", Qt::Key_M, 6, 2, 2, 2},
        // A key only one control marks still goes straight to it.
        {"one has the key", {"&Music", "&Video"}, {}, "&Mute", "&More", Qt::Key_V, 1, 3, 0, 0},
        // A disabled tab cannot take its key: every press goes to the button.
        {"the tab with the key is disabled", {"Dis&abled"}, {2}, "&Apply", "&Other", Qt::Key_A, 4, 1, 4, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        form.resize(400, 200);
        auto* strip = ctl::placedIn<XpTabStrip>(&form, QRect(0, 0, 300, 100));
        for (const QString& caption : c.tabs) strip->AddTab(60, caption);
        for (int tab : c.disabledTabs) strip->setTabEnabled(tab, false);
        auto* mute = ctl::placedIn<velumkit::XpCommandButton>(&form, QRect(5, 120, 80, 25), ctl::pinnedSite("Mute"));
        mute->setCaption(c.mute);
        auto* more = ctl::placedIn<ucButtons_H>(&form, QRect(100, 120, 80, 25), ctl::pinnedSite("More"));
        more->setCaption(c.more);
        form.show();
        QApplication::setActiveWindow(&form);
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form);

        int muteClicks = 0, moreClicks = 0;
        QObject::connect(mute, &velumkit::XpCommandButton::Click, [&] { ++muteClicks; });
        QObject::connect(more, &ucButtons_H::Click, [&] { ++moreClicks; });
        strip->setSelectedTab(1);
        for (int i = 0; i < c.presses; ++i) QTest::keyClick(&form, c.key, Qt::AltModifier);
        EXPECT_EQ(strip->SelectedTab(), c.selectedTab);
        EXPECT_EQ(muteClicks, c.muteClicks);
        EXPECT_EQ(moreClicks, c.moreClicks);
    }
}
