/*
 * Runs script lines through the engine fixture and checks what the text instructions leave behind.
 * A test fills variables with var(n), and where needed the current page line or the host's
 * settings, then calls runLine or runSection and looks at the variables, the state in st() and
 * what the host recorded. Variables and host records carry over from line to line within a test,
 * so the tables reset whatever they compare before each row.
 */
#include "EngineTestSupport.h"

namespace sv::test {
namespace {

using TextInstructionsTest = EngineFixture;

TEST_F(TextInstructionsTest, PutStringAndComputeVar) {
    struct Case { const char* before; const char* line; const char* after; };
    // One character after the closing sign is dropped as the separator, whatever it is. With 10 in
    // the variable, "=-1" adds -1 and gives 9, while "-1" loses its minus and gives 11. A variable
    // holding no number, such as "abc", counts as 0 in the sum.
    const Case cases[] = {
        {"old", "#PUT#=  spaced  #05", "  spaced  "},
        {"old", "#PUT#=#05", ""},
        {"old", "#PUT#=x#55", "old"},
        {"old", "#STRING#=#05#=#01#-#02#", "A-B"},
        {"old", "#STRING#=#05#=#01#/#01#", "A/A"},
        {"old", "#STRING#=#05#=#50#", "#50#"},
        {"old", "#STRING##05#=x", "old"},                    // the sign was the separator
        {"old", "#STRING#=#05#=#01##NEWLINE##02#", "A\r\nB"},
        {"old", "#STRING#=#05#=#01##newline##02#", "A#newline#B"},
        {"old", "#STRING#=#05#=ab#ONERROR#=*STOP*", "ab"},
        {"old", "#STRING#= #05#=xy", "=xy"},                  // one separator kept
        {"old", "#STRING#=#66#=xy", "old"},
        {"", "#COMPUTEVAR#=#05#=1", "1"},
        {"abc", "#COMPUTEVAR#=#05#=1", "1"},
        {"10", "#COMPUTEVAR#=#05#=-1", "9"},
        {"10", "#COMPUTEVAR#=#05#-1", "11"},                  // the sign was the separator
        {"10", "#COMPUTEVAR#= #05#=1", "10"},                 // the number column shifted
        {"2.5", "#COMPUTEVAR#=#05#=0.25", "2.75"},
        {"10", "#COMPUTEVAR#=#xx#=1", "10"},
    };
    var(1) = "A";
    var(2) = "B";
    for (const Case& c : cases) {
        var(5) = c.before;
        runLine(c.line);
        EXPECT_EQ(var(5), QByteArray(c.after)) << c.line;
    }
    // Rows that name #55, #66 or #xx leave the variable alone without any report, whereas the
    // #PUT# below, with no reference at all, does report.
    EXPECT_TRUE(host.messages.empty());
    runLine("#PUT#=Hello");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.contains("The #PUT# Instruction is not complete !"));
}

// Both columns lie outside the cut: start 2 and end 5 take columns 3 and 4 of "abcdef", which is
// "cd", and end 3 leaves nothing between them. End 0 means up to the end of the line. A start that
// is negative or no number stores nothing and reports nothing.
TEST_F(TextInstructionsTest, TakeWordCutsBetweenColumns) {
    struct Case { const char* start; const char* end; const char* result; };
    const Case cases[] = {
        {"2", "5", "cd"},
        {"2", "0", "cdef"},
        {"2", "x", "cdef"},      // an end that is no number counts as 0
        {"2", "3", ""},
        {"0", "0", "abcdef"},
        {"1", "99", "bcdef"},
        {"10", "0", ""},
        {"abc", "5", "unchanged"},
        {"", "5", "unchanged"},
        {"-3", "0", "unchanged"},
        {" 2 ", "5", "cd"},
    };
    for (const Case& c : cases) {
        st().webLine = "abcdef";
        var(10) = c.start;
        var(11) = c.end;
        // The marker tells an empty result that was stored from an instruction that left the
        // variable alone.
        var(12) = "unchanged";
        runLine("#TAKEWORD#=#12##10##11#");
        EXPECT_EQ(var(12), QByteArray(c.result)) << c.start << ".." << c.end;
    }
    EXPECT_TRUE(host.messages.empty());
    // An end at or before the start is reported and changes nothing.
    var(10) = "2";
    var(11) = "2";
    var(12) = "unchanged";
    runLine("#TAKEWORD#=#12##10##11#");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.contains("The #TAKEWORD# Instruction is not complete !"));
    EXPECT_EQ(var(12), "unchanged");
    EXPECT_FALSE(st().blockStop);  // after Retry the section goes on
}

// A variable holds at most the cap on one text: a cut from a page line keeps the line's first
// bytes up to exactly the cap.
TEST_F(TextInstructionsTest, ACutFromALongerPageLineStoresExactlyTheCap) {
    EngineLimits capped;
    capped.maxTextLength = 16;
    setLimits(capped);
    const QByteArray text = "0123456789abcdefGHIJKLMNOPQRSTUVWXYZ0123";
    // One byte under the cap, exactly at it, one over, and far over.
    for (const int length : {15, 16, 17, 40}) {
        const QByteArray line = text.left(length);
        setPage(line + "\r\n");
        // The same "0" serves as start and end, so the cut asks for the whole line and only the
        // cap can shorten it.
        var(0) = "0";
        runSection({"#READNEXTLINE#", "#TAKEWORD#=#12##00##00#"});
        EXPECT_EQ(var(12), line.left(16)) << length << " bytes";
    }
    EXPECT_TRUE(host.messages.empty());
}

// The start works as in #TAKEWORD#, so 2 begins at column 3, and a length past the end is cut to
// what is there. Unlike an end column, a length that is no number does not count as 0: the
// variable keeps its value.
TEST_F(TextInstructionsTest, TakeWordLenCutsByLength) {
    struct Case { const char* start; const char* length; const char* result; };
    const Case cases[] = {
        {"2", "3", "cde"},  {"2", "99", "cdef"}, {"0", "1", "a"},
        {"2", "-1", "unchanged"}, {"-2", "1", "unchanged"}, {"2", "x", "unchanged"},
        {"9", "2", ""},
    };
    for (const Case& c : cases) {
        st().webLine = "abcdef";
        var(10) = c.start;
        var(11) = c.length;
        var(12) = "unchanged";
        runLine("#TAKEWORDLEN#=#12##10##11#");
        EXPECT_EQ(var(12), QByteArray(c.result)) << c.start << "+" << c.length;
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(TextInstructionsTest, CutReferenceReports) {
    struct Case { const char* line; bool ignoreNormal; bool shown; };
    const Case cases[] = {
        {"#TAKEWORD#=12", false, true},
        {"#TAKEWORD#=12", true, false},
        {"#TAKEWORD#=#12#", true, true},           // a later reference missing: always
        {"#TAKEWORD#=#12##10#", true, true},
        {"#TAKEWORDLEN#=#12##10#", true, true},
        {"#TAKEWORDLEN#12", true, false},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        host.ignoreNormal = c.ignoreNormal;
        var(12) = "unchanged";
        runLine(c.line);
        EXPECT_EQ(host.messages.size(), c.shown ? 1u : 0u) << c.line;
        // The section stops whether the report was shown or hidden by ignoreNormal. Columns in the
        // wrong order, in contrast, let it go on after Retry.
        EXPECT_TRUE(st().blockStop) << c.line;
        EXPECT_EQ(var(12), "unchanged");
    }
}

TEST_F(TextInstructionsTest, ShowVarGetTitleAndCandidates) {
    var(3) = "shown";
    runLine("#SHOWVAR#=#03");
    // Variable 4 was not set, and it is still shown, as an empty text.
    runLine("#SHOWVAR#=#04");
    EXPECT_EQ(host.shown, (QStringList{"shown", ""}));
    host.title = "  Song \xC3\xA9 ";
    runLine("#GETTITLE#=#06");
    EXPECT_EQ(var(6), "  Song \xC3\xA9 ");
    var(1) = "http://a";
    var(2) = "Title";
    runLine("#WRITETITLELIST#=#01#  --->#02# (#01#)");
    runLine("#WRITETITLELIST#=second#ONERROR#=x");
    // The #ONERROR# part is split off and kept as the action, so the candidate is just "second".
    EXPECT_EQ(st().onErrorAction, "x");
    // An empty text still adds a candidate, which is the last entry expected below.
    runLine("#WRITETITLELIST#=");
    EXPECT_EQ(host.candidates,
              (QStringList{"http://a  --->Title (http://a)", "second", ""}));
    EXPECT_TRUE(host.messages.empty());
    runLine("#SHOWVAR#=03");
    runLine("#GETTITLE#=06");
    // Without the sign before the number each line reports once.
    EXPECT_EQ(host.messages.size(), 2u);
    // Page text that is not UTF-8 reaches the window decoded as Windows-1252.
    var(3) = "caf\xE9";
    runLine("#SHOWVAR#=#03");
    EXPECT_EQ(host.shown.back(), QString::fromUtf8("caf\xC3\xA9"));
}

}  // namespace
}  // namespace sv::test
