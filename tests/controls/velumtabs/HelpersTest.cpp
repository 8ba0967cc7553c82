// The drawing helpers: colour shifting with its clamp, the access-key rule, the banded
// gradient and painting with a transparent colour.

#include "controls/host/Picture.h"
#include "controls/velumtabs/cImageManipulation.h"
#include "controls/velumtabs/mXPWells.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumtabs;

namespace {
std::uint32_t rgb(int r, int g, int b) { return SystemColors::bgr(r, g, b); }

QImage paper(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}
}  // namespace

TEST(XPWells, ShiftedColorAddsToEachChannelAndClamps) {
    SystemColors system;
    system.setRgb(SystemColors::ButtonFace, rgb(236, 233, 216));
    struct Case {
        std::uint32_t color;
        int shift;
        std::uint32_t expected;
    } cases[] = {
        {rgb(255, 255, 255), 20, rgb(255, 255, 255)},
        {rgb(0, 0, 0), -40, rgb(0, 0, 0)},
        {rgb(100, 150, 200), 60, rgb(160, 210, 255)},
        {rgb(100, 150, 200), -120, rgb(0, 30, 80)},
        {0x8000000F, -40, rgb(196, 193, 176)},  // a system colour is resolved first
        {rgb(10, 20, 30), 0, rgb(10, 20, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mXPWells::ShiftedColor(c.color, c.shift, system), c.expected) << std::hex << c.color << " " << c.shift;
}

TEST(XPWells, CaptionAccessKeyLooksAtTheFirstTwoMarkersOnly) {
    struct Case {
        const char* caption;
        const char* key;
    } cases[] = {
        {"&File", "f"}, {"R&&D", ""}, {"Save&", ""}, {"A&&B&C", "c"}, {"a&&b&&c&d", ""},
        {"", ""},       {"Plain", ""}, {"x&Y", "y"}, {"&&", ""},        {"&&&", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mXPWells::CaptionAccessKey(c.caption), c.key) << c.caption;
}

TEST(XPWells, BandGradientPaintsBandsUpwardFromTheSecondColour) {
    SystemColors system;
    QImage image = paper(10, 30);
    GdiCanvas canvas(image);
    TabRect r{2, 0, 8, 25};
    mXPWells::BandGradient(canvas, rgb(200, 100, 0), rgb(0, 100, 200), r, 20, false, system);
    // Bands of one row from row 24 up to row 4 (height + 1 rows); the first two in the second colour.
    EXPECT_EQ(canvas.pixel(2, 24), rgb(0, 100, 200));
    EXPECT_EQ(canvas.pixel(7, 23), rgb(0, 100, 200));
    EXPECT_EQ(canvas.pixel(2, 22), rgb(10, 100, 190));
    EXPECT_EQ(canvas.pixel(2, 4), rgb(190, 100, 10));
    EXPECT_EQ(canvas.pixel(2, 3), rgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(1, 24), rgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(8, 24), rgb(255, 255, 255));
    // The rectangle was moved along: its bottom is the last band's top.
    EXPECT_EQ(r.bottom, 4);
}

TEST(XPWells, BandGradientStepsAndSidewaysBands) {
    SystemColors system;
    {
        // Height 600 gives bands 2 pixels high: rows 599 and 598 in one colour.
        QImage image = paper(4, 620);
        GdiCanvas canvas(image);
        TabRect r{0, 0, 4, 610};
        mXPWells::BandGradient(canvas, rgb(255, 255, 255), rgb(0, 0, 0), r, 600, false, system);
        EXPECT_EQ(canvas.pixel(0, 609), canvas.pixel(0, 608));
        EXPECT_EQ(canvas.pixel(0, 605), canvas.pixel(0, 604));
        EXPECT_NE(canvas.pixel(0, 606), canvas.pixel(0, 604));
        EXPECT_EQ(r.bottom, 610 - 2 * 301);
    }
    {
        QImage image = paper(12, 3);
        GdiCanvas canvas(image);
        TabRect r{0, 0, 12, 3};
        mXPWells::BandGradient(canvas, rgb(100, 100, 100), rgb(0, 0, 0), r, 10, true, system);
        EXPECT_EQ(canvas.pixel(11, 1), rgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(1, 1), rgb(90, 90, 90));
        EXPECT_EQ(canvas.pixel(0, 1), rgb(255, 255, 255));
    }
}

TEST(XPWells, BandGradientOfNoHeightPaintsNothing) {
    SystemColors system;
    for (int height : {0, -5}) {
        QImage image = paper(6, 6);
        GdiCanvas canvas(image);
        TabRect r{0, 0, 6, 6};
        mXPWells::BandGradient(canvas, rgb(0, 0, 0), rgb(0, 0, 0), r, height, false, system);
        EXPECT_EQ(image, paper(6, 6)) << height;
        EXPECT_EQ(r, (TabRect{0, 0, 6, 6}));
    }
}

TEST(XPWells, CaptionMeasureIgnoresTheAccessKeyMarker) {
    QFont font;
    font.setPixelSize(12);
    const TabRect plain = mXPWells::MeasureCaption(font, "File", {5, 7, 5, 7});
    const TabRect marked = mXPWells::MeasureCaption(font, "&File", {5, 7, 5, 7});
    EXPECT_EQ(plain.left, 5);
    EXPECT_EQ(plain.top, 7);
    EXPECT_GT(plain.right, 5);
    EXPECT_EQ(marked, plain);
    const TabRect empty = mXPWells::MeasureCaption(font, "", {0, 0, 0, 0});
    EXPECT_EQ(empty.right, 0);
    EXPECT_GT(empty.bottom, 0);
}

TEST(ImageManipulation, TheMaskColourStaysTransparent) {
    const std::uint32_t mask = rgb(255, 0, 255);
    QImage source(3, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 255));
    source.setPixel(1, 0, qRgb(10, 20, 30));
    source.setPixel(2, 0, qRgb(255, 0, 255));
    QImage dest(5, 2, QImage::Format_RGB32);
    dest.fill(qRgb(0, 128, 0));
    GdiCanvas canvas(dest);
    cImageManipulation::PaintTransparentPicture(canvas, Picture(source, Picture::Bitmap), 1, 1, 3, 1, 0, 0, mask);
    EXPECT_EQ(canvas.pixel(1, 1), rgb(0, 128, 0));
    EXPECT_EQ(canvas.pixel(2, 1), rgb(10, 20, 30));
    EXPECT_EQ(canvas.pixel(3, 1), rgb(0, 128, 0));

    // An icon's own transparent pixels stay transparent too.
    QImage icon(2, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    icon.setPixel(1, 0, qRgba(0, 0, 255, 255));
    cImageManipulation::PaintTransparentPicture(canvas, Picture(icon, Picture::Icon), 0, 0, 2, 1, 0, 0, mask);
    EXPECT_EQ(canvas.pixel(0, 0), rgb(0, 128, 0));
    EXPECT_EQ(canvas.pixel(1, 0), rgb(0, 0, 255));

    // No picture draws nothing.
    const QImage before = dest.copy();
    cImageManipulation::PaintTransparentPicture(canvas, Picture(), 0, 0, 5, 2, 0, 0, mask);
    EXPECT_EQ(dest, before);
}
