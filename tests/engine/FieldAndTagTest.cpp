#include "EngineTestSupport.h"

namespace sv::test {
namespace {

using FieldAndTagTest = EngineFixture;

TEST_F(FieldAndTagTest, EveryFieldWriterFillsItsBoxAndMarker) {
    struct Case { const char* keyword; const char* box; int marker; };
    const Case cases[] = {
        {"#TAKETITLE#", "TxtTrackTitle", 0},     {"#TAKEARTIST#", "TxtArtist", 2},
        {"#TAKEALBUM#", "TxtAlbum", 3},          {"#TAKEYEAR#", "TxtYear", 4},
        {"#TAKEGENRE#", "TxtGenre", 6},          {"#TAKERATING#", "TxtRating", 7},
        {"#TAKETEMPO#", "TxtTempo", 8},          {"#TAKEMOOD#", "TxtMood", 9},
        {"#TAKEOCCASION#", "TxtOccasion", 10},   {"#TAKECOMPOSER#", "TxtComposer", 12},
        {"#TAKECOPYRIGHTS#", "TxtCopyrights", 14}, {"#TAKELYRICS#", "TxtLyrics", 11},
        {"#TAKECOMMENTS#", "TxtUserComments", 5},
    };
    var(5) = "  Some Name  ";
    for (const Case& c : cases) {
        host.fields.clear();
        host.markers.clear();
        runLine(QByteArray(c.keyword) + "=#05");
        EXPECT_EQ(host.fields.value(c.box), "Some Name") << c.keyword;
        EXPECT_EQ(host.fields.size(), 1) << c.keyword;
        EXPECT_EQ(host.markers, std::set<int>{c.marker}) << c.keyword;
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FieldAndTagTest, FieldWriterReferences) {
    struct Case { const char* line; const char* box; bool marked; bool reported; };
    const Case cases[] = {
        {"#TAKEARTIST#=#05", "Name", true, false},
        {"#takeartist# #05", "Name", true, false},     // any separator, any case
        {"#TAKEARTIST#=#5", "Name", true, false},      // one digit at the line end
        {"#TAKEARTIST#=#5 x", "Name", true, false},
        {"#TAKEARTIST#=#5x", "old", true, false},      // no number: box kept, marker set
        {"#TAKEARTIST#=#51", "old", true, false},
        {"#TAKEARTIST#=#ab", "old", true, false},
        {"#TAKEARTIST##05", "old", false, true},       // the sign was the separator
        {"#TAKEARTIST#", "old", false, true},
    };
    var(5) = "Name";
    for (const Case& c : cases) {
        host.fields = {{"TxtArtist", "old"}};
        host.markers.clear();
        host.messages.clear();
        runLine(c.line);
        EXPECT_EQ(host.fields.value("TxtArtist"), c.box) << c.line;
        EXPECT_EQ(host.markers.count(2) == 1, c.marked) << c.line;
        EXPECT_EQ(host.messages.size(), c.reported ? 1u : 0u) << c.line;
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Error on Script Expression: The #TAKEARTIST# Instruction is not complete !Line : 1");
    // Only spaces are trimmed; a line break at the end stays. A second writer replaces.
    var(6) = " Rock\r\n";
    runLine("#TAKEGENRE#=#06");
    var(6) = "Pop";
    runLine("#TAKEGENRE#=#06");
    EXPECT_EQ(host.fields.value("TxtGenre"), "Pop");
    runLine("#TAKELYRICS#=#06");
    var(6) = " Rock\r\n";
    runLine("#TAKELYRICS#=#06");
    EXPECT_EQ(host.fields.value("TxtLyrics"), "Rock\r\n");
    var(6) = "   ";
    runLine("#TAKEMOOD#=#06");
    EXPECT_EQ(host.fields.value("TxtMood"), "");
    EXPECT_EQ(host.fields.contains("TxtMood"), true);
}

TEST_F(FieldAndTagTest, CheckVariableSelects) {
    struct Case { const char* line; int tagVar; };
    const Case cases[] = {
        {"#CHECKVARIABLE#=#07", 7},
        {"#CHECKVARIABLE#=07", 7},      // the "0" is passed over
        {"#CHECKVARIABLE#=12", 2},      // the "1" is passed over
        {"#CHECKVARIABLE#", 0},
        {"#CHECKVARIABLE#=#2.5", 2},    // halves round to even
        {"#CHECKVARIABLE#=#99", 99},    // no range check here
        {"#CHECKVARIABLE#=#99999", 33}, // beyond 16 bits: unchanged
    };
    for (const Case& c : cases) {
        st().tagVar = 33;
        runLine(c.line);
        EXPECT_EQ(st().tagVar, c.tagVar) << c.line;
    }
    // A selection outside 0..50 changes nothing.
    var(0) = "<b>x</b>";
    st().tagVar = 99;
    runLine("#CLEARTAGS#");
    EXPECT_EQ(var(0), "<b>x</b>");
}

TEST_F(FieldAndTagTest, DeleteAndSubstituteBlocks) {
    var(5) = "<br>a&amp;b<BR> <br>";
    runSection({"#CHECKVARIABLE#=#05", "#STARTDELETETAGS#", "#STARTSUBSTITUTETAGS#",
                "#CLEARTAGS#", "#ENDSEASON#",
                "#DELETETAGS#", "#01#=<br>", "#02#=", "x#=ignored", "#ENDDELETETAGS#",
                "#DELETETAGS#", "#03#=a", "#ENDDELETETAGS#",
                "#SUBSTITUTETAGS#", "#05#=&amp;=&", "#06#==nothing", "no pair",
                "#07#=b=B=x", "#ENDSUBSTITUTETAGS#"});
    // <br> removed (not <BR>), then &amp; -> &, b -> B=x, then the tags cleared.
    EXPECT_EQ(var(5), "a&B=x ");
    // "#ENDSEASON#" stopped the section, so the block lines were never run as instructions.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FieldAndTagTest, BlockEdges) {
    // A block without its end runs to the last slot, instructions included.
    var(4) = "abc #PUT#=x#09 def";
    runSection({"#CHECKVARIABLE#=#04", "#STARTDELETETAGS#", "#ENDSEASON#", "#DELETETAGS#",
                "#1#= def", "#PUT#=x#09"});
    // ("#PUT#=x#09" as a body line names the text "x#09".)
    EXPECT_EQ(var(4), "abc #PUT#=");
    EXPECT_EQ(var(9), "");
    // A delete line keeps the blanks of its text; a line with fewer than two signs names
    // its text from the second column.
    var(4) = "a  b a b";
    runSection({"#CHECKVARIABLE#=#04", "#STARTDELETETAGS#", "#ENDSEASON#", "#DELETETAGS#",
                "xa ", "#ENDDELETETAGS#"});
    EXPECT_EQ(var(4), " b b");
    // No block at all, or a header only on the first line: nothing changes.
    var(4) = "keep";
    setScript({"#SEASON#", "#CHECKVARIABLE#=#04", "#STARTDELETETAGS#", "#ENDSEASON#",
               "#02#=keep", "#ENDDELETETAGS#"});
    st().scriptLines[0] = "#DELETETAGS#";
    engine->beginRun();
    engine->executeSection({"#SEASON#", "#ENDSEASON#"});
    EXPECT_EQ(var(4), "keep");
    // The block instructions put the script position back.
    var(4) = "x";
    runSection({"#CHECKVARIABLE#=#04", "#STARTSUBSTITUTETAGS#", "#PUT#=after#08",
                "#ENDSEASON#", "#SUBSTITUTETAGS#", "#1#=x=y", "#ENDSUBSTITUTETAGS#"});
    EXPECT_EQ(var(4), "y");
    EXPECT_EQ(var(8), "after");
}

}  // namespace
}  // namespace sv::test
