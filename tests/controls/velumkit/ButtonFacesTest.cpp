// The faces of every button type, probed pixel by pixel, and their window shapes.

#include "ControlTestSupport.h"
#include "controls/velumkit/ButtonFaceTable.h"
#include "controls/velumkit/XpCommandButton.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;
using namespace sv::ctl;

namespace {

// The last column is 74 and the last row 22, which is why the probes use those numbers for the
// outer edges. The tables below hold fixed coordinates, so a change of either size means working
// them out again.
constexpr int W = 75, H = 23;
// Red sits in the low byte and blue in the third, the order in which the results of rgbAt are
// compared. Channels must stay within 0 to 255, since a larger one would spill into its neighbour.
constexpr std::uint32_t rgb(int r, int g, int b) { return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16; }

// The palette of the pinned system colours ("Use Windows" scheme).
constexpr std::uint32_t kFace = rgb(236, 233, 216), kText = rgb(0, 0, 0), kShadow = rgb(172, 168, 153),
                        kLight = rgb(241, 239, 226), kHighlight = rgb(255, 255, 255), kDark = rgb(113, 111, 100),
                        kSelBorder = rgb(49, 106, 197), kSelFill = rgb(191, 208, 237);

// Down is drawn pressed without the pointer over the button, while HotDown is a mouse press after
// the pointer has entered. Type 9 needs both: its pressed fill is the plain face in the first case
// and a tinted selection colour in the second.
enum class State { Up, Hot, Down, HotDown, Focused, Default, Disabled };

const char* stateName(State s) {
    switch (s) {
    case State::Up: return "up";
    case State::Hot: return "hot";
    case State::Down: return "down";
    case State::HotDown: return "hot down";
    case State::Focused: return "focused";
    case State::Default: return "default";
    case State::Disabled: return "disabled";
    }
    // Reached only by a value outside the enumerators, as each of them returns from the switch.
    return "?";
}

// A button of the type, with no caption over the probed pixels, in the state.
std::unique_ptr<XpCommandButton> buttonIn(int type, State state, const QString& caption = {}) {
    // The site is kept in a local because the Default state has to change it after the button
    // exists. Type and caption are set before the state is applied, so the state acts on the
    // finished button. The caller owns the button that is returned.
    auto site = pinnedSite();
    auto b = placed<XpCommandButton>(W, H, site);
    b->setButtonType(type);
    b->setCaption(caption);
    switch (state) {
    case State::Up: break;
    case State::Hot: enter(b.get(), QPoint(5, 5)); break;
    // Asks for the pressed look directly, with no mouse event, so the pointer does not count as
    // being over the button.
    case State::Down: b->redraw(true, true); break;
    case State::HotDown:
        enter(b.get(), QPoint(5, 5));
        sendMouse(b.get(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        break;
    case State::Focused: focusIn(b.get()); break;
    case State::Default:
        // The site must hold the new value before ambientChanged tells the button that the
        // property has changed. The other way round, the button would be told while the old value
        // still stood.
        site->setDisplayAsDefault(true);
        b->ambientChanged("DisplayAsDefault");
        break;
    case State::Disabled: b->setEnabledProperty(false); break;
    }
    return b;
}

// One expected pixel of one type in one state. The text in what goes only into the failure message
// and decides nothing.
struct FaceProbe {
    int type;
    State state;
    int x, y;
    std::uint32_t expected;
    const char* what;
};

// Many of the bare rgb values are a palette colour with a shift. The pressed Mac face is kShadow
// less 16: (172, 168, 153) gives (156, 152, 137). Row 11 of the hot ToolBar follows from the face
// raised by 48 in proportion, which is white, and then lowered by 12: red and green reach 243,
// blue loses 12 * 255 / 192 = 15 and reaches 240. Types 3 and 11 have no row here and are covered
// by other tests.
const FaceProbe kProbes[] = {
    // Windows 16-bit: a double bevel one pixel inside a dark frame.
    {1, State::Up, 0, 10, kDark, "frame"},
    {1, State::Up, 1, 10, kHighlight, "outer top-left"},
    {1, State::Up, 2, 10, kHighlight, "inner top-left"},
    {1, State::Up, 73, 10, kShadow, "outer bottom-right"},
    {1, State::Up, 10, 20, kShadow, "inner bottom"},
    {1, State::Up, 4, 4, kFace, "no focus mark"},
    {1, State::Down, 1, 10, kShadow, "outer top-left"},
    {1, State::Down, 73, 10, kHighlight, "outer bottom-right"},
    {1, State::Focused, 4, 4, kText, "focus rectangle 4 inside"},
    {1, State::Disabled, 1, 10, kHighlight, "outer top-left"},
    {1, State::Disabled, 0, 10, kDark, "frame"},
    // Windows 32-bit: the classic bevel; the default button a dark frame around it.
    {2, State::Up, 0, 10, kHighlight, "outer top-left"},
    {2, State::Up, 1, 10, kLight, "inner top-left"},
    {2, State::Up, 74, 10, kDark, "outer bottom-right"},
    {2, State::Up, 73, 10, kShadow, "inner bottom-right"},
    {2, State::Default, 0, 10, kDark, "default frame"},
    {2, State::Default, 1, 10, kHighlight, "bevel one pixel in"},
    {2, State::Default, 73, 10, kDark, "bevel bottom-right one pixel in"},
    {2, State::Down, 0, 10, kDark, "outer top-left"},
    {2, State::Down, 1, 10, kShadow, "inner top-left"},
    {2, State::Down, 74, 10, kHighlight, "outer bottom-right"},
    {2, State::Disabled, 0, 10, kHighlight, "outer top-left"},
    // Mac: a light face, dark frame, soft inner edges; dark when pressed.
    {4, State::Up, 37, 11, kLight, "face"},
    {4, State::Up, 0, 10, kDark, "frame"},
    {4, State::Up, 1, 1, kDark, "corner"},
    {4, State::Up, 10, 2, kHighlight, "top inner edge"},
    {4, State::Up, 2, 10, kHighlight, "left inner edge"},
    {4, State::Up, 72, 10, kFace, "right face edge"},
    {4, State::Up, 73, 10, kShadow, "right shadow edge"},
    {4, State::Up, 10, 21, kShadow, "bottom shadow edge"},
    {4, State::Down, 37, 11, rgb(156, 152, 137), "face: shadow -16"},
    {4, State::Down, 1, 10, rgb(108, 104, 89), "ring: shadow -64"},
    {4, State::Down, 2, 10, rgb(140, 136, 121), "ring: shadow -32"},
    {4, State::Down, 72, 10, kShadow, "right inner line"},
    {4, State::Down, 73, 10, rgb(156, 152, 137), "right line: shadow -16"},
    {4, State::Disabled, 37, 11, kLight, "face"},
    // Java metal: a lighter flat face with an etched edge.
    {5, State::Up, 37, 11, rgb(248, 245, 228), "face +12"},
    {5, State::Up, 0, 10, rgb(146, 142, 127), "dark edge: shadow -26"},
    {5, State::Up, 1, 10, kHighlight, "light edge"},
    {5, State::Up, 74, 10, kHighlight, "light edge right"},
    {5, State::Up, 1, 21, rgb(198, 194, 179), "bottom-left dot: shadow +26"},
    {5, State::Down, 37, 11, rgb(188, 184, 169), "face: shadow +16"},
    {5, State::Down, 0, 10, rgb(146, 142, 127), "dark edge"},
    {5, State::Down, 74, 10, kHighlight, "light right edge"},
    {5, State::Down, 10, 22, kHighlight, "light bottom edge"},
    {5, State::Disabled, 0, 10, kShadow, "flat frame"},
    {5, State::Disabled, 74, 10, kShadow, "flat frame"},
    // Netscape 6: light and shadow, no dark edge.
    {6, State::Up, 0, 10, rgb(249, 247, 234), "light +8"},
    {6, State::Up, 1, 10, rgb(249, 247, 234), "inner light +8"},
    {6, State::Up, 74, 10, kShadow, "shadow"},
    {6, State::Down, 0, 10, kShadow, "shadow"},
    {6, State::Down, 74, 10, rgb(249, 247, 234), "light +8"},
    {6, State::Disabled, 0, 10, rgb(249, 247, 234), "light +8"},
    // Simple Flat: one thin bevel; focus rectangle 3 inside.
    {7, State::Up, 0, 10, kHighlight, "raised"},
    {7, State::Up, 74, 10, kShadow, "raised"},
    {7, State::Up, 1, 10, kFace, "single frame only"},
    {7, State::Down, 0, 10, kShadow, "sunken"},
    {7, State::Down, 74, 10, kHighlight, "sunken"},
    {7, State::Focused, 3, 3, kText, "focus rectangle 3 inside"},
    {7, State::Disabled, 0, 10, kHighlight, "raised"},
    // Flat Highlight: the bevel only under the pointer.
    {8, State::Up, 0, 10, kFace, "flat"},
    {8, State::Hot, 0, 10, kHighlight, "raised"},
    {8, State::Hot, 74, 10, kShadow, "raised"},
    {8, State::Down, 0, 10, kShadow, "sunken"},
    {8, State::Disabled, 0, 10, kFace, "flat"},
    // Office XP: the selection fill and border under the pointer.
    {9, State::Up, 0, 10, kFace, "flat"},
    {9, State::Up, 37, 11, kFace, "face"},
    {9, State::Hot, 37, 11, kSelFill, "selection fill"},
    {9, State::Hot, 0, 10, kSelBorder, "selection border"},
    {9, State::Down, 37, 11, kFace, "pressed away from the pointer"},
    {9, State::Down, 0, 10, kSelBorder, "selection border"},
    {9, State::HotDown, 37, 11, rgb(152, 180, 226), "selection border tinted by 128"},
    {9, State::Focused, 3, 3, kText, "focus rectangle 3 inside"},
    {9, State::Disabled, 0, 10, kFace, "flat"},
    // 3D Hover: the full bevel only under the pointer.
    {12, State::Up, 0, 10, kFace, "flat"},
    {12, State::Hot, 0, 10, kHighlight, "outer top-left"},
    {12, State::Hot, 1, 10, kLight, "inner top-left"},
    {12, State::Hot, 74, 10, kDark, "outer bottom-right"},
    {12, State::Down, 0, 10, kDark, "outer top-left"},
    {12, State::Down, 73, 10, kLight, "inner bottom-right"},
    {12, State::Disabled, 0, 10, kFace, "flat"},
    // Oval Flat: an ellipse, outlined under the pointer.
    {13, State::Up, 37, 11, kFace, "face"},
    {13, State::Up, 37, 1, kFace, "outline in the face colour"},
    {13, State::Hot, 37, 1, kShadow, "outline under the pointer"},
    {13, State::Down, 37, 11, rgb(204, 201, 184), "face -32"},
    {13, State::Down, 37, 1, kDark, "dark outline"},
    {13, State::Disabled, 37, 1, kFace, "no outline"},
    // KDE 2: a gradient from the highlight, a dark frame and light inner top and left edges.
    {14, State::Up, 37, 11, rgb(227, 227, 227), "gradient row 11: highlight -28"},
    {14, State::Up, 0, 10, rgb(122, 118, 103), "frame: shadow -50"},
    {14, State::Up, 1, 10, rgb(227, 224, 207), "inner frame: face -9"},
    {14, State::Up, 2, 10, kHighlight, "left light edge"},
    {14, State::Up, 10, 3, kHighlight, "top light edge"},
    {14, State::Hot, 37, 11, kLight, "hot face"},
    {14, State::Down, 37, 11, rgb(227, 224, 207), "face -9"},
    {14, State::Down, 0, 10, rgb(124, 120, 105), "frame: shadow -48"},
    {14, State::Down, 73, 10, kHighlight, "right light edge"},
    {14, State::Down, 10, 21, kHighlight, "bottom light edge"},
    {14, State::Focused, 6, 6, kText, "focus rectangle 5 inside, moved by one"},
    {14, State::Focused, 5, 5, rgb(242, 242, 242), "gradient row 5 outside the focus rectangle"},
    {14, State::Disabled, 0, 10, rgb(122, 118, 103), "frame"},
    // ToolBar: flat until hot; the XP gradient in a rounded outline.
    {15, State::Up, 0, 11, kFace, "flat"},
    {15, State::Up, 37, 11, kFace, "flat"},
    {15, State::Hot, 37, 11, rgb(243, 243, 240), "gradient row 11: -12 proportional"},
    {15, State::Hot, 0, 11, rgb(192, 192, 192), "grey rounded outline"},
    {15, State::Down, 0, 11, rgb(0, 60, 115), "dark blue rounded outline"},
    {15, State::Down, 2, 10, rgb(201, 201, 189), "pressed inner left line"},
    {15, State::Down, 72, 10, kHighlight, "pressed inner right line in the XP face"},
    {15, State::Focused, 4, 4, kText, "focus rectangle 4 inside"},
    {15, State::Disabled, 37, 11, kFace, "flat"},
    // No type 10: only the face fill.
    {10, State::Up, 0, 10, kFace, "fill only"},
    {10, State::Focused, 4, 4, kFace, "no focus mark"},
};

class ButtonFaceProbe : public ::testing::TestWithParam<FaceProbe> {};

}  // namespace

// Runs once for each row of kProbes and builds a fresh button each time, so no state carries over
// from one probe to the next.
TEST_P(ButtonFaceProbe, PaintsTheStepsOfItsLook) {
    const FaceProbe& p = GetParam();
    // Held in a local because img refers to the surface of this button and must not outlive it.
    auto b = buttonIn(p.type, p.state);
    const QImage& img = b->surfaceImage();
    EXPECT_EQ(rgbAt(img, p.x, p.y), p.expected)
        << "type " << p.type << ", " << stateName(p.state) << ": " << p.what << " at (" << p.x << ", " << p.y
        << ") is " << QColor(img.pixel(p.x, p.y)).name().toStdString();
}

// Makes each row a test of its own, so a wrong pixel in one row does not keep the others from
// running. A row added to kProbes is picked up with no change here.
INSTANTIATE_TEST_SUITE_P(EveryType, ButtonFaceProbe, ::testing::ValuesIn(kProbes));

TEST(ButtonFaces, EveryTypeDrawsEveryStateDifferentlyWhereItsLookSaysSo) {
    // A type whose looks differ must not draw two of them alike (a missing row in the table
    // leaves every state the plain face fill).
    for (int type : {1, 2, 3, 4, 5, 6, 7, 9, 12, 13, 14, 15}) {
        // Stored as a QImage and not as a reference, because the button is a temporary that is
        // destroyed at the end of this statement.
        const QImage up = buttonIn(type, State::Up)->surfaceImage();
        const QImage down = buttonIn(type, State::Down)->surfaceImage();
        // The caption is needed because a disabled face can match the normal one: in kProbes type
        // 2 has the same highlight at (0, 10) in both states. The text can then make the
        // difference, so the normal image it is compared with carries the same caption.
        const QImage disabled = buttonIn(type, State::Disabled, "Caption")->surfaceImage();
        EXPECT_NE(up, down) << "type " << type;
        EXPECT_NE(disabled, buttonIn(type, State::Up, "Caption")->surfaceImage()) << "type " << type;
    }
}

// Type 14 marks the default button by drawing its caption bold. That belongs to the drawing alone:
// the FontBold property stays false, and the text rectangle equals that of the regular button.
TEST(ButtonFaces, KdeDefaultButtonDrawsItsCaptionBoldAndKeepsTheFont) {
    auto regular = buttonIn(14, State::Up, "Mmmm");
    auto bold = buttonIn(14, State::Default, "Mmmm");
    EXPECT_FALSE(bold->FontBold());
    // Counts near-black pixels away from the left and right edges. The KDE frame colour (122, 118,
    // 103) has a qGray of 117, above the limit of 80, so the strokes of the caption are counted
    // and not the frame. Bold strokes cover more pixels.
    auto darkPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 6; x < img.width() - 6; ++x) n += qGray(img.pixel(x, y)) < 80;
        return n;
    };
    EXPECT_GT(darkPixels(bold->surfaceImage()), darkPixels(regular->surfaceImage()));
    EXPECT_EQ(bold->geometry().textRect, regular->geometry().textRect);
}

TEST(ButtonFaces, MetalFocusFrameSurroundsTheCaption) {
    auto b = buttonIn(5, State::Focused, "Go");
    // The probe positions come from the geometry of the button itself, since the width of the
    // caption depends on the font.
    const GdiRect& t = b->geometry().textRect;
    const std::uint32_t lilac = rgb(153, 153, 204);
    EXPECT_EQ(rgbAt(b->surfaceImage(), t.left - 2, t.top - 1), lilac);
    // The right side works out at t.left + captionWidth + 1, which leaves one free column after
    // the caption, just as t.left - 2 leaves one before it. A caption 14 wide has its frame from
    // t.left - 2 to t.left + 15. Reading at t.top, one row below the top line, tests the side line
    // itself.
    EXPECT_EQ(rgbAt(b->surfaceImage(), t.left - 2 + b->geometry().captionWidth + 3, t.top), lilac);
    // The setter has to repaint on its own, as the pixel is read again with no redraw in between.
    b->setShowFocusRect(false);
    EXPECT_NE(rgbAt(b->surfaceImage(), t.left - 2, t.top - 1), lilac);
}

TEST(ButtonFaces, MacPressedCaptionIsLight) {
    auto b = buttonIn(4, State::Down, "MMMM");
    const QImage& img = b->surfaceImage();
    // The text (smoothed at its edges) is far lighter than the dark pressed face.
    int lightest = 0;
    // The margins keep the lighter edge lines of the pressed button out of the search. The pressed
    // face (156, 152, 137) has a qGray of 151, so a value above 220 has to come from the caption.
    for (int y = 4; y < H - 4; ++y)
        for (int x = 10; x < W - 10; ++x) lightest = std::max(lightest, qGray(img.pixel(x, y)));
    EXPECT_GT(lightest, 220);
}

// The colours are set before the pointer enters, so the hover look is drawn with them. The centre
// is checked against a range and not one exact colour, because the types may each make a different
// shade of the hover colour.
TEST(ButtonFaces, CustomSchemeHoverPaintsEveryTypeFromBackOver) {
    for (int type : {8, 9, 12, 14}) {
        auto b = buttonIn(type, State::Up);
        b->setColorScheme(2);
        b->setBackColor(rgb(200, 0, 0));
        b->setBackOver(rgb(0, 0, 200));
        enter(b.get(), QPoint(5, 5));
        const std::uint32_t centre = rgbAt(b->surfaceImage(), 37, 11);
        EXPECT_LT(centre & 0xFF, 40u) << "type " << type << ": the hot face is not from BackColor";
        EXPECT_GT(centre >> 16, 150u) << "type " << type << ": the hot face is from BackOver";
        // Hovering must not write its colour into the property, or BackColor would stay changed
        // after the pointer has left.
        EXPECT_EQ(b->BackColor(), rgb(200, 0, 0));
    }
}

// ---- window regions ------------------------------------------------------------------------

TEST(ButtonShapes, EachTypeCutsItsOwnPixels) {
    struct Case {
        int type;
        QPoint point;
        bool inside;
    };
    // Type 5 loses its top right and bottom left corners but keeps the other two, while type 3
    // also loses pixels beside a corner. For the ellipse of type 13, pixel (3, 2) is outside: its
    // middle lies 34 across and 9 up from the centre (37.5, 11.5), and the squares of 34 / 37.5
    // and 9 / 11.5 add up to about 1.43, more than the 1 of the outline.
    const Case cases[] = {
        {1, {0, 0}, false}, {1, {74, 22}, false}, {1, {1, 0}, true}, {1, {0, 1}, true},
        {14, {74, 0}, false}, {14, {0, 22}, false}, {14, {1, 1}, true},
        {5, {74, 0}, false}, {5, {0, 22}, false}, {5, {0, 0}, true}, {5, {74, 22}, true},
        {3, {1, 0}, false}, {3, {0, 1}, false}, {3, {73, 22}, false}, {3, {2, 0}, true}, {3, {1, 1}, true},
        {4, {1, 0}, false}, {4, {74, 21}, false}, {4, {0, 2}, true},
        {13, {0, 0}, false}, {13, {74, 22}, false}, {13, {37, 0}, true}, {13, {1, 11}, true}, {13, {37, 11}, true},
        {13, {3, 2}, false},
        {2, {0, 0}, true}, {7, {74, 22}, true}, {9, {0, 0}, true}, {11, {0, 0}, true}, {15, {0, 0}, true},
        {10, {0, 0}, true},
    };
    for (const Case& c : cases) {
        auto b = buttonIn(c.type, State::Up);
        EXPECT_EQ(b->windowRegion().contains(c.point), c.inside)
            << "type " << c.type << " at (" << c.point.x() << ", " << c.point.y() << ")";
    }
}

// In a 2 by 2 button each pixel is a corner, so the cuts of type 3 leave nothing and callers of
// region get an empty one. At 5 by 5 some pixels remain.
TEST(ButtonShapes, TinyRoundedButtonLosesEveryPixel) {
    EXPECT_TRUE(ButtonFaceTable::region(3, 2, 2).isEmpty());
    EXPECT_FALSE(ButtonFaceTable::region(3, 5, 5).isEmpty());
}

TEST(ButtonShapes, ChildButtonIsMaskedToItsRegion) {
    QWidget parent;
    parent.resize(200, 100);
    // The button is a child of parent, which deletes it, so a plain pointer is enough here.
    auto* b = placedIn<XpCommandButton>(&parent, QRect(10, 10, W, H));
    b->setButtonType(13);
    parent.show();
    // Checked after the parent is shown, while the change to type 2 below happens on a visible
    // button. The mask has to follow the type in both situations.
    EXPECT_EQ(b->mask(), ButtonFaceTable::region(13, W, H));
    b->setButtonType(2);
    // Qt returns an empty region from mask() when none is set, so a rectangular type may either
    // drop its mask or set one that covers the whole button. What must not remain is the ellipse
    // of type 13.
    EXPECT_TRUE(b->mask().isEmpty() || b->mask() == QRegion(0, 0, W, H));
}

TEST(ButtonShapes, FocusRectangleInsetsFollowTheType) {
    // Right and bottom are one past the last pixel: an inset of 4 on a width of 75 runs from 4 to
    // 71 and ends in column 70.
    EXPECT_EQ(ButtonFaceTable::focusRect(3, W, H), (GdiRect{4, 4, W - 4, H - 4}));
    for (int type : {7, 8, 9, 11, 12, 13})
        EXPECT_EQ(ButtonFaceTable::focusRect(type, W, H), (GdiRect{3, 3, W - 3, H - 3})) << type;
    // An inset of 5 gives (5, 5, 70, 18), and moving it by one gives (6, 6, 71, 19), hence the
    // uneven 6 and 4. This agrees with the KDE probes, which find the focus mark at (6, 6) and
    // still the gradient at (5, 5).
    EXPECT_EQ(ButtonFaceTable::focusRect(14, W, H), (GdiRect{6, 6, W - 4, H - 4}));
    EXPECT_EQ(ButtonFaceTable::focusRect(15, W, H), (GdiRect{4, 4, W - 4, H - 4}));
}
