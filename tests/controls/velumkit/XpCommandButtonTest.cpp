/*
 * Builds 75 by 23 pixel command buttons, compares single pixels of their painted face with fixed
 * colours, and drives them through properties, property bags and simulated input. A button sits on
 * a site object that supplies ambient values and records change reports and messages, so a test
 * that needs these keeps its own site pointer. The looks are read from the surface image, which
 * shows the state as of the last paint. Several tests tell up from down by pixel (1, 10) alone:
 * RGB(250, 250, 249) is the plain look, RGB(191, 191, 178) the pressed one.
 */
#include "ControlTestSupport.h"
#include "controls/host/LateBound.h"
#include "controls/velumkit/XpCommandButton.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;
using namespace sv::ctl;

namespace {

// The gradient rows, edge positions and region points below are worked out for this size. A change
// here means working out the expected values again, not just moving the probes.
constexpr int W = 75, H = 23;
std::uint32_t rgb(int r, int g, int b) { return SystemColors::bgr(r, g, b); }

// A negative coordinate counts back from the far edge, so that edges can be named without the
// size: x = -1 is column 74, y = -2 is row 21.
struct Probe {
    int x, y;
    std::uint32_t expected;
    const char* what;
};

// Converts negative coordinates with W and H, not with the image's own size, so it fits only
// buttons of exactly that size. The checks are EXPECT, not ASSERT: one run reports every wrong
// pixel, each with its label and its resolved position.
void expectPixels(const XpCommandButton& b, std::initializer_list<Probe> probes) {
    const QImage& img = b.surfaceImage();
    for (const Probe& p : probes) {
        const int x = p.x < 0 ? W + p.x : p.x, y = p.y < 0 ? H + p.y : p.y;
        EXPECT_EQ(rgbAt(img, x, y), p.expected)
            << p.what << " at (" << x << ", " << y << "): " << QColor(img.pixel(x, y)).name().toStdString();
    }
}

// The default argument is evaluated on each call, so buttons made without an argument get a site
// from a new pinnedSite() call. Pass a site in when the test has to change or read it afterwards.
std::unique_ptr<XpCommandButton> xpButton(std::shared_ptr<SimpleSite> site = pinnedSite()) {
    auto b = placed<XpCommandButton>(W, H, site);
    b->setCaption(QString());  // no text over the probed pixels
    return b;
}

// With the pinned button face RGB(236, 233, 216) the XP face colour is white.
const std::uint32_t kFrame = rgb(0, 60, 115), kCorner = rgb(16, 77, 123);

}  // namespace

// A proportional shift does not take the same amount from each channel: -48p turns white into
// RGB(207, 207, 192), which is 48 off red and green but 63 off blue. Upward shifts stop at 255, so
// the +16p top edge stays white.
TEST(XpButtonFace, UpLookHasTheFrameCornersGradientAndPlainEdges) {
    auto b = xpButton();
    expectPixels(*b, {
        {0, 10, kFrame, "left frame"}, {-1, 10, kFrame, "right frame"}, {10, 0, kFrame, "top frame"},
        {10, -1, kFrame, "bottom frame"},
        {1, 1, kCorner, "corner"}, {1, -2, kCorner, "corner"}, {-2, 1, kCorner, "corner"}, {-2, -2, kCorner, "corner"},
        {10, 5, rgb(250, 250, 249), "gradient row 5: -5 proportional"},
        {10, 12, rgb(242, 242, 238), "gradient row 12: -13 proportional"},
        {10, -2, rgb(207, 207, 192), "bottom edge -48p"}, {10, -3, rgb(223, 223, 213), "edge -32p"},
        {-2, 10, rgb(219, 219, 208), "right edge -36p"}, {-3, 10, rgb(231, 231, 224), "inner right -24p"},
        {10, 1, rgb(255, 255, 255), "top edge +16p"}, {1, 10, rgb(250, 250, 249), "left edge -5p"},
        {2, 10, rgb(245, 245, 242), "inner left -10p"},
    });
}

// The letters stand for edge positions: a is columns 1 and 73 and row 20, b is row 21, c is row 1,
// d is row 2, e is columns 2 and 72. Focused and default share one set of colours, while hot has
// its own. The frame and the corner pixel keep the colours of the up look in all three.
TEST(XpButtonFace, HotFocusedAndDefaultLooksUseTheirEdgeColours) {
    struct Case {
        const char* name;
        // Gets the site as well as the button, because the default look comes from an ambient
        // value: the site's flag is set first and then announced by name, so the button finds the
        // new value when it is told.
        std::function<void(XpCommandButton&, SimpleSite&)> setUp;
        std::uint32_t a, b, c, d, e;
    };
    const Case cases[] = {
        {"hot", [](XpCommandButton& btn, SimpleSite&) { enter(&btn, QPoint(5, 5)); },
         rgb(255, 178, 49), rgb(231, 150, 0), rgb(255, 243, 206), rgb(255, 219, 140), rgb(255, 203, 107)},
        {"focused", [](XpCommandButton& btn, SimpleSite&) { focusIn(&btn); },
         rgb(140, 174, 231), rgb(107, 130, 239), rgb(206, 231, 255), rgb(189, 215, 247), rgb(181, 209, 240)},
        {"default", [](XpCommandButton& btn, SimpleSite& s) { s.setDisplayAsDefault(true); btn.ambientChanged("DisplayAsDefault"); },
         rgb(140, 174, 231), rgb(107, 130, 239), rgb(206, 231, 255), rgb(189, 215, 247), rgb(181, 209, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto site = pinnedSite();
        // A new site and button for each case, so that hover or focus from one case cannot colour
        // the next.
        auto b = xpButton(site);
        c.setUp(*b, *site);
        expectPixels(*b, {{1, 10, c.a, "a left"}, {-2, 10, c.a, "a right"}, {10, -3, c.a, "a bottom"},
                          {10, -2, c.b, "b"}, {10, 1, c.c, "c"}, {10, 2, c.d, "d"}, {2, 10, c.e, "e left"},
                          {-3, 10, c.e, "e right"}, {10, 0, kFrame, "frame"}, {1, 1, kCorner, "corner"},
                          // no dotted focus rectangle inside
                          {4, 10, rgb(244, 244, 241), "gradient where a focus rectangle would be"}});
    }
}

// The focused edges would be RGB(107, 130, 239) at the bottom and RGB(140, 174, 231) at the left.
// With ShowFocusRect off, both probes must give the up look's colours although the button has the
// focus.
TEST(XpButtonFace, FocusWithoutShowFocusRectKeepsThePlainEdges) {
    auto b = xpButton();
    b->setShowFocusRect(false);
    focusIn(b.get());
    expectPixels(*b, {{10, -2, rgb(207, 207, 192), "bottom edge -48p"}, {1, 10, rgb(250, 250, 249), "left edge"}});
}

// Most shifts here start from M, not from white: the M-32p edge is 223 - 32 = 191 in red and
// green. The gradient counts its steps from the bottom, so row 10 is step 23 - 10 = 13, and its
// -14p gives 223 - 14 = 209. Column 72 is the exception and shows the unshifted face.
TEST(XpButtonFace, DownLookIsAnUpwardGradientFromTheDarkerFace) {
    auto b = xpButton();
    b->redraw(true, true);
    // M = white shifted by -32 proportional = RGB(223, 223, 213).
    expectPixels(*b, {
        {10, 0, kFrame, "frame"}, {1, 1, kCorner, "corner"},
        {10, -2, rgb(239, 239, 230), "M+16p"}, {10, -3, rgb(233, 233, 224), "M+10p"},
        {-2, 10, rgb(228, 228, 218), "M+5p"}, {-3, 10, rgb(255, 255, 255), "the XP face"},
        {10, 1, rgb(191, 191, 178), "M-32p"}, {10, 2, rgb(199, 199, 187), "M-24p"},
        {1, 10, rgb(191, 191, 178), "M-32p left"}, {2, 10, rgb(201, 201, 189), "M-22p"},
        {10, 10, rgb(209, 209, 198), "gradient row 10 = step 13 upward: -14p"},
    });
}

// Here the shifts start from white again: 255 - 24 = 231 for the fill, 255 - 84 = 171 for the
// frame and 255 - 72 = 183 for the corner pixel.
TEST(XpButtonFace, DisabledLookIsFlat) {
    auto b = xpButton();
    b->setEnabledProperty(false);
    expectPixels(*b, {{10, 10, rgb(231, 231, 224), "fill -24p"}, {0, 10, rgb(171, 171, 144), "frame -84p"},
                      {1, 1, rgb(183, 183, 160), "corner -72p"}});
}

TEST(XpButtonFace, TheWindowRegionCutsTheRoundedCorners) {
    auto b = xpButton();
    // At the top left the region drops (0, 0), (1, 0) and (0, 1) and keeps (2, 0), (1, 1) and (0,
    // 2). Pixel (1, 1) has to stay, since the face paints its corner colour there. Column 74 is
    // still inside at row 2, so the region spans the full width.
    const QRegion r = b->windowRegion();
    for (QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(W - 2, 0), QPoint(W - 1, 0), QPoint(0, 1), QPoint(W - 1, 1),
                     QPoint(0, H - 2), QPoint(W - 1, H - 2), QPoint(0, H - 1), QPoint(1, H - 1), QPoint(W - 1, H - 1)})
        EXPECT_FALSE(r.contains(p)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(2, 0), QPoint(1, 1), QPoint(0, 2), QPoint(W - 1, 2), QPoint(10, 10)})
        EXPECT_TRUE(r.contains(p)) << p.x() << "," << p.y();
}

TEST(XpButtonRedraw, RefreshControlAndToggleMode) {
    auto b = xpButton();
    // A copy by value: QImage shares its data until one side is written to, so later painting
    // leaves this picture as it was.
    const QImage up = b->surfaceImage();
    b->DisableRefresh();
    b->setEnabledProperty(false);
    EXPECT_EQ(b->surfaceImage(), up);  // the face stays as it was
    // Paints the change that was held back and also ends the hold: enabling the button below
    // reaches the face without another Refresh call.
    b->Refresh();
    EXPECT_EQ(rgbAt(b->surfaceImage(), 10, 10), rgb(231, 231, 224));

    b->setEnabledProperty(true);
    b->setValue(true);  // stored, but without toggle mode the face does not change
    EXPECT_EQ(rgbAt(b->surfaceImage(), 1, 10), rgb(250, 250, 249));
    b->setCheckBoxStyle(true);
    // The first argument does not ask for the down look, yet it appears, because toggle mode is on
    // and Value is still set from above.
    b->redraw(false, true);  // every redraw shows the down look while Value is set
    EXPECT_EQ(rgbAt(b->surfaceImage(), 1, 10), rgb(191, 191, 178));
}

// The caption gives the redraw some text to place, so the case is a real paint request on an empty
// area. Afterwards the resize has to paint by itself, as no redraw call follows it.
TEST(XpButtonRedraw, AButtonWithoutHeightIsNeverPainted) {
    auto b = placed<XpCommandButton>(W, 0);
    b->setCaption("x");
    b->redraw(true, true);
    EXPECT_EQ(b->height(), 0);
    b->resize(W, H);  // the first real size paints
    EXPECT_EQ(rgbAt(b->surfaceImage(), 10, 0), kFrame);
}

// Scheme 2 paints from the button's own colours. The gradient shifts the probed pixel away from
// the pure colour, so the test compares channels: mostly red at rest, mostly green under the
// mouse. BackColor must come through the hover unchanged, or a later save would store the hover
// colour.
TEST(XpButtonRedraw, CustomSchemeHoverPaintsFromBackOverAndKeepsBackColor) {
    auto b = xpButton();
    b->setColorScheme(2);
    b->setBackColor(rgb(100, 0, 0));
    b->setBackOver(rgb(0, 100, 0));
    const QColor normal(b->surfaceImage().pixel(10, 10));
    enter(b.get(), QPoint(3, 3));
    const QColor hot(b->surfaceImage().pixel(10, 10));
    EXPECT_GT(normal.red(), normal.green());
    EXPECT_GT(hot.green(), hot.red());
    EXPECT_EQ(b->BackColor(), rgb(100, 0, 0));
}

TEST(XpButtonBag, PlacedAnewStoresEveryKeyInOrder) {
    // The site's name becomes the first caption, which is why TX holds Command1 below.
    auto b = placed<XpCommandButton>(W, H, pinnedSite("Command1"));
    PropertyBag bag;
    b->writeProperties(bag);
    QStringList keys;
    // Entries are compared as a list, so both the set of keys and the order in which
    // writeProperties writes them are fixed. Values still at their defaults are stored too.
    for (const auto& e : bag.entries()) keys << e.first;
    EXPECT_EQ(keys, QStringList({"BTYPE", "TX", "ENAB", "FONT", "COLTYPE", "FOCUSR", "BCOL", "BCOLO", "FCOL", "FCOLO",
                                 "MCOL", "MPTR", "MICON", "PICN", "PICH", "UMCOL", "SOFT", "PICPOS", "NGREY", "FX",
                                 "HAND", "CHECK", "VALUE", "ICOSEM"}));
    EXPECT_EQ(bag.readInt("BTYPE", 0), 3);
    EXPECT_EQ(bag.readString("TX"), "Command1");
    EXPECT_EQ(bag.readColor("BCOL", 0), 0xFFFFFFu);
    EXPECT_EQ(bag.readColor("BCOLO", 0), 0xFFFFFFu);
    EXPECT_EQ(bag.readColor("FCOLO", 0), 0xFF0000u);
    EXPECT_EQ(bag.readColor("MCOL", 0), 0xC0C0C0u);
    EXPECT_TRUE(bag.readBool("HAND", false));
    EXPECT_EQ(bag.readFont("FONT", QFont()).family(), "Verdana");
    // Scheme 1 paints in the system colours whatever BackColor says.
    EXPECT_EQ(b->buttonPalette().face, rgb(236, 233, 216));
}

// Loading has defaults of its own, which differ from those of a newly placed button: a missing
// BTYPE reads as 2, while placing gives 3. A missing BCOLO or FCOLO takes the stored BCOL or FCOL.
// ImageIndex is read when present, though it is not among the keys a new button writes.
TEST(XpButtonBag, ReadingUsesTheDefaultsOfEachKey) {
    PropertyBag bag;
    bag.write("bcol", rgb(1, 2, 3));  // stored windows keep their keys in lower case
    bag.write("fcol", rgb(4, 5, 6));
    bag.write("tx", "Close");
    bag.write("ImageIndex", 4);
    auto b = loaded<XpCommandButton>(bag, W, H);
    EXPECT_EQ(b->ButtonType(), 2);         // not stored: Windows 32-bit
    EXPECT_EQ(b->BackOver(), rgb(1, 2, 3));  // follows the stored BackColor
    EXPECT_EQ(b->ForeOver(), rgb(4, 5, 6));
    EXPECT_EQ(b->Caption(), "Close");
    EXPECT_EQ(b->ColorScheme(), 1);
    EXPECT_TRUE(b->ShowFocusRect());
    EXPECT_TRUE(b->UseMaskColor());
    EXPECT_EQ(b->ImageIndex(), 4);
    PropertyBag empty;
    auto d = loaded<XpCommandButton>(empty, W, H);
    EXPECT_EQ(d->BackColor(), rgb(236, 233, 216));  // the system button face as RGB
    EXPECT_EQ(d->ForeColor(), 0u);
}

TEST(XpButtonBag, RoundTripKeepsEveryValueAndClearsTheHandFlag) {
    auto a = placed<XpCommandButton>(W, H);
    a->setCaption("&Save");
    a->setSpecialEffect(2);
    a->setSoftBevel(true);
    a->setColorScheme(2);
    a->setPicturePosition(3);
    // Choosing a traffic light also gives the button a normal picture, so the bag carries image
    // data, and the last check shows that it survives loading.
    a->setIcoSemaforo(1);
    PropertyBag first;
    a->writeProperties(first);
    auto b = loaded<XpCommandButton>(first, W, H);
    PropertyBag second;
    b->writeProperties(second);
    EXPECT_FALSE(second.readBool("HAND", true));
    // HAND is the one entry that may differ: true after placing, false after loading. Setting it
    // back lets a single comparison cover all the others.
    second.write("HAND", true);
    EXPECT_TRUE(second == first);
    EXPECT_FALSE(Picture::fromVariant(b->PictureNormal()).isNull());
}

TEST(XpButtonProperties, ChangeReportsAndTheirExceptions) {
    auto site = pinnedSite();
    auto b = placed<XpCommandButton>(W, H, site);
    // Drops whatever was reported while the button was being placed, so the list below holds just
    // the changes made here.
    site->clearChanges();
    b->setCaption("A");
    b->setFontBold(true);
    b->setFontSize(12);
    b->setPictureNormal(Picture(QImage(4, 4, QImage::Format_RGB32), Picture::Bitmap).toVariant());
    b->setValue(true);
    // The two font setters report nothing. Setting the normal picture reports twice, PICN and then
    // ICOSEM, because the picture and the traffic light depend on each other.
    EXPECT_EQ(site->changes(), QStringList({"TX", "PICN", "ICOSEM", "VALUE"}));
    EXPECT_EQ(LateBound::get(b.get(), "Version").toString(), "2.0.6");
    EXPECT_THROW(LateBound::getById(b.get(), -518), Error);  // Caption is member 0 of this class
    EXPECT_EQ(LateBound::getById(b.get(), 0).toString(), "A");
}

// The refusal is a message on the site, not an exception, and the hover picture stays null. A
// late-bound value out of range does throw, and leaves the old 2 in place. Clearing the normal
// picture takes the traffic light away, back to 0.
TEST(XpButtonProperties, ATrafficLightRefusesAHoverPicture) {
    auto site = pinnedSite();
    auto b = placed<XpCommandButton>(W, H, site);
    b->setIcoSemaforo(2);
    b->setPictureOver(Picture(QImage(4, 4, QImage::Format_RGB32), Picture::Bitmap).toVariant());
    EXPECT_TRUE(Picture::fromVariant(b->PictureOver()).isNull());
    ASSERT_EQ(site->messages().size(), 1);
    EXPECT_EQ(site->messages()[0].title, "Errore ...");
    EXPECT_EQ(site->messages()[0].text, QStringLiteral("Attenzione è definito un Semaforo,\r\nNon è Possibile definire una PictureOver!"));
    EXPECT_EQ(site->messages()[0].icon, ControlSite::Critical);
    EXPECT_THROW(LateBound::set(b.get(), "IcoSemaforo", 9), Error);
    EXPECT_EQ(b->IcoSemaforo(), 2);
    b->setPictureNormal(QVariant());
    EXPECT_EQ(b->IcoSemaforo(), 0);
}

// The site starts in user mode, so the first BackColor leaves BackOver at the white it got on
// placing. After the switch to design mode the same setter copies the colour across.
TEST(XpButtonProperties, BackColorFollowsIntoBackOverOnlyAtDesignTime) {
    auto site = pinnedSite();
    auto b = placed<XpCommandButton>(W, H, site);
    b->setBackColor(rgb(9, 9, 9));
    EXPECT_EQ(b->BackOver(), 0xFFFFFFu);
    site->setUserMode(false);
    b->setBackColor(rgb(8, 8, 8));
    EXPECT_EQ(b->BackOver(), rgb(8, 8, 8));
}

TEST(XpButtonInput, ClicksByMouseAndBySpace) {
    auto b = placed<XpCommandButton>(W, H);
    // The spy is never cleared, so each count includes the clicks before it: 1 after the plain
    // click, 2 after the double click, 3 after Space.
    QSignalSpy clicks(b.get(), &XpCommandButton::Click);
    click(b.get(), QPoint(10, 10));
    EXPECT_EQ(clicks.size(), 1);

    // Right button: nothing. Middle button: the down look, but no click.
    sendMouse(b.get(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(rgbAt(b->surfaceImage(), 1, 10), rgb(250, 250, 249));
    sendMouse(b.get(), QEvent::MouseButtonRelease, QPoint(10, 10), Qt::RightButton, Qt::NoButton);
    sendMouse(b.get(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_EQ(rgbAt(b->surfaceImage(), 1, 10), rgb(191, 191, 178));
    sendMouse(b.get(), QEvent::MouseButtonRelease, QPoint(10, 10), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(clicks.size(), 1);

    // A release outside the button is no click.
    sendMouse(b.get(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(b.get(), QEvent::MouseButtonRelease, QPoint(W + 20, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks.size(), 1);

    // A double click raises Click once.
    sendMouse(b.get(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(b.get(), QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    // Qt delivers a double click as press, release, double-click, release. The count goes from 1
    // to 2, so just one of the two releases raises Click.
    sendMouse(b.get(), QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(b.get(), QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks.size(), 2);

    key(b.get(), QEvent::KeyPress, Qt::Key_Space, " ");
    EXPECT_EQ(rgbAt(b->surfaceImage(), 1, 10), rgb(191, 191, 178));
    key(b.get(), QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_EQ(clicks.size(), 3);

    // Space pressed, focus lost, released: no click.
    key(b.get(), QEvent::KeyPress, Qt::Key_Space, " ");
    // Losing the focus must cancel the pending press. Otherwise the release that follows would
    // raise a fourth click.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(b.get(), &out);
    key(b.get(), QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_EQ(clicks.size(), 3);
}

TEST(XpButtonInput, ToggleModeFlipsValueOnEveryClickAndDisabledButtonsDoNotClick) {
    auto site = pinnedSite();
    auto b = placed<XpCommandButton>(W, H, site);
    b->setCheckBoxStyle(true);
    // Cleared after the style is set, so that a report from that setter cannot be taken for one
    // from the clicks. Assigning Value in code, by contrast, does report VALUE.
    site->clearChanges();
    click(b.get(), QPoint(5, 5));
    EXPECT_TRUE(b->Value());
    click(b.get(), QPoint(5, 5));
    EXPECT_FALSE(b->Value());
    EXPECT_TRUE(site->changes().isEmpty());  // a click's Value change is not a property change

    // Created after the two toggling clicks, so it starts from zero and counts only what the
    // disabled button raises.
    QSignalSpy clicks(b.get(), &XpCommandButton::Click);
    b->setEnabledProperty(false);
    click(b.get(), QPoint(5, 5));
    key(b.get(), QEvent::KeyPress, Qt::Key_Space, " ");
    key(b.get(), QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_EQ(clicks.size(), 0);
}

// One enter and one leave raise one signal each, and isOver follows them. The last probe shows
// that leaving also repaints the face.
TEST(XpButtonInput, HoverRaisesMouseOverAndMouseOut) {
    auto b = placed<XpCommandButton>(W, H);
    QSignalSpy over(b.get(), &XpCommandButton::MouseOver), out(b.get(), &XpCommandButton::MouseOut);
    enter(b.get(), QPoint(3, 3));
    EXPECT_TRUE(b->isOver());
    leave(b.get());
    EXPECT_FALSE(b->isOver());
    EXPECT_EQ(over.size(), 1);
    EXPECT_EQ(out.size(), 1);
    EXPECT_EQ(rgbAt(b->surfaceImage(), 1, 10), rgb(250, 250, 249));  // the plain look again
}
