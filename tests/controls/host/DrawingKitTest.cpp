/*
 * Checks the drawing helpers by exact results: rounding of halves, twip and HIMETRIC conversion,
 * OLE colour translation, and the shapes of GdiCanvas. The canvas tests draw on a small white
 * image and turn it into rows of '#' and '.', so a failed comparison prints the picture itself.
 * Lines that leave the image are compared with a plain walk over every step, and further shapes
 * use coordinates close to the 32-bit limits. Text is checked only by position and relative size,
 * because font metrics differ between machines.
 */
#include "controls/host/GdiCanvas.h"
#include "controls/host/Rounding.h"
#include "controls/host/SystemColors.h"
#include "controls/host/Twips.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {
// Colours hold blue in the high byte and red in the low one. This value must match the white that
// paper() fills in, so that clear(kPaper) restores the same background.
constexpr std::uint32_t kPaper = 0xFFFFFF;
constexpr std::uint32_t kInk = 0x0000FF;  // red

QImage paper(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before anything is compared.
    image.fill(Qt::white);
    return image;
}

// The pixels in ink, as a picture of '#' and '.' rows.
QStringList inked(GdiCanvas& c) {
    QStringList rows;
    for (int y = 0; y < c.height(); ++y) {
        QString row;
        // Ink of a wrong colour also becomes '.', so it shows up as a missing pixel.
        for (int x = 0; x < c.width(); ++x) row += c.pixel(x, y) == kInk ? '#' : '.';
        rows << row;
    }
    return rows;
}
}  // namespace

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    // Exact halves go to the even side, so 1.5 and 2.5 both give 2. The values 2.4999 and 2.5001
    // show that anything off the half rounds to the nearest number.
    const std::pair<double, long long> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {-0.5, 0}, {-1.5, -2},
                                                  {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-0.6, -1}, {7.0, 7}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(roundHalfEven(value), expected) << value;
}

TEST(Twips, FifteenPerPixelRoundedHalfEven) {
    EXPECT_EQ(Twips::toPixels(30), 2);
    EXPECT_EQ(Twips::toPixels(310), 21);   // 20.67
    EXPECT_EQ(Twips::toPixels(7.5), 0);    // half a pixel goes to the even 0
    EXPECT_EQ(Twips::toPixels(22.5), 2);   // 1.5 goes to 2
    EXPECT_EQ(Twips::fromPixels(16), 240);
    // 32 pixels at 96 per inch are 32 * 2540 / 96 = 846.67 HIMETRIC units, and the way back must
    // end on 32 again.
    EXPECT_EQ(Twips::pixelsFromHimetric(Twips::himetricFromPixels(32)), 32);
    EXPECT_EQ(Twips::pixelsFromHimetric(846.6667), 32);
}

TEST(SystemColors, TranslatesOleColours) {
    SystemColors colors;
    colors.setRgb(SystemColors::ButtonFace, SystemColors::bgr(1, 2, 3));
    // The high bit marks a system colour and the low part is its index, so this reads the entry
    // set just above.
    EXPECT_EQ(colors.translate(0x8000000F), SystemColors::bgr(1, 2, 3));
    EXPECT_EQ(colors.translate(0x00123456), 0x123456u);
    EXPECT_EQ(colors.translate(0x02123456), 0x123456u);  // palette flags are dropped
    EXPECT_EQ(colors.translate(0x80000040), 0u);         // no such system colour
    EXPECT_EQ(colors.translate(0xFFFFFFFF), 0u);
    // 0x733C00 splits into blue 0x73 = 115, green 0x3C = 60 and red 0.
    EXPECT_EQ(SystemColors::toQColor(0x733C00), QColor(0, 60, 115));
    EXPECT_EQ(SystemColors::fromQColor(QColor(16, 77, 123)), 0x7B4D10u);
}

TEST(GdiCanvas, RectanglesExcludeTheirRightAndBottomEdge) {
    QImage image = paper(6, 5);
    GdiCanvas c(image);
    // The arguments are left, top, width and height: columns 1 to 3 and rows 1 to 2 are painted.
    c.fillBox(1, 1, 3, 2, kInk);
    EXPECT_EQ(inked(c), QStringList({"......", ".###..", ".###..", "......", "......"}));
    c.clear(kPaper);
    c.frameBox(0, 0, 5, 4, kInk);
    EXPECT_EQ(inked(c), QStringList({"#####.", "#...#.", "#...#.", "#####.", "......"}));
}

// Leaving out the end point makes direction matter: from 4 to 0 the pixels 4, 3, 2 and 1 are
// drawn, and column 0 stays white. A line whose ends coincide draws nothing.
TEST(GdiCanvas, LinesExcludeTheirEndPoint) {
    struct Case {
        int x1, y1, x2, y2;
        QStringList expected;
    };
    const Case cases[] = {
        {0, 0, 4, 0, {"####.", ".....", "....."}},
        {4, 2, 0, 2, {".....", ".....", ".####"}},
        {1, 0, 1, 3, {".#...", ".#...", ".#..."}},
        {0, 0, 3, 3, {"#....", ".#...", "..#.."}},
        {2, 2, 2, 2, {".....", ".....", "....."}},
    };
    for (const Case& k : cases) {
        QImage image = paper(5, 3);
        GdiCanvas c(image);
        c.line(k.x1, k.y1, k.x2, k.y2, kInk);
        EXPECT_EQ(inked(c), k.expected) << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2;
    }
}

TEST(GdiCanvas, APenPathDrawsEachCornerOnce) {
    QImage image = paper(4, 4);
    GdiCanvas c(image);
    // Each lineTo starts where the last one ended, so a corner left out as an end point is drawn
    // as the next start. Only the final point (3, 3) stays white.
    c.moveTo(0, 3);
    c.lineTo(0, 0, kInk);
    c.lineTo(3, 0, kInk);
    c.lineTo(3, 3, kInk);
    EXPECT_EQ(inked(c), QStringList({"####", "#..#", "#..#", "#..."}));
}

// Zero and negative sizes are empty and are not mirrored to the other side. Pixel (4, 4) lies just
// past the last one of a 4 by 4 image.
TEST(GdiCanvas, EmptyOrOutsideShapesDrawNothingAndNeverFail) {
    QImage image = paper(4, 4);
    GdiCanvas c(image);
    c.fillBox(1, 1, 0, 3, kInk);
    c.fillBox(1, 1, 3, -2, kInk);
    c.frameBox(2, 2, -1, -1, kInk);
    c.fillBox(-10, -10, 5, 5, kInk);
    c.line(-5, -5, -1, -1, kInk);
    c.setPixel(4, 4, kInk);
    c.roundOutline(0, 0, 0, 0, 10, 10, 2, kInk);
    EXPECT_EQ(inked(c), QStringList({"....", "....", "....", "...."}));
    c.fillBox(-2, -2, 4, 4, kInk);  // clipped to the image
    EXPECT_EQ(inked(c), QStringList({"##..", "##..", "....", "...."}));
}

namespace {
// The pen walk over every step of the line, as the canvas drew before it skipped the steps off
// the image: the reference the clipped walk must match pixel for pixel.
void walkEveryStep(GdiCanvas& c, int x1, int y1, int x2, int y2, std::uint32_t bgr) {
    // Bresenham's walk for every direction, with dy kept negative so that err can hold the sum of
    // both. From (0, 0) to (3, 1), err starts at 2 and the pixels are (0, 0), (1, 0) and (2, 1).
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    // Testing before drawing leaves out the end point, as the canvas does.
    while (!(x == x2 && y == y2)) {
        // setPixel ignores points off the image, so this walk needs no clipping of its own.
        c.setPixel(x, y, bgr);
        // Taken once before both tests, because the first test changes err and the second must
        // still see the old value.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}
}  // namespace

TEST(GdiCanvas, LinesReachingFarOffTheImageDrawTheSamePixels) {
    // Every line between points of a grid reaching well past a small image, in both directions.
    for (int x1 = -23; x1 <= 32; x1 += 5)
        for (int y1 = -19; y1 <= 27; y1 += 4)
            for (int x2 = -27; x2 <= 35; x2 += 6)
                for (int y2 = -21; y2 <= 30; y2 += 3) {
                    QImage clipped = paper(11, 9), walked = paper(11, 9);
                    GdiCanvas a(clipped), b(walked);
                    a.line(x1, y1, x2, y2, kInk);
                    walkEveryStep(b, x1, y1, x2, y2, kInk);
                    // Stops at the first mismatch, since the grid holds over 28,000 lines and one
                    // fault could fail thousands of them.
                    ASSERT_EQ(inked(a), inked(b)) << x1 << "," << y1 << " to " << x2 << "," << y2;
                }
}

TEST(GdiCanvas, ShapesWithHostileCoordinatesAreClippedToTheImage) {
    // Sizes near the ends of the 32-bit range: each call paints only what lies on the image
    // (and returns: walking two billion steps would not).
    constexpr int kFar = 2000000000;
    QImage image = paper(5, 4);
    GdiCanvas c(image);
    // The ends lie 4,000,000,000 apart, more than a 32-bit int holds, so the distance needs a
    // wider type.
    c.line(-kFar, 1, kFar, 1, kInk);
    c.line(2, kFar, 2, -kFar, kInk);
    c.line(-kFar, -kFar, kFar, kFar, kInk);  // through (0, 0), (1, 1), ...
    EXPECT_EQ(inked(c), QStringList({"#.#..", "#####", "..#..", "..##."}));
    c.clear(kPaper);
    // Left plus width passes the 32-bit range here too. A sum that wrapped round could land on the
    // image, yet nothing may be painted.
    c.fillBox(kFar, kFar, kFar, kFar, kInk);
    // The right edge is -kFar + kFar + 2 = 2, which leaves columns 0 and 1 of row 3.
    c.fillBox(-kFar, 3, kFar + 2, kFar, kInk);
    c.frameBox(1, 1, kFar, kFar, kInk);
    // This frame ends at column 2 and row 1, so only its right and bottom sides cross the image.
    c.frameBox(-kFar, -kFar, kFar + 3, kFar + 2, kInk);
    EXPECT_EQ(inked(c), QStringList({"..#..", "#####", ".#...", "##..."}));
    c.clear(kPaper);
    // Every second pixel is drawn, counted from the rectangle's own corner even when that lies off
    // the image. This one gives columns 0 and 2 in row 1 and column 2 in row 3, and the next fills
    // in columns 1 and 3 of row 1.
    c.dottedRect(QRect(-kFar, 1, kFar + 3, kFar), kInk);
    c.dottedRect(QRect(1, -kFar + 1, kFar, kFar + 1), kInk);
    EXPECT_EQ(inked(c), QStringList({".....", "####.", ".....", "..#.."}));
}

TEST(GdiCanvas, MeasuresTextFromTheTopLeftOfTheBounds) {
    QFont font;
    const QRect m = GdiCanvas::measureText(font, QRect(7, 9, 400, 50), "Close", GdiCanvas::WordWrap);
    // The result keeps the corner of the given bounds, and only its size comes from the text.
    EXPECT_EQ(m.topLeft(), QPoint(7, 9));
    EXPECT_GT(m.width(), 0);
    const QRect wrapped = GdiCanvas::measureText(font, QRect(0, 0, 30, 50), "one two three four",
                                                 GdiCanvas::WordWrap);
    EXPECT_GT(wrapped.height(), m.height());  // word-wrapped into several lines
}
