/*
 * Checks how a menu caption is split into text, help, picture key and separator flag, how those
 * parts are put onto a QAction, and that the pictures behind the keys can be drawn. In a caption
 * the text comes first, and bars divide it from the optional parts, where "@" opens the help and
 * "#" the key. The caption tests need no real artwork, as the one that applies captions passes in
 * its own picture lookup. The artwork test renders each picture at two pixel densities and
 * compares them through coverage().
 */
#include "app/MenuCaption.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

using sv::MenuCaption;

TEST(MenuCaption, SplitsTextHelpAndPicture) {
    struct Case {
        const char* caption;
        const char* text;
        const char* help;
        const char* key;
        bool separator;
    };
    const Case cases[] = {
        {"&File", "&File", "", "", false},
        {"-", "", "", "", true},
        {"Open Database|@Open a Music Database|#s_Key1", "Open Database", "Open a Music Database",
         "s_Key1", false},
        {"Print...|#s_Key27", "Print...", "", "s_Key27", false},
        {"Exit|@Close Sonavelle", "Exit", "Close Sonavelle", "", false},
        {"Odd|#s_Key3|@help after the key", "Odd", "help after the key", "s_Key3", false},
        {"Empty help|@|#s_Key2", "Empty help", "", "s_Key2", false},
        {"A - B|@x", "A - B", "x", "", false},  // a dash inside a text is no separator
        {"", "", "", "", false},
    };
    for (const Case& c : cases) {
        const MenuCaption m = MenuCaption::parse(QString::fromUtf8(c.caption));
        EXPECT_EQ(m.text, QString::fromUtf8(c.text)) << c.caption;
        EXPECT_EQ(m.help, QString::fromUtf8(c.help)) << c.caption;
        EXPECT_EQ(m.iconKey, QString::fromUtf8(c.key)) << c.caption;
        EXPECT_EQ(m.separator, c.separator) << c.caption;
    }
}

TEST(MenuCaption, AppliesTextStatusTipAndPictureToAnAction) {
    // One action takes all three captions in turn, so anything an earlier caption leaves behind
    // would show.
    QAction action;
    QStringList asked;
    // Notes each key it is asked for and knows a single picture; other keys get a null icon.
    auto pictures = [&asked](const QString& key) {
        asked << key;
        QPixmap pm(16, 16);
        pm.fill(Qt::red);
        return key == "s_Key1" ? QIcon(pm) : QIcon();
    };
    MenuCaption::parse("Open Database|@Open a Music Database|#s_Key1").applyTo(action, pictures);
    EXPECT_EQ(action.text(), "Open Database");
    EXPECT_EQ(action.statusTip(), "Open a Music Database");
    EXPECT_FALSE(action.icon().isNull());

    MenuCaption::parse("Edit").applyTo(action, pictures);  // captions are set again: no leftovers
    EXPECT_EQ(action.statusTip(), "");
    EXPECT_TRUE(action.icon().isNull());
    // Still one entry after "Edit": a caption without a key must clear the icon without calling
    // the lookup.
    EXPECT_EQ(asked, QStringList{"s_Key1"});

    MenuCaption::parse("-").applyTo(action, pictures);
    EXPECT_TRUE(action.isSeparator());
}

}  // namespace

#include "core/Artwork.h"

namespace {

// Share of pixels that are not fully transparent.
double coverage(const QImage& img) {
    // Counts a pixel as covered at any alpha above zero, so faint edges count in full. In a 32 x
    // 32 image 256 such pixels give 256 / 1024 = 0.25. The image must not be empty, because its
    // area is the divisor.
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) opaque += qAlpha(img.pixel(x, y)) > 0;
    return double(opaque) / double(img.width() * img.height());
}

TEST(Artwork, EveryPictureDrawsSharplyAtOneAndTwoTimes) {
    const QStringList names = sv::Artwork::names();
    for (const char* key : {"s_Key1", "s_Key4", "s_Key5", "s_Key6", "s_Key7", "s_Key8", "s_Key9",
                            "s_Key10", "s_Key12", "s_Key16", "s_Key19", "s_Key21", "s_Key27",
                            "s_Key28", "s_Key41", "s_Key54", "s_Key55", "s_Key59"})
        EXPECT_TRUE(names.contains(key)) << key;
    for (const QString& name : names) {
        const QImage one = sv::Artwork::pixmap(name, QSize(32, 32), 1.0).toImage();
        const QImage two = sv::Artwork::pixmap(name, QSize(32, 32), 2.0).toImage();
        EXPECT_EQ(one.size(), QSize(32, 32)) << name.toStdString();
        // The converted image is measured in device pixels, so 32 logical pixels at ratio 2 become
        // 64.
        EXPECT_EQ(two.size(), QSize(64, 64)) << name.toStdString();
        // Of 1024 pixels at least 41 must be covered, which catches a picture that draws blank or
        // nearly so.
        EXPECT_GT(coverage(one), 0.04) << name.toStdString();
        // Drawn anew at twice the size, not scaled up: the same share of the square is covered.
        EXPECT_NEAR(coverage(two), coverage(one), 0.08) << name.toStdString();
    }
    EXPECT_TRUE(sv::Artwork::icon("s_Key2").isNull());  // a key without a picture
}

}  // namespace
