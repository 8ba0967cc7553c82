#include "controls/host/GdiCanvas.h"
#include "controls/host/Rounding.h"
#include "controls/host/SystemColors.h"
#include "controls/host/Twips.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {
constexpr std::uint32_t kPaper = 0xFFFFFF;
constexpr std::uint32_t kInk = 0x0000FF;  // red

QImage paper(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The pixels in ink, as a picture of '#' and '.' rows.
QStringList inked(GdiCanvas& c) {
    QStringList rows;
    for (int y = 0; y < c.height(); ++y) {
        QString row;
        for (int x = 0; x < c.width(); ++x) row += c.pixel(x, y) == kInk ? '#' : '.';
        rows << row;
    }
    return rows;
}
}  // namespace

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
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
    EXPECT_EQ(Twips::pixelsFromHimetric(Twips::himetricFromPixels(32)), 32);
    EXPECT_EQ(Twips::pixelsFromHimetric(846.6667), 32);
}

TEST(SystemColors, TranslatesOleColours) {
    SystemColors colors;
    colors.setRgb(SystemColors::ButtonFace, SystemColors::bgr(1, 2, 3));
    EXPECT_EQ(colors.translate(0x8000000F), SystemColors::bgr(1, 2, 3));
    EXPECT_EQ(colors.translate(0x00123456), 0x123456u);
    EXPECT_EQ(colors.translate(0x02123456), 0x123456u);  // palette flags are dropped
    EXPECT_EQ(colors.translate(0x80000040), 0u);         // no such system colour
    EXPECT_EQ(colors.translate(0xFFFFFFFF), 0u);
    EXPECT_EQ(SystemColors::toQColor(0x733C00), QColor(0, 60, 115));
    EXPECT_EQ(SystemColors::fromQColor(QColor(16, 77, 123)), 0x7B4D10u);
}

TEST(GdiCanvas, RectanglesExcludeTheirRightAndBottomEdge) {
    QImage image = paper(6, 5);
    GdiCanvas c(image);
    c.fillBox(1, 1, 3, 2, kInk);
    EXPECT_EQ(inked(c), QStringList({"......", ".###..", ".###..", "......", "......"}));
    c.clear(kPaper);
    c.frameBox(0, 0, 5, 4, kInk);
    EXPECT_EQ(inked(c), QStringList({"#####.", "#...#.", "#...#.", "#####.", "......"}));
}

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
    c.moveTo(0, 3);
    c.lineTo(0, 0, kInk);
    c.lineTo(3, 0, kInk);
    c.lineTo(3, 3, kInk);
    EXPECT_EQ(inked(c), QStringList({"####", "#..#", "#..#", "#..."}));
}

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

TEST(GdiCanvas, MeasuresTextFromTheTopLeftOfTheBounds) {
    QFont font;
    const QRect m = GdiCanvas::measureText(font, QRect(7, 9, 400, 50), "Close", GdiCanvas::WordWrap);
    EXPECT_EQ(m.topLeft(), QPoint(7, 9));
    EXPECT_GT(m.width(), 0);
    const QRect wrapped = GdiCanvas::measureText(font, QRect(0, 0, 30, 50), "one two three four",
                                                 GdiCanvas::WordWrap);
    EXPECT_GT(wrapped.height(), m.height());  // word-wrapped into several lines
}
