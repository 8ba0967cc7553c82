/*
 * Checks the shaded panel at two levels: through the control, whose properties end up in the
 * buffer from surface(), and by calling ContainerPainter::paint directly for sizes down to zero.
 * Expected values are exact pixels, which works because the fixture pins the system colours for
 * the length of each test. Style 0 has a header strip above a shaded body, style 1 shades the
 * whole height, and the border lies over the outer ring in both. Theme and property bag tests
 * cover how the six colours are set, stored and restored.
 */
#include "controls/drawn/ContainerPainter.h"
#include "controls/drawn/ImageSurface.h"
#include "controls/drawn/OleColors.h"
#include "controls/drawn/XPContainer.h"

#include "controls/host/SimpleSite.h"
#include <gtest/gtest.h>

namespace {

using sv::ContainerColors;
using sv::ContainerPainter;
using sv::ImageSurface;
using sv::OleColors;

// Returns the colour with red in the low byte, the same order that OleColors::rgb builds.
std::uint32_t px(const QImage& img, int x, int y) {
    QImage copy = img;
    return ImageSurface(copy).pixel(x, y);
}

class XPContainerTest : public ::testing::Test {
protected:
    // Entries other than BtnFace stay zero. Pinning makes the colour of unshaded pixels
    // independent of the desktop's palette.
    void SetUp() override {
        std::array<std::uint32_t, OleColors::kSysColorCount> table{};
        table[OleColors::BtnFace] = 0xC8D0D4;
        OleColors::pinSysColors(table);
    }
    // The pinned table is state outside the fixture object, so it has to be released or later
    // tests would still see it.
    void TearDown() override { OleColors::pinSysColors(std::nullopt); }
};

TEST_F(XPContainerTest, HeaderBodyAndBorderRowsAtDesignSize) {
    sv::XPContainer panel;
    panel.setCaption(QString());  // rows only, no caption pixels in the way
    const QImage& img = panel.surface();
    ASSERT_EQ(img.size(), QSize(165, 128));
    // Header strip at (1, 1), 163 x 23: first row light, last row dark.
    EXPECT_EQ(px(img, 1, 1), 0xF7E0D3u);
    EXPECT_EQ(px(img, 163, 1), 0xF7E0D3u);
    EXPECT_EQ(px(img, 80, 23), 0xEDC5A7u);
    // Body rows 24 to 126, divisor 102: row 24 light, row 126 dark.
    EXPECT_EQ(px(img, 1, 24), 0xFCF4EFu);
    EXPECT_EQ(px(img, 80, 126), 0xFAE8DCu);
    // The body stops one pixel short of the right border.
    EXPECT_EQ(px(img, 163, 60), 0xC8D0D4u);
    // The four corners and a point on each side; the last column is 164 and the last row 127.
    for (auto [x, y] : {std::pair{0, 0}, {164, 0}, {0, 127}, {164, 127}, {80, 0}, {80, 127},
                        {0, 60}, {164, 60}})
        EXPECT_EQ(px(img, x, y), 0xDCC1ADu) << x << "," << y;
}

TEST_F(XPContainerTest, CaptionIsDrawnInTheTextColourInsideTheHeader) {
    sv::XPContainer panel;
    panel.setCaption(QStringLiteral("Please Wait..."));
    const QImage& img = panel.surface();
    int caption = 0;
    for (int y = 1; y <= 23; ++y)
        for (int x = 11; x < 120; ++x) caption += px(img, x, y) == 0x7B2D02u;
    // Glyph shapes vary with the installed font and smoothed edges blend into other colours, so a
    // small number of exact matches is enough.
    EXPECT_GT(caption, 10);
    for (int y = 24; y < 127; ++y) EXPECT_NE(px(img, 20, y), 0x7B2D02u);
}

TEST_F(XPContainerTest, StyleOneShadesTheWholeBody) {
    sv::XPContainer panel;
    panel.setStyle(1);
    const QImage& img = panel.surface();
    EXPECT_EQ(px(img, 0, 0), 0xDCC1ADu);
    // Divisor 127: row 1 is one step down from the light colour.
    const auto expect = [](int light, int dark, int row) {
        // Each channel is interpolated and rounded on its own. For red, row 1 gives 239 - 19/127 =
        // 238.85, so 239, and row 126 gives 220.15, so 220. After rounding, both rows equal the
        // end colours.
        return int(std::nearbyint(light - row * double(light - dark) / 127.0));
    };
    const std::uint32_t row1 = OleColors::rgb(expect(0xEF, 0xDC, 1), expect(0xF4, 0xE8, 1),
                                              expect(0xFC, 0xFA, 1));
    EXPECT_EQ(px(img, 40, 1), row1);
    EXPECT_EQ(px(img, 40, 126), OleColors::rgb(expect(0xEF, 0xDC, 126), expect(0xF4, 0xE8, 126),
                                               expect(0xFC, 0xFA, 126)));
    EXPECT_EQ(px(img, 163, 60), px(img, 40, 60));  // no header, full width
}

TEST_F(XPContainerTest, ThemesSetSixColoursAndUnknownThemesOnlyStoreTheNumber) {
    sv::XPContainer panel;
    auto site = std::make_shared<sv::SimpleSite>();
    panel.setSite(site);
    panel.setTheme(6);
    // The list is compared whole, so the order counts: the theme is announced first, then each
    // colour it replaced.
    EXPECT_EQ(site->changes(), (QStringList{"Theme", "HeaderLightColor", "HeaderDarkColor",
                                            "BackLightColor", "BackDarkColor", "BorderColor",
                                            "TextColor"}));
    EXPECT_EQ(panel.headerLightColor(), 0xD2E2FDu);
    EXPECT_EQ(panel.textColor(), 0x16366Du);
    EXPECT_EQ(panel.borderColor(), 0x9FC0FAu);
    const ContainerColors six = panel.colors();
    // Neither number names a theme, so the colours of theme 6 must survive both calls.
    for (int t : {12, -1}) {
        panel.setTheme(t);
        EXPECT_EQ(panel.theme(), t);
        EXPECT_EQ(panel.colors(), six);
    }
    ContainerColors zero;
    ASSERT_TRUE(ContainerPainter::theme(0, zero));
    EXPECT_EQ(zero, ContainerColors{});  // theme 0 equals the defaults
}

TEST_F(XPContainerTest, PropertyBagKeepsOnlyWhatDiffersAndStoredColoursWinOverTheTheme) {
    sv::XPContainer panel;
    sv::PropertyBag empty;
    panel.writeProperties(empty);
    EXPECT_TRUE(empty.isEmpty());

    panel.setCaption("Please Wait...");
    sv::PropertyBag caption;
    panel.writeProperties(caption);
    ASSERT_EQ(caption.entries().size(), 1);
    EXPECT_EQ(caption.entries()[0].first, "Caption");

    panel.setTheme(9);
    sv::PropertyBag themed;
    panel.writeProperties(themed);
    QStringList keys;
    for (const auto& e : themed.entries()) keys << e.first;
    // Theme 9 differs from the defaults in all six colours, which is why each of them is stored
    // beside the theme number.
    EXPECT_EQ(keys, (QStringList{"HeaderLightColor", "HeaderDarkColor", "BackLightColor",
                                 "BackDarkColor", "BorderColor", "TextColor", "Caption", "Theme"}));
    sv::XPContainer copy;
    copy.readProperties(themed);
    EXPECT_EQ(copy.colors(), panel.colors());
    EXPECT_EQ(copy.caption(), "Please Wait...");

    // A stored theme with no stored colours keeps the default colours.
    sv::PropertyBag onlyTheme;
    // Unlike setTheme, loading a theme number does not apply its colours. That is why the copy
    // above depends on the six stored ones.
    onlyTheme.write("theme", 3);
    sv::XPContainer loaded;
    loaded.readProperties(onlyTheme);
    EXPECT_EQ(loaded.theme(), 3);
    EXPECT_EQ(loaded.colors(), ContainerColors{});
}

TEST_F(XPContainerTest, UntranslatableBorderLeavesOnlyTheBorderUndrawn) {
    sv::XPContainer panel;
    panel.setCaption(QString());
    // The high byte 0x05 is neither 0x00 for a plain colour nor 0x80 for a system colour, so no
    // drawing colour can be derived from it.
    panel.setBorderColor(0x05000000);
    const QImage& img = panel.surface();
    EXPECT_EQ(px(img, 80, 1), 0xF7E0D3u);
    EXPECT_EQ(px(img, 0, 60), px(img, 1, 60));  // body colour under the missing border
    // Index 0x0F is 15, the button face entry, which the fixture pinned to 0xC8D0D4.
    panel.setBorderColor(0x8000000F);           // a system colour is translated for drawing
    EXPECT_EQ(px(panel.surface(), 0, 60), 0xC8D0D4u);
}

TEST_F(XPContainerTest, DegenerateSizesKeepTheBorderAndShadeOnlyTheInside) {
    // A size without area paints nothing; any other size has the border on its whole outer
    // ring (a 1 x 1 panel is one border pixel) and every inner pixel shaded, rows of one colour,
    // except the column style 0's body leaves at the right (the body stops one pixel short).
    constexpr std::uint32_t kFace = 0xC8D0D4u, kBorder = 0xDCC1ADu;
    for (QSize size : {QSize(0, 40), QSize(40, 0), QSize(1, 1), QSize(2, 2), QSize(3, 24), QSize(500, 26)}) {
        const int w = size.width(), h = size.height();
        for (int style : {0, 1}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " style " << style);
            // The odd fill colour makes any pixel the painter skips stand out, since it matches
            // neither the face nor the border.
            QImage img = ImageSurface::makeBuffer(w, h, 0x123456);
            const QImage untouched = img;
            ImageSurface s(img);
            ContainerPainter::paint(s, ContainerColors{}, style, QString(), ContainerPainter::captionFont(), w, h);
            if (w == 0 || h == 0) {
                EXPECT_EQ(img, untouched);
                continue;
            }
            ASSERT_EQ(img.size(), size);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    // At 500 x 26 this is the single pixel (498, 24). At 3 x 24 the rows below the
                    // header are already past the bottom border, so there is no gap.
                    const bool bodyGap = style == 0 && y > ContainerPainter::kHeaderHeight && x == w - 2;
                    const std::uint32_t got = px(img, x, y);
                    // A fatal assertion ends the test at the first wrong pixel instead of
                    // reporting up to 13000 of them.
                    if (ring)
                        ASSERT_EQ(got, kBorder) << x << "," << y;
                    else if (bodyGap)
                        ASSERT_EQ(got, kFace) << x << "," << y;
                    else
                        ASSERT_EQ(got, px(img, 1, y)) << x << "," << y;
                }
            // The comparison with column 1 would also pass on a row left entirely in the face
            // colour, so column 1 itself must be shown to be shaded. At 1 x 1 and 2 x 2 there are
            // no inner rows and the loop does not run.
            for (int y = 1; y < h - 1; ++y) EXPECT_NE(px(img, 1, y), kFace) << "row " << y;
        }
    }
}

}  // namespace
