// The About sparkle, the download monitor, the wait window and the collection properties.
#include "MainWindowFixture.h"

#include "controls/drawn/OleColors.h"
#include "controls/drawn/XPContainer.h"
#include "controls/drawn/ucProgressBar.h"
#include "controls/host/LateBound.h"
#include "controls/velumkit/XpCommandButton.h"
#include "core/Settings.h"
#include "core/SparkleAnimation.h"
#include "windows/FrmAbout.h"
#include "windows/FrmCProperties.h"
#include "windows/FrmShowMonitor.h"
#include "windows/FrmWait.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

using sv::SparkleAnimation;

// Replaces the random source with a function that notes each upper bound asked for and hands out
// 123, then 456. That makes the jump at the end of a cycle predictable, and a third draw would
// find no answer left.
TEST(SparkleAnimation, SmallMediumLargeMediumSmallThenDarkThenMoves) {
    std::vector<int> draws;
    std::vector<int> answers{123, 456};
    SparkleAnimation s([&](int n) {
        draws.push_back(n);
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    // Visible pictures per tick: s small, m medium, l large, - none.
    const char* expected = "smlms-----------";
    for (int tick = 0; tick < 16; ++tick) {
        s.tick();
        const char shown = s.smallVisible() ? 's' : s.mediumVisible() ? 'm' : s.largeVisible() ? 'l' : '-';
        EXPECT_EQ(shown, expected[tick]) << "tick " << tick + 1;
        // The chain above names just the first visible picture, so a second one shown at the same
        // time would go unnoticed without this sum.
        EXPECT_LE(int(s.smallVisible()) + s.mediumVisible() + s.largeVisible(), 1);
        if (tick < 15) {
            // Ticks 1 to 15 must not move the small sparkle; the jump belongs to the end of tick
            // 16.
            EXPECT_EQ(s.small(), SparkleAnimation::kSmallHome) << tick;
        }
    }
    // End of tick 16: the small sparkle moves (top drawn first), the others follow next tick.
    EXPECT_EQ(draws, (std::vector<int>{500, 500}));
    // The first answer, 123, goes to the top and the second, 456, to the left, which gives the
    // point (726, 4083).
    EXPECT_EQ(s.small(), QPoint(270 + 456, 3960 + 123));
    EXPECT_EQ(s.step(), 0);
    // The medium sparkle is still at the old place here. It takes the new one at the next tick,
    // when the cycle starts again with the small picture.
    EXPECT_EQ(s.medium(), SparkleAnimation::kSmallHome);
    s.tick();
    EXPECT_EQ(s.medium(), s.small());
    EXPECT_EQ(s.large(), s.small());
    EXPECT_TRUE(s.smallVisible());
}

class SmallWindowsTest : public svtest::MainWindowFixture {};

TEST_F(SmallWindowsTest, AboutStartsAtTheDesignPlaceWithItsTimer) {
    sv::FrmAbout about;
    EXPECT_EQ(about.windowTitle(), "Sonavelle 0.2 Alpha");
    EXPECT_EQ(about.size(), QSize(569, 342));
    EXPECT_EQ(about.timer()->interval(), 100);
    EXPECT_TRUE(about.timer()->isActive());
    EXPECT_EQ(about.sparkle().step(), 0);
    auto* small = about.findChild<QLabel*>("Image12");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->pos(), QPoint(20, 264));
    // The window is never shown, so isVisible() would be false for each child. isVisibleTo() tells
    // whether the picture would appear once the window does.
    EXPECT_FALSE(about.findChild<QLabel*>("Image11")->isVisibleTo(&about));
    EXPECT_EQ(about.findChild<QLabel*>("Image3")->toolTip(),
              "Quillscript Technology of Second Generation");
    EXPECT_EQ(about.findChild<QLabel*>("Label3")->text(), "Alpha Release ! Stay Tuned !");
    EXPECT_FALSE(small->pixmap().isNull());
}

// The place is kept in static members in twips, 15 to the pixel, and outlives the window. The test
// therefore sets both to 0 before it starts and again at the end, so that no other test opens its
// monitor at a moved place.
TEST_F(SmallWindowsTest, MonitorOpensAtTheRememberedPlaceAndRemembersItOnClose) {
    sv::FrmShowMonitor::MonitorTop = 0;
    sv::FrmShowMonitor::MonitorLeft = 0;
    {
        sv::FrmShowMonitor m;
        EXPECT_EQ(m.windowTitle(), "Sonavelle Download Monitor");
        EXPECT_EQ(m.pos(), QPoint(0, 0));
        EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(m.windowFlags() & Qt::Tool);
        EXPECT_EQ(m.ProgressBar1->value(), 50);
        EXPECT_EQ(m.Text5->text(), " text/html");
        EXPECT_TRUE(m.Text1->isReadOnly());
        EXPECT_FALSE(m.Label6->isVisibleTo(&m));
        EXPECT_TRUE(m.Image2->isVisibleTo(&m));
        EXPECT_FALSE(m.Image1->isVisibleTo(&m));
        EXPECT_EQ(m.Timer1->interval(), 500);
        m.show();
        m.move(40, 30);
        m.close();
    }
    // A window at x 40, y 30 is remembered as left 600 and top 450; the second monitor turns these
    // back into the same pixels.
    EXPECT_EQ(sv::FrmShowMonitor::MonitorTop, 30 * 15);
    EXPECT_EQ(sv::FrmShowMonitor::MonitorLeft, 40 * 15);
    EXPECT_TRUE(QFileInfo::exists(sv::Settings::filePath()));  // the close saved the settings
    sv::FrmShowMonitor again;
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    sv::FrmShowMonitor::MonitorTop = 0;
    sv::FrmShowMonitor::MonitorLeft = 0;
}

TEST_F(SmallWindowsTest, WaitWindowHostsThePanelAndTheBarAsStored) {
    sv::FrmWait& wait = sv::FrmWait::instance();
    // Both calls must give the same object, since callers reach the wait window through instance()
    // and share its text and bar.
    EXPECT_EQ(&wait, &sv::FrmWait::instance());
    EXPECT_TRUE(wait.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(wait.size(), QSize(367, 84));
    EXPECT_EQ(wait.XPContainer1->geometry(), QRect(0, 0, 367, 83));
    EXPECT_EQ(wait.XPContainer1->caption(), "Please Wait...");
    EXPECT_EQ(wait.XPContainer1->theme(), 0);
    EXPECT_EQ(wait.ProgressBar1->parentWidget(), wait.XPContainer1);
    EXPECT_EQ(wait.ProgressBar1->geometry(), QRect(8, 60, 351, 15));
    EXPECT_EQ(wait.ProgressBar1->scrolling(), 9);
    // The colour is stored as blue, green, red: 0xC56A31 is blue 197, green 106 and red 49, the
    // QColor(49, 106, 197) looked for in the picture further down.
    EXPECT_EQ(wait.ProgressBar1->color(), 0xC56A31u);
    EXPECT_EQ(wait.ProgressBar1->brushStyle(), 0);
    EXPECT_EQ(wait.ProgressBar1->max(), 100);
    EXPECT_EQ(wait.Label1->text(), "Loading Data...");

    // What the window stores: the panel's caption, the bar's font, hatch, colour and look.
    for (auto [control, keys] : {std::pair<sv::Control*, QStringList>{wait.XPContainer1, {"Caption"}},
                                 {wait.ProgressBar1, {"Font", "BrushStyle", "Color", "Scrolling"}}}) {
        sv::PropertyBag bag;
        control->writeProperties(bag);
        QStringList written;
        for (const auto& e : bag.entries()) written << e.first;
        // Comparing the lists checks the order of the written properties as well as their names.
        EXPECT_EQ(written, keys);
    }

    // A caller writes its text and drives the bar by dispatch identifier.
    wait.Label1->setText("Loading songs...");
    // With 40 set through the first identifier and 20 through the second, the bar stands at 20 of
    // 40, which is the 50 percent expected below.
    sv::LateBound::setById(wait.ProgressBar1, 0x68030004, 40);
    sv::LateBound::setById(wait.ProgressBar1, 0x68030000, 20);
    EXPECT_EQ(wait.ProgressBar1->barPercent(), 50);
    wait.show();
    // The bar starts at (8, 60) and is 351 pixels wide, so half of it ends near its pixel 175. The
    // sample at 100 therefore falls into the filled part and the one at 300 into the empty part.
    const QImage shot = wait.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(8 + 100, 60 + 12)), QColor(49, 106, 197));  // bar at half
    EXPECT_EQ(QColor(shot.pixel(8 + 300, 60 + 12)), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(QColor(shot.pixel(0, 40)), sv::OleColors::toQColor(0xDCC1AD));  // panel border
    wait.hide();
    // The test deletes the shared window itself. exists() must turn false with it, or later
    // callers would take a dead window for a live one.
    delete &wait;
    EXPECT_FALSE(sv::FrmWait::exists());
}

TEST_F(SmallWindowsTest, CollectionPropertiesCloseButtonClosesIt) {
    sv::FrmCProperties w;
    EXPECT_EQ(w.windowTitle(), "Collection Properties");
    w.show();
    auto* close = w.findChild<sv::velumkit::XpCommandButton*>("xpCommandButton1");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Caption(), "Close");
    EXPECT_EQ(close->ButtonType(), 3);
    EXPECT_EQ(close->ForeOver(), 0xFF0000u);
    EXPECT_EQ(close->QWidget::geometry(), QRect(536, 344, 113, 27));
    // Sends the button's own signal, which shows that the window has connected it to closing.
    emit close->Click();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
