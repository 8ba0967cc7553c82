// The tab strip's interface, persistence, painting on each side, scrolling and input.

#include "controls/host/LateBound.h"
#include "tests/controls/CostBound.h"
#include "tests/controls/velumtabs/TabStripTestSupport.h"

#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <cstdio>
#include <vector>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumtabs;
using namespace sv::velumtabs::test;

namespace {

// Records the strip's events as text.
struct Events {
    explicit Events(XpTabStrip& s) {
        QObject::connect(&s, &XpTabStrip::TabPressed, [this, &s](short previous) {
            log << QStringLiteral("TabPressed %1 now %2").arg(previous).arg(s.SelectedTab());
        });
        QObject::connect(&s, &XpTabStrip::MouseDown, [this](short* b, short*, float*, float*) {
            log << QStringLiteral("MouseDown %1").arg(*b);
        });
        QObject::connect(&s, &XpTabStrip::MouseUp, [this](short* b, short*, float*, float*) {
            log << QStringLiteral("MouseUp %1").arg(*b);
        });
        QObject::connect(&s, &XpTabStrip::MouseOut, [this](short*, short*, float*, float*) { log << "MouseOut"; });
        QObject::connect(&s, &XpTabStrip::TabDblClick, [this](int i) { log << QStringLiteral("TabDblClick %1").arg(i); });
        QObject::connect(&s, &XpTabStrip::DblClick, [this] { log << "DblClick"; });
    }
    QStringList take() {
        QStringList l = log;
        log.clear();
        return l;
    }
    QStringList log;
};

SimpleSite& siteOf(XpTabStrip& s) { return static_cast<SimpleSite&>(s.site()); }

void press(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    ctl::sendMouse(w, QEvent::MouseButtonPress, pos, button, button);
}

void release(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    ctl::sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}


}  // namespace

TEST(XpTabStrip, ANewStripHasOneTabAndTheDefaultColours) {
    auto site = ctl::pinnedSite();
    site->setAmbientBackColor(rgb(200, 100, 50));
    auto s = ctl::placed<XpTabStrip>(300, 100, site);
    EXPECT_EQ(s->NumberOfTabs(), 1);
    EXPECT_EQ(s->TabCaption(1), "Tab1");
    EXPECT_EQ(s->TabWidth(1), 60);
    EXPECT_TRUE(s->TabEnabled(1));
    EXPECT_TRUE(s->AutoSize(1));
    EXPECT_EQ(s->SelectedTab(), 1);
    EXPECT_EQ(s->TabHeight(), 22);
    EXPECT_EQ(s->Alignment(), tsAlto);
    EXPECT_EQ(s->BackColor(), rgb(200, 100, 50));
    EXPECT_EQ(s->BackColorScroll(), rgb(200, 100, 50));
    EXPECT_EQ(s->FrameColor(), rgb(160, 60, 10));
    EXPECT_EQ(s->ForeColorDisabled(), rgb(160, 60, 10));
    EXPECT_EQ(s->ScrollArrowColor(), rgb(140, 40, 0));
    EXPECT_EQ(s->ForeColor(), rgb(0, 0, 0));
    EXPECT_EQ(s->ForeColorActive(), rgb(56, 80, 152));
    EXPECT_EQ(s->ForeColorHot(), rgb(0, 0, 255));
    EXPECT_EQ(s->MaskColor(), rgb(255, 0, 255));
    EXPECT_EQ(s->TabHotStripColor(), rgb(232, 144, 40));
}

TEST(XpTabStrip, AddDeleteAndPropertyRules) {
    auto s = ctl::placed<XpTabStrip>(300, 100);
    Events events(*s);
    siteOf(*s).clearChanges();
    EXPECT_EQ(s->AddTab(), 2);
    EXPECT_EQ(s->TabCaption(2), "Tab2");
    EXPECT_EQ(siteOf(*s).changes(), QStringList({"TabPicture", "NumberOfTabs"}));
    EXPECT_EQ(s->AddTab(80, "Third", false, false), 3);
    EXPECT_EQ(s->TabWidth(3), 80);
    EXPECT_FALSE(s->TabEnabled(3));

    s->DeleteTab();
    s->DeleteTab();
    siteOf(*s).clearChanges();
    s->DeleteTab();  // the only tab stays
    EXPECT_EQ(s->NumberOfTabs(), 1);
    EXPECT_EQ(siteOf(*s).changes(), QStringList({"NumberOfTabs"}));

    s->setTabHeight(10);
    EXPECT_EQ(s->TabHeight(), 22);
    s->setTabHeight(30);
    EXPECT_EQ(s->TabHeight(), 30);
    s->setTabWidth(1, 5000);
    EXPECT_EQ(s->TabWidth(1), 280);
    s->setTabWidth(1, -7);  // stored as given
    EXPECT_EQ(s->TabWidth(1), -7);

    // A system colour reads back as the RGB value it had when assigned.
    s->setForeColor(0x80000008);
    EXPECT_EQ(s->ForeColor(), rgb(0, 0, 0));

    // Selecting raises TabPressed with the previous selection, also for the same value.
    s->setSelectedTab(1);
    s->setSelectedTab(1);
    s->setSelectedTab(4);  // not checked
    EXPECT_EQ(events.take(), QStringList({"TabPressed 0 now 1", "TabPressed 1 now 1", "TabPressed 1 now 4"}));

    siteOf(*s).clearChanges();
    s->setForeColorHot(rgb(1, 2, 3));
    EXPECT_EQ(siteOf(*s).changes(), QStringList({"ForeColorHot"}));
}

TEST(XpTabStrip, TabIndexesOutsideTheListRaise381AndChangeNothing) {
    auto s = ctl::placed<XpTabStrip>(300, 100);
    const char* getters[] = {"TabWidth", "AutoSize", "TabEnabled", "TabCaption", "TabPicture"};
    for (int index : {0, 2, -1, 1 << 30}) {
        for (const char* name : getters) {
            try {
                LateBound::get(s.get(), name, {index});
                ADD_FAILURE() << name << " " << index;
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), 381) << name;
                EXPECT_EQ(e.source(), "Velumtabs.xpTabStrip");
            }
        }
        EXPECT_THROW(LateBound::set(s.get(), "TabCaption", "X", {index}), Error);
        EXPECT_THROW(LateBound::set(s.get(), "TabWidth", 10, {index}), Error);
        EXPECT_THROW(LateBound::call(s.get(), "DrawSelectedTab", {index}), Error);
        EXPECT_THROW(LateBound::call(s.get(), "DrawUnSelectedTab", {index}), Error);
    }
    EXPECT_EQ(s->TabCaption(1), "Tab1");
    EXPECT_EQ(s->TabWidth(1), 60);
    s->takeError();
}

TEST(XpTabStrip, TheNumberOfTabsIsBounded) {
    auto s = ctl::placed<XpTabStrip>(300, 100);
    for (int i = s->NumberOfTabs(); i < TabLayout::kMaxTabs; ++i) s->AddTab(10, "x", true, false);
    EXPECT_EQ(s->NumberOfTabs(), TabLayout::kMaxTabs);
    try {
        LateBound::call(s.get(), "AddTab");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_EQ(s->NumberOfTabs(), TabLayout::kMaxTabs);

    // A stored count past the bound is cut to it, a negative one to none.
    for (auto [stored, expected] : {std::pair{2000000000, TabLayout::kMaxTabs}, std::pair{-4, 0}}) {
        PropertyBag bag;
        bag.write("NumberOfTabs", stored);
        auto loaded = ctl::loaded<XpTabStrip>(bag, 300, 100);
        EXPECT_EQ(loaded->NumberOfTabs(), expected);
        loaded->DrawTab();
    }
}

namespace {
int errorOf(XpTabStrip& s) {
    const auto e = s.takeError();
    return e ? e->number : 0;
}

// Bytes held by the two scroll buttons' faces.
// Words numbered from 1, cut to the length: no stretch of it repeats another.
QString numberedWords(qsizetype length) {
    QString text;
    for (int i = 1; text.size() < length; ++i) text += QStringLiteral("word%1 ").arg(i);
    text.truncate(length);
    return text;
}

qsizetype scrollButtonBytes(XpTabStrip& s) {
    qsizetype bytes = 0;
    for (QLabel* b : {s.leftUpButton(), s.rightDownButton()}) bytes += b->pixmap().toImage().sizeInBytes();
    return bytes;
}
}  // namespace

TEST(XpTabStrip, SizesBeyondWhatAStripHoldsAreRefused) {
    constexpr int kFar = 2000000000;
    auto s = ctl::placed<XpTabStrip>(300, 100);
    s->AddTab(40, "B", true, false);
    // Setters: 380, the value kept. A width at or past the strip's still becomes its width less 20.
    s->setTabWidth(2, -kFar);
    EXPECT_EQ(errorOf(*s), 380);
    s->setTabWidth(2, -TabLayout::kMaxTabWidth - 1);
    EXPECT_EQ(errorOf(*s), 380);
    EXPECT_EQ(s->TabWidth(2), 40);
    s->setTabWidth(2, kFar);
    EXPECT_EQ(errorOf(*s), 0);
    EXPECT_EQ(s->TabWidth(2), 280);
    s->setTabWidth(2, -TabLayout::kMaxTabWidth);
    EXPECT_EQ(errorOf(*s), 0);
    for (int height : {1000000000, TabLayout::kMaxTabHeight + 1}) {
        s->setTabHeight(height);
        EXPECT_EQ(errorOf(*s), 380) << height;
        EXPECT_EQ(s->TabHeight(), 22);
    }
    EXPECT_EQ(s->AddTab(-kFar), 2);
    EXPECT_EQ(errorOf(*s), 380);

    // A bag: the default in place of a hostile size.
    PropertyBag bag;
    bag.write("NumberOfTabs", 3);
    bag.write("TabHeight", 1000000000);
    bag.write("TabWidth1", kFar);
    bag.write("TabWidth2", -kFar);
    bag.write("TabWidth3", 77);
    auto loaded = ctl::loaded<XpTabStrip>(bag, 300, 100);
    EXPECT_EQ(loaded->TabHeight(), 22);
    EXPECT_EQ(loaded->TabWidth(1), 0);
    EXPECT_EQ(loaded->TabWidth(2), 0);
    EXPECT_EQ(loaded->TabWidth(3), 77);
}

TEST(XpTabStrip, TheLargestSizesRedrawWithBoundedMemory) {
    // The thickest band and the widest tabs, both ways, on every side: each redraw returns
    // and the two scroll buttons together stay under 16 MiB (a band of TabHeight 10,000 took
    // 1.2 GB before it was bounded).
    for (int side : {tsAlto, tsSinistra, tsDestra, tsBasso}) {
        auto s = ctl::placed<XpTabStrip>(300, 200);
        s->setAlignment(side);
        s->setAutoSize(1, false);
        s->setTabWidth(1, -TabLayout::kMaxTabWidth);
        for (int i = 0; i < 20; ++i) s->AddTab(TabLayout::kMaxTabWidth - 1, "W", true, false);
        s->setTabHeight(TabLayout::kMaxTabHeight);
        EXPECT_EQ(errorOf(*s), 0);
        s->DrawTab();
        EXPECT_TRUE(s->scrollBox()->isVisible()) << side;
        EXPECT_LT(scrollButtonBytes(*s), 16 << 20) << side;
        EXPECT_FALSE(s->surfaceImage().isNull());
    }
}

TEST(XpTabStrip, AHugeCaptionCostsOnlyWhatTheTabShows) {
    // One tab captioned with 100,000 characters on a strip of 40 x 30 pixels: redraws, pointer
    // moves and arrow keys lay out only what the tab can show (laying out the whole caption took
    // 15 to 60 ms for each here, up to 1.6 s elsewhere), and show what a caption cut to a few hundred
    // characters shows: its start, or on the right side, where the tab's caption ends on the
    // surface, its end. The caption itself stays whole.
    QString huge;
    while (huge.size() < 100000) huge += QStringLiteral("Caption words ");
    huge.truncate(100000);
    // A redraw, the pointer over the tab and off it four times (a point below the tab on
    // every side), four arrow keys.
    const auto work = [](XpTabStrip& s) {
        s.DrawTab();
        for (int i = 0; i < 4; ++i) {
            move(&s, {20, 15});
            move(&s, {20, 29});
        }
        for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) keyDown(&s, key);
    };
    // Sized to its caption, or 60 pixels wide (the caption cut with an ellipsis).
    for (const bool autoSize : {true, false}) for (int side : {tsSinistra, tsAlto, tsBasso, tsDestra}) {
        SCOPED_TRACE(autoSize ? "sized to its caption" : "60 pixels wide");
        const auto make = [&](const QString& caption) {
            auto s = ctl::placed<XpTabStrip>(40, 30);
            s->setAlignment(side);
            s->setAutoSize(1, autoSize);
            s->setTabCaption(1, caption);
            return s;
        };
        auto cut = make(side == tsDestra && autoSize ? huge.right(300) : huge.left(300));
        work(*cut);
        auto s = make(huge);
        const qint64 laidOutBefore = mXPWells::LaidOutCharacters();
        const ctltest::Cost cost = ctltest::measureCost([&] { work(*s); });
        // Thirteen actions together lay out less than a tenth of the caption once.
        const qint64 laidOut = mXPWells::LaidOutCharacters() - laidOutBefore;
        EXPECT_LT(laidOut, huge.size() / 10) << side;
        if (cost.peakGrowthKiB < 0) {
            std::printf("*** NOT CHECKED: the peak memory cannot be measured here ***\n");
        } else {
            EXPECT_LT(cost.peakGrowthKiB, 2 * 1024) << side;
        }
        std::printf("[ figures  ] side %d, auto size %d: %lld characters laid out, peak grew %ld KiB\n", side,
                    autoSize, qlonglong(laidOut), cost.peakGrowthKiB);
        EXPECT_EQ(s->surfaceImage(), cut->surfaceImage()) << side;
        EXPECT_EQ(s->TabCaption(1), huge);
        PropertyBag bag;
        s->writeProperties(bag);
        EXPECT_EQ(bag.readString("TabText1"), huge);
    }
}

TEST(XpTabStrip, AHugeCaptionShowsItsStartOrOnTheRightSideItsEnd) {
    // A tab sized to a caption of 100,000 characters reaches far past the strip: on the right
    // side its caption's box starts far before the left edge and ends on the surface, elsewhere
    // it starts on the surface. The strip shows the same as with a caption short enough to be
    // laid out whole: the caption's end on the right side, its start elsewhere. (A font with
    // whole-pixel advances, so that where a caption is held does not move its glyphs.)
    const QString huge = numberedWords(100000);
    for (const auto& [side, end] : {std::pair{tsDestra, true}, {tsSinistra, false}, {tsAlto, false}, {tsBasso, false}}) {
        SCOPED_TRACE(side);
        const auto make = [&](const QString& caption) {
            auto s = strip(40, 30, side, 1);
            QFont f = s->Font();
            f.setHintingPreference(QFont::PreferFullHinting);
            s->setFontProperty(f);
            s->setAutoSize(1, true);
            s->setTabCaption(1, caption);
            return s;
        };
        auto whole = make(end ? huge.right(200) : huge.left(200));
        auto s = make(huge);
        EXPECT_TRUE(shows(*whole, {0, 0, 40, 30}, kActive));
        EXPECT_EQ(s->surfaceImage(), whole->surfaceImage());
    }
}

TEST(XpTabStrip, AHugeCaptionWithSeveralTabsBuildsOnlyWhatTheStripShows) {
    // A strip of 40 x 30 whose first tab holds 100,000 characters and whose tabs do not fit:
    // the scroll box is laid out as wide as that tab (943,756 pixels on a side, and two button
    // faces of that width were built and painted on every redraw, pointer move and key). The
    // box's and the buttons' windows and faces stay within the control, and the actions lay out
    // only what shows.
    const QString huge = numberedWords(100000);
    for (const int tabs : {3, 10}) for (const bool autoSize : {true, false})
        for (int side : {tsSinistra, tsDestra, tsAlto, tsBasso}) {
            SCOPED_TRACE(QStringLiteral("%1 tabs, side %2, auto size %3").arg(tabs).arg(side).arg(autoSize).toStdString());
            auto s = ctl::placed<XpTabStrip>(40, 30);
            s->setAlignment(side);
            s->setAutoSize(1, autoSize);
            for (int i = 2; i <= tabs; ++i) s->AddTab(60, QStringLiteral("Tab%1").arg(i), true, autoSize);
            s->setTabCaption(1, huge);  // measured once a font
            const qint64 laidOutBefore = mXPWells::LaidOutCharacters();
            // The pointer over each scroll button and the body, arrow keys, a redraw.
            for (QPoint at : {QPoint(20, 5), QPoint(20, 20), QPoint(20, 28)}) {
                QWidget* under = s->childAt(at) ? s->childAt(at) : s.get();
                move(under, under->mapFrom(s.get(), at));
            }
            keyDown(s.get(), Qt::Key_Down);
            keyDown(s.get(), Qt::Key_Up);
            s->DrawTab();
            ASSERT_TRUE(s->scrollBox()->isVisible());
            EXPECT_LT(mXPWells::LaidOutCharacters() - laidOutBefore, huge.size() / 10);
            EXPECT_TRUE(s->rect().contains(s->scrollBox()->geometry()) || s->scrollBox()->geometry().isEmpty())
                << s->scrollBox()->geometry().width();
            for (QLabel* button : {s->leftUpButton(), s->rightDownButton()}) {
                const QRect inStrip(button->mapTo(s.get(), QPoint(0, 0)), button->size());
                EXPECT_TRUE(s->rect().contains(inStrip) || inStrip.isEmpty()) << inStrip.width();
                const QSize face = button->pixmap().size();
                EXPECT_LE(face.width(), s->width());
                EXPECT_LE(face.height(), s->height());
            }
            EXPECT_FALSE(s->grab().isNull());
        }
}

namespace {

// A stored strip of `tabs` tabs 60 pixels wide (or sized to their captions), each captioned
// with its own text of `length` characters.
PropertyBag longCaptionStrip(int tabs, qsizetype length, int side, bool autoSize) {
    const QString words = numberedWords(length);
    PropertyBag bag;
    bag.write("Alignment", side);
    bag.write("SelectedTab", 1);
    bag.write("NumberOfTabs", tabs);
    for (int i = 1; i <= tabs; ++i) {
        bag.write(QStringLiteral("AutoSize%1").arg(i), autoSize);
        bag.write(QStringLiteral("TabWidth%1").arg(i), 60);
        bag.write(QStringLiteral("TabText%1").arg(i), QStringLiteral("Tab %1 ").arg(i) + words.left(length - 8));
        bag.write(QStringLiteral("TabEnabled%1").arg(i), true);
    }
    return bag;
}

}  // namespace

TEST(XpTabStrip, EachLongCaptionIsMeasuredOnceHoweverManyTabsHaveOne) {
    // Ten or a hundred tabs, each with its own caption of 20,000 characters, sized to their
    // captions on a strip of 40 x 30, or 60 pixels wide on one of 700 x 300 that shows ten or
    // more of them. Opening the stored strip lays out each caption at most once; then a redraw,
    // the pointer over each tab shown and the body, and arrow keys lay out only what the tabs
    // show, each action less than a quarter of one caption (a cache of the last eight captions
    // measured missed every time once nine were looked up in turn, and each action laid out
    // every caption again).
    constexpr qsizetype kLength = 20000;
    for (const int tabs : {10, 100}) for (const bool autoSize : {true, false})
        for (int side : {tsAlto, tsSinistra, tsDestra, tsBasso}) {
            SCOPED_TRACE(
                QStringLiteral("%1 tabs, side %2, auto size %3").arg(tabs).arg(side).arg(autoSize).toStdString());
            const PropertyBag bag = longCaptionStrip(tabs, kLength, side, autoSize);
            const qint64 beforeOpen = mXPWells::LaidOutCharacters();
            auto s = autoSize ? ctl::loaded<XpTabStrip>(bag, 40, 30) : ctl::loaded<XpTabStrip>(bag, 700, 300);
            s->DrawTab();
            EXPECT_LT(mXPWells::LaidOutCharacters() - beforeOpen, (tabs + 1) * kLength);
            if (!autoSize) {
                ASSERT_GE(s->lastVisibleTab() - s->firstVisibleTab() + 1, 10);
            }

            std::vector<QPoint> points;
            for (int i = s->firstVisibleTab(); i <= s->lastVisibleTab(); ++i) {
                const TabRect r = s->tabRect(i);
                const QRect shown = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).intersected(s->rect());
                if (!shown.isEmpty()) points.push_back(shown.center());
            }
            const TabRect body = s->bodyRect();
            const QRect bodyShown = QRect(body.left, body.top, body.right - body.left, body.bottom - body.top)
                                        .intersected(s->rect());
            if (!bodyShown.isEmpty()) points.push_back(bodyShown.center());
            const qint64 before = mXPWells::LaidOutCharacters();
            s->DrawTab();
            for (int round = 0; round < 2; ++round)
                for (QPoint at : points) {
                    QWidget* under = s->childAt(at) ? s->childAt(at) : s.get();
                    move(under, under->mapFrom(s.get(), at));
                }
            for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) keyDown(s.get(), key);
            const qsizetype actions = 1 + 2 * qsizetype(points.size()) + 4;
            EXPECT_LT(mXPWells::LaidOutCharacters() - before, actions * kLength / 4);
        }
}

TEST(XpTabStrip, LongCaptionsSetOneByOneAreEachMeasuredOnceAndFollowTheirTextAndFont) {
    // A hundred tabs sized to their captions, each caption of 2,000 characters set in turn:
    // setting them lays out each once (each setting laid out every long caption set before it
    // again, so that a hundred took the square of the time). A tab's width follows a new
    // caption and a new font.
    constexpr int kTabs = 100;
    constexpr qsizetype kLength = 2000;
    const QString words = numberedWords(kLength);
    auto s = ctl::placed<XpTabStrip>(40, 30);
    s->setAutoSize(1, true);
    for (int i = 2; i <= kTabs; ++i) s->AddTab(60, {}, true, true);
    const qint64 before = mXPWells::LaidOutCharacters();
    for (int i = 1; i <= kTabs; ++i) s->setTabCaption(i, QStringLiteral("Tab %1 ").arg(i) + words.left(kLength - 8));
    EXPECT_LT(mXPWells::LaidOutCharacters() - before, 2 * kTabs * kLength);

    const auto widthOfFirst = [&] { return s->tabRect(1).right - s->tabRect(1).left; };
    const int wide = widthOfFirst();
    s->setTabCaption(1, s->TabCaption(1).left(kLength / 2));
    const int half = widthOfFirst();
    EXPECT_LT(half, wide * 3 / 4);
    EXPECT_GT(half, wide / 4);
    QFont larger = s->Font();
    larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
    s->setFontProperty(larger);
    EXPECT_GT(widthOfFirst(), half * 3 / 2);
}

TEST(XpTabStrip, AScrollButtonCutByTheControlShowsItsOwnPart) {
    // On the right side the scroll box starts SideTabWidth before the control's right edge
    // and is as wide as the control: with 60-pixel tabs on a strip 40 wide it starts 20 pixels
    // before the left edge, and the control shows the buttons from their 19th column on, the
    // arrows among them. A strip 80 wide shows the whole buttons: the columns both show are
    // the same, the pointer over a button or not.
    const auto make = [](int width) {
        auto s = strip(width, 120, tsDestra, 6);
        s->setBackColorScroll(rgb(120, 160, 200));
        s->setScrollArrowColor(rgb(200, 0, 0));
        return s;
    };
    auto narrow = make(40), wide = make(80);
    for (const bool hot : {false, true}) {
        SCOPED_TRACE(hot ? "under the pointer" : "without the pointer");
        if (hot) {
            for (XpTabStrip* s : {narrow.get(), wide.get()}) {
                QLabel* button = s->rightDownButton();
                move(button, QPoint(button->width() - 2, 5));
            }
        }
        ASSERT_TRUE(narrow->scrollBox()->isVisible());
        const QImage shown = narrow->grab().toImage(), whole = wide->grab().toImage();
        // The buttons' rows, 4 to 24 and 26 to 46 of the box at the strip's bottom.
        int arrow = 0;
        for (int y = 120 - 46; y < 120; ++y)
            for (int x = 0; x < 20; ++x) {
                ASSERT_EQ(ctl::rgbAt(shown, x, y), ctl::rgbAt(whole, x + 40, y)) << x << ", " << y;
                arrow += ctl::rgbAt(shown, x, y) == rgb(200, 0, 0);
            }
        EXPECT_GT(arrow, 0);
    }
}

TEST(XpTabStrip, ALongCaptionIsMeasuredInEachStripsOwnFont) {
    // Two strips with the same long caption (measured once a font and kept) in fonts of 11 and
    // 22 pixels, made in either order: each tab gets the width of its own font's caption.
    const QString caption = numberedWords(2000);
    for (const bool smallFirst : {true, false}) {
        SCOPED_TRACE(smallFirst ? "the small font first" : "the large font first");
        const auto make = [&](int pixels) {
            auto s = ctl::placed<XpTabStrip>(300, 60);
            QFont f = s->Font();
            f.setPixelSize(pixels + (smallFirst ? 0 : 1));
            s->setFontProperty(f);
            s->setTabCaption(1, caption);
            return s;
        };
        auto first = make(smallFirst ? 11 : 22);
        auto second = make(smallFirst ? 22 : 11);
        const auto widthOf = [](XpTabStrip& s) { return s.tabRect(1).right - s.tabRect(1).left; };
        auto& small = smallFirst ? first : second;
        auto& large = smallFirst ? second : first;
        EXPECT_GT(widthOf(*large), widthOf(*small) * 3 / 2);
    }
}

TEST(XpTabStrip, ATabShowsItsToolTipAndKeepsItInTheBag) {
    auto s = strip(300, 100, tsAlto, 2);
    s->setTabToolTip(2, "The second tab");
    EXPECT_EQ(s->TabToolTip(2), "The second tab");
    EXPECT_EQ(s->TabToolTip(1), "");
    EXPECT_TRUE(static_cast<SimpleSite&>(s->site()).changes().contains("TabToolTip"));
    const TabRect second = s->tabRect(2);
    EXPECT_EQ(s->toolTipAt(QPoint(second.left + 2, second.top + 2)), "The second tab");
    EXPECT_EQ(s->toolTipAt(QPoint(s->tabRect(1).left + 2, second.top + 2)), "");
    EXPECT_EQ(s->toolTipAt(QPoint(150, 80)), "");  // the body

    // The tool tip event over the tab shows its text.
    QHelpEvent help(QEvent::ToolTip, QPoint(second.left + 2, second.top + 2),
                    s->mapToGlobal(QPoint(second.left + 2, second.top + 2)));
    QApplication::sendEvent(s.get(), &help);
    EXPECT_EQ(QToolTip::text(), "The second tab");
    QToolTip::hideText();

    PropertyBag bag;
    s->writeProperties(bag);
    EXPECT_FALSE(bag.contains("TabToolTip1"));  // none stores nothing
    EXPECT_EQ(bag.readString("TabToolTip2"), "The second tab");
    auto again = ctl::loaded<XpTabStrip>(bag, 300, 100);
    EXPECT_EQ(again->TabToolTip(2), "The second tab");
    s->setTabToolTip(3, "x");
    EXPECT_EQ(errorOf(*s), 381);
}

TEST(XpTabStrip, PropertyBagRoundTrip) {
    auto s = strip(300, 100, tsBasso, 3);
    s->setTabCaption(2, "&Second");
    s->setTabEnabled(3, false);
    s->setAutoSize(2, true);
    s->setTabPicture(1, Picture(QImage(4, 3, QImage::Format_RGB32), Picture::Bitmap).toVariant());
    s->setTabHeight(26);
    s->setSelectedTab(2);
    s->setTabHotStripColor(rgb(1, 2, 3));
    s->setMaskColor(rgb(9, 9, 9));
    QFont f = s->Font();
    f.setItalic(true);
    s->setFontProperty(f);
    PropertyBag bag;
    s->writeProperties(bag);
    EXPECT_EQ(bag.entries().first().first, "Alignment");
    EXPECT_EQ(bag.readInt("NumberOfTabs", 0), 3);
    EXPECT_EQ(bag.readString("TabText2"), "&Second");
    EXPECT_TRUE(bag.contains("TabPicture1"));
    EXPECT_FALSE(bag.contains("TabPicture2"));  // no picture stores nothing

    auto site = ctl::pinnedSite();
    auto again = std::make_unique<XpTabStrip>();
    again->setSite(site);
    again->resize(300, 100);
    Events events(*again);
    again->readProperties(bag);
    // Reading raises TabPressed once, with no previous selection.
    EXPECT_EQ(events.take(), QStringList({"TabPressed 0 now 2"}));
    EXPECT_EQ(again->Alignment(), tsBasso);
    EXPECT_EQ(again->TabHeight(), 26);
    EXPECT_EQ(again->TabCaption(2), "&Second");
    EXPECT_FALSE(again->TabEnabled(3));
    EXPECT_TRUE(again->AutoSize(2));
    EXPECT_EQ(Picture::fromVariant(again->TabPicture(1)).width(), 4);
    EXPECT_TRUE(again->Font().italic());
    EXPECT_EQ(again->accessKeys(), "s");
    PropertyBag second;
    again->writeProperties(second);
    EXPECT_EQ(second, bag);

    // Defaults of a bag without entries; per-tab values without keys read false, 0 and empty.
    PropertyBag sparse;
    sparse.write("NumberOfTabs", 2);
    auto defaults = ctl::loaded<XpTabStrip>(sparse, 300, 100);
    EXPECT_EQ(defaults->BackColor(), rgb(240, 240, 224));
    EXPECT_EQ(defaults->FrameColor(), rgb(152, 160, 160));
    EXPECT_EQ(defaults->SelectedTab(), 1);
    EXPECT_EQ(defaults->TabCaption(2), "");
    EXPECT_FALSE(defaults->TabEnabled(2));
    EXPECT_EQ(defaults->TabWidth(2), 0);
}

TEST(XpTabStrip, AccessKeysSelectEnabledTabs) {
    auto s = strip(400, 100, tsAlto, 3);
    s->setTabCaption(2, "&Beta");
    s->setTabCaption(3, "Ga&mma");
    EXPECT_EQ(s->accessKeys(), "bm");
    EXPECT_EQ(s->GetTabAccessKey('m'), 3);
    EXPECT_EQ(s->GetTabAccessKey('z'), 0);
    s->accessKeyPressed('b');
    EXPECT_EQ(s->SelectedTab(), 2);
    s->setTabEnabled(3, false);
    s->accessKeyPressed('m');
    EXPECT_EQ(s->SelectedTab(), 2);
    // A tab added with a key can be chosen at once.
    s->AddTab(60, "&Delta");
    s->accessKeyPressed('d');
    EXPECT_EQ(s->SelectedTab(), 4);
}

TEST(XpTabStrip, PaintsTheTopSide) {
    auto s = strip(300, 100, tsAlto, 4);
    s->setTabEnabled(4, false);
    move(s.get(), {150, 10});  // tab 3 is hot
    ASSERT_EQ(s->hotTab(), 3);
    // Tab 1 selected at (2, 2, 62, 22): its outline stands 2 pixels out.
    EXPECT_EQ(s->tabRect(1), (TabRect{2, 2, 62, 22}));
    EXPECT_EQ(at(*s, 2, 0), kFrame);
    EXPECT_EQ(at(*s, 62, 0), kFrame);
    EXPECT_EQ(at(*s, 0, 10), kFrame);
    EXPECT_EQ(at(*s, 64, 10), kFrame);
    EXPECT_EQ(at(*s, 1, 1), kFrame);
    // The body frame is open under the selected tab.
    EXPECT_EQ(at(*s, 0, 22), kFrame);
    EXPECT_EQ(at(*s, 1, 22), kBack);
    EXPECT_EQ(at(*s, 63, 22), kBack);
    EXPECT_EQ(at(*s, 64, 22), kFrame);
    EXPECT_EQ(at(*s, 50, 12), kBack);  // no gradient inside the selected tab
    // Tab 2 at (64, 2, 124, 22): gradient in rows 3 to 21 from x 65 to 123, darker at the bottom.
    EXPECT_EQ(at(*s, 65, 21), rgb(220, 220, 204));
    EXPECT_EQ(at(*s, 123, 21), rgb(220, 220, 204));
    EXPECT_EQ(at(*s, 80, 3), rgb(253, 253, 242));
    EXPECT_EQ(at(*s, 66, 2), kFrame);
    EXPECT_EQ(at(*s, 65, 3), kFrame);
    EXPECT_EQ(at(*s, 124, 10), kFrame);
    EXPECT_EQ(at(*s, 123, 2), kBack);  // the rounded corner
    // Hot tab 3 at (126, 2, 186, 22): three strip lines along the top.
    EXPECT_EQ(at(*s, 128, 2), kStrip);
    EXPECT_EQ(at(*s, 184, 2), kStrip);
    EXPECT_EQ(at(*s, 128, 3), rgb(252, 164, 60));
    EXPECT_EQ(at(*s, 127, 4), rgb(255, 184, 80));
    // Captions: selected, hot and disabled colours.
    EXPECT_TRUE(shows(*s, s->tabRect(1), kActive));
    EXPECT_TRUE(shows(*s, s->tabRect(3), kHotText));
    EXPECT_TRUE(shows(*s, s->tabRect(4), kDisabled));
    EXPECT_FALSE(shows(*s, s->tabRect(2), kHotText));

    // With the focus the selected tab carries the strip on its outer edge.
    EXPECT_EQ(at(*s, 10, 0), kFrame);
    ctl::focusIn(s.get());
    EXPECT_EQ(at(*s, 10, 0), kStrip);
    EXPECT_EQ(at(*s, 10, 1), rgb(252, 164, 60));
    EXPECT_EQ(at(*s, 10, 2), rgb(255, 184, 80));
}

TEST(XpTabStrip, PaintsTheOtherSides) {
    struct Probe {
        int x, y;
        std::uint32_t color;
    };
    struct Case {
        const char* name;
        int alignment, w, h;
        TabRect tab2;
        std::vector<Probe> probes;
    } cases[] = {
        {"left", tsSinistra, 200, 200, {2, 25, 60, 47},
         {{0, 10, kFrame}, {10, 0, kFrame}, {60, 10, kBack}, {60, 30, kFrame}, {2, 30, kStrip},
          {3, 30, rgb(252, 164, 60)}, {4, 30, rgb(255, 184, 80)}, {30, 25, kFrame}, {10, 45, rgb(220, 220, 204)},
          {3, 25, kFrame}}},  // the selected tab's lower outline
        {"right", tsDestra, 200, 200, {140, 25, 198, 47},
         {{199, 10, kFrame}, {150, 0, kFrame}, {139, 10, kBack}, {139, 30, kFrame}, {197, 30, kStrip},
          {196, 30, rgb(252, 164, 60)}, {195, 30, rgb(255, 184, 80)}, {150, 45, rgb(220, 220, 204)}}},
        {"bottom", tsBasso, 300, 100, {64, 76, 124, 98},
         {{10, 99, kFrame}, {0, 85, kFrame}, {64, 85, kFrame}, {10, 77, kBack}, {0, 77, kFrame}, {70, 77, kFrame},
          {70, 97, kStrip}, {70, 96, rgb(252, 164, 60)}, {70, 95, rgb(255, 184, 80)}, {130, 96, rgb(220, 220, 204)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = strip(c.w, c.h, c.alignment, 3);
        s->setTabEnabled(3, false);
        const TabRect r2 = s->tabRect(2);
        EXPECT_EQ(r2, c.tab2);
        move(s.get(), {(r2.left + r2.right) / 2, (r2.top + r2.bottom) / 2});
        ASSERT_EQ(s->hotTab(), 2);
        for (const Probe& p : c.probes) EXPECT_EQ(at(*s, p.x, p.y), p.color) << p.x << "," << p.y;
        EXPECT_TRUE(shows(*s, s->tabRect(1), kActive));
        EXPECT_TRUE(shows(*s, s->tabRect(2), kHotText));
        EXPECT_TRUE(shows(*s, s->tabRect(3), kDisabled));
    }
}

TEST(XpTabStrip, HoverFollowsEnabledTabsOnly) {
    auto s = strip(400, 100, tsAlto, 4);
    s->setTabEnabled(3, false);
    move(s.get(), {90, 10});
    EXPECT_EQ(s->hotTab(), 2);
    move(s.get(), {150, 10});  // straight onto the disabled tab: tab 2 stays highlighted
    EXPECT_EQ(s->hotTab(), 2);
    EXPECT_TRUE(shows(*s, s->tabRect(3), kDisabled));
    EXPECT_TRUE(shows(*s, s->tabRect(2), kHotText));
    move(s.get(), {350, 10});  // the empty rest of the band
    EXPECT_EQ(s->hotTab(), 2);
    move(s.get(), {150, 60});  // the body
    EXPECT_EQ(s->hotTab(), 0);
    move(s.get(), {90, 10});
    Events events(*s);
    ctl::leave(s.get());
    EXPECT_EQ(s->hotTab(), 0);
    EXPECT_EQ(events.take(), QStringList({"MouseOut"}));
}

TEST(XpTabStrip, PaintingNeverChangesTheCallersFont) {
    auto s = strip(300, 100, tsAlto, 3);
    QFont mine("DejaVu Sans");
    mine.setPixelSize(13);
    const QFont kept = mine;
    s->setFontProperty(mine);
    move(s.get(), {90, 10});
    s->setSelectedTab(2);
    ctl::focusIn(s.get());
    s->DrawTab();
    EXPECT_EQ(mine, kept);
    EXPECT_EQ(s->Font(), kept);
    EXPECT_FALSE(s->Font().bold());
}

TEST(XpTabStrip, MousePressesSelectAndReportTheRest) {
    auto s = strip(300, 100, tsAlto, 10);
    s->setTabEnabled(3, false);
    Events events(*s);
    press(s.get(), {90, 10}, Qt::RightButton);  // a right press selects nothing and raises nothing
    release(s.get(), {90, 10}, Qt::RightButton);
    EXPECT_EQ(s->SelectedTab(), 1);
    EXPECT_EQ(events.take(), QStringList({"MouseUp 2"}));
    press(s.get(), {150, 10});  // the disabled tab
    release(s.get(), {150, 10});
    EXPECT_EQ(events.take(), QStringList({"MouseDown 1", "MouseUp 1"}));
    press(s.get(), {90, 10});
    release(s.get(), {90, 10});
    EXPECT_EQ(events.take(), QStringList({"TabPressed 0 now 2", "MouseUp 1"}));
    ctl::sendMouse(s.get(), QEvent::MouseButtonDblClick, {90, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(events.take(), QStringList({"TabDblClick 2"}));
    press(s.get(), {150, 10});
    ctl::sendMouse(s.get(), QEvent::MouseButtonDblClick, {150, 10}, Qt::LeftButton, Qt::LeftButton);
    press(s.get(), {150, 60});
    ctl::sendMouse(s.get(), QEvent::MouseButtonDblClick, {150, 60}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(events.take(), QStringList({"MouseDown 1", "DblClick", "MouseDown 1", "DblClick"}));

    // Tab 5 (250 to 310) reaches under the scroll box at x 260: a press scrolls one tab first.
    ASSERT_TRUE(s->scrollBox()->isVisible());
    EXPECT_EQ(s->scrollBox()->geometry(), QRect(260, 0, 40, 22));
    EXPECT_EQ(s->lastVisibleTab(), 5);
    press(s.get(), {255, 10});
    EXPECT_EQ(s->SelectedTab(), 5);
    EXPECT_EQ(s->firstVisibleTab(), 2);
    EXPECT_EQ(s->tabRect(5), (TabRect{188, 2, 248, 22}));
}

TEST(XpTabStrip, ArrowKeysSelectWithoutScrolling) {
    auto s = strip(300, 100, tsAlto, 10);
    s->setTabEnabled(2, false);
    Events events(*s);
    keyDown(s.get(), Qt::Key_Left);
    keyDown(s.get(), Qt::Key_Right);
    keyDown(s.get(), Qt::Key_Down);
    EXPECT_EQ(events.take(), QStringList({"TabPressed 0 now 1", "TabPressed 1 now 2", "TabPressed 2 now 3"}));
    s->setSelectedTab(10);
    keyDown(s.get(), Qt::Key_Right);
    EXPECT_EQ(s->SelectedTab(), 10);
    EXPECT_EQ(s->firstVisibleTab(), 1);
    keyDown(s.get(), Qt::Key_Up);
    EXPECT_EQ(s->SelectedTab(), 9);
}

TEST(XpTabStrip, ScrollButtonsRepeatAfterAPauseAndStopAtTheEnds) {
    FakeClock clock;
    auto s = strip(300, 100, tsAlto, 10);
    QLabel* right = s->rightDownButton();
    QLabel* left = s->leftUpButton();
    EXPECT_EQ(right->geometry(), QRect(22, 2, 18, 18));

    press(right, {5, 5});
    EXPECT_EQ(s->firstVisibleTab(), 2);  // one step at once
    clock.advance(499);
    EXPECT_EQ(s->firstVisibleTab(), 2);  // then a pause of 500 ms
    clock.advance(1);
    EXPECT_EQ(s->firstVisibleTab(), 3);
    clock.advance(2);
    EXPECT_EQ(s->firstVisibleTab(), 5);  // then fast repeat
    release(right, {5, 5});
    clock.advance(50);
    EXPECT_EQ(s->firstVisibleTab(), 5);

    // Held until the end: the repeat stops with the last tab drawn.
    press(right, {5, 5});
    clock.advance(1000);
    EXPECT_EQ(s->lastVisibleTab(), 10);
    EXPECT_EQ(s->firstVisibleTab(), 7);
    release(right, {5, 5});
    // At the end a press does nothing.
    press(right, {5, 5});
    release(right, {5, 5});
    EXPECT_EQ(s->firstVisibleTab(), 7);

    press(left, {5, 5});
    EXPECT_EQ(s->firstVisibleTab(), 6);
    clock.advance(600);
    EXPECT_EQ(s->firstVisibleTab(), 1);
    clock.advance(100);
    EXPECT_EQ(s->firstVisibleTab(), 1);
    release(left, {5, 5});

    // After scrolling right, a size where all tabs fit shows them from tab 1.
    press(right, {5, 5});
    release(right, {5, 5});
    EXPECT_EQ(s->firstVisibleTab(), 2);
    s->resize(700, 100);
    EXPECT_EQ(s->firstVisibleTab(), 1);
    EXPECT_EQ(s->lastVisibleTab(), 10);
    EXPECT_FALSE(s->scrollBox()->isVisible());
}

TEST(XpTabStrip, PageKeysScrollWhileHeld) {
    FakeClock clock;
    auto s = strip(300, 100, tsAlto, 10);
    keyDown(s.get(), Qt::Key_PageDown);
    EXPECT_EQ(s->firstVisibleTab(), 2);
    // The keyboard's own repeat changes nothing: the timer paces the scrolling.
    for (int i = 0; i < 10; ++i) {
        clock.advance(30);
        keyDown(s.get(), Qt::Key_PageDown, true);
        keyUp(s.get(), Qt::Key_PageDown, true);
    }
    EXPECT_EQ(s->firstVisibleTab(), 2);
    clock.advance(200);
    EXPECT_EQ(s->firstVisibleTab(), 3);
    keyUp(s.get(), Qt::Key_PageDown);
    clock.advance(100);
    EXPECT_EQ(s->firstVisibleTab(), 3);
    keyDown(s.get(), Qt::Key_PageUp);
    keyUp(s.get(), Qt::Key_PageUp);
    EXPECT_EQ(s->firstVisibleTab(), 2);

    // While all tabs fit the page keys do nothing.
    auto fits = strip(700, 100, tsAlto, 10);
    keyDown(fits.get(), Qt::Key_PageDown);
    clock.advance(1000);
    keyUp(fits.get(), Qt::Key_PageDown);
    EXPECT_EQ(fits->firstVisibleTab(), 1);
}

TEST(XpTabStrip, SideStripsScrollDownward) {
    FakeClock clock;
    auto s = strip(200, 200, tsSinistra, 10);
    EXPECT_EQ(s->scrollBox()->geometry(), QRect(0, 154, 60, 46));
    EXPECT_EQ(s->lastVisibleTab(), 7);
    // The down arrow is drawn in the scroll arrow colour.
    const QImage face = s->rightDownButton()->pixmap().toImage();
    EXPECT_EQ(face.size(), QSize(56, 20));
    EXPECT_EQ(ctl::rgbAt(face, 0, 10), s->FrameColor());
    bool arrow = false;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) arrow |= ctl::rgbAt(face, x, y) == s->ScrollArrowColor();
    EXPECT_TRUE(arrow);
    press(s->rightDownButton(), {5, 5});
    clock.advance(501);
    release(s->rightDownButton(), {5, 5});
    EXPECT_EQ(s->firstVisibleTab(), 4);
    EXPECT_EQ(s->lastVisibleTab(), 10);
}

TEST(XpTabStrip, ScrollButtonsLightUpUnderThePointer) {
    auto s = strip(300, 100, tsAlto, 10);
    QLabel* right = s->rightDownButton();
    const auto frameAt = [&](int x, int y) { return ctl::rgbAt(right->pixmap().toImage(), x, y); };
    EXPECT_EQ(frameAt(0, 5), kFrame);
    EXPECT_NE(frameAt(1, 5), kStrip);
    move(right, {5, 5});
    EXPECT_EQ(frameAt(0, 5), kFrame);
    EXPECT_EQ(frameAt(1, 5), kStrip);  // a second frame one pixel inside
    ctl::leave(right);
    EXPECT_NE(frameAt(1, 5), kStrip);
    // Over the scroll box the pointer counts as outside the strip.
    move(s.get(), {90, 10});
    EXPECT_EQ(s->hotTab(), 2);
    ctl::enter(s->scrollBox(), {1, 1});
    EXPECT_EQ(s->hotTab(), 0);
}

TEST(XpTabStrip, PublicMembersScrollAndRepaintOneTab) {
    FakeClock clock;
    auto s = strip(300, 100, tsAlto, 10);
    int moves = 0;
    QObject::connect(s.get(), &XpTabStrip::MouseIn, [&](short*, short*, float* x, float*) {
        ++moves;
        EXPECT_EQ(*x, 150.0f);
    });
    move(s.get(), {150, 60});
    EXPECT_EQ(moves, 1);

    // The right button's press reached by name scrolls like a press on the button.
    LateBound::call(s.get(), "pRightDown_MouseDown", {short(1), short(0), 1.0f, 1.0f});
    EXPECT_EQ(s->firstVisibleTab(), 2);
    clock.advance(2000);
    EXPECT_EQ(s->lastVisibleTab(), 10);

    // DrawSelectedTab and DrawUnSelectedTab paint one outline at the tab's last rectangle.
    const TabRect r = s->tabRect(8);
    EXPECT_EQ(at(*s, r.left + 5, r.top - 2), kBack);
    s->DrawSelectedTab(8);
    EXPECT_EQ(at(*s, r.left + 5, r.top - 2), kFrame);
    s->setFrameColor(rgb(1, 2, 3));
    s->DrawUnSelectedTab(9);
    EXPECT_EQ(at(*s, s->tabRect(9).left, s->tabRect(9).top + 5), rgb(1, 2, 3));
}
