// The drawing helpers: colour shifting with its clamp, the access-key rule, the banded
// gradient and painting with a transparent colour; the window helpers and the file dialogs.

#include "controls/host/Picture.h"
#include "controls/velumtabs/cImageManipulation.h"
#include "controls/velumtabs/mCommonDialog.h"
#include "controls/velumtabs/mXPWells.h"
#include "core/ServiceRecorder.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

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

TEST(XPWells, ALongCaptionIsCutBetweenWholeCharactersOnly) {
    // The first try keeps 64 characters (from the start or from the end); a cut there moves on
    // past a character's second half, a combining mark, or the character an '&' marks.
    QFont font;
    font.setPixelSize(12);
    const QString a63(63, 'a'), rest(1000, 'c');
    const QString face = QString::fromUcs4(U"\U0001F600");
    const struct {
        const char* name;
        QString text;
        bool leading;
        qsizetype kept;
    } cases[] = {
        {"plain", a63 + "b" + rest, true, 64},
        {"an access key", a63 + "&b" + rest, true, 65},
        {"a literal ampersand", a63 + "&&" + rest, true, 65},
        {"a literal ampersand before", QString(62, 'a') + "&&" + rest, true, 64},
        {"a pair of surrogates", a63 + face + rest, true, 65},
        {"a combining mark", a63 + QString::fromUtf8("e\u0301") + rest, true, 65},
        {"plain, from the end", rest + "b" + a63, false, 64},
        {"an access key, from the end", rest + "&b" + a63, false, 65},
        {"a pair of surrogates, from the end", rest + face + a63, false, 65},
        {"a combining mark, from the end", rest + QString::fromUtf8("e\u0301") + a63, false, 65},
    };
    for (const auto& c : cases) {
        const QString part = c.leading ? mXPWells::LeadingCaption(font, c.text, 1) : mXPWells::TrailingCaption(font, c.text, 1);
        EXPECT_EQ(part, c.leading ? c.text.left(c.kept) : c.text.right(c.kept)) << c.name;
    }
    // Only as far as the room reaches, and the whole caption when it is not wider.
    const QString words = QString("Caption words ").repeated(100);
    const QFontMetricsF fm(font);
    const QString start = mXPWells::LeadingCaption(font, words, 300);
    EXPECT_GE(fm.horizontalAdvance(start), 300);
    EXPECT_LT(start.size(), words.size() / 2);
    EXPECT_EQ(mXPWells::LeadingCaption(font, words, 1e6), words);
    EXPECT_EQ(mXPWells::TrailingCaption(font, "short", 1), "short");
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

TEST(ImageManipulation, EveryPaletteResolvesAColourToItselfOnTrueColour) {
    // hPal 0 (the halftone palette) and any other palette paint the same pixels.
    QImage source(2, 2, QImage::Format_RGB32);
    source.fill(qRgb(17, 33, 251));
    source.setPixel(0, 0, qRgb(255, 0, 255));
    QImage halftone(3, 3, QImage::Format_RGB32), other(3, 3, QImage::Format_RGB32);
    halftone.fill(Qt::white);
    other.fill(Qt::white);
    GdiCanvas a(halftone), b(other);
    cImageManipulation::PaintTransparentDC(a, 1, 1, 2, 2, source, 0, 0, rgb(255, 0, 255), 0);
    cImageManipulation::PaintTransparentDC(b, 1, 1, 2, 2, source, 0, 0, rgb(255, 0, 255), 0x1234);
    EXPECT_EQ(halftone, other);
    EXPECT_EQ(a.pixel(2, 2), rgb(17, 33, 251));  // an odd colour is not moved to a palette entry
    EXPECT_EQ(a.pixel(1, 1), rgb(255, 255, 255));
}

TEST(ImageManipulation, AreasNearTheLimitsOfIntPaintOnlyWhatLiesOnBothImages) {
    // A 2 x 2 source onto a 4 x 4 white image. Positions near the largest and smallest int
    // reach none of either image: nothing is painted, and no sum overflows.
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    QImage source(2, 2, QImage::Format_RGB32);
    source.fill(qRgb(10, 20, 30));
    source.setPixel(1, 1, qRgb(40, 50, 60));
    const struct {
        int xDest, yDest, width, height, xSrc, ySrc;
        QList<QPoint> painted;  // the destination pixels that get the source's (1, 1)
    } cases[] = {
        {kMax - 1, 0, 4, 4, 0, 0, {}},
        {0, kMax - 1, 4, 4, 0, 0, {}},
        {0, 0, 4, 4, kMax - 1, 0, {}},
        {0, 0, 4, 4, 0, kMax - 1, {}},
        {kMax, kMax, kMax, kMax, kMax, kMax, {}},
        {kMin, kMin, kMax, kMax, kMin, kMin, {}},
        {kMin, 0, 4, 4, 0, 0, {}},
        {-1, -1, kMax, kMax, 0, 0, {{0, 0}}},         // the source's first row and column fall off
        {3, 3, kMax, kMax, 1, 1, {{3, 3}}},           // only one pixel lies on both
        {2, 1, 4, 4, -1, 0, {{4, 2}}},                // (4, 2) is past the destination: nothing
    };
    for (const auto& c : cases) {
        QImage dest(4, 4, QImage::Format_RGB32);
        dest.fill(Qt::white);
        GdiCanvas canvas(dest);
        cImageManipulation::PaintTransparentDC(canvas, c.xDest, c.yDest, c.width, c.height, source, c.xSrc, c.ySrc,
                                               rgb(10, 20, 30));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(canvas.pixel(x, y), c.painted.contains(QPoint(x, y)) ? rgb(40, 50, 60) : rgb(255, 255, 255))
                    << c.xDest << "," << c.yDest << " " << c.xSrc << "," << c.ySrc << " at " << x << "," << y;
    }
}

TEST(CommonDialog, SaveDialogAndTheDialogRecordsFilter) {
    ServiceRecorder recorder;
    ScopedServices scoped(recorder);
    recorder.fileReplies = {QString("/tmp/x/cover"), QString("/tmp/x/cover.png"), std::nullopt};
    EXPECT_EQ(mCommonDialog::ShowSaveDialog("Save", "Pictures|*.bmp;*.png", "bmp"), "/tmp/x/cover.bmp");
    EXPECT_EQ(mCommonDialog::ShowSaveDialog("Save", "Pictures|*.bmp;*.png", ".bmp"), "/tmp/x/cover.png");
    EXPECT_EQ(mCommonDialog::ShowSaveDialog("Save", "Pictures|*.bmp;*.png", "bmp"), "");  // cancelled
    ASSERT_EQ(recorder.count(ServiceRecorder::Kind::SaveFile), 3u);
    EXPECT_EQ(recorder.calls[0].title, "Save");
    EXPECT_EQ(recorder.calls[0].arguments.value(0), "Pictures|*.bmp;*.png");

    const QChar nul(0);
    EXPECT_EQ(mCommonDialog::MakeDialogFilter("All Picture Files|*.bmp;*.ico;*.gif"),
              QString("All Picture Files") + nul + "*.bmp;*.ico;*.gif" + nul);
    EXPECT_EQ(mCommonDialog::MakeDialogFilter("A|*.a|B|*.b|"), QString("A") + nul + "*.a" + nul + "B" + nul + "*.b" + nul + nul);
    EXPECT_EQ(mCommonDialog::MakeDialogFilter(""), QString(nul));
}

TEST(XPWells, WindowHelpers) {
    QWidget window;
    window.setGeometry(100, 100, 60, 40);
    auto* child = new QWidget(&window);
    child->setGeometry(40, 0, 20, 20);
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowExposed(&window);

    // The cursor over the window itself, over its child and beside it.
    QCursor::setPos(window.mapToGlobal(QPoint(10, 30)));
    auto at = mXPWells::CursorOverWindow(&window);
    EXPECT_EQ(at.screenPos, window.mapToGlobal(QPoint(10, 30)));
    EXPECT_TRUE(at.overWindow);
    QCursor::setPos(child->mapToGlobal(QPoint(5, 5)));
    EXPECT_FALSE(mXPWells::CursorOverWindow(&window).overWindow);
    EXPECT_TRUE(mXPWells::CursorOverWindow(child).overWindow);
    QCursor::setPos(window.mapToGlobal(QPoint(200, 200)));
    EXPECT_FALSE(mXPWells::CursorOverWindow(&window).overWindow);

    // A rounded region one pixel above and past the client rectangle, corners cut.
    const QRegion region = mXPWells::RoundWindowRegion(&window, 10);
    EXPECT_EQ(region.boundingRect(), QRect(0, -1, 61, 42));
    EXPECT_EQ(window.mask(), region);
    EXPECT_FALSE(region.contains(QPoint(0, -1)));   // the corner is cut
    EXPECT_TRUE(region.contains(QPoint(30, 20)));
    EXPECT_TRUE(region.contains(QPoint(60, 20)));   // one past the right edge
}

TEST(XPWells, SendTabKeyMovesTheFocusLikeThePressedKey) {
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    second->move(0, 30);
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_TRUE(mXPWells::SendTabKey(false));
    EXPECT_TRUE(second->hasFocus());
    ASSERT_TRUE(mXPWells::SendTabKey(true));
    EXPECT_TRUE(first->hasFocus());
}
