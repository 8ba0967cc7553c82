/*
 * Checks the rules behind the balloon message boxes as plain calculations and as pixels in memory,
 * without opening a box. Button flags become a set of buttons, whose places feed the layout, and a
 * target point picks the pointer style, which then decides where the window goes. The painting
 * tests read single pixels from the returned images, and the icon tests do the same for the strip
 * of 16-pixel cells. Colours passed in have red in the lowest byte, so 0xCCFFFF is read back as
 * red 255, green 255, blue 204.
 */
#include "controls/drawn/BalloonButtons.h"
#include "controls/drawn/BalloonLayout.h"
#include "controls/drawn/BalloonShape.h"
#include "controls/drawn/IconStrip.h"
#include "controls/drawn/ImageBox.h"
#include "controls/host/SystemColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using sv::BalloonButton;
using sv::BalloonButtons;
using sv::BalloonShape;
using sv::IconStrip;

QList<int> codes(const QList<BalloonButton>& set) {
    QList<int> c;
    for (const auto& b : set) c << b.code;
    return c;
}

// The cancel value is what closing the box without a button returns. It is 2 where the set has
// that code, but 3 for {3, 4, 5} and 7 for {6, 7}, so it is neither simply the last button nor a
// fixed code. The last case adds 256 and 32 to 4 and must still give the set for 4.
TEST(BalloonButtons, EachSetCarriesItsCodesAndCancelValue) {
    struct Case { int buttons; QList<int> codes; int cancel; };
    const Case cases[] = {
        {0, {1}, 1}, {1, {1, 2}, 2}, {2, {3, 4, 5}, 3}, {3, {6, 7, 2}, 2},
        {4, {6, 7}, 7}, {5, {4, 2}, 2}, {7, {1}, 1}, {4 + 256 + 32, {6, 7}, 7},
    };
    for (const Case& c : cases) {
        const auto set = BalloonButtons::buttonSet(c.buttons);
        EXPECT_EQ(codes(set), c.codes) << c.buttons;
        EXPECT_EQ(BalloonButtons::closeValue(set), c.cancel) << c.buttons;
        EXPECT_EQ(BalloonButtons::layoutCount(set), c.codes.size());
    }
    EXPECT_EQ(BalloonButtons::buttonSet(3)[0].caption, "Yes");
}

// An empty caption drops its button, but the others keep the code and place of their position.
// "Later" is second, so it has code 2 and place 1 even when it stands alone.
TEST(BalloonButtons, OwnCaptionsKeepTheirPositionsAndEmptyOnesFallBackToOk) {
    auto set = BalloonButtons::buttonSet(6, "", "Later", "");
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0], (BalloonButton{"Later", 2, 1}));
    EXPECT_EQ(BalloonButtons::layoutCount(set), 2);  // the second place of the two-button layout
    set = BalloonButtons::buttonSet(6, "Save", "", "Discard");
    EXPECT_EQ(codes(set), (QList<int>{1, 3}));
    // The layout counts up to the last used place, so the gap left by the empty second caption
    // still takes room: two buttons, three places.
    EXPECT_EQ(BalloonButtons::layoutCount(set), 3);
    EXPECT_EQ(BalloonButtons::closeValue(set), 3);
    // "Save" in the second place is not mistaken for Cancel when the box is closed.
    set = BalloonButtons::buttonSet(6, "Keep", "Save", "");
    EXPECT_EQ(BalloonButtons::closeValue(set), 2);
    set = BalloonButtons::buttonSet(6, "", "", "");
    EXPECT_EQ(set, (QList<BalloonButton>{{"OK", 1, 0}}));
}

// With 15 twips to a pixel the frame is 329 pixels wide. A single centred button at 1867.5 leaves
// 4935 - 2 * 1867.5 = 1200 twips for its width, and the rows of two and three are symmetric with
// the same width: 3427.5 + 1200 + 307.5 = 4935.
TEST(BalloonButtons, HorizontalPlacesInTwips) {
    const double fw = 4935;
    EXPECT_EQ(BalloonButtons::lefts(1, fw), (QList<double>{1867.5}));
    EXPECT_EQ(BalloonButtons::lefts(2, fw), (QList<double>{1045, 2690}));
    EXPECT_EQ(BalloonButtons::lefts(3, fw), (QList<double>{307.5, 1867.5, 3427.5}));
}

TEST(BalloonButtons, DefaultButtonIconAndResults) {
    // The flags decide first: 0, 256 and 512 mean button 1, 2 and 3, whatever the second argument
    // says. That argument counts only with 768, as the last of these four lines shows.
    EXPECT_EQ(BalloonButtons::defaultButton(0, 3), 1);
    EXPECT_EQ(BalloonButtons::defaultButton(256, 0), 2);
    EXPECT_EQ(BalloonButtons::defaultButton(512, 0), 3);
    EXPECT_EQ(BalloonButtons::defaultButton(768, 2), 2);
    const auto yesNo = BalloonButtons::buttonSet(4);
    // Turns a button number counted from 1 into a place counted from 0. A number past the end
    // falls back to the first button, while 0 gives -1, no place at all.
    EXPECT_EQ(BalloonButtons::focusSlot(2, yesNo), 1);
    EXPECT_EQ(BalloonButtons::focusSlot(3, yesNo), 0);  // hidden default: first button
    EXPECT_EQ(BalloonButtons::focusSlot(0, yesNo), -1);
    const int cells[] = {0, 1, 4, 2, 3, 5, 6, 7};
    // The 3 added to each multiple of 16 stands for a button set, which must not affect the icon.
    // The cells are not in flag order: 32 + 3 gives cell 4 and 48 + 3 gives cell 2.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(BalloonButtons::iconCell(i * 16 + 3), cells[i]);
    // A ticked check box adds 100 to the button's code, so 6 becomes 106 and the caller can
    // recover both answers from one number.
    EXPECT_EQ(BalloonButtons::messageResult(6, true), 106);
    EXPECT_EQ(BalloonButtons::messageResult(7, false), 7);
    // A ticked box puts the sign U+00AC before the text. The literal is split because a, b and c
    // are hex digits and would otherwise be read as part of the escape.
    EXPECT_EQ(BalloonButtons::inputResult("abc", true, false), QString::fromUtf8("\xC2\xAC" "abc"));
    EXPECT_EQ(BalloonButtons::inputResult("abc", false, false), "abc");
    EXPECT_EQ(BalloonButtons::inputResult("abc", true, true), "");
    // Zero selects the default light yellow, so black cannot be asked for with 0.
    EXPECT_EQ(BalloonButtons::balloonColor(0), 0xCCFFFFu);
    EXPECT_EQ(BalloonButtons::balloonColor(0x123456), 0x123456u);
}

// A 16-bit product would overflow from 33 seconds on, as 33 * 1000 is above 32767. Zero and
// negative seconds both give 0 and never a negative interval.
TEST(BalloonButtons, AutoCloseSecondsDoNotWrapAround) {
    EXPECT_EQ(BalloonButtons::autoCloseInterval(5), 5000);
    EXPECT_EQ(BalloonButtons::autoCloseInterval(33), 33000);      // past a 16-bit product
    EXPECT_EQ(BalloonButtons::autoCloseInterval(32767), 32767000);
    EXPECT_EQ(BalloonButtons::autoCloseInterval(0), 0);
    EXPECT_EQ(BalloonButtons::autoCloseInterval(-4), 0);
}

TEST(BalloonLayout, LongerMessagesGrowTheBoxAndButtonsKeepTheirGap) {
    const auto lefts = BalloonButtons::lefts(2, sv::BalloonLayout::frameWidthTwips());
    const auto a = sv::BalloonLayout::compute(sv::BalloonLayout::Message, 13, true, false, lefts);
    const auto b = sv::BalloonLayout::compute(sv::BalloonLayout::Message, 65, true, true, lefts);
    // The difference is exactly the message's growth, 65 - 13 = 52, although only the second box
    // has a check box. Showing the check box therefore adds no height.
    EXPECT_EQ(b.windowHeight - a.windowHeight, 52);
    for (const auto* l : {&a, &b}) {
        ASSERT_EQ(l->buttons.size(), 2);
        // 100 twips (7 pixels) above the frame's bottom edge.
        EXPECT_NEAR(l->frame.height() - (l->buttons[0].y() + l->buttons[0].height()), 7, 1);
        EXPECT_EQ(l->windowHeight, l->frame.height() + 65);
    }
    EXPECT_EQ(a.title.x(), 25);
    EXPECT_TRUE(a.check.isNull());
    EXPECT_EQ(b.check.y(), b.message.y() + b.message.height() + 5);
    const auto noIcon = sv::BalloonLayout::compute(sv::BalloonLayout::Input, 13, false, true);
    // Without an icon the title moves left to the message's edge instead of leaving the icon's
    // room empty.
    EXPECT_EQ(noIcon.title.x(), noIcon.message.x());
    EXPECT_EQ(noIcon.buttons[1].right(), noIcon.text.right());
    EXPECT_LT(noIcon.check.right(), noIcon.buttons[0].x());
}

// The last argument of compute is the greatest window height, and leaving it out means no limit.
// Each mode is laid out both ways with a message of 39000 pixels, as high as 3000 lines of 13
// pixels, then once more with one that fits.
TEST(BalloonLayout, ABoxTallerThanTheScreenIsCutAndItsMessageScrolls) {
    const auto lefts = BalloonButtons::lefts(2, sv::BalloonLayout::frameWidthTwips());
    using L = sv::BalloonLayout;
    for (L::Mode mode : {L::Message, L::Input, L::AutoClose}) {
        SCOPED_TRACE(int(mode));
        const auto full = L::compute(mode, 39000, true, true, mode == L::Message ? lefts : QList<double>{});
        EXPECT_FALSE(full.messageScrolls);
        EXPECT_EQ(full.message.height(), 39000);
        const auto cut = L::compute(mode, 39000, true, true, mode == L::Message ? lefts : QList<double>{}, 768);
        EXPECT_TRUE(cut.messageScrolls);
        // The uncut height is kept beside the shortened rectangle, so the whole text can still be
        // scrolled through.
        EXPECT_EQ(cut.fullMessageHeight, 39000);
        EXPECT_LE(cut.windowHeight, 768);
        EXPECT_GE(cut.windowHeight, 760);  // cut by what was too much, not more
        // Everything below the message moves up with it and stays inside the frame.
        for (const QRect& b : cut.buttons) EXPECT_LE(b.bottom(), cut.frame.height());
        // An empty QRect has its bottom at -1, so a part that a mode leaves empty passes this
        // check and the next.
        EXPECT_LE(cut.check.bottom(), cut.frame.height());
        EXPECT_LE(cut.text.bottom(), cut.frame.height());
        // A message that fits is left as it is.
        const auto fits = L::compute(mode, 65, true, true, mode == L::Message ? lefts : QList<double>{}, 768);
        EXPECT_FALSE(fits.messageScrolls);
        EXPECT_EQ(fits.windowHeight, L::compute(mode, 65, true, true, mode == L::Message ? lefts : QList<double>{})
                                         .windowHeight);
    }
    // A screen too small for even a few lines still shows them.
    EXPECT_EQ(L::compute(L::Message, 39000, true, false, lefts, 10).message.height(), L::kMinShownMessage);
}

// Clamping has to come before the conversion to int, because converting a double outside the int
// range is undefined. The furthest reachable point is the last pixel: 1279 on a screen 1280 wide,
// and -1 on one that starts at -1280.
TEST(BalloonShape, GivenCoordinatesAreClampedToTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(BalloonShape::givenTarget(100.4, 200.6, screen), QPoint(100, 201));
    EXPECT_EQ(BalloonShape::givenTarget(1e9, 1e9, screen), QPoint(1279, 1023));
    EXPECT_EQ(BalloonShape::givenTarget(-1e9, 1e9, screen), QPoint(0, 1023));
    EXPECT_EQ(BalloonShape::givenTarget(-inf, inf, screen), QPoint(0, 1023));
    EXPECT_EQ(BalloonShape::givenTarget(1e300, -1e300, QRect(-1280, 0, 1280, 1024)), QPoint(-1, 0));
    // 0 or not a number: the pointer aims at the cursor.
    for (auto [x, y] : {std::pair{0.0, 5.0}, {5.0, 0.0}, {nan, 5.0}, {5.0, nan}})
        EXPECT_FALSE(BalloonShape::givenTarget(x, y, screen).has_value()) << x << "," << y;
    // The placement of a clamped point stays in range (no integer overflow on the way).
    const QPoint far = *BalloonShape::givenTarget(1e9, 1e9, screen);
    EXPECT_EQ(BalloonShape::pointerStyle(far, screen), 1);
    EXPECT_EQ(BalloonShape::windowPosition(1, far, QSize(359, 200)), QPoint(1279 + 42 - 359, 823));
}

// The style follows the quadrant of the target: 4 for upper left, 2 for upper right, 3 for lower
// left and 1 for lower right. Each places the box on the side where the screen has more room.
TEST(BalloonShape, PointerStyleAndPlacementByQuadrant) {
    const QRect screen(0, 0, 1000, 800);
    const QSize w(359, 200);
    EXPECT_EQ(BalloonShape::pointerStyle({100, 100}, screen), 4);
    EXPECT_EQ(BalloonShape::pointerStyle({500, 400}, screen), 4);  // middle lines count left/up
    EXPECT_EQ(BalloonShape::pointerStyle({900, 100}, screen), 2);
    EXPECT_EQ(BalloonShape::pointerStyle({100, 700}, screen), 3);
    EXPECT_EQ(BalloonShape::pointerStyle({900, 700}, screen), 1);
    // For style 4 the window starts 42 pixels left of the target, 100 - 42 = 58, with its top at
    // the target. Style 1 mirrors this: its right edge lies 42 pixels past the target and its
    // bottom at the target, 700 - 200 = 500.
    EXPECT_EQ(BalloonShape::windowPosition(4, {100, 100}, w), QPoint(58, 100));
    EXPECT_EQ(BalloonShape::windowPosition(1, {900, 700}, w), QPoint(900 + 42 - 359, 500));
    // The horizontal half, (1000 - 359) / 2 = 320.5, is rounded down.
    EXPECT_EQ(BalloonShape::centred(screen, w), QPoint(320, 300));
    // The tips: (40, 0) for style 4, (SW - 36, SH - 9) for style 1.
    EXPECT_TRUE(BalloonShape::pointerRegion(4, w).contains(QPoint(40, 1)));
    EXPECT_TRUE(BalloonShape::pointerRegion(1, w).contains(QPoint(359 - 37, 200 - 11)));
    EXPECT_TRUE(BalloonShape::pointerRegion(0, w).isEmpty());
}

// Lays one pixel over a background. The source colour already includes its alpha, so only the
// background is scaled: black with alpha 75 over white gives 0 + 255 * 180 / 255 = 180.
QRgb over(QRgb premultiplied, QRgb background) {
    const int a = qAlpha(premultiplied);
    auto ch = [&](int s, int b) { return s + b * (255 - a) / 255; };
    return qRgb(ch(qRed(premultiplied), qRed(background)), ch(qGreen(premultiplied), qGreen(background)),
                ch(qBlue(premultiplied), qBlue(background)));
}

TEST(BalloonShape, BodyRimPointerAndShadowPixels) {
    const QSize w(359, 200);
    const QImage img = BalloonShape::paint(w, 0xCCFFFF, 1, 0);
    const QRgb yellow = qRgb(255, 255, 204);
    EXPECT_EQ(img.pixel(150, 80), yellow);
    EXPECT_EQ(img.pixel(0, 80), qRgb(0, 0, 0));           // outline
    EXPECT_EQ(img.pixel(359 - 15, 80), qRgb(70, 70, 70)); // rim along the right edge
    EXPECT_EQ(qAlpha(img.pixel(150, 10)), 0);             // above the body: nothing
    // Pointer below the right end: black outline on its free side, balloon colour inside.
    EXPECT_EQ(img.pixel(359 - 40, 200 - 30), yellow);
    EXPECT_EQ(img.pixel(359 - 37, 200 - 20), qRgb(0, 0, 0));
    // Shadow: band i darkens the background to (step + offset) / 256 of itself.
    for (int offset : {0, 75}) {
        const QImage s = BalloonShape::paint(w, 0xCCFFFF, 0, offset);
        const QRgb white = qRgb(255, 255, 255);
        // Band 1 has step 180, so white comes out near 179 with offset 0 and near 254 with offset
        // 75. Band 9 has step 100 and gives about 99 and 174, so a larger offset means a fainter
        // shadow.
        const int outer = qRed(over(s.pixel(359 - 6, 100), white));   // column W' - 1: band 1
        const int inner = qRed(over(s.pixel(359 - 14, 100), white));  // band 9
        EXPECT_NEAR(outer, 255 * (180 + offset) / 256, 1) << offset;
        EXPECT_NEAR(inner, 255 * (100 + offset) / 256, 1) << offset;
        EXPECT_EQ(qAlpha(s.pixel(359 - 5, 100)), 0);  // right of the region
    }
    // An offset of 500 counts as 75, which gives 180 + 75 = 255. Without that limit the factor
    // would go past 255.
    EXPECT_EQ(BalloonShape::shadowKeep(w, 359 - 6, 100, 500), 255);  // offset held to 75
    // A desktop that cannot show it translucent gets no shadow at all, not a black band.
    const QImage flat = BalloonShape::paint(w, 0xCCFFFF, 1, 0, false);
    EXPECT_EQ(qAlpha(flat.pixel(359 - 10, 100)), 0);
    // The window region has to leave out the shadow's columns as well, or the window would still
    // cover them with nothing drawn there.
    EXPECT_FALSE(BalloonShape::windowRegion(w, 1, false).contains(QPoint(359 - 10, 100)));
    EXPECT_EQ(flat.pixel(150, 80), qRgb(255, 255, 204));
}

TEST(BalloonShape, AlternatePointerWithItsShadowBar) {
    const QSize w(359, 200);
    // Painted with style 0, so the box has no pointer of its own and the pixels below belong to
    // the alternate one.
    QImage img = BalloonShape::paint(w, 0xCCFFFF, 0, 0);
    const QRegion below = BalloonShape::paintAlternatePointer(img, 1, 0xCCFFFF);
    EXPECT_TRUE(below.contains(QPoint(359 - 36, 200 - 10)));   // the light bar is part of it
    // The shadow bar is two columns wide along the pointer's right side: the outer one is lighter
    // (140) than the inner one (100).
    EXPECT_EQ(img.pixel(359 - 36, 200 - 10), qRgb(140, 140, 140));
    EXPECT_EQ(img.pixel(359 - 37, 200 - 10), qRgb(100, 100, 100));
    EXPECT_EQ(img.pixel(359 - 45, 200 - 22), qRgb(255, 255, 204));
    const QRegion left = BalloonShape::paintAlternatePointer(img, 3, 0xCCFFFF);
    EXPECT_EQ(img.pixel(41, 200 - 10), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(46, 200 - 20), qRgb(255, 255, 204));
    // The region for style 3 is a right triangle with sides of 24 pixels, whose tip is on the last
    // row, 200 - 1 = 199.
    EXPECT_EQ(left, QRegion(QPolygon({QPoint(41, 175), QPoint(65, 175), QPoint(41, 199)}), Qt::OddEvenFill));
    // QImage shares its pixels until one copy is written to, so this copy keeps the old picture if
    // the next call draws. An unknown style must return an empty region and change nothing.
    const QImage before = img;
    EXPECT_TRUE(BalloonShape::paintAlternatePointer(img, 9, 0xCCFFFF).isEmpty());
    EXPECT_EQ(img, before);
}

TEST(IconStrip, TwelveCellsOnTheGreenKey) {
    const QImage& s = IconStrip::strip();
    ASSERT_EQ(s.size(), QSize(192, 16));
    for (int cell = 0; cell < 12; ++cell) {
        int green = 0, drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) (s.pixel(cell * 16 + x, y) == qRgb(0, 255, 0) ? green : drawn)++;
        // A cell has 256 pixels. Requiring more than 40 drawn ones catches a blank cell, and at
        // least one green one catches a cell with no background left to replace.
        EXPECT_GT(drawn, 40) << cell;
        EXPECT_GT(green, 0) << cell;
    }
    // The stop sign is red in the middle of its left half, white on its cross.
    const QColor stop(s.pixel(3, 8));
    EXPECT_GT(stop.red(), 180);
    EXPECT_LT(stop.green(), 80);
}

// The same cell is rendered on two backgrounds. Where the strip has the green key each copy must
// show its own background, and everywhere else the two must agree, so the background never tints
// the icon. The second colour, 0x000080, has only its red byte set and reads back as (128, 0, 0).
TEST(IconStrip, ACellOnTwoBackgroundsShowsTheSameIconAndNoGreen) {
    const sv::Picture a = IconStrip::stripIcon(1, 16, 0xCCFFFF);
    const sv::Picture b = IconStrip::stripIcon(1, 16, 0x000080);
    ASSERT_EQ(a.image().size(), QSize(16, 16));
    const QImage& key = IconStrip::strip();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb pa = a.image().pixel(x, y), pb = b.image().pixel(x, y);
            EXPECT_NE(pa, qRgb(0, 255, 0));
            if (key.pixel(x, y) == qRgb(0, 255, 0)) {
                EXPECT_EQ(pa, qRgb(255, 255, 204));
                EXPECT_EQ(pb, qRgb(128, 0, 0));
            } else {
                EXPECT_EQ(pa, pb);
            }
        }
    // Cell 9 is the grey close cross alone, not a neighbour's pixels.
    const sv::Picture close = IconStrip::stripIcon(9, 16, 0xFFFFFF);
    // Equal red, green and blue mean grey, so a coloured pixel from the cell on either side would
    // fail here.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor c(close.image().pixel(x, y));
            EXPECT_TRUE(c == Qt::white || (c.red() == c.green() && c.green() == c.blue())) << x << "," << y;
        }
}

TEST(IconStrip, TransparentCopyAndLoadingByName) {
    QImage src(4, 2, QImage::Format_RGB32);
    src.fill(qRgb(0, 255, 0));
    src.setPixel(1, 0, qRgb(1, 2, 3));
    src.setPixel(3, 1, qRgb(9, 9, 9));
    QImage dest(10, 10, QImage::Format_RGB32);
    dest.fill(qRgb(50, 50, 50));
    // Right and bottom are included: (1, 0)-(3, 1) is 3 x 2.
    IconStrip::DrawTransparent(dest, src, QRect(QPoint(1, 0), QPoint(3, 1)), 5, 5, 0x00FF00);
    // Source (1, 0) lands on (5, 5), which puts (3, 1) on (5 + 2, 5 + 1) = (7, 6). Destination (6,
    // 5) matches a green source pixel and keeps its grey, and (8, 6) lies one column past the
    // copied area.
    EXPECT_EQ(dest.pixel(5, 5), qRgb(1, 2, 3));
    EXPECT_EQ(dest.pixel(7, 6), qRgb(9, 9, 9));
    EXPECT_EQ(dest.pixel(6, 5), qRgb(50, 50, 50));
    EXPECT_EQ(dest.pixel(8, 6), qRgb(50, 50, 50));

    sv::ImageBox image;
    IconStrip::LoadStripIcon(&image, 2, 16, 0xCCFFFF);
    EXPECT_EQ(image.picture().type(), sv::Picture::Bitmap);
    EXPECT_EQ(image.picture().image(), IconStrip::stripIcon(2, 16, 0xCCFFFF).image());
    QObject plain;
    // A target that cannot take a picture is reported by an exception and not skipped silently.
    EXPECT_ANY_THROW(IconStrip::LoadStripIcon(&plain, 2, 16, 0));
}

}  // namespace
