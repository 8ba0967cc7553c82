#include "controls/drawn/ImageSurface.h"
#include "controls/drawn/OleColors.h"
#include "controls/drawn/ProgressBarModel.h"
#include "controls/drawn/ProgressBarPainter.h"
#include "controls/drawn/ucButtons_H.h"
#include "controls/drawn/ucProgressBar.h"
#include "controls/host/LateBound.h"
#include "controls/host/SimpleSite.h"
#include "core/Error.h"
#include "tests/controls/CostBound.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

using sv::GdiRect;
using sv::ImageSurface;
using sv::ProgressBarLook;
using sv::ProgressBarModel;
using sv::ProgressBarPainter;

constexpr std::uint32_t kBlue = 0xC56A31;

QImage paintBar(int style, int percent, int w = 200, int h = 20, bool text = false,
                int orientation = 0) {
    QImage img = ImageSurface::makeBuffer(w, h, 0x123456);
    ImageSurface s(img);
    ProgressBarLook look;
    look.scrolling = style;
    look.color = kBlue;
    look.showText = text;
    look.orientation = orientation;
    look.font = QFont("DejaVu Sans");
    look.font.setPointSizeF(8.25);
    ProgressBarPainter(s, look, percent, {0, 0, w, h}).paint();
    return img;
}

std::uint32_t px(const QImage& img, int x, int y) {
    QImage copy = img;
    return ImageSurface(copy).pixel(x, y);
}

struct ValueCase {
    int min, max;
    std::int64_t value;
    int percent;            // stored right after the assignment
    std::int64_t readBack;  // after a redraw
};

TEST(ProgressBarModel, ValuesRoundHalfToEvenAndReadBackQuantised) {
    const ValueCase cases[] = {
        {0, 100, 250, 250, 100},  // above the range: drawn as 100, read back as 100
        {0, 1000, 555, 56, 560},  // 55.5 rounds to the even 56
        {0, 7, 3, 43, 3},
        {0, 100, -20, -20, -20},  // not clamped below
        {0, 8, 1, 12, 1},         // 12.5 rounds to 12
        {10, 20, 15, 50, 15},     // a non-zero Min counts from Min
        {0, 0, 5, 0, 0},          // empty range: no division by zero
        {7, 7, 7, 0, 7},
        {0, 1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
         1},                      // beyond 32 bits: clamped, no overflow
    };
    for (const auto& c : cases) {
        ProgressBarModel m;
        m.setMin(c.min);
        m.setMax(c.max);
        m.setValue(c.value);
        EXPECT_EQ(m.percent(), c.percent) << c.max << " " << c.value;
        m.clampForDrawing();
        EXPECT_EQ(m.value(), c.readBack) << c.max << " " << c.value;
    }
}

TEST(ProgressBarControl, MinAndMaxDoNotRedrawButValueDoes) {
    sv::ucProgressBar bar;
    bar.resize(200, 20);
    bar.setScrolling(9);
    bar.setColor(kBlue);
    bar.setValue(50);
    const QImage half = bar.snapshot();
    bar.setMax(1000);  // no redraw: still half
    EXPECT_EQ(bar.snapshot(), half);
    bar.setValue(1000);
    EXPECT_EQ(bar.barPercent(), 100);
    EXPECT_EQ(px(bar.snapshot(), 150, 16), kBlue);
    bar.setMax(0);
    bar.setValue(3);  // an empty range empties the bar instead of failing
    EXPECT_EQ(bar.barPercent(), 0);
}

TEST(ProgressBarControl, SystemColourReadsBackAsRgbAndBufferNeverShrinks) {
    auto colors = std::make_shared<sv::SystemColors>();
    colors->setRgb(sv::SystemColors::Highlight, 0x00FF00);
    auto site = std::make_shared<sv::SimpleSite>();
    site->setSystemColors(colors);
    sv::ucProgressBar bar;
    bar.setSite(site);
    bar.setColor(0x8000000D);  // the site's highlight colour, kept as RGB
    EXPECT_EQ(bar.color(), 0x00FF00u);

    bar.resize(300, 40);
    const QSize big = bar.backBuffer().size();
    bar.resize(100, 10);
    EXPECT_EQ(bar.backBuffer().size(), big);
    EXPECT_EQ(bar.snapshot().size(), QSize(100, 10));
}

TEST(ProgressBarControl, WindowAndSurfaceHandlesAndCopiesBetweenSurfaces) {
    QWidget form;
    auto* bar = new sv::ucProgressBar(&form);
    bar->setSite(std::make_shared<sv::SimpleSite>());
    bar->setGeometry(0, 0, 100, 10);
    form.show();
    // hDC: one handle for the life of the bar, whatever the size; assigning acquires anew.
    const qlonglong dc = bar->hDC();
    EXPECT_NE(dc, 0);
    bar->resize(300, 10);
    EXPECT_EQ(bar->hDC(), dc);
    EXPECT_EQ(bar->backBuffer().width(), 300);
    bar->resize(100, 10);
    bar->setHDC(12345);
    EXPECT_EQ(bar->hDC(), dc);

    // hwnd: the bar's own window, until another window of the program sizes the bar.
    EXPECT_EQ(bar->hwnd(), qlonglong(bar->effectiveWinId()));
    bar->setScrolling(3);  // solid
    bar->setColor(kBlue);
    bar->setValue(50);
    const std::uint32_t filled = px(bar->snapshot(), 10, 5);
    EXPECT_EQ(px(bar->snapshot(), 49, 5), filled);
    EXPECT_NE(px(bar->snapshot(), 51, 5), filled);
    QWidget wide;
    wide.resize(200, 10);
    wide.setAttribute(Qt::WA_NativeWindow);
    const qlonglong wideId = qlonglong(wide.winId());
    bar->setHwnd(wideId);
    EXPECT_EQ(bar->hwnd(), wideId);
    bar->DrawProgressBar();  // half of 200 pixels: the bar is full now
    EXPECT_EQ(px(bar->snapshot(), 99, 5), filled);
    bar->setHwnd(987654321);  // no such window: the bar's own again
    bar->DrawProgressBar();
    EXPECT_NE(px(bar->snapshot(), 51, 5), filled);

    // pDraw: a block of the back buffer to this bar's or another bar's surface.
    auto* other = new sv::ucProgressBar(&form);
    other->setSite(std::make_shared<sv::SimpleSite>());
    other->setGeometry(0, 20, 100, 10);
    other->setScrolling(3);
    other->setValue(0);
    const QImage before = other->snapshot();
    bar->pDraw(other->hDC(), 40, 0, 20, 10, 0, 0);
    EXPECT_EQ(px(other->backBuffer(), 0, 5), filled);        // from x 40: bar
    EXPECT_NE(px(other->backBuffer(), 19, 5), filled);       // from x 59: past it
    EXPECT_EQ(px(other->backBuffer(), 30, 5), px(before, 30, 5));  // outside the block: untouched
    bar->pDraw(bar->hDC(), 0, 0, 0, 0, 50, 0);             // 0 x 0: the whole buffer, onto itself
    EXPECT_EQ(px(bar->backBuffer(), 99, 5), filled);
}

// A form with a half-full solid bar (100 x 20) and a drawn button (75 x 23) below it, shown.
struct DrawingRig {
    QWidget form;
    sv::ucProgressBar* bar = new sv::ucProgressBar(&form);
    sv::ucButtons_H* button = new sv::ucButtons_H(&form);

    DrawingRig() {
        form.resize(140, 70);
        bar->setSite(std::make_shared<sv::SimpleSite>());
        bar->setGeometry(0, 0, 100, 20);
        bar->setScrolling(3);
        bar->setColor(kBlue);
        bar->setValue(50);
        button->setSite(std::make_shared<sv::SimpleSite>(QStringLiteral("Command1")));
        button->setGeometry(10, 30, 75, 23);
        button->initProperties();
        button->setCaption(QString());
        button->setBackColor(0xC8D0D4);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

// What the widget shows on the screen: its pending paints done, then its part of the
// window's backing store as the screen got it.
QImage shownOnScreen(QWidget* w) {
    QApplication::processEvents();
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    const QPixmap grab = w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height());
    return grab.toImage().convertToFormat(QImage::Format_RGB32);
}

// The number of the error a late-bound call raised, 0 for none.
std::int64_t errorOfCall(QObject* control, const char* method, const QVariantList& args) {
    try {
        sv::LateBound::call(control, QString::fromLatin1(method), args);
    } catch (const sv::Error& e) {
        return e.number();
    }
    return 0;
}

TEST(ProgressBarDrawing, WhatTheMethodsDrawShowsUntilTheNextFullRedraw) {
    DrawingRig rig;
    const QImage plain = shownOnScreen(rig.bar);
    ASSERT_EQ(plain.size(), QSize(100, 20));
    const qlonglong dc = rig.bar->hDC();

    // As a host calls them, with the surface to draw into.
    EXPECT_EQ(errorOfCall(rig.bar, "DrawLine", {0, 10, 100, 10, dc, 0x0000FF}), 0);
    EXPECT_EQ(errorOfCall(rig.bar, "DrawGradient", {0x000000u, 0xFFFFFFu, 0, 0, 4, 20, dc, true}), 0);  // columns 0..4
    EXPECT_EQ(errorOfCall(rig.bar, "pDraw", {dc, 0, 10, 30, 1, 60, 15}), 0);  // row 10 as it is now
    const QImage drawn = shownOnScreen(rig.bar);
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(px(drawn, 0, y), 0x000000u) << y;
        EXPECT_EQ(px(drawn, 2, y), 0x808080u) << y;  // 127.5 rounds to the even 128
        EXPECT_EQ(px(drawn, 4, y), 0xFFFFFFu) << y;
    }
    for (int x = 5; x < 100; ++x) EXPECT_EQ(px(drawn, x, 10), 0x0000FFu) << x;
    EXPECT_EQ(px(drawn, 60, 15), 0x000000u);  // the block starts with the gradient's first column
    for (int x = 65; x < 90; ++x) EXPECT_EQ(px(drawn, x, 15), 0x0000FFu) << x;
    EXPECT_EQ(px(drawn, 90, 15), px(plain, 90, 15));
    EXPECT_EQ(drawn.copy(5, 0, 95, 10), plain.copy(5, 0, 95, 10));  // nothing else changed

    // The next full redraw paints over it, and so does a repaint the system asks for.
    rig.bar->DrawProgressBar();
    EXPECT_EQ(shownOnScreen(rig.bar), plain);
    sv::LateBound::call(rig.bar, "DrawLine", {0, 3, 100, 3, dc, 0x0000FF});
    EXPECT_NE(shownOnScreen(rig.bar), plain);
    rig.bar->hide();
    rig.bar->show();
    EXPECT_EQ(shownOnScreen(rig.bar), plain);
}

TEST(ProgressBarDrawing, AnyDrawnControlsSurfaceTakesTheDrawingAndNoOtherHandle) {
    DrawingRig rig;
    const QImage face = shownOnScreen(rig.button);
    const qlonglong dc = rig.button->hDC();
    EXPECT_EQ(errorOfCall(rig.bar, "DrawLine", {0, 4, 75, 4, dc, 0x0000FF}), 0);
    // A block of the bar, across the end of its filled part (x 40 to 59, rows 5 to 14).
    EXPECT_EQ(errorOfCall(rig.bar, "pDraw", {dc, 40, 5, 20, 10, 2, 8}), 0);
    EXPECT_EQ(errorOfCall(rig.bar, "DrawGradient", {0x0000FFu, 0x0000FFu, 0, 20, 75, 0, dc, false}), 0);
    const QImage drawn = shownOnScreen(rig.button);
    for (int x = 0; x < 75; ++x) {
        EXPECT_EQ(px(drawn, x, 4), 0x0000FFu) << x;
        EXPECT_EQ(px(drawn, x, 20), 0x0000FFu) << x;
    }
    const QImage bar = shownOnScreen(rig.bar);
    EXPECT_EQ(drawn.copy(2, 8, 20, 10), bar.copy(40, 5, 20, 10));
    EXPECT_EQ(drawn.copy(30, 5, 45, 15), face.copy(30, 5, 45, 15));
    rig.button->Refresh();
    EXPECT_EQ(shownOnScreen(rig.button), face);

    // A handle no surface has, among them that of a control gone: DrawLine and pDraw refuse
    // it; DrawGradient never fails to its caller and draws nothing.
    qlonglong gone = 0;
    {
        sv::ucProgressBar other;
        gone = other.hDC();
    }
    const QImage before = shownOnScreen(rig.bar);
    for (const qlonglong unknown : {qlonglong(42), gone}) {
        EXPECT_EQ(errorOfCall(rig.bar, "DrawLine", {0, 4, 75, 4, unknown, 0x0000FF}), 5);
        EXPECT_EQ(errorOfCall(rig.bar, "pDraw", {unknown, 0, 0, 0, 0, 0, 0}), 5);
        EXPECT_EQ(errorOfCall(rig.bar, "DrawGradient", {0u, 0u, 0, 0, 4, 20, unknown, true}), 0);
    }
    EXPECT_EQ(shownOnScreen(rig.bar), before);
}

TEST(ProgressBarDrawing, AHandleOfAControlGoneNeverReachesTheNextOne) {
    // A host keeps the handle of a bar, or of a button, that is then destroyed; the next one
    // made often takes the same memory. Drawing with the old handle must be refused, and the
    // new control's face stay as it is.
    DrawingRig rig;
    QList<qlonglong> issued{rig.bar->hDC(), rig.button->hDC()};
    for (int round = 0; round < 20; ++round) {
        const bool button = round % 2 == 1;
        auto make = [&]() -> QWidget* {
            if (!button) {
                auto* bar = new sv::ucProgressBar(&rig.form);
                bar->setSite(std::make_shared<sv::SimpleSite>());
                bar->setGeometry(0, 45, 100, 20);
                return bar;
            }
            auto* made = new sv::ucButtons_H(&rig.form);
            made->setSite(std::make_shared<sv::SimpleSite>(QStringLiteral("Command2")));
            made->setGeometry(0, 45, 75, 23);
            made->initProperties();
            return made;
        };
        auto handleOf = [](QWidget* w) {
            return w->property("hDC").toLongLong();
        };
        QWidget* first = make();
        const qlonglong old = handleOf(first);
        delete first;
        QWidget* next = make();
        next->show();
        const QImage face = shownOnScreen(next);
        const qlonglong now = handleOf(next);
        EXPECT_NE(now, 0) << round;
        EXPECT_NE(now, old) << round;
        EXPECT_FALSE(issued.contains(now)) << round;
        EXPECT_FALSE(issued.contains(old)) << round;
        EXPECT_LE(now, qlonglong(std::numeric_limits<std::int32_t>::max()));  // the hosts' 32-bit type
        issued << old << now;
        EXPECT_EQ(errorOfCall(rig.bar, "DrawLine", {0, 5, 75, 5, old, 0x0000FF}), 5) << round;
        EXPECT_EQ(errorOfCall(rig.bar, "pDraw", {old, 0, 0, 0, 0, 0, 0}), 5) << round;
        EXPECT_EQ(errorOfCall(rig.bar, "DrawGradient", {0x0000FFu, 0x0000FFu, 0, 0, 75, 20, old, false}), 0);
        EXPECT_EQ(shownOnScreen(next), face) << round;
        delete next;
    }
}

TEST(ProgressBarDrawing, HandlesAreIssuedOnceAndRunOutRatherThanWrapRound) {
    sv::DrawingSurface::HandleSeries few(7, 9);
    EXPECT_EQ(few.issue(), 7);
    EXPECT_EQ(few.issue(), 8);
    EXPECT_EQ(few.issue(), 9);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(few.issue(), 0);  // spent: no handle, never an old one
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    sv::DrawingSurface::HandleSeries top(kTop - 1, kTop);
    EXPECT_EQ(top.issue(), kTop - 1);
    EXPECT_EQ(top.issue(), kTop);
    EXPECT_EQ(top.issue(), 0);  // not the negative number after the top
    EXPECT_EQ(top.issue(), 0);
    EXPECT_EQ(sv::DrawingSurface::find(0), nullptr);
}

TEST(ProgressBarDrawing, ABlockIsReadWhollyFromTheBufferAndCopiedOnlyWhereItLands) {
    // The source bar is 300 x 24, half full; the target bar 100 x 20, empty.
    QWidget form;
    auto* source = new sv::ucProgressBar(&form);
    auto* target = new sv::ucProgressBar(&form);
    for (auto* bar : {source, target}) {
        bar->setSite(std::make_shared<sv::SimpleSite>());
        bar->setScrolling(3);
        bar->setColor(kBlue);
    }
    source->setGeometry(0, 0, 300, 24);
    source->setValue(50);
    target->setGeometry(0, 30, 100, 20);
    target->setValue(0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        int sourceX, sourceY, width, height, destX, destY;
        int error;
        int shownFromX;  // the target's column that shows the source's column 0, or none
    };
    constexpr int kNone = std::numeric_limits<int>::min();
    const Case cases[] = {
        {"a block far larger than the buffer", 0, 0, 20000, 20000, 0, 0, 5, kNone},
        {"a block one column past the buffer", 1, 0, 300, 24, 0, 0, 5, kNone},
        {"the buffer's width from column 10", 10, 0, 0, 0, 0, 0, 5, kNone},
        {"a block left of the buffer", -1, 0, 10, 10, 0, 0, 5, kNone},
        {"a block above the buffer", 0, -1, 10, 10, 0, 0, 5, kNone},
        {"a start near the top of the range", kMax - 10, 0, 100, 10, 0, 0, 5, kNone},
        {"a height near the top of the range", 0, 0, 1, kMax, 0, 0, 5, kNone},
        {"the whole buffer, its end wrapping round", 0, 0, 0, 0, kMax - 5, kMax - 5, 0, kNone},
        {"the whole buffer far up and left", 0, 0, 0, 0, kMin, kMin, 0, kNone},
        {"the whole buffer, its last 10 columns on the target", 0, 0, 0, 0, -290, 0, 0, -290},
        {"the whole buffer from the target's column 60", 0, 0, 0, 0, 60, -2, 0, 60},
    };
    for (const Case& c : cases) {
        target->DrawProgressBar();
        const QImage before = target->snapshot();
        const QImage from = source->snapshot();
        const QVariantList args{target->hDC(), c.sourceX, c.sourceY, c.width, c.height, c.destX, c.destY};
        int error = -1;
        const ctltest::Cost cost = ctltest::measureCost([&] { error = int(errorOfCall(source, "pDraw", args)); });
        EXPECT_EQ(error, c.error) << c.what;
        if (cost.peakGrowthKiB >= 0) {
            EXPECT_LT(cost.peakGrowthKiB, 8 * 1024) << c.what;
        }
        const QImage after = target->snapshot();
        QList<QPoint> wrong;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x) {
                const int sx = x - c.shownFromX, sy = y - (c.destY < 0 ? c.destY : 0);
                const bool copied = c.shownFromX != kNone && sx >= 0 && sx < 300 && sy < 24;
                if (px(after, x, y) != (copied ? px(from, sx, sy) : px(before, x, y))) wrong << QPoint(x, y);
            }
        EXPECT_TRUE(wrong.isEmpty()) << c.what << ": " << wrong.size() << " pixels wrong, first at "
                                     << wrong.value(0).x() << "," << wrong.value(0).y();
    }

    // A large buffer copied whole onto a small bar: the work is what lands on the bar.
    source->setGeometry(0, 0, 4000, 3000);
    source->setValue(50);
    target->DrawProgressBar();
    const QImage from = source->snapshot();
    const ctltest::Cost cost = ctltest::measureCost(
        [&] { EXPECT_EQ(errorOfCall(source, "pDraw", {target->hDC(), 0, 0, 0, 0, 0, 0}), 0); });
    std::printf("[ figures  ] a 4000 x 3000 block onto 100 x 20: %lld ms, %ld KiB\n", qlonglong(cost.ms),
                cost.peakGrowthKiB);
    if (cost.peakGrowthKiB >= 0) {
        EXPECT_LT(cost.peakGrowthKiB, 8 * 1024);
    }
    EXPECT_EQ(target->snapshot(), from.copy(0, 0, 100, 20));
}

TEST(ProgressBarDrawing, ASystemRepaintRedrawsTheFaceAtOnceAndAHostsLaterDrawingStays) {
    // Hidden and shown again (the control itself, or its whole window), or the window
    // minimized and restored: each control paints its face anew then, and what a host drew
    // through its handle before is gone. A line the host draws after that shows at once and
    // stays (the restore once left a repaint owed that the host's next drawing paid, over it).
    enum Way { ControlHidden, WindowHidden, WindowMinimized };
    for (const Way way : {ControlHidden, WindowHidden, WindowMinimized}) {
        DrawingRig rig;
        for (QWidget* control : {static_cast<QWidget*>(rig.bar), static_cast<QWidget*>(rig.button)}) {
            SCOPED_TRACE(testing::Message() << control->metaObject()->className() << ", way " << int(way));
            const QImage face = shownOnScreen(control);
            const qlonglong dc = control->property("hDC").toLongLong();
            ASSERT_EQ(errorOfCall(rig.bar, "DrawLine", {0, 6, 75, 6, dc, 0x0000FF}), 0);
            ASSERT_NE(shownOnScreen(control), face);  // the drawing shows until then
            switch (way) {
            case ControlHidden:
            case WindowHidden: {
                QWidget* hidden = way == WindowHidden ? static_cast<QWidget*>(&rig.form) : control;
                hidden->hide();
                QApplication::processEvents();
                hidden->show();
                if (way == WindowHidden) {
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.form));
                }
                break;
            }
            case WindowMinimized:
                rig.form.showMinimized();
                QApplication::processEvents();
                rig.form.showNormal();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.form));
                break;
            }
            // Under a real window system the screen gets the window some time after the restore.
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownOnScreen(control) == face; }));
            // A line across row 12: that row shows it, every other row the face.
            const auto sameRow = [&](const QImage& shown, int y) {
                return std::equal(shown.constScanLine(y), shown.constScanLine(y) + shown.bytesPerLine(),
                                  face.constScanLine(y));
            };
            ASSERT_EQ(errorOfCall(rig.bar, "DrawLine", {0, 12, 75, 12, dc, 0x0000FF}), 0);
            QImage after;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                after = shownOnScreen(control);
                return after.size() == face.size() && !sameRow(after, 12);
            }));
            ASSERT_EQ(after.size(), face.size());
            for (int y = 0; y < face.height(); ++y) EXPECT_EQ(sameRow(after, y), y != 12) << "row " << y;
        }
    }
}

TEST(ProgressBarControl, PropertyBagRoundTripsInItsOrder) {
    sv::ucProgressBar bar;
    bar.resize(120, 16);
    sv::PropertyBag fresh;
    bar.writeProperties(fresh);
    QStringList keys;
    for (const auto& e : fresh.entries()) keys << e.first;
    // A new bar differs from the stored defaults only in its font, hatch style 0 and its colour.
    EXPECT_EQ(keys, (QStringList{"Font", "BrushStyle", "Color"}));
    EXPECT_EQ(fresh.readInt("BrushStyle", 4), 0);

    // The wait window's stored bar.
    sv::PropertyBag stored;
    QFont font("MS Sans Serif");
    font.setPointSizeF(8.25);
    stored.write("font", font);
    stored.write("brushstyle", 0);
    stored.write("color", qint64(0xC56A31));
    stored.write("scrolling", 9);
    sv::ucProgressBar wait;
    wait.resize(351, 15);
    wait.readProperties(stored);
    EXPECT_EQ(wait.scrolling(), 9);
    EXPECT_EQ(wait.color(), 0xC56A31u);
    EXPECT_EQ(wait.brushStyle(), 0);
    EXPECT_EQ(wait.max(), 100);
    EXPECT_EQ(wait.barFont().family(), "MS Sans Serif");

    wait.setMax(7);
    wait.setValue(3);
    wait.setShowText(true);
    sv::PropertyBag again;
    wait.writeProperties(again);
    sv::ucProgressBar copy;
    copy.readProperties(again);
    EXPECT_EQ(copy.barPercent(), 43);  // the position comes back as it was stored
    EXPECT_EQ(copy.max(), 7);
    EXPECT_EQ(copy.value(), 3);
    EXPECT_TRUE(copy.showText());
}

TEST(ProgressBarHelpers, LightenAndBlendGiveTheGlassyBarColours) {
    EXPECT_EQ(ProgressBarPainter::lighten(kBlue, 150), 0xE7C1AAu);
    EXPECT_EQ(ProgressBarPainter::blend(kBlue, 0, 180), 0x8B4B23u);
    EXPECT_EQ(ProgressBarPainter::blend(kBlue, 0, 190), 0x934F25u);
    EXPECT_EQ(ProgressBarPainter::blend(kBlue, 0x123456, 255), kBlue);
    EXPECT_EQ(ProgressBarPainter::lighten(0xFFFFFF, 200), 0xFFFFFFu);
}

TEST(ProgressBarHelpers, GradientDrawsNPlusOneLinesAndTranslatesItsColours) {
    QImage img = ImageSurface::makeBuffer(20, 20);
    ImageSurface s(img);
    std::uint32_t c1 = 0x8000000D, c2 = 0x0000FF;
    ProgressBarPainter::drawGradient(s, c1, c2, 2, 5, 10, 0, false);
    EXPECT_EQ(c1, sv::OleColors::sysColor(13));  // written back as RGB
    EXPECT_EQ(s.pixel(2, 5), c1);                // one line, in colour1
    EXPECT_EQ(s.pixel(9, 5), c1);
    EXPECT_EQ(s.pixel(10, 5), 0xFFFFFFu);        // end point left out
    EXPECT_EQ(s.pixel(2, 6), 0xFFFFFFu);

    std::uint32_t a = 0x000000, b = 0x0000FF;
    ProgressBarPainter::drawGradient(s, a, b, 0, 0, 4, 10, true);  // columns 0..4
    EXPECT_EQ(s.pixel(0, 3), 0x000000u);
    EXPECT_EQ(s.pixel(4, 3), 0x0000FFu);
    EXPECT_EQ(s.pixel(2, 3), 0x000080u);  // 127.5 rounds to the even 128
    std::uint32_t d = 0, e = 0;
    ProgressBarPainter::drawGradient(s, d, e, 0, 15, 10, -1, false);  // negative count: nothing
    EXPECT_EQ(s.pixel(0, 15), 0xFFFFFFu);
}

// An image surface that counts the lines asked of it and refuses more than its budget, so a
// painter that walks every line of a huge gradient fails at once instead of after minutes.
class LineBudgetSurface : public ImageSurface {
public:
    LineBudgetSurface(QImage& image, long long budget) : ImageSurface(image), budget_(budget) {}
    void line(int x1, int y1, int x2, int y2, std::uint32_t bgr) override {
        if (++lines_ > budget_) throw std::length_error("more lines than the surface can show");
        ImageSurface::line(x1, y1, x2, y2, bgr);
    }
    long long lines() const { return lines_; }

private:
    long long budget_;
    long long lines_ = 0;
};

TEST(ProgressBarHelpers, AGradientWalksOnlyTheLinesThatReachTheSurface) {
    // Lines before the surface still count for the colours of those on it.
    QImage img = ImageSurface::makeBuffer(20, 20);
    ImageSurface s(img);
    std::uint32_t a = 0x000000, b = 0x0000FF;
    ProgressBarPainter::drawGradient(s, a, b, -2, 0, 4, 10, true);  // columns -2..2
    EXPECT_EQ(s.pixel(0, 3), 0x000080u);  // line 2 of 4: 127.5 rounds to the even 128
    EXPECT_EQ(s.pixel(1, 3), 0x0000BFu);  // 191.25
    EXPECT_EQ(s.pixel(2, 3), 0x0000FFu);
    EXPECT_EQ(s.pixel(3, 3), 0xFFFFFFu);

    // Lines past the surface's far edge: every line up to the edge is drawn, the last row
    // (column) of the surface too.
    for (const bool vertical : {false, true}) {
        QImage edge = ImageSurface::makeBuffer(30, 20);
        ImageSurface e(edge);
        std::uint32_t red = 0x0000FF, alsoRed = 0x0000FF;
        const int from = vertical ? 25 : 15;
        if (vertical)
            ProgressBarPainter::drawGradient(e, red, alsoRed, from, 0, 40, 20, true);
        else
            ProgressBarPainter::drawGradient(e, red, alsoRed, 0, from, 30, 40, false);
        for (int at = from - 1; at < (vertical ? 30 : 20); ++at)
            EXPECT_EQ(vertical ? e.pixel(at, 10) : e.pixel(10, at), at < from ? 0xFFFFFFu : 0x0000FFu)
                << (vertical ? "column " : "row ") << at;
    }

    // Two billion lines through the control: walking every one took 45 s; only the lines that
    // reach the surface may be drawn, and no memory may grow with the count.
    struct Case {
        int x1, y1, x2, y2;
        bool vertical;
        int drawnFrom, drawnTo;  // rows (columns) drawn in the second colour, -1 for none
    };
    constexpr int kCount = 2000000000;
    const Case cases[] = {
        {0, 100, 50, kCount, false, -1, -1},        // every row below the surface
        {0, 10 - kCount, 50, kCount, false, 0, 10},  // the last rows reach it
        {200, 0, kCount, 20, true, -1, -1},          // every column right of it
        {5 - kCount, 0, kCount, 20, true, 0, 5},
    };
    for (const Case& c : cases) {
        QImage counted = ImageSurface::makeBuffer(100, 20);
        LineBudgetSurface budget(counted, c.vertical ? 100 : 20);
        std::uint32_t c1 = 0x000000, c2 = 0x0000FF;
        bool vertical = c.vertical;
        ASSERT_NO_THROW(ProgressBarPainter::drawGradient(budget, c1, c2, c.x1, c.y1, c.x2, c.y2, vertical))
            << c.x1 << " " << c.y1;
        EXPECT_EQ(budget.lines(), c.drawnFrom < 0 ? 0 : c.drawnTo - c.drawnFrom + 1) << c.x1 << " " << c.y1;

        sv::ucProgressBar bar;
        bar.resize(100, 20);
        bar.DrawProgressBar();
        const QImage plain = bar.snapshot();
        const QVariantList args{0x000000u, 0x0000FFu, c.x1, c.y1, c.x2, c.y2, bar.hDC(), c.vertical};
        const ctltest::Cost cost = ctltest::measureCost([&] { EXPECT_EQ(errorOfCall(&bar, "DrawGradient", args), 0); });
        std::printf("[ figures  ] %d lines from %d: %lld ms\n", kCount, c.vertical ? c.x1 : c.y1, qlonglong(cost.ms));
        if (cost.peakGrowthKiB >= 0) {
            EXPECT_LT(cost.peakGrowthKiB, 8 * 1024);
        }
        const QImage after = bar.snapshot();
        for (int at = 0; at < (c.vertical ? 100 : 20); ++at) {
            const bool drawn = at >= c.drawnFrom && at <= c.drawnTo;
            const int x = c.vertical ? at : 30, y = c.vertical ? 10 : at;
            EXPECT_EQ(px(after, x, y), drawn ? 0x0000FFu : px(plain, x, y)) << at;
        }
    }
}

TEST(ProgressBarStyles, GlassyStyleAtHalf) {
    const QImage img = paintBar(9, 50);
    // Upper half of the bar starts at the lightened colour; row 3 rounds 219.5 to 220.
    EXPECT_EQ(px(img, 50, 3), 0xDCB299u);
    // Lower half: rows 8 to 16, from the darkened blend to the bar colour.
    EXPECT_EQ(px(img, 50, 8), 0x934F25u);
    EXPECT_EQ(px(img, 50, 16), kBlue);
    EXPECT_EQ(px(img, 97, 16), kBlue);        // X = 98, the bar's last column is 97
    EXPECT_EQ(px(img, 98, 16), 0xC0C0C0u);    // the silver channel beyond it
    EXPECT_EQ(px(img, 98, 3), px(img, 150, 3));
    EXPECT_EQ(px(img, 50, 17), 0xFFFFFFu);    // row 17 stays white
    EXPECT_EQ(px(img, 50, 18), 0xEFEFEFu);    // frame's bottom inner line
    EXPECT_EQ(px(img, 50, 1), 0xBEBEBEu);
    EXPECT_EQ(px(img, 50, 2), 0xEFEFEFu);
    EXPECT_EQ(px(img, 1, 10), 0xBEBEBEu);
    EXPECT_EQ(px(img, 2, 10), 0xEFEFEFu);
    EXPECT_EQ(px(img, 0, 10), 0x686868u);
    EXPECT_EQ(px(img, 199, 10), 0x686868u);
    EXPECT_EQ(px(img, 198, 10), 0xEFEFEFu);
    struct Dot { int x, y; std::uint32_t c; };
    for (const Dot d : {Dot{0, 0, 0xFFFFFF}, Dot{1, 1, 0x777777}, Dot{0, 2, 0x7D7E7F},
                        Dot{2, 2, 0xBEBEBE}, Dot{0, 19, 0xFFFFFF}, Dot{1, 18, 0x777777},
                        Dot{198, 1, 0x686868}, Dot{199, 19, 0xFFFFFF}, Dot{197, 19, 0x7D7E7F},
                        Dot{198, 18, 0x777777}})
        EXPECT_EQ(px(img, d.x, d.y), d.c) << d.x << "," << d.y;
}

TEST(ProgressBarStyles, GlassyStyleAtZeroShowsNoBar) {
    const QImage img = paintBar(9, 0);
    EXPECT_EQ(px(img, 2, 5), 0xEFEFEFu);
    EXPECT_EQ(px(img, 1, 5), 0xBEBEBEu);
    EXPECT_EQ(px(img, 3, 16), 0xC0C0C0u);
    EXPECT_EQ(px(img, 3, 5), px(img, 100, 5));
}

TEST(ProgressBarStyles, SegmentedStyleHasSixPixelSegmentsAndTwoPixelGaps) {
    const QImage img = paintBar(0, 50);
    const int row = 9;  // the solid middle band
    for (int x : {4, 9, 12, 17, 97}) EXPECT_EQ(px(img, x, row), kBlue) << x;
    for (int x : {10, 11, 18, 19, 98, 99, 120}) EXPECT_EQ(px(img, x, row), 0xFFFFFFu) << x;
    EXPECT_EQ(px(img, 4, 3), ProgressBarPainter::lighten(kBlue, 150));  // top gradient row

    const QImage stub = paintBar(0, 0);  // raised to a stub: one segment
    EXPECT_EQ(px(stub, 4, row), kBlue);
    EXPECT_EQ(px(stub, 9, row), kBlue);
    EXPECT_EQ(px(stub, 10, row), 0xFFFFFFu);
    EXPECT_EQ(px(stub, 11, row), 0xFFFFFFu);
    EXPECT_EQ(px(stub, 12, row), 0xFFFFFFu);
}

TEST(ProgressBarStyles, SolidAndSearchingStylesEnds) {
    EXPECT_EQ(px(paintBar(1, 100), 197, 9), kBlue);     // fill ends at 199 when within 4 of R
    EXPECT_EQ(px(paintBar(1, 100), 198, 9), 0xEFEFEFu);  // under the frame's inner line
    const QImage solid = paintBar(1, 50);                // end raised to 104, back to 103
    EXPECT_EQ(px(solid, 102, 9), kBlue);
    EXPECT_EQ(px(solid, 103, 9), 0xFFFFFFu);
    for (int style : {10, -1})                           // unknown looks draw like style 1
        EXPECT_EQ(paintBar(style, 50), solid);
    // Style 2's palest block starts at 80 at half.
    const QImage searching = paintBar(2, 50);
    EXPECT_EQ(px(searching, 79, 9), 0xFFFFFFu);
    EXPECT_EQ(px(searching, 80, 9), ProgressBarPainter::lighten(kBlue, 220));
}

TEST(ProgressBarStyles, EveryStyleFillsItsBackgroundAndStaysInside) {
    for (int style = 0; style <= 9; ++style) {
        for (int p : {-30, 0, 37, 100}) {
            const QImage img = paintBar(style, p, 120, 18, true, style % 2);
            EXPECT_NE(px(img, 60, 0), 0x123456u) << style;  // the whole client area is painted
            EXPECT_NE(px(img, 119, 17), 0x123456u) << style;
        }
    }
    EXPECT_EQ(px(paintBar(6, 0), 100, 10), 0x000000u);  // dark style on black
    // Style 7's cross hatch: lines in the colour on the lightened colour.
    const QImage hatch = [] {
        QImage img = ImageSurface::makeBuffer(100, 20);
        ImageSurface s(img);
        ProgressBarLook look;
        look.scrolling = 7;
        look.color = kBlue;
        look.brushStyle = 4;
        ProgressBarPainter(s, look, 100, {0, 0, 100, 20}).paint();
        return img;
    }();
    EXPECT_EQ(px(hatch, 12, 4), kBlue);  // x mod 8 == 4 is a vertical hatch line
    EXPECT_EQ(px(hatch, 13, 5), ProgressBarPainter::lighten(kBlue, 140));
}

TEST(ProgressBarText, GlassyTextTurnsWhiteBehindTheBar) {
    auto count = [](const QImage& img, std::uint32_t c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += px(img, x, y) == c;
        return n;
    };
    const QImage before = paintBar(9, 10, 200, 20, true);
    const QImage after = paintBar(9, 100, 200, 20, true);
    EXPECT_GT(count(before, 0x000000), 0);
    EXPECT_EQ(count(after, 0x000000), 0);  // only white text once the bar passed it
    EXPECT_GT(count(after, 0xFFFFFF), count(paintBar(9, 100), 0xFFFFFF));
}

}  // namespace
