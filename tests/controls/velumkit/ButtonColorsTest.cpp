/*
 * Checks the colour arithmetic of the buttons and the placement of caption and picture, using
 * plain values and building no button. Colour cases go from single shifts and tints up to whole
 * palettes, and the palette checks use offset and tint as their yardstick, so an error in those
 * two shows in their own tests as well. Palettes are built from pinned system colours, which keeps
 * the expected numbers independent of the desktop theme. Layout cases pass in their own measuring
 * function, so no font takes part.
 */
#include "ControlTestSupport.h"
#include "controls/velumkit/ButtonColors.h"
#include "controls/velumkit/ButtonLayout.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;

namespace {
std::uint32_t rgb(int r, int g, int b) { return SystemColors::bgr(r, g, b); }
}  // namespace

TEST(ButtonColors, OffsetMovesEachChannelAndClampsOnTheSideItMoves) {
    struct Case {
        std::uint32_t color;
        int d;
        bool proportional, soft;
        std::uint32_t expected;
    };
    // In the proportional cases red and green move by d itself and only blue is scaled, by d *
    // blue / 192. A blue of 216 therefore moves by 54 for a d of 48, while a blue of 0 cannot move
    // at all.
    const Case cases[] = {
        {rgb(100, 100, 100), 20, false, false, rgb(120, 120, 120)},
        {rgb(250, 10, 128), 10, false, false, rgb(255, 20, 138)},
        {rgb(5, 100, 200), -10, false, false, rgb(0, 90, 190)},
        {rgb(100, 100, 100), -25, false, true, rgb(88, 88, 88)},     // soft: -25 -> -12
        {rgb(100, 100, 100), 47, false, true, rgb(123, 123, 123)},   // soft: 47 -> 23
        {rgb(50, 60, 0), 48, true, false, rgb(98, 108, 0)},          // proportional blue 0 stays 0
        {rgb(50, 60, 0), -104, true, false, rgb(0, 0, 0)},
        {rgb(236, 233, 216), 48, true, false, rgb(255, 255, 255)},   // blue + 48*216/192 = 270 -> 255
        {rgb(0, 0, 192), -32, true, false, rgb(0, 0, 160)},          // blue - 32*192/192
        {rgb(0, 0, 100), -25, true, false, rgb(0, 0, 87)},           // -25*100/192 = -13 (toward zero)
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonColors::offset(c.color, c.d, c.proportional, c.soft), c.expected)
            << std::hex << c.color << " by " << std::dec << c.d;
}

TEST(ButtonColors, TintMovesTowardWhite) {
    EXPECT_EQ(ButtonColors::tint(0, 176), rgb(176, 176, 176));
    EXPECT_EQ(ButtonColors::tint(0xFFFFFF, 176), 0xFFFFFFu);
    // The products are divided as integers and lose their fraction: 15, 32 and 61 are added to
    // 176, which gives (191, 208, 237).
    EXPECT_EQ(ButtonColors::tint(rgb(49, 106, 197), 176), rgb(176 + 49 * 79 / 255, 176 + 106 * 79 / 255, 176 + 197 * 79 / 255));
}

TEST(ButtonColors, SchemesTakeTheirColoursFromTheRightPlace) {
    const auto system = ctl::pinnedColors();
    SystemColors other = *system;
    other.setRgb(SystemColors::ButtonFace, rgb(10, 20, 30));

    ButtonColors::Inputs in;
    in.backColor = rgb(200, 0, 0);
    in.foreColor = rgb(0, 200, 0);
    in.foreOver = rgb(0, 0, 200);

    in.scheme = ButtonColors::UseWindows;  // ignores BackColor and ForeColor
    const ButtonPalette windows = ButtonColors::palette(in, *system);
    EXPECT_EQ(windows.face, rgb(236, 233, 216));
    EXPECT_EQ(windows.text, 0u);
    EXPECT_EQ(windows.hoverText, 0u);
    EXPECT_EQ(windows.shadow, rgb(172, 168, 153));
    EXPECT_EQ(windows.selFill, ButtonColors::tint(rgb(49, 106, 197), 176));
    EXPECT_EQ(windows.xpFace, ButtonColors::offset(rgb(236, 233, 216), 48, true, false));

    in.scheme = ButtonColors::ForceStandard;  // the same grey whatever the system says
    // The two system palettes differ only in ButtonFace, so equal faces show that this scheme does
    // not read it.
    const ButtonPalette a = ButtonColors::palette(in, *system), b = ButtonColors::palette(in, other);
    EXPECT_EQ(a.face, 0xC0C0C0u);
    EXPECT_EQ(a.face, b.face);
    EXPECT_EQ(a.selFill, 0xD1ADADu);
    EXPECT_EQ(a.darkShadow, 0u);

    in.scheme = ButtonColors::Custom;
    in.buttonType = 2;
    const ButtonPalette custom = ButtonColors::palette(in, *system);
    EXPECT_EQ(custom.face, rgb(200, 0, 0));
    EXPECT_EQ(custom.text, rgb(0, 200, 0));
    EXPECT_EQ(custom.hoverText, rgb(0, 0, 200));
    // The shadow is the face less 64: red falls from 200 to 136, and the zero channels stop at 0.
    // The highlight is the face plus 47.
    EXPECT_EQ(custom.shadow, rgb(136, 0, 0));
    EXPECT_EQ(custom.highlight, rgb(247, 47, 47));
    EXPECT_EQ(custom.selFill, custom.face);
    // The blue channel tells the two shifts apart: the plain one takes it from 0 to 48, the
    // proportional one would leave it at 0.
    EXPECT_EQ(custom.xpFace, rgb(248, 48, 48));  // plain shift for types other than 3

    in.backColor = SystemColors::systemColor(SystemColors::ButtonFace);  // OLE system colours translate
    EXPECT_EQ(ButtonColors::palette(in, other).face, rgb(10, 20, 30));
}

TEST(ButtonLayout, CentresTheCaptionAndPlacesThePicture) {
    // A caption measured as 30 x 10 pixels wherever it starts.
    const auto measure = [](const GdiRect& r) { return GdiRect{r.left, r.top, r.left + 30, r.top + 10}; };
    struct Case {
        int position;
        QString caption;
        GdiRect text;
        int picX, picY;
    };
    // Alone, the caption would sit at (35, 20) and the picture at (42, 17). With the picture on
    // the left the caption moves right by 8, half the picture, to 43, and the picture starts at 43
    // - 16 - 4 = 23. On the right the caption moves left by 10 to 25, and the picture follows at
    // 25 + 30 + 4 = 59. Above or below, the gap is 2 instead of 4.
    const Case cases[] = {
        {ButtonLayout::Left, "Go", {43, 20, 73, 30}, 23, 17},
        {ButtonLayout::Right, "Go", {25, 20, 55, 30}, 59, 17},
        {ButtonLayout::Top, "Go", {35, 28, 65, 38}, 42, 10},
        {ButtonLayout::Bottom, "Go", {35, 10, 65, 20}, 42, 22},
        {ButtonLayout::Background, "Go", {35, 20, 65, 30}, 42, 17},
        {ButtonLayout::Left, "   ", {43, 20, 73, 30}, 42, 17},  // a blank caption centres the picture
    };
    for (const Case& c : cases) {
        ButtonGeometry g;
        g.width = 100;
        g.height = 50;
        g.picWidth = 16;
        g.picHeight = 16;
        ButtonLayout::computeLayout(g, c.position, c.caption, true, measure);
        EXPECT_EQ(g.textRect, c.text) << "position " << c.position;
        EXPECT_EQ(g.pressedTextRect, c.text.moved(1, 1));
        EXPECT_EQ(g.picX, c.picX) << "position " << c.position;
        EXPECT_EQ(g.picY, c.picY) << "position " << c.position;
        EXPECT_EQ(g.captionWidth, 30);
        EXPECT_EQ(g.captionHeight, 10);
    }
}
