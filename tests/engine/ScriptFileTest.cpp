/*
 * Checks how ScriptFile turns the bytes of a script into what the engine needs. The text is cut
 * into a fixed number of line slots, while the header values are read separately from comma-split
 * items. The query scan then works on the slots, fills in the search text and writes the result
 * back, and finishQueryUrl makes the address ready to send. Missing files are treated differently:
 * load throws, while the header readers fall back to defaults.
 */
#include "engine/ScriptFile.h"

#include "core/Error.h"
#include "engine/EngineState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A line feed right after a carriage return belongs to the line end, but one standing alone stays
// in the text, as in "third\nstill third". Unused slots are empty, up to the last one at 5000.
TEST(ScriptFileTest, LinesEndAtCarriageReturnsOnly) {
    const auto lines = ScriptFile::fromBytes("first\r\nsecond\rthird\nstill third\r\n\r\nlast");
    ASSERT_EQ(lines.size(), std::size_t(EngineState::kSlotCount));
    EXPECT_EQ(lines[0], "first");
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(lines[2], "third\nstill third");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "last");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[5000], "");
}

TEST(ScriptFileTest, HoldsAtMost5001Lines) {
    QByteArray exact;
    // Makes the lines L0 to L5000, so the text in a slot shows its own index.
    for (int i = 0; i < 5001; ++i) exact += "L" + QByteArray::number(i) + "\r\n";
    auto lines = ScriptFile::fromBytes(exact);
    EXPECT_EQ(lines[5000], "L5000");
    // One line fewer leaves the last slot empty; more lines are not read.
    QByteArray fewer;
    for (int i = 0; i < 5000; ++i) fewer += "L\r\n";
    EXPECT_EQ(ScriptFile::fromBytes(fewer)[5000], "");
    lines = ScriptFile::fromBytes(exact + "extra\r\n");
    EXPECT_EQ(lines.size(), std::size_t(EngineState::kSlotCount));
    EXPECT_EQ(lines[5000], "L5000");
}

TEST(ScriptFileTest, UnreadableFileThrowsItsError) {
    QTemporaryDir dir;
    try {
        ScriptFile::load(QDir(dir.path()).filePath("missing.txt"));
        // Without this, a load that threw nothing would pass unnoticed.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    try {
        ScriptFile::load(dir.path());  // a folder cannot be read as a file
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 75);
    }
}

TEST(ScriptFileTest, HeaderItems) {
    // Commas and line ends separate items. Leading blanks are dropped but trailing ones stay, as
    // in "b ". Quotes protect a comma, and whatever follows the closing quote up to the next comma
    // is lost, here " tail".
    const auto items = ScriptFile::headerItems(
        "a,  b ,\"c, d\" tail,e\r\n\"unclosed, f\r\ng");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], "a");
    EXPECT_EQ(items[1], "b ");
    EXPECT_EQ(items[2], "c, d");
    EXPECT_EQ(items[3], "e");
    EXPECT_EQ(items[4], "unclosed, f\r\ng");  // an unclosed quote runs to the end
    // Only the first items are examined.
    QByteArray many;
    for (int i = 0; i < 5000; ++i) many += "i,";
    EXPECT_EQ(ScriptFile::headerItems(many).size(), std::size_t(ScriptFile::kMaxHeaderItems));
}

// Both values are read from each text, so a row also shows the default of the one it leaves out:
// generation "1" and "%20" for blanks. An unquoted "a,b" is cut at its comma and gives "a". A
// generation is read as a leading number, so " 3rd" gives "3" and "abc" gives "0".
TEST(ScriptFileTest, HeaderValues) {
    struct Case { const char* file; const char* generation; const char* spaces; };
    const Case cases[] = {
        {"", "1", "%20"},
        {"#SCRIPTGENERATION#=2\r\n", "2", "%20"},
        {"title #scriptgeneration#=2\r\n", "2", "%20"},                   // first line, any case
        {"#SCRIPTGENERATION#=2\r\n#SCRIPTGENERATION#=1\r\n", "1", "%20"},  // last one wins
        {"#SCRIPTGENERATION#=abc\r\n", "0", "%20"},
        {"#SCRIPTGENERATION#= 3rd\r\n", "3", "%20"},
        {"#REPLACESPACES#=+\r\n", "1", "+"},
        {"#REPLACESPACES#=\r\n", "1", "%20"},
        {"#REPLACESPACES#=a,b\r\n", "1", "a"},
        {"\"#REPLACESPACES#=a,b\"\r\n", "1", "a,b"},
        {"\xEF\xBB\xBF\"#REPLACESPACES#=a,b\"\r\n", "1", "a,b"},  // saved with a byte-order mark
        {"\xEF\xBB\xBF#SCRIPTGENERATION#=2\r\n", "2", "%20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptFile::scriptGenerationFrom(c.file), c.generation) << c.file;
        EXPECT_EQ(ScriptFile::replaceSpacesFrom(c.file), c.spaces) << c.file;
    }
    QTemporaryDir dir;
    // A missing file gives the defaults and does not throw, unlike load.
    EXPECT_EQ(ScriptFile::readScriptGeneration(QDir(dir.path()).filePath("none")), "1");
    EXPECT_EQ(ScriptFile::readReplaceSpaces(QDir(dir.path()).filePath("none")), "%20");
}

TEST(ScriptFileTest, QueryScan) {
    struct Case {
        QByteArray slot0, slot1, slot2;
        // 0 means that no query was found, which is unambiguous because slot 0 is never searched.
        int slot;
        bool http;
        QByteArray url;
    };
    // The keyword and the scheme match in any case, but the lower-case #movie# is left as it
    // stands. #SERIE# and #UPC# become empty, and the first query line wins. Without a scheme the
    // whole line is kept as the address, with the title filled in.
    const Case cases[] = {
        {"#WEBQUERY# http://a/#MOVIE#", "", "", 0, false, ""},  // the first line is never read
        {"", "#webquery# HTTP://s?q=#MOVIE#&x=#SERIE##UPC#", "", 1, true, "HTTP://s?q=Song / Artist&x="},
        {"", "free", "#WEBQUERY#=http://x/#movie#", 2, true, "http://x/#movie#"},
        {"", "#WEBQUERY#=no address #MOVIE#", "", 1, false, "#WEBQUERY#=no address Song / Artist"},
        {"", "#WEBQUERY#=http://one", "#WEBQUERY#=http://two", 1, true, "http://one"},
        // An https address is cut at "https:", whichever of the two comes first.
        {"", "#WEBQUERY#=https://s/#MOVIE#", "", 1, true, "https://s/Song / Artist"},
        {"", "#WEBQUERY#=x https://s/?a=http://t", "", 1, true, "https://s/?a=http://t"},
        {"", "#WEBQUERY#=x http://s/?a=https://t", "", 1, true, "http://s/?a=https://t"},
    };
    for (const Case& c : cases) {
        std::vector<QByteArray> lines = ScriptFile::fromBytes({});
        lines[0] = c.slot0;
        lines[1] = c.slot1;
        lines[2] = c.slot2;
        const auto q = ScriptFile::scanQuery(lines, 5000, "Song / Artist");
        EXPECT_EQ(q.slot, c.slot) << c.slot1.constData();
        EXPECT_EQ(q.hasHttp, c.http) << c.slot1.constData();
        EXPECT_EQ(q.url, c.url);
        if (q.slot) {
            // scanQuery changes its input: the line found is replaced by the finished address.
            EXPECT_EQ(lines[q.slot], c.url);
        }
    }
    // Outer blanks are trimmed before the inner ones are replaced; otherwise they would become
    // plus signs at both ends. The slash is left alone.
    EXPECT_EQ(ScriptFile::finishQueryUrl("  http://x/Song / Artist ", "+"),
              "http://x/Song+/+Artist");
    EXPECT_EQ(ScriptFile::finishQueryUrl("http://x/Song / Artist", "%20"),
              "http://x/Song%20/%20Artist");
}

}  // namespace
}  // namespace sv
