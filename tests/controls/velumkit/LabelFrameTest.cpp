/*
 * Checks layout, colours and storage of the caption label and the group frame. Sizes are compared
 * with the measured size of the inner caption label or with font metrics, so the expectations
 * follow whatever font is in use. Colours are read either from rendered pixels or from the
 * caption's palette, and the label's expected colours match entries of the pinned system table.
 * The storage checks compare the list of written keys and then load a second control.
 */
#include "ControlTestSupport.h"
#include "controls/velumkit/GlyphArt.h"
#include "controls/velumkit/XpFrame.h"
#include "controls/velumkit/XpLabel.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;
using namespace sv::ctl;

TEST(XpLabel, AutoSizeGrowsToTheCaptionPlusTheBorderMargin) {
    auto label = placed<XpLabel>(170, 41);
    label->setCaption("A caption");
    label->setAutoSize(true);
    const QSize text = label->captionLabel()->size();
    // At 96 dpi a pixel is 15 twips, so 30 twips make 2 pixels a side and 4 in each direction.
    // Without a border the margin goes too, and the control is exactly as large as its text.
    EXPECT_EQ(label->size(), text + QSize(4, 4));  // 30 twips on every side
    EXPECT_EQ(label->captionLabel()->pos(), QPoint(2, 2));
    label->setBorderStyle(0);
    EXPECT_EQ(label->size(), text);
}

TEST(XpLabel, VerticalAlignment) {
    auto label = placed<XpLabel>(170, 41);
    const int h = label->captionLabel()->height();
    label->setAlnVerticale(1);
    // For a caption 13 pixels high, centring gives (41 - 4 - 13) / 2 = 12, bottom alignment 41 - 2
    // - 13 = 26, and bottom alignment without a border 28.
    EXPECT_EQ(label->captionLabel()->y(), (41 - 4 - h) / 2);
    label->setAlnVerticale(2);
    EXPECT_EQ(label->captionLabel()->y(), 41 - 2 - h);
    label->setBorderStyle(0);
    EXPECT_EQ(label->captionLabel()->y(), 41 - h);
}

TEST(XpLabel, DisabledUsesGreyTextAndTheInactiveBorder) {
    auto label = placed<XpLabel>(170, 41);
    // Column 0 lies on the border, drawn in ActiveCaption while enabled and InactiveCaption while
    // disabled.
    EXPECT_EQ(rgbAt(label->grab().toImage(), 0, 20), SystemColors::bgr(0, 84, 227));
    EXPECT_EQ(rgbAt(label->grab().toImage(), 20, 30), SystemColors::bgr(236, 233, 216));  // BackColor
    label->setEnabledProperty(false);
    EXPECT_EQ(label->captionLabel()->palette().color(QPalette::WindowText), QColor(172, 168, 153));
    EXPECT_EQ(rgbAt(label->grab().toImage(), 0, 20), SystemColors::bgr(122, 150, 223));
}

TEST(XpLabel, AFontChangeIsMeasuredAtTheNextLayoutPass) {
    auto label = placed<XpLabel>(170, 60);
    const int before = label->captionLabel()->height();
    QFont big = label->Font();
    // pointSize() is -1 for a font sized in pixels, so this step relies on the label's font being
    // set in points.
    big.setPointSize(big.pointSize() * 3);
    label->setFontProperty(big);
    EXPECT_EQ(label->captionLabel()->height(), before);
    // Assigning the border style runs the layout pass that finally measures the new font.
    label->setBorderStyle(1);
    EXPECT_GT(label->captionLabel()->height(), before);
}

TEST(XpLabel, StoresEveryKeyButAnAlnVerticaleOfZero) {
    auto label = placed<XpLabel>(170, 41, pinnedSite("Label1"));
    PropertyBag bag;
    label->writeProperties(bag);
    QStringList keys;
    for (const auto& e : bag.entries()) keys << e.first;
    EXPECT_EQ(keys, QStringList({"Caption", "BorderStyle", "BackStyle", "BackColor", "ForeColor", "AutoSize",
                                 "Alignment", "Enabled", "Font"}));
    // Out-of-range values in a bag are replaced by defaults instead of raising an error: 5 becomes
    // 1 and -1 becomes 0. The missing caption falls back to the site name.
    PropertyBag odd;
    odd.write("BorderStyle", 5);
    odd.write("AlnVerticale", -1);
    auto again = loaded<XpLabel>(odd, 170, 41, pinnedSite("Label1"));
    EXPECT_EQ(again->BorderStyle(), 1);
    EXPECT_EQ(again->AlnVerticale(), 0);
    EXPECT_EQ(again->Caption(), "Label1");
}

TEST(XpFrame, OutlinePiecesLieWhereTheCaptionHalfHeightPutsThem) {
    auto frame = placed<XpFrame>(200, 90);
    frame->setCaption(QString());
    // The top edge runs through the middle of the caption line, and stays there even with an empty
    // caption. A font height of 15 gives row 7.
    const int c = QFontMetrics(frame->Font()).height() / 2;
    const QImage img = frame->surfaceImage();
    const QRgb outline = GlyphArt::kFrameOutline, corner = GlyphArt::kFrameCorner;
    struct Probe {
        int x, y;
        QRgb expected;
        const char* what;
    };
    // In a frame of 200 by 90 the last column is 199 and the last row 89. The top-left corner
    // pixel has the outline colour, while the two right-hand corners have their own.
    const Probe probes[] = {
        {10, c, outline, "top edge"},
        {100, c, outline, "top edge, stretched"},
        {0, c + 10, outline, "left edge"},
        {199, c + 10, outline, "right edge"},
        {100, 89, outline, "bottom edge"},
        {198, c + 1, corner, "top-right corner"},
        {198, 88, corner, "bottom-right corner"},
        {1, c + 1, outline, "top-left corner"},
        {0, c, qRgb(236, 233, 216), "outside the rounded corner"},
        {100, c + 20, qRgb(236, 233, 216), "inside"},
    };
    // The alpha bits are forced on so that only the colour counts; the expected values must
    // therefore be opaque.
    for (const Probe& p : probes)
        EXPECT_EQ(img.pixel(p.x, p.y) | 0xFF000000u, p.expected) << p.what;
    EXPECT_FALSE(frame->captionLabel()->isVisibleTo(frame.get()));
}

TEST(XpFrame, TheCaptionCoversTheTopEdgeAndGreysWhenDisabled) {
    auto frame = placed<XpFrame>(200, 90);
    frame->setCaption("Folders");
    QLabel* label = frame->captionLabel();
    EXPECT_TRUE(label->isVisibleTo(frame.get()));
    EXPECT_EQ(label->pos(), QPoint(10, 0));
    const int c = label->height() / 2;
    // grab() also renders child widgets, so the caption is painted over the outline here.
    const QImage shown = frame->grab().toImage();
    for (int x = 10; x < 10 + label->width(); ++x)  // the opaque label hides the edge under it
        ASSERT_NE(rgbAt(shown, x, c), SystemColors::bgr(208, 208, 191)) << x;
    // The label ends at 10 + width, so this probe lies 10 pixels beyond it, where the edge must
    // show again.
    EXPECT_EQ(rgbAt(shown, label->width() + 20, c), SystemColors::bgr(208, 208, 191));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 70, 213));
    frame->setEnabledProperty(false);
    // The colour is read from the palette's Disabled group, the one Qt paints with once the widget
    // is disabled.
    EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(161, 161, 146));

    PropertyBag bag;
    frame->writeProperties(bag);
    QStringList keys;
    for (const auto& e : bag.entries()) keys << e.first;
    EXPECT_EQ(keys, QStringList({"Caption", "Enabled"}));
    auto again = loaded<XpFrame>(bag, 200, 90);
    EXPECT_EQ(again->Caption(), "Folders");
    EXPECT_FALSE(again->Enabled());
}
