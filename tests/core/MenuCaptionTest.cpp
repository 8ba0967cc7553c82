/*
 * Pins down how a caption string becomes a menu entry: parse splits it at the bars into text, help
 * (marked @) and picture key (marked #), and applyTo puts the result on a QAction. The first test
 * checks the split alone; the second reuses one action, so that what an earlier caption set would
 * show if it stayed.
 */
#include "core/MenuCaption.h"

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
    // The marker decides what a part is, not its position: "Odd|#s_Key3|@help after the key" still
    // gives key s_Key3 and its help.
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
    QAction action;
    QStringList asked;
    // Gives an icon for s_Key1 alone and notes every key it is asked for.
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
    // Still one entry after two captions: "Edit" has no key, so its icon is cleared without a
    // lookup.
    EXPECT_EQ(asked, QStringList{"s_Key1"});

    MenuCaption::parse("-").applyTo(action, pictures);
    EXPECT_TRUE(action.isSeparator());
}

}  // namespace
