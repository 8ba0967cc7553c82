#include "EngineTestSupport.h"

namespace sv::test {
namespace {

using PageInstructionsTest = EngineFixture;

TEST_F(PageInstructionsTest, FindSearchesTheLineFromTheCursor) {
    struct Case {
        const char* webLine;
        const char* cursor;
        const char* line;
        const char* var;     // variable 03 afterwards
        const char* cursorAfter;
    };
    const Case cases[] = {
        {"<a HREF=x>", "1", "#FIND#=href#03", "4", "4"},
        {"<a HREF=x>", "4", "#FIND#=href#03", "4", "4"},      // the same place again
        {"<a HREF=x>", "5", "#FIND#=href#03", "0", "5"},      // past it: not found, cursor kept
        {"abc abc", "2", "#FIND#=ABC#03", "5", "5"},
        {"abc", "1", "#FIND#=a#03", "1", "1"},                 // found at the very start
        {"abc", "99", "#FIND#=a#03", "0", "99"},               // cursor beyond the line
        {"abc", "0", "#FIND#=c#03", "3", "3"},                 // a cursor below 1 searches from 1
        {"abc", "x", "#FIND#=b#03", "2", "2"},                 // so does one that is no number
        {"abc", "2 ", "#FIND#=c#03", "3", "3"},                // blanks after the number
        {"a b", "1", "#FIND#= b#03", "2", "2"},                // the word keeps its blanks
        {"abc", "1", "#FIND#=b#99", "keep", "2"},              // no variable: the cursor moves
    };
    for (const Case& c : cases) {
        st().webLine = c.webLine;
        st().webCursor = c.cursor;
        var(3) = "keep";
        runLine(c.line);
        EXPECT_EQ(var(3), QByteArray(c.var)) << c.line << " on " << c.webLine;
        EXPECT_EQ(st().webCursor, QByteArray(c.cursorAfter)) << c.line << " on " << c.webLine;
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PageInstructionsTest, FindNotFoundActions) {
    struct Case { const char* line; bool block; int boxes; };
    const Case cases[] = {
        {"#FIND#=zz#03#ONERROR#=*STOP*", true, 0},
        {"#FIND#=zz#03#onerror#=*STOP*", true, 0},
        {"#FIND#=zz#03#ONERROR#=*STOP* ", false, 0},   // a trailing blank is no action
        {"#FIND#=zz#03#ONERROR#=*stop*", false, 0},    // nor small letters
        {"#FIND#=zz#03#ONERROR#=*ASK*", false, 1},
        {"#FIND#=zz#03", false, 0},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        st().blockStop = false;
        st().webLine = "abc";
        st().webCursor = "1";
        runLine(c.line);
        EXPECT_EQ(var(3), "0") << c.line;
        EXPECT_EQ(st().blockStop, c.block) << c.line;
        EXPECT_EQ(int(host.messages.size()), c.boxes) << c.line;
    }
    host.messages.clear();
    runLine("#FIND#=zz#03#ONERROR#=*ASK*");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Can't Find The Word: zz On the #FIND# ScriptLine : 1");
    // Cancel ends the loop and the block, not the section.
    host.answers = {MessageAnswer::Cancel};
    st().blockStop = st().loopExit = st().ifExit = false;
    runLine("#FIND#=zz#03#ONERROR#=*ASK*");
    EXPECT_FALSE(st().blockStop);
    EXPECT_TRUE(st().loopExit);
    EXPECT_TRUE(st().ifExit);
    // An incomplete #FIND# changes neither the variable nor the cursor.
    var(3) = "kept";
    st().webCursor = "2";
    runLine("#FIND#=abc");
    EXPECT_EQ(var(3), "kept");
    EXPECT_EQ(st().webCursor, "2");
}

TEST_F(PageInstructionsTest, FindLineReadsOnToTheWord) {
    setPage("one\r\ntwo Target here\r\nthree\r\n");
    runSection({"#READNEXTLINE#", "#FINDLINE#=TARGET#04", "#PUTCURSOR#=#05"});
    EXPECT_EQ(var(4), "1");
    EXPECT_EQ(var(5), "5");
    EXPECT_EQ(st().webLine, "two Target here");

    // The line already held is not searched; the page end stores "0" and keeps the last line.
    host.messages.clear();
    runSection({"#READNEXTLINE#", "#FINDLINE#=one#04#ONERROR#=*ASK*", "#PUT#=after#06"});
    EXPECT_EQ(var(4), "0");
    EXPECT_EQ(st().webLine, "three");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Can't Find The Word: oneLine : 3");
    EXPECT_EQ(var(6), "after");

    // At the page end nothing is read and WebLine stays.
    runSection({"#FINDLINE#=three#04", "#FINDLINE#=x#07"});
    EXPECT_EQ(var(4), "1");
    EXPECT_EQ(var(7), "0");
    EXPECT_EQ(st().webLine, "three");
}

TEST_F(PageInstructionsTest, ReadNextLineFollowsTheLineRule) {
    setPage("a\r\nb\nstill b\rc");
    var(3) = "0";
    runSection({"#READNEXTLINE#"});
    EXPECT_EQ(st().webLine, "a");
    runSection({"#READNEXTLINE#", "#READNEXTLINE#", "#TAKEWORD#=#02##03##03#"});
    EXPECT_EQ(st().webLine, "b\nstill b");
    EXPECT_EQ(var(2), "b\nstill b");
    runSection({"#READNEXTLINE#", "#READNEXTLINE#", "#READNEXTLINE#"});
    EXPECT_EQ(st().webLine, "c");
    EXPECT_TRUE(host.messages.empty());
    // Past the end: the page-end report, the cursor at 1, WebLine kept.
    st().webCursor = "9";
    runSection({"#READNEXTLINE#", "#READNEXTLINE#", "#READNEXTLINE#", "#READNEXTLINE#"});
    EXPECT_EQ(st().webLine, "c");
    EXPECT_EQ(st().webCursor, "1");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "The Web page has ended -> This shouldn't happen ! Take a look at "
              "#REPEAT#-#WHILE# function Line : 5");
}

TEST_F(PageInstructionsTest, CursorInstructions) {
    struct Case { const char* before; const char* line; const char* after; };
    const Case cases[] = {
        {"7", "#RESETCURSOR#", "1"},
        {"7", "#SETCURSOR#=10 ", "10 "},
        {"7", "#SETCURSOR#:abc", "abc"},
        {"10", "#COMPUTECURSOR#=5", "15"},
        {"10", "#COMPUTECURSOR#=-3", "7"},
        {"10", "#COMPUTECURSOR#=abc", "10"},
        {"10 ", "#COMPUTECURSOR#=0", "10"},
        {"x", "#COMPUTECURSOR#=2", "2"},
        {"1", "#COMPUTECURSOR#=0.5", "1.5"},
    };
    for (const Case& c : cases) {
        st().webCursor = c.before;
        runLine(c.line);
        EXPECT_EQ(st().webCursor, QByteArray(c.after)) << c.line;
    }
    st().webCursor = "12";
    runLine("#PUTCURSOR#=#05");
    EXPECT_EQ(var(5), "12");
    var(6) = "33";
    runLine("#LOADCURSOR#=#06#");
    EXPECT_EQ(st().webCursor, "33");
    EXPECT_TRUE(host.messages.empty());
    // Written without the separator, the reference's sign is passed over: incomplete.
    runLine("#PUTCURSOR##05");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Error on Script Expression: The #PUTCURSOR# Instruction is not complete !Line : 1");
    runLine("#LOADCURSOR#=");
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(host.messages[1].text.contains("The #LOADCURSOR# Instruction is not complete !"));
    EXPECT_EQ(st().webCursor, "33");
}

TEST_F(PageInstructionsTest, SecondPageAndBack) {
    setPage("m1\r\nm2\r\nm3\r\n");
    web.pages["http://second"] = "s1\r\ns2\r\n";
    st().scriptGeneration = 2;
    var(10) = "http://second";
    var(0) = "0";
    runSection({"#READNEXTLINE#", "#OPENNEWWEB#=#10", "#PUTCURSOR#=#01", "#READNEXTLINE#",
                "#TAKEWORD#=#02##00##00#", "#STARTREADWEB#", "#PUTCURSOR#=#03",
                "#READNEXTLINE#", "#TAKEWORD#=#04##00##00#", "#RESTOREWEB#", "#READNEXTLINE#",
                "#TAKEWORD#=#05##00##00#"});
    EXPECT_EQ(var(1), "1");        // opening a page keeps the cursor
    EXPECT_EQ(var(2), "s1");
    EXPECT_EQ(var(3), "0");        // the restart sets the cursor to 0
    EXPECT_EQ(var(4), "s1");       // and starts the second page again
    EXPECT_EQ(var(5), "m2");       // the main page goes on after its last line read
    EXPECT_EQ(st().webFile, EngineState::kMainPage);
    ASSERT_EQ(web.calls.size(), 1u);
    EXPECT_EQ(web.calls[0].second, QDir(dir.path()).filePath("FileWeb.txt"));
    EXPECT_EQ(host.blinking, std::vector<bool>{false});
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PageInstructionsTest, FirstGenerationSecondPageIsSplitAtLineFeeds) {
    setPage("");
    web.pages["http://p"] = "a\r\nb\nc";
    st().scriptGeneration = 1;
    var(7) = "http://p";
    host.answers = {MessageAnswer::Cancel};  // the page end ends loop and section
    runSection({"#OPENNEWWEB#=#07", "#REPEAT#", "#READNEXTLINE#", "#COMPUTEVAR#=#08#=1",
                "#WHILE#=#09#==#09#"});
    EXPECT_EQ(readFile("FileWebB.txt"), "a\r\nb\nc  \r\n  \r\n");
    EXPECT_EQ(readFile("FileWeb.txt"), "a\r\r\nb\r\nc  \r\r\n  \r\r\n");
    // Lines: "a", "", "b", "c  ", "", "  ", "" -- then the page end ends the loop.
    EXPECT_EQ(var(8), "7");
    EXPECT_EQ(st().webLine, "");
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.processing, (std::vector<bool>{true, false}));
    EXPECT_EQ(st().webFile, 7);
}

TEST_F(PageInstructionsTest, SecondPageFailures) {
    setPage("");
    st().scriptGeneration = 2;
    const char* failing[] = {"#OPENNEWWEB#=10", "#OPENNEWWEB#=#51", "#OPENNEWWEB#=#ab",
                             "#OPENNEWWEB#=#00"};
    for (const char* line : failing) {
        host.messages.clear();
        st().webFile = EngineState::kMainPage;
        runLine(line);
        ASSERT_EQ(host.messages.size(), 1u) << line;
        EXPECT_EQ(host.messages[0].text,
                  "Error on Script Expression: #OPENNEWWEB# , The Poster Image isn't valid!Line : 1");
        EXPECT_EQ(st().webFile, EngineState::kMainPage) << line;
    }
    // A download that fails is not reported: the empty page is opened and read.
    host.messages.clear();
    var(4) = "http://nowhere";
    runLine("#OPENNEWWEB#=#04");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(st().webError);
    EXPECT_EQ(st().webFile, 4);
    EXPECT_TRUE(engine->pages().atEnd(4));
    // With the option ticked the failure ends the section silently.
    host.ignoreNormal = true;
    runSection({"#OPENNEWWEB#=#51", "#PUT#=x#01"});
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(var(1), "");
}

TEST_F(PageInstructionsTest, FirstGenerationWithoutAnAddress) {
    // Nothing is downloaded; the page left by the last download is cut again and read, and
    // with none there the page holds only the two closing lines.
    st().scriptGeneration = 1;
    var(3) = "";
    runLine("#OPENNEWWEB#=#03");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(st().webFile, 3);
    EXPECT_EQ(engine->pages().readLine(3), QByteArray("  "));
    writeFile("FileWebB.txt", "old\n");
    runLine("#OPENNEWWEB#=#03");
    EXPECT_EQ(engine->pages().readLine(3), QByteArray("old"));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PageInstructionsTest, RestoringTheMainPageLeavesNoPageToRead) {
    setPage("m1\r\n");
    runSection({"#RESTOREWEB#", "#READNEXTLINE#"});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.startsWith("The Web page has ended"));
    host.messages.clear();
    runSection({"#RESTOREWEB#", "#STARTREADWEB#", "#READNEXTLINE#"});
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(st().webLine, "m1");
}

}  // namespace
}  // namespace sv::test
