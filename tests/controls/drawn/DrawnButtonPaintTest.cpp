// The drawn button's looks: colour arithmetic, a pixel-probe table over the eight styles and
// their states, the window shapes, the gradient, the layout and the caption.

#include "DrawnButtonTestKit.h"

#include "controls/drawn/DrawnButtonColors.h"
#include "controls/drawn/DrawnButtonState.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using drawnbutton::kFace;
using drawnbutton::kHover;
using drawnbutton::Look;
using drawnbutton::Rig;
using sv::DrawnButtonColors;

// Shorthand for the expected values below. Colours are packed with red in the low byte and blue in
// the high one, so rgb(0, 60, 115) is 0x733C00 and 0x0000FF is pure red. Reading them as web-style
// RRGGBB swaps red and blue.
std::uint32_t rgb(int r, int g, int b) { return DrawnButtonColors::rgb(r, g, b); }

// The disc fills the full height and the middle half of the width, so in a 64 x 32 picture it
// covers columns 16 to 47 and leaves the corners as background. The noise pixel sits in the
// top-right corner, 2 below the background in red and 3 below in blue, so the background needs at
// least those values to avoid wrapping.
QImage discPicture(int w, int h, QColor background = Qt::white) {
    // A filled disc on a background (with small noise in the background the carving absorbs).
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(background);
    img.setPixel(w - 1, 0, qRgb(background.red() - 2, background.green(), background.blue() - 3));
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    p.drawEllipse(QRect(w / 4, 0, w / 2, h));
    return img;
}

// shift moves each channel by the amount and clamps it to 0..255; its optional flag scales the
// blue step. The expected values fit a blue step of blue * amount / 192: 128 * 16 / 192 is 10.67,
// cut to 10, so 0x80 becomes 0x8A while red and green gain the full 16 and become 0x90.
TEST(DrawnButtonColors, ShiftScalesBlueClampsInvertsAndRetriesBoundedly) {
    EXPECT_EQ(DrawnButtonColors::shift(0xFFFFFF, -32), 0xDFDFDFu);
    EXPECT_EQ(DrawnButtonColors::shift(0x808080, -16), 0x707070u);
    EXPECT_EQ(DrawnButtonColors::shift(0x808080, 16, true), 0x8A9090u);
    EXPECT_EQ(DrawnButtonColors::shift(0x0000FF, 40, true), 0x0028FFu);  // no blue stays no blue
    int amount = 0;
    // The last flag inverts the colour: 0xFF - 0x12 = 0xED, 0xFF - 0x34 = 0xCB and 0xFF - 0x56 =
    // 0xA9.
    EXPECT_EQ(DrawnButtonColors::shiftColor(0x123456, amount, false, false, true), 0xEDCBA9u);
    amount = -20;
    // With the retry flag, a result that falls to black is computed again with the sign turned: 16
    // - 20 would clamp to 0, so 16 + 20 = 36 = 0x24 comes back. The amount is passed by reference
    // and keeps the new sign, which is why the test sets it again before the next call.
    EXPECT_EQ(DrawnButtonColors::shiftColor(0x101010, amount, false, true, false), 0x242424u);
    EXPECT_EQ(amount, 20);
    amount = -20;
    EXPECT_EQ(DrawnButtonColors::shiftColor(0x101010, amount, false, false, false), 0u);
    // Black one way and white the other: ends after a bounded number of retries.
    amount = 200;
    // 128 + 200 clamps to white and 128 - 200 to black, so neither direction gives a usable
    // colour. The test accepts either end and mainly requires that the call returns.
    const std::uint32_t r = DrawnButtonColors::shiftColor(0x808080, amount, false, true, false);
    EXPECT_TRUE(r == 0u || r == 0xFFFFFFu);
}

// The ramp steps by the difference over count - 1 and cuts off the fraction. For 100 entries the
// step is 255 / 99 = 2.58, so entry 1 has blue 2 and red 252 (0xFC). A single entry has no step
// and is just the start colour, and a count of zero gives an empty ramp.
TEST(DrawnButtonColors, RampStepsInSinglePrecisionAndFitKeepsProportions) {
    const auto ramp = DrawnButtonColors::ramp(100, 0x0000FF, 0xFF0000);
    EXPECT_EQ(ramp[0], 0x0000FFu);
    EXPECT_EQ(ramp[1], 0x0200FCu);
    EXPECT_EQ(DrawnButtonColors::ramp(1, 0x123456, 0).at(0), 0x123456u);
    EXPECT_TRUE(DrawnButtonColors::ramp(0, 1, 2).empty());
    // fit scales up as well as down until one side touches the box: 32 x 16 in 100 x 100 is
    // limited by its width and becomes 100 x 50.
    EXPECT_EQ(DrawnButtonColors::fit({32, 16}, 100, 100), QSize(100, 50));
    EXPECT_EQ(DrawnButtonColors::fit({32, 16}, 10, 10), QSize(10, 5));
}

// These derived colours come back in the pixel probes: for styles 0, 3 and 7 the accent fills the
// checked face, and for styles 3 and 7 the shadow fills the pressed one. A change to the
// derivation therefore moves expected values in both tables.
TEST(DrawnButtonColors, EachStyleDerivesItsFaceShadowHoverAndAccent) {
    struct Case {
        int style;
        std::uint32_t face, shadow, hover, accent;
    };
    // Style 7 adds 31 to each channel of the face (200, 208 and 212 become 231, 239 and 243) and
    // of the hover colour, where green and red clamp at 255. In style 2 the shadow fits a shift of
    // -32 from the already lightened face: 255 - 32 = 0xDF, and blue 250 loses a scaled 41 to give
    // 0xD1.
    const Case cases[] = {
        {0, kFace, kFace, kHover, 0xDFDFDF},
        {2, 0xFAFFFF, 0xD1DFDF, rgb(255, 255, 240), 0xD5DFDF},
        {3, kFace, 0x8C8C8C, kHover, 0xABABAB},
        {7, 0xE7EFF3, 0x707070, 0xDFFFFF, 0x8A9090},
    };
    for (const Case& c : cases) {
        sv::DrawnButtonState s;
        s.buttonStyle = c.style;
        s.backColor = kFace;
        s.hoverBackColor = kHover;
        DrawnButtonColors::updateBackColors(s);
        EXPECT_EQ(s.faceColor, c.face) << c.style;
        EXPECT_EQ(s.shadowColor, c.shadow) << c.style;
        EXPECT_EQ(s.hoverFaceColor, c.hover) << c.style;
        EXPECT_EQ(s.accentColor, c.accent) << c.style;
    }
    // A system colour is translated first.
    sv::DrawnButtonState s;
    // The high bit marks a system colour and the low byte is its index, here 15, so the face must
    // equal the state's own table entry rather than the raw number. The accent is the same
    // 0xDFDFDF as in the style 0 row, although the face differs.
    s.backColor = 0x8000000F;
    DrawnButtonColors::updateBackColors(s);
    EXPECT_EQ(s.faceColor, s.system.rgb(15));
    EXPECT_EQ(s.accentColor, 0xDFDFDFu);
}

// One pixel to check after a button is put into a look. Coordinates count from the top-left, so on
// a 75 x 23 button column 74 and row 22 are the last ones. The focus dots show how to read the
// values: the face 0xC8D0D4 inverted is 0x372F2B at (4, 4), while its neighbour (5, 4) keeps the
// face colour because the frame is dotted.
struct Probe {
    int style;
    int shape;
    Look look;
    int x, y;
    std::uint32_t expected;
};

// 75 x 23 buttons without caption; face (212, 208, 200), hover face (255, 224, 192).
const Probe kProbes[] = {
    // Style 0: classic three rings.
    {0, 0, Look::Up, 10, 0, 0xFFFFFF}, {0, 0, Look::Up, 10, 1, rgb(233, 233, 233)},
    {0, 0, Look::Up, 73, 10, 0x808080}, {0, 0, Look::Up, 74, 10, 0}, {0, 0, Look::Up, 10, 22, 0},
    {0, 0, Look::Up, 30, 10, kFace}, {0, 0, Look::Up, 10, 2, kFace},
    {0, 0, Look::Hot, 30, 10, kHover}, {0, 0, Look::Hot, 10, 1, rgb(233, 233, 233)},
    {0, 0, Look::Focused, 10, 0, 0}, {0, 0, Look::Focused, 10, 1, 0xFFFFFF},
    {0, 0, Look::Focused, 10, 2, rgb(233, 233, 233)}, {0, 0, Look::Focused, 72, 10, 0x808080},
    {0, 0, Look::Focused, 73, 10, 0}, {0, 0, Look::Focused, 4, 4, 0x372F2B},  // dotted focus, inverted
    {0, 0, Look::Focused, 5, 4, kFace},
    {0, 0, Look::Down, 10, 1, kFace}, {0, 0, Look::Down, 73, 10, 0x808080}, {0, 0, Look::Down, 10, 0, 0xFFFFFF},
    {0, 0, Look::Down, 30, 10, kFace},
    {0, 0, Look::Disabled, 10, 1, rgb(233, 233, 233)}, {0, 0, Look::Disabled, 30, 10, kFace},
    {0, 0, Look::Checked, 30, 10, 0xDFDFDF}, {0, 0, Look::Checked, 10, 0, 0},
    {0, 0, Look::Checked, 74, 10, 0xFFFFFF}, {0, 0, Look::Checked, 73, 10, rgb(233, 233, 233)},
    // Style 1: double bevel in a black frame.
    {1, 0, Look::Up, 10, 0, 0}, {1, 0, Look::Up, 10, 1, 0xFFFFFF}, {1, 0, Look::Up, 10, 2, 0xFFFFFF},
    {1, 0, Look::Up, 72, 10, 0x808080}, {1, 0, Look::Up, 74, 10, 0},
    {1, 0, Look::Down, 10, 1, 0x808080}, {1, 0, Look::Down, 73, 10, 0xFFFFFF},
    {1, 0, Look::Checked, 10, 1, 0x808080}, {1, 0, Look::Checked, 30, 10, 0xDFDFDF},
    {1, 0, Look::Hot, 30, 10, kHover}, {1, 0, Look::Disabled, 10, 1, 0xFFFFFF},
    {1, 0, Look::Focused, 4, 4, 0x372F2B},
    // Style 2: rounded, banded face, blue default, orange hot.
    {2, 0, Look::Up, 10, 0, rgb(0, 60, 115)}, {2, 0, Look::Up, 1, 1, rgb(0, 60, 115)},
    {2, 0, Look::Up, 2, 10, 0xEDF5F5}, {2, 0, Look::Up, 30, 10, 0xECF4F4}, {2, 0, Look::Up, 30, 0, rgb(0, 60, 115)},
    {2, 0, Look::Hot, 2, 10, rgb(255, 203, 107)}, {2, 0, Look::Hot, 30, 10, 0xE3F4F4},
    {2, 0, Look::Hot, 10, 21, rgb(231, 150, 0)},
    {2, 0, Look::Focused, 2, 10, rgb(181, 209, 240)}, {2, 0, Look::Focused, 10, 21, rgb(107, 130, 239)},
    {2, 0, Look::Down, 2, 10, 0xDEE9E9},
    {2, 0, Look::Disabled, 30, 10, 0xDBE7E7}, {2, 0, Look::Disabled, 10, 0, 0x8DABAB},
    {2, 0, Look::Disabled, 2, 10, 0xDBE7E7},
    {2, 0, Look::Checked, 30, 10, 0xC9D4D4}, {2, 0, Look::Checked, 2, 10, 0xBDC9C9},
    // Style 3: etched well.
    {3, 0, Look::Up, 10, 0, 0x666666}, {3, 0, Look::Up, 10, 1, 0xFFFFFF}, {3, 0, Look::Up, 73, 10, 0x666666},
    {3, 0, Look::Up, 74, 10, 0xFFFFFF}, {3, 0, Look::Up, 10, 2, kFace},
    {3, 0, Look::Down, 30, 10, 0x8C8C8C}, {3, 0, Look::Down, 10, 1, 0x8C8C8C},
    {3, 0, Look::Disabled, 10, 0, 0x666666}, {3, 0, Look::Disabled, 74, 10, 0x666666},
    {3, 0, Look::Disabled, 10, 1, kFace},
    {3, 0, Look::Checked, 30, 10, 0xABABAB}, {3, 0, Look::Checked, 10, 1, 0xABABAB},
    {3, 0, Look::Hot, 30, 10, kHover},
    // Style 4: single thin bevel.
    {4, 0, Look::Up, 10, 0, 0xFFFFFF}, {4, 0, Look::Up, 74, 10, 0x808080}, {4, 0, Look::Up, 10, 1, kFace},
    {4, 0, Look::Down, 10, 0, 0x808080}, {4, 0, Look::Down, 74, 10, 0xFFFFFF},
    {4, 0, Look::Checked, 10, 0, 0x808080}, {4, 0, Look::Hot, 30, 10, kHover},
    {4, 0, Look::Disabled, 10, 0, 0xFFFFFF}, {4, 0, Look::Focused, 4, 4, 0x372F2B},
    // Style 5: flat, border only when hot or set; no stray line at rest.
    {5, 0, Look::Up, 10, 0, kFace}, {5, 0, Look::Up, 74, 10, kFace}, {5, 0, Look::Up, 10, 22, kFace},
    {5, 0, Look::Hot, 10, 0, 0xFFFFFF}, {5, 0, Look::Hot, 74, 10, 0x808080}, {5, 0, Look::Hot, 30, 10, kHover},
    {5, 0, Look::Down, 10, 0, 0x808080}, {5, 0, Look::Checked, 10, 0, 0x808080},
    {5, 0, Look::Disabled, 10, 0, kFace}, {5, 0, Look::Focused, 4, 4, 0x372F2B},
    // Style 6: soft double bevel; no default border.
    {6, 0, Look::Up, 10, 0, 0xE7E7E7}, {6, 0, Look::Up, 10, 1, 0xE7E7E7}, {6, 0, Look::Up, 74, 10, 0x808080},
    {6, 0, Look::Up, 10, 2, kFace},
    {6, 0, Look::Down, 10, 0, 0x808080}, {6, 0, Look::Down, 74, 10, 0xE7E7E7},
    {6, 0, Look::Checked, 10, 0, 0x808080}, {6, 0, Look::Checked, 30, 10, 0xDFDFDF},
    {6, 0, Look::Focused, 10, 0, 0xE7E7E7}, {6, 0, Look::Hot, 30, 10, kHover},
    {6, 0, Look::Disabled, 10, 0, 0xE7E7E7},
    // Style 7: rounded, black frame, light inner edge.
    {7, 0, Look::Up, 10, 0, 0}, {7, 0, Look::Up, 10, 1, 0xFFFFFF}, {7, 0, Look::Up, 73, 10, 0x9AAFB3},
    {7, 0, Look::Up, 72, 10, 0xE7EFF3}, {7, 0, Look::Up, 30, 10, 0xE7EFF3}, {7, 0, Look::Up, 1, 1, 0},
    {7, 0, Look::Down, 10, 1, 0x404040}, {7, 0, Look::Down, 73, 10, 0x707070}, {7, 0, Look::Down, 10, 2, 0x606060},
    {7, 0, Look::Down, 30, 10, 0x707070},
    {7, 0, Look::Checked, 10, 1, 0x404040}, {7, 0, Look::Checked, 30, 10, 0x8A9090},
    {7, 0, Look::Hot, 30, 10, 0xDFFFFF}, {7, 0, Look::Disabled, 30, 10, 0xE7EFF3},
    // Round shapes: the gradient ring of shape 4 inside the ellipse; shape 6 at rest is flat.
    {0, 4, Look::Up, 37, 0, 0xFFFFFF}, {0, 4, Look::Up, 37, 22, 0x808080}, {0, 4, Look::Up, 37, 11, kFace},
    {0, 4, Look::Down, 37, 1, 0x858585}, {0, 6, Look::Up, 37, 0, kFace}, {0, 6, Look::Hot, 37, 0, 0},
    {2, 4, Look::Focused, 37, 1, rgb(107, 130, 239)}, {2, 4, Look::Hot, 37, 1, rgb(231, 150, 0)},
};

TEST(DrawnButtonLooks, PixelProbesOverStylesShapesAndStates) {
    for (const Probe& p : kProbes) {
        // A new rig for each probe keeps one look from leaking into the next. Style and shape are
        // set before the look is applied, so the look is painted on the final geometry.
        Rig rig;
        rig.button->setButtonStyle(p.style);
        rig.button->setButtonShape(p.shape);
        rig.apply(p.look);
        EXPECT_EQ(rig.px(p.x, p.y), p.expected)
            << "style " << p.style << " shape " << p.shape << " " << drawnbutton::lookName(p.look) << " at ("
            << p.x << ", " << p.y << ") got " << std::hex << rig.px(p.x, p.y);
    }
}

// The frame is placed from the caption rectangle, so the probe position is read from the layout
// instead of being fixed. The dotted corner is style 7's lightened face inverted: 0xFFFFFF -
// 0xE7EFF3 = 0x18100C.
TEST(DrawnButtonLooks, FocusFramesOfStylesThreeAndSevenGoAroundTheCaption) {
    struct Case {
        int style;
        std::uint32_t corner;  // the frame's top-left pixel, two pixels outside the caption
    };
    for (const Case& c : {Case{3, rgb(153, 153, 204)}, Case{7, 0x18100C}}) {  // solid; dotted, inverted
        Rig rig(75, 40);
        rig.button->setButtonStyle(c.style);
        rig.button->setCaption(QStringLiteral("Ab"));
        rig.makeDefault();
        const QRect cap = rig.button->state().captionRect;
        EXPECT_EQ(rig.px(cap.x() - 2, cap.y() - 2), c.corner) << c.style;
    }
    // Style 2 without ShowFocusRect never shows its blue default rings.
    Rig plain;
    plain.button->setButtonStyle(2);
    plain.button->setShowFocusRect(false);
    plain.site->setUserMode(false);  // a designer still gives it the default look
    plain.makeDefault();
    // Without this check the next one could pass for the wrong reason, as a button that isn't the
    // default has no rings either. The expected 0xEDF5F5 is what the probe table gives for style 2
    // at rest, where a focused button has rgb(181, 209, 240).
    ASSERT_TRUE(plain.button->state().has(sv::DrawnButtonState::DefaultLook));
    EXPECT_EQ(plain.px(2, 10), 0xEDF5F5u);
}

// Two buttons get the same settings and only one goes through the mouse events. Comparing whole
// images catches a remnant anywhere on the surface, such as a hot border left behind on the flat
// style 5.
TEST(DrawnButtonLooks, PaintingDoesNotDependOnThePreviousPaint) {
    // After hover, press, release and leave, each button looks as it did before any of it.
    struct Case {
        int style, shape;
    };
    for (const Case& c : {Case{5, 0}, Case{0, 4}, Case{2, 6}, Case{7, 8}, Case{1, 2}}) {
        Rig fresh(80, 34), visited(80, 34);
        for (Rig* rig : {&fresh, &visited}) {
            rig->button->setButtonStyle(c.style);
            // The picture goes in before the shape because a custom shape is refused without a
            // suitable picture. In the other order the shape 8 case would quietly test the shape
            // the button already had.
            rig->button->setPicture(sv::Picture(discPicture(64, 32), sv::Picture::Bitmap).toVariant());
            rig->button->setButtonShape(c.shape);
        }
        visited.enter();
        visited.send(QEvent::MouseButtonPress, {40, 15});
        visited.send(QEvent::MouseButtonRelease, {40, 15});
        visited.leave();
        EXPECT_EQ(fresh.button->surfaceImage(), visited.button->surfaceImage()) << c.style << " " << c.shape;
    }
}

// The setters still store their values during the delay, and clearing it paints once for the whole
// batch, not once per change. The black pixel at the end shows that this single paint uses the
// style set while drawing was held.
TEST(DrawnButtonLooks, DelayDrawingHoldsEveryRedrawUntilCleared) {
    Rig rig;
    const int before = rig.button->drawCount();
    rig.button->setDelayDrawing(true);
    rig.button->setButtonStyle(1);
    rig.button->setBackColor(0x00FF00);
    rig.button->setCaption(QStringLiteral("OK"));
    rig.button->setCaptionStyle(1);
    rig.button->setGradientMode(3);
    EXPECT_EQ(rig.button->drawCount(), before);
    rig.button->setDelayDrawing(false);
    EXPECT_EQ(rig.button->drawCount(), before + 1);
    EXPECT_EQ(rig.px(10, 0), 0u);  // style 1's black frame
}

// The mask is what remains of the window after its corners or slants are cut away. Each block
// builds its own button, and the corner points assume the default 75 x 23 size unless another is
// given.
TEST(DrawnButtonShapes, RegionsOfTheShapesAndTrims) {
    {
        Rig rig;
        rig.button->setButtonStyle(1);
        // Style 1 loses just its four corner pixels: (0, 0) is out while its neighbour (1, 0)
        // stays in.
        const QRegion m = rig.button->mask();
        for (QPoint p : {QPoint(0, 0), QPoint(0, 22), QPoint(74, 22), QPoint(74, 0)}) EXPECT_FALSE(m.contains(p)) << p.x();
        EXPECT_TRUE(m.contains(QPoint(1, 0)));
    }
    {
        Rig rig;
        rig.button->setButtonStyle(3);
        // While enabled, style 3 has its dark frame on column 73 with a white line on column 74,
        // and only the bottom-left and top-right corners are cut. Disabled, the frame moves out to
        // column 74 and both corners return.
        QRegion m = rig.button->mask();
        EXPECT_FALSE(m.contains(QPoint(0, 22)));
        EXPECT_FALSE(m.contains(QPoint(74, 0)));
        EXPECT_TRUE(m.contains(QPoint(0, 0)));
        EXPECT_TRUE(m.contains(QPoint(74, 22)));
        rig.button->setEnabledProperty(false);
        // The region is a copy taken at the time of the call, so it has to be fetched again after
        // the button is disabled.
        m = rig.button->mask();
        EXPECT_TRUE(m.contains(QPoint(0, 22)));
        EXPECT_TRUE(m.contains(QPoint(74, 0)));
    }
    {
        Rig rig;
        rig.button->setButtonStyle(2);
        const QRegion m = rig.button->mask();
        EXPECT_FALSE(m.contains(QPoint(0, 0)));
        EXPECT_TRUE(m.contains(QPoint(4, 0)));
        EXPECT_TRUE(m.contains(QPoint(37, 11)));
    }
    {
        Rig rig(24, 20);
        rig.button->setButtonShape(1);
        // A width of 24 is too small for this shape at height 20, so the button widens itself to
        // 29. The slant takes 21 columns, one more than the height, which leaves 8 beside it.
        EXPECT_EQ(rig.button->width(), 29);
        EXPECT_EQ(rig.button->state().shapeLeftInset, 21);
        const QRegion m = rig.button->mask();
        EXPECT_TRUE(m.contains(QPoint(1, 0)));
        EXPECT_FALSE(m.contains(QPoint(1, 18)));  // below the slant
        EXPECT_TRUE(m.contains(QPoint(28, 19)));
    }
    {
        Rig rig(100, 20);
        rig.button->setButtonShape(3);
        EXPECT_EQ(rig.button->state().shapeLeftInset, 21);
        // The right slant mirrors the left one: 100 - 21 = 79.
        EXPECT_EQ(rig.button->state().shapeRightEdge, 79);
        const QRegion m = rig.button->mask();
        EXPECT_FALSE(m.contains(QPoint(99, 1)));
        EXPECT_FALSE(m.contains(QPoint(0, 19)));
        EXPECT_TRUE(m.contains(QPoint(50, 10)));
    }
    {
        Rig rig;
        rig.button->setButtonShape(5);
        const QRegion m = rig.button->mask();
        EXPECT_FALSE(m.contains(QPoint(0, 0)));
        EXPECT_FALSE(m.contains(QPoint(74, 22)));
        EXPECT_TRUE(m.contains(QPoint(37, 11)));
        EXPECT_TRUE(m.contains(QPoint(37, 0)));
    }
}

// Choosing the custom shape changes more than the shape: it resizes the button to the picture's
// proportions and sets the picture size mode to 4. Code that sets a size or picture mode
// beforehand must expect both to be replaced.
TEST(DrawnButtonShapes, CustomShapeTakesThePicturesProportionsAndOpaquePart) {
    Rig rig(100, 100);
    rig.button->setButtonShape(7);  // refused: no picture yet
    EXPECT_EQ(rig.button->ButtonShape(), 0);
    rig.button->setPicture(sv::Picture(discPicture(64, 32), sv::Picture::Bitmap).toVariant());
    rig.button->setButtonShape(7);
    EXPECT_EQ(rig.button->ButtonShape(), 7);
    // The 64 x 32 picture is limited by the width of the 100 x 100 button, giving 100 x 50. The
    // noise pixel in the picture's last column lands around column 98, which is why (98, 0) is
    // probed below.
    EXPECT_EQ(rig.button->size(), QSize(100, 50));
    EXPECT_EQ(rig.button->PictureSize(), 4);
    const QRegion m = rig.button->mask();
    EXPECT_TRUE(m.contains(QPoint(50, 25)));
    EXPECT_FALSE(m.contains(QPoint(2, 2)));
    EXPECT_FALSE(m.contains(QPoint(98, 0)));  // the near-white noise pixel is cut too
    // An icon turns a custom button rectangular; an icon cannot make one.
    rig.button->setPicture(sv::Picture(discPicture(32, 32), sv::Picture::Icon).toVariant());
    EXPECT_EQ(rig.button->ButtonShape(), 0);
    rig.button->setButtonShape(8);
    EXPECT_EQ(rig.button->ButtonShape(), 0);
}

TEST(DrawnButtonGradient, ColumnsAndRowsStepFromTheFaceToTheGradientColour) {
    // The band width depends on the screen. A quarter of 800 is 200, so the buttons 100 wide use
    // one ramp entry per column and those 300 wide one per two columns; another screen width could
    // change the last two expected colours.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), 800);
    struct Case {
        int mode, width, x, y;
        std::uint32_t expected;
    };
    // For 23 rows the step is 255 / 22 = 11.59, so entry 10 has blue 115 (0x73) and red 139
    // (0x8B). From the bottom, row 12 is entry 22 - 12 = 10. At width 300 there are 150 bands, so
    // column 3 is in band 1 and column 297 in band 148.
    const Case cases[] = {
        {1, 100, 3, 10, 0x0700F7},   // ramp entry 3 from red towards blue
        {2, 100, 3, 10, 0xF70007},   // the same ramp from the right
        {3, 100, 30, 10, 0x73008B},  // 23 rows: entry 10
        {4, 100, 30, 12, 0x73008B},  // from the bottom: row 12 is entry 10
        {1, 300, 3, 10, 0x0100FD},   // over a quarter of the screen: two-pixel bands, entry 1
        {1, 300, 297, 10, 0xFD0001},  // band 148
    };
    for (const Case& c : cases) {
        Rig rig(c.width, 23);
        rig.button->setBackColor(0x0000FF);
        rig.button->setGradientColor(0xFF0000);
        rig.button->setGradientMode(c.mode);
        EXPECT_EQ(rig.px(c.x, c.y), c.expected) << c.mode << " " << c.width << std::hex << " got " << rig.px(c.x, c.y);
    }
    // Hovering with a hover colour of its own shows a flat face; with the gradient colour, the gradient.
    Rig flat(100, 23);
    flat.button->setBackColor(0x0000FF);
    flat.button->setGradientColor(0xFF0000);
    flat.button->setGradientMode(1);
    flat.button->setHoverBackColor(0x00FF00);
    flat.enter();
    EXPECT_EQ(flat.px(50, 10), 0x00FF00u);
    Rig same(100, 23);
    same.button->setBackColor(0x0000FF);
    same.button->setGradientColor(0xFF0000);
    same.button->setGradientMode(1);
    // The hover colour equals the gradient colour here, so the hovered button keeps the pixel
    // expected for mode 1 at rest. In the block above it differs, and the face goes flat.
    same.button->setHoverBackColor(0xFF0000);
    same.enter();
    EXPECT_EQ(same.px(3, 10), 0x0700F7u);
}

// Each step builds on the one before, so the order of the setters matters. Refused values leave
// the previous setting in place, and the picture and caption alignments affect each other.
TEST(DrawnButtonLayout, PictureAndCaptionPlaces) {
    Rig rig(120, 40);
    rig.button->setCaption(QStringLiteral("Go"));
    rig.button->setCaptionAlign(0);
    rig.button->setPicture(sv::Picture(discPicture(16, 16), sv::Picture::Bitmap).toVariant());
    // This refers to the button's live state, so the later checks see each new layout without
    // fetching it again. A copy would keep the first rectangles.
    const auto& s = rig.button->state();
    EXPECT_EQ(s.pictureRect.x(), 4);
    EXPECT_EQ(s.captionRect.x(), 4 + 16 + 4);
    EXPECT_EQ(s.pictureRect.size(), QSize(16, 16));
    rig.button->setPictureSize(3);
    EXPECT_EQ(rig.button->PictureSize(), 3);
    // Mode 3 stretches the picture over the button less 3 pixels on each side: 120 - 6 = 114 and
    // 40 - 6 = 34, without keeping its proportions.
    EXPECT_EQ(s.pictureRect, QRect(3, 3, 114, 34));
    rig.button->setPictureSize(5);
    rig.button->setPictureSize(-1);
    EXPECT_EQ(rig.button->PictureSize(), 3);
    rig.button->setPictureSize(4);
    // Here the margin is 6 on each side. The square picture is limited by the height of 28, and
    // its left edge is 6 + (108 - 28) / 2 = 46.
    EXPECT_EQ(s.pictureRect, QRect(46, 6, 28, 28));  // fitted into 108 x 28, centred
    rig.button->setPictureSize(0);
    rig.button->setPictureAlign(4);
    // Moving the picture above the caption also changes the caption's alignment, from the 0 set
    // earlier to 2.
    EXPECT_EQ(rig.button->CaptionAlign(), 2);
    EXPECT_EQ(s.pictureRect.x(), (120 - 16) / 2);
    // The caption starts below the 16-pixel picture, but the check lets the two rectangles overlap
    // by up to 2 pixels.
    EXPECT_LT(s.pictureRect.y() + 16, s.captionRect.y() + 3);
    // A left caption is refused while the picture stands above it.
    rig.button->setCaptionAlign(0);
    EXPECT_EQ(rig.button->CaptionAlign(), 2);
}

TEST(DrawnButtonCaption, LinesPrefixAmpersandAndReliefDrawTheText) {
    // Rows holding dark caption pixels, between the first and the last.
    auto inkRows = [](const Rig& rig) {
        int first = -1, last = -1;
        for (int y = 6; y < rig.button->height() - 6; ++y)
            for (int x = 10; x < rig.button->width() - 10; ++x)
                if (qGray(rig.button->surfaceImage().pixel(x, y)) < 90) {
                    if (first < 0) first = y;
                    last = y;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    Rig one(100, 50), two(100, 50);
    one.button->setCaption(QStringLiteral("Ab Cd"));
    two.button->setCaption(QStringLiteral("Ab||Cd"));
    // The double bar starts a new line, so the inked span must grow by more than 8 rows, which a
    // small difference between letters wouldn't reach.
    EXPECT_GT(inkRows(two), inkRows(one) + 8);
    // Two lines centred vertically: as much room above as below.
    const QRect twoLines = two.button->state().captionRect;
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1 when counting the
    // rows below it. One row of difference is allowed because an odd remainder can't be split
    // evenly.
    EXPECT_LE(std::abs(twoLines.top() - (50 - twoLines.bottom() - 1)), 1);
    Rig stat(100, 30), plain(100, 30);
    stat.button->setCaption(QStringLiteral("stat>Ab"));
    plain.button->setCaption(QStringLiteral("Ab"));
    stat.button->setCaptionAlign(0);
    plain.button->setCaptionAlign(0);
    // The part up to the angle bracket must leave no trace. Both buttons have the same alignment,
    // so equal images mean that neither the text nor its position changed.
    EXPECT_EQ(stat.button->surfaceImage(), plain.button->surfaceImage());
    Rig amp(100, 30), single(100, 30);
    amp.button->setCaption(QStringLiteral("A&&B"));
    single.button->setCaption(QStringLiteral("A&B"));
    // A doubled ampersand stands for a literal one, while a single one marks the next letter as
    // the access key, so the two captions must not look the same.
    EXPECT_NE(amp.button->surfaceImage(), single.button->surfaceImage());
    EXPECT_EQ(single.button->accessKey(), QStringLiteral("B"));
    // Relief: the light and dark copies of style 1 around the black text.
    Rig relief(100, 30);
    relief.button->setCaption(QStringLiteral("Ab"));
    relief.button->setCaptionStyle(1);
    const QImage& img = relief.button->surfaceImage();
    int dark = 0, light = 0;
    // From the face 0xC8D0D4 these are 0xA0A8AC and 0xF0F8FC, with blue shifted by the full 40.
    // Only exact matches count, so pixels blended at the letters' edges are ignored and the test
    // just asks for some of each.
    const std::uint32_t darker = DrawnButtonColors::shift(kFace, -40), lighter = DrawnButtonColors::shift(kFace, 40);
    for (int y = 3; y < 27; ++y)
        for (int x = 3; x < 97; ++x) {
            dark += relief.px(x, y) == darker;
            light += relief.px(x, y) == lighter;
        }
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, 0);
    (void)img;
    // A caption on shape 5 shows only while set.
    Rig round(100, 40);
    round.button->setButtonShape(5);
    round.button->setCaption(QStringLiteral("Ab"));
    EXPECT_EQ(inkRows(round), 0);
    round.button->setMode(1);
    round.button->setValue(true);
    EXPECT_GT(inkRows(round), 0);
}

TEST(DrawnButtonPicture, DisabledBitmapIsGreyWhereBlackAndFaceWhereWhite) {
    QImage pic(16, 16, QImage::Format_RGB32);
    pic.fill(Qt::red);  // the key colour
    // Rows 4 to 11 are black on the left half and white on the right, with the key colour above
    // and below. The offsets used later follow from this: (2, 6) is black, (12, 6) is white and
    // (2, 1) is the key colour.
    for (int y = 4; y < 12; ++y)
        for (int x = 0; x < 16; ++x) pic.setPixel(x, y, x < 8 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    Rig rig(60, 30);
    rig.button->setPicture(sv::Picture(pic, sv::Picture::Bitmap).toVariant());
    const QRect p = rig.button->state().pictureRect;
    EXPECT_EQ(rig.px(p.x() + 2, p.y() + 6), 0u);
    EXPECT_EQ(rig.px(p.x() + 2, p.y() + 1), kFace);  // the key colour is left out
    rig.button->setEnabledProperty(false);
    // Disabling turns black into mid grey and lets the face show through white, so the picture
    // keeps its outline but loses its contrast. The rectangle was read while the button was
    // enabled, so the check also relies on the picture staying in place.
    EXPECT_EQ(rig.px(p.x() + 2, p.y() + 6), 0x808080u);
    EXPECT_EQ(rig.px(p.x() + 12, p.y() + 6), kFace);
}

// Every style in every shape and look, as one sheet for a person to look at.
TEST(DrawnButtonDemo, WritesTheSheetOfEveryStyleShapeAndLook) {
    const Look looks[] = {Look::Up, Look::Hot, Look::Down, Look::Focused, Look::Disabled, Look::Checked};
    const int cellW = 110, cellH = 44;
    QImage sheet(cellW * 9 * 6 / 6 * 6, cellH * 8, QImage::Format_RGB32);
    // The sheet is 660 x 3168: a column for each of the six looks and a row for each of the eight
    // styles, repeated in nine blocks, one per shape.
    sheet = QImage(cellW * 6, cellH * 8 * 9, QImage::Format_RGB32);
    sheet.fill(qRgb(236, 233, 216));
    QPainter p(&sheet);
    const QImage picture = discPicture(64, 32, Qt::white);
    for (int shape = 0; shape <= 8; ++shape)
        for (int style = 0; style <= 7; ++style)
            for (int l = 0; l < 6; ++l) {
                Rig rig(shape >= 7 ? 90 : 80, shape >= 4 ? 34 : 26);
                rig.button->setButtonStyle(style);
                // The custom shapes need their bitmap before the shape is set, or they would be
                // refused and the sheet would show another shape under their rows. They carry no
                // caption, so the picture stays unobstructed.
                if (shape >= 7) rig.button->setPicture(sv::Picture(picture, sv::Picture::Bitmap).toVariant());
                rig.button->setButtonShape(shape);
                if (shape < 7) rig.button->setCaption(QStringLiteral("&Save"));
                rig.apply(looks[l]);
                const QRegion mask = rig.button->mask();
                const QImage& img = rig.button->surfaceImage();
                // For shape 4, style 2 and the second look this gives x = 110 + 8 = 118 and y = 34
                // * 44 + 8 = 1504. The largest button, 90 x 34, fits in the 102 x 36 left after
                // the margin; a bigger one needs bigger cells.
                const QPoint at(l * cellW + 8, (shape * 8 + style) * cellH + 8);
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        if (mask.isEmpty() || mask.contains(QPoint(x, y))) sheet.setPixel(at + QPoint(x, y), img.pixel(x, y));
            }
    p.end();
    const QString dir = qEnvironmentVariable("SV_TEST_TMP", QDir::tempPath());
    // Saving doesn't create folders, so the target is made first. The save is the only thing
    // checked here; the looks themselves are left to the viewer.
    QDir().mkpath(dir);
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/drawn-button-sheet.png")));
}

}  // namespace
