/*
 * Checks the two-tone line control by reading pixels from the buffer that surface() returns, so a
 * result does not depend on what reaches the screen. The form helper sets a known back colour,
 * sizes the control and then calls initProperties(), after which tests resize it, change
 * properties or reload it from a bag. The last test goes through DrawnControls::place instead.
 * Colours are compared as numbers with red in the low byte, so QColor(200, 0, 0) reads as
 * 0x0000C8.
 */
#include "controls/drawn/DrawnControls.h"
#include "controls/drawn/ImageSurface.h"
#include "controls/drawn/OleColors.h"
#include "controls/drawn/ThreeDLinePainter.h"
#include "controls/drawn/ucThreeDLine.h"
#include "controls/host/FormData.h"
#include "controls/host/LateBound.h"
#include "controls/host/SimpleSite.h"
#include "controls/host/Twips.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using sv::ucThreeDLine;

// ImageSurface is built on a modifiable image, hence the local copy; QImage shares its pixels
// until one side writes, so this stays cheap.
std::uint32_t px(const QImage& img, int x, int y) {
    QImage copy = img;
    return sv::ImageSurface(copy).pixel(x, y);
}

constexpr std::uint32_t kGrey = 0x969696;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The line is a child of the form, which deletes it, so the raw pointer must not be deleted here.
struct Form {
    QWidget form;
    ucThreeDLine* line = nullptr;
    explicit Form(QSize size) {
        form.resize(300, 300);
        QPalette pal = form.palette();
        pal.setColor(QPalette::Window, QColor(10, 20, 30));
        form.setPalette(pal);
        line = new ucThreeDLine(&form);
        line->resize(size);
        line->initProperties();
    }
};

TEST(ThreeDLine, WideControlBecomesAThinHorizontalStripWithTwoLines) {
    Form f(QSize(100, 20));
    // At 96 dpi a pixel is 15 twips, so 50 twips come to 3.33 pixels and settle at 3.
    EXPECT_EQ(f.line->size(), QSize(100, 3));  // 50 twips
    const QImage& img = f.line->surface();
    for (int x = 1; x < 100; ++x) {
        EXPECT_EQ(px(img, x, 1), kGrey) << x;
        EXPECT_EQ(px(img, x, 2), kWhite) << x;
    }
    // The strip takes its parent's back colour everywhere else.
    const std::uint32_t back = sv::OleColors::rgb(10, 20, 30);
    EXPECT_EQ(px(img, 0, 1), back);
    EXPECT_EQ(px(img, 50, 0), back);
}

TEST(ThreeDLine, SquareAndTallControlsAreVerticalAndStayThinAfterResizes) {
    // A tie between width and height counts as vertical, and the two smallest sizes have to grow
    // to reach the width of 3.
    for (QSize size : {QSize(20, 20), QSize(5, 80), QSize(1, 1), QSize(2, 2)}) {
        Form f(size);
        const QSize settled = f.line->size();
        EXPECT_EQ(settled.width(), 3) << size.width() << "x" << size.height();
        // The extra 40 rows keep the shape tall and guarantee that row 1 exists for the pixel
        // checks, even from a 1 x 1 start.
        f.line->resize(settled.width(), settled.height() + 40);
        EXPECT_EQ(f.line->width(), 3);
        const QImage& img = f.line->surface();
        EXPECT_EQ(px(img, 1, 1), kGrey);
        EXPECT_EQ(px(img, 2, 1), kWhite);
    }
    // Resizing to a wide shape turns the line horizontal, outside any paint.
    Form f(QSize(3, 60));
    f.form.show();
    f.line->resize(120, 60);
    EXPECT_EQ(f.line->size(), QSize(120, 3));
}

TEST(ThreeDLine, PaintingNeverResizes) {
    Form f(QSize(100, 20));
    f.line->show();
    QRect before = f.line->geometry();
    f.line->repaint();
    EXPECT_EQ(f.line->geometry(), before);
}

TEST(ThreeDLine, PenStylesDashDotAndNone) {
    EXPECT_TRUE(sv::ThreeDLinePainter::penBit(0, 123));
    EXPECT_TRUE(sv::ThreeDLinePainter::penBit(6, 5));   // inside frame: solid
    EXPECT_TRUE(sv::ThreeDLinePainter::penBit(42, 5));  // unknown: solid
    for (int d = 0; d < 50; ++d) EXPECT_FALSE(sv::ThreeDLinePainter::penBit(5, d));
    Form f(QSize(60, 10));
    f.line->setLineStyle(2);
    const QImage& dotted = f.line->surface();
    int grey = 0, white = 0;
    for (int x = 1; x < 60; ++x) {
        grey += px(dotted, x, 1) == kGrey;
        white += px(dotted, x, 2) == kWhite;
    }
    // Of the 59 columns counted, about half must be drawn; the loose bounds leave the exact dot
    // spacing open.
    EXPECT_GT(grey, 20);
    EXPECT_LT(grey, 40);
    EXPECT_EQ(grey, white);  // both lines share the dot pattern
    f.line->setLineStyle(5);
    for (int x = 0; x < 60; ++x) {
        EXPECT_NE(px(f.line->surface(), x, 1), kGrey);
        EXPECT_NE(px(f.line->surface(), x, 2), kWhite);
    }
}

TEST(ThreeDLine, NewInstanceIsGreyAndTheBagKeepsOnlyWhatDiffers) {
    ucThreeDLine fresh;
    EXPECT_EQ(fresh.lineColour(), kGrey);
    sv::PropertyBag bag;
    fresh.writeProperties(bag);
    EXPECT_TRUE(bag.isEmpty());
    fresh.setLineColour(0x0000FF);
    fresh.setLineStyle(3);
    fresh.writeProperties(bag);
    // The same bag is used again because the first write left it empty, so both entries come from
    // the two changed properties.
    ASSERT_EQ(bag.entries().size(), 2);
    EXPECT_EQ(bag.entries()[0].first, "LineStyle");
    ucThreeDLine loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.lineColour(), 0x0000FFu);
    EXPECT_EQ(loaded.lineStyle(), 3);
    // A system colour is translated for drawing.
    auto site = std::make_shared<sv::SimpleSite>();
    Form f(QSize(40, 10));
    f.line->setSite(site);
    // The high bit marks a system colour and the low bits hold its index: 0x10 is entry 16 of the
    // site's table.
    f.line->setLineColour(0x80000010);
    EXPECT_EQ(px(f.line->surface(), 5, 1), site->systemColors().rgb(16));
}

TEST(ThreeDLine, ReadingAPropertyRedraws) {
    Form f(QSize(40, 10));
    QPalette pal = f.form.palette();
    pal.setColor(QPalette::Window, QColor(200, 0, 0));
    f.form.setPalette(pal);
    // Changing the parent's palette leaves the buffer as it was; the late-bound read below is what
    // brings in the new back colour. Pixel (0, 0) lies outside both lines.
    EXPECT_NE(px(f.line->surface(), 0, 0), 0x0000C8u);
    (void)sv::LateBound::get(f.line, "LineStyle");
    EXPECT_EQ(px(f.line->surface(), 0, 0), 0x0000C8u);
}

TEST(ThreeDLine, CreatedByProgIdThroughTheDrawnControls) {
    QWidget form;
    sv::ControlDeclaration d;
    d.name = "Line1";
    d.classRef = "Sonavelle.ucThreeDLine";
    d.twips = QRect(150, 150, sv::Twips::fromPixels(200), sv::Twips::fromPixels(30));
    d.hasBag = true;
    // The key is in lower case while the property is read back as LineColour, so the bag must
    // match names without regard to case.
    d.bag.write("linecolour", qint64(0x00FF00));
    sv::Control* c = sv::DrawnControls::place(d, &form);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->inherits("sv::ucThreeDLine"));
    EXPECT_EQ(c->size(), QSize(200, 3));
    EXPECT_EQ(sv::LateBound::get(c, "LineColour").toUInt(), 0x00FF00u);
}

}  // namespace
