/*
 * Runs small scripts through the interpreter and checks which keyword a line obeys, when a report
 * is shown or hidden, and what ends a section or a whole run. Script lines sit in numbered slots,
 * with slot 0 as free text: runLine() dispatches slot 1 alone, while runSection() places its body
 * from slot 2 on, between two markers. beginRun() has to come before each dispatch or section, and
 * the variables keep their values across it. Results are read from the engine state and from the
 * recording host, whose messages pile up until a test clears them.
 */
#include "EngineTestSupport.h"

namespace sv::test {
namespace {

using DispatcherTest = EngineFixture;

// Keywords are tried in a fixed order, not from left to right. In the second case #IF# stands
// first in the line, yet #PUT# wins and variable 3 gets "v".
TEST_F(DispatcherTest, FirstKeywordOfTheOrderWins) {
    struct Case {
        const char* line;
        int variable;        // the variable the winning instruction writes
        const char* value;
    };
    const Case cases[] = {
        {"#put#=abc#01", 1, "abc"},                              // letter case ignored
        {"#IF#=#01#==#02# #PUT#=v#03", 3, "v"},                  // #PUT#= before #IF#
        {"#TAKEWORDLEN#=#04##05##06#", 4, "bc"},                 // not taken for #TAKEWORD#=
        {"  #STRING#=#07#=text", 7, "text"},
        {"#PUT#=p#08 #STRING#=#08#=s", 8, "p"},
    };
    for (const Case& c : cases) {
        // #TAKEWORDLEN# reads its start and length from variables 5 and 6: start 1, counted from
        // zero, and length 2 cut "bc" out of "abcdef".
        var(5) = "1";
        var(6) = "2";
        st().webLine = "abcdef";
        runLine(c.line);
        EXPECT_EQ(var(c.variable), QByteArray(c.value)) << c.line;
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DispatcherTest, KeywordPositionAndLinesWithoutKeywords) {
    runLine("xx #RESETCURSOR#");
    // The position counts from one, so "xx " puts the keyword at 4. Position and cursor are both
    // kept as text.
    EXPECT_EQ(st().keywordPos, "4");
    EXPECT_EQ(st().webCursor, "1");
    // Differs from the "1" that the reset left, so a line without a keyword that still moved the
    // cursor would show up.
    st().webCursor = "7";
    for (const char* line : {"", "#ENDIF#", ":label", "#season# free text", "#WEBQUERY# http://x"}) {
        runLine(line);
        EXPECT_EQ(st().keywordPos, "0") << line;
    }
    EXPECT_EQ(st().webCursor, "7");
    EXPECT_TRUE(host.messages.empty());
    // A keyword inside another instruction's text runs when it comes earlier in the order.
    runLine("#WRITETITLELIST#=a #PUT#=b#09");
    // #WRITETITLELIST# comes before #PUT# in the order, so the rest of the line is plain text to
    // it and variable 9 stays empty.
    EXPECT_EQ(host.candidates, QStringList{"a #PUT#=b#09"});
    EXPECT_EQ(var(9), "");
    runLine("#STRING#=#10#=if #IF# here");
    // #IF# comes before #STRING#. It finds no variable references in " here", so the line ends as
    // an incomplete #IF# and variable 10 is not written.
    EXPECT_EQ(var(10), "");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.startsWith(
        "Error on Script Expression: The #IF# Instruction is not complete !"));
}

TEST_F(DispatcherTest, IncompleteReportTextAndFlags) {
    QByteArrayList lines;
    // Eleven empty lines fill slots 1 to 11, so #PUT# lands in slot 12, the number that the report
    // prints.
    for (int i = 1; i < 12; ++i) lines << "";
    lines << "#PUT#=abc";
    setScript(lines);
    st().scriptPos = 12;
    engine->beginRun();
    engine->dispatch();
    ASSERT_EQ(host.messages.size(), 1u);
    const EngineMessage& m = host.messages[0];
    EXPECT_EQ(m.text, "Error on Script Expression: The #PUT# Instruction is not complete !Line : 12");
    EXPECT_EQ(m.title, "ScriptEngine Information");
    EXPECT_EQ(m.buttons, MessageButtons::RetryCancel);
    EXPECT_EQ(m.icon, MessageIcon::Information);
}

// Each row pairs a line and the host's options with the flags they lead to. A hidden report sets
// all three flags, as Cancel does for #PUT#, and leaves msgResult at 0 because nobody was asked. A
// shown one stores 4 for Retry and 2 for Cancel.
TEST_F(DispatcherTest, ReportGatesAndAnswers) {
    struct Case {
        const char* line;
        bool ignoreNormal, ignoreCritical;
        MessageAnswer answer;
        bool shown, block, loop, ifExit;
        int msgResult;
    };
    const Case cases[] = {
        {"#PUT#=abc", false, false, MessageAnswer::Retry, true, true, false, false, 4},
        {"#PUT#=abc", false, false, MessageAnswer::Cancel, true, true, true, true, 2},
        {"#PUT#=abc", true, false, MessageAnswer::Retry, false, true, true, true, 0},
        {"#PUT#=abc", false, true, MessageAnswer::Retry, true, true, false, false, 4},
        // #FIND# reports its incomplete line whatever the option says.
        {"#FIND#=abc", true, true, MessageAnswer::Retry, true, true, false, false, 4},
        // #FINDLINE#: Retry goes on, Cancel ends loop and block only.
        {"#FINDLINE#=abc", true, false, MessageAnswer::Retry, true, false, false, false, 4},
        {"#FINDLINE#=abc", false, false, MessageAnswer::Cancel, true, false, true, true, 2},
        // The page end is critical: only the critical option hides it.
        {"#READNEXTLINE#", true, false, MessageAnswer::Retry, true, false, true, false, 4},
        {"#READNEXTLINE#", false, false, MessageAnswer::Cancel, true, true, true, true, 2},
        {"#READNEXTLINE#", false, true, MessageAnswer::Retry, false, true, true, true, 0},
        // A second reference missing is always shown.
        {"#IF#=#01#==", true, false, MessageAnswer::Retry, true, true, false, false, 4},
        {"#IF#=#01", true, false, MessageAnswer::Retry, false, true, true, true, 0},
    };
    // With an empty page, #READNEXTLINE# meets the page end on its first read.
    setPage("");
    for (const Case& c : cases) {
        host.messages.clear();
        host.ignoreNormal = c.ignoreNormal;
        host.ignoreCritical = c.ignoreCritical;
        // The queue is replaced, not extended: a hidden report leaves its answer unused, and the
        // next case would otherwise receive it.
        host.answers = {c.answer};
        // Flags set by the previous case would otherwise pass for results of this one.
        st().blockStop = st().loopExit = st().ifExit = false;
        st().msgResult = 0;
        setScript({c.line});
        openMainPage();
        engine->beginRun();
        st().scriptPos = 1;
        engine->dispatch();
        const std::string what = std::string(c.line) + " normal=" +
                                 std::to_string(c.ignoreNormal) + " answer=" +
                                 std::to_string(int(c.answer));
        EXPECT_EQ(host.messages.size(), c.shown ? 1u : 0u) << what;
        EXPECT_EQ(st().blockStop, c.block) << what;
        EXPECT_EQ(st().loopExit, c.loop) << what;
        EXPECT_EQ(st().ifExit, c.ifExit) << what;
        EXPECT_EQ(st().msgResult, c.msgResult) << what;
    }
}

TEST_F(DispatcherTest, ReportEndsTheSectionOnce) {
    setPage("");
    // The broken line sits in slot 3. The host answers Retry by default, but an incomplete #PUT#
    // stops the block even then, so slot 4 does not run.
    runSection({"#PUT#=one#01", "#PUT#=broken", "#PUT#=two#02"});
    EXPECT_EQ(var(1), "one");
    EXPECT_EQ(var(2), "");
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(st().scriptPos, 0);
}

TEST_F(DispatcherTest, EndlessLoopsStopWithACriticalReport) {
    EngineLimits small;
    small.maxDispatchedLines = 1000;
    setLimits(small);
    setPage("");
    // The first body compares variable 1 with itself, which is always equal; the second jumps back
    // to a label above its own #GOTO#.
    const QByteArrayList scripts[] = {
        {"#REPEAT#", "#PUT#=a#01", "#WHILE#=#01#==#01#"},
        {":top", "#PUT#=a#01", "#GOTO#=top"},
    };
    for (const QByteArrayList& body : scripts) {
        host.messages.clear();
        runSection(body);
        EXPECT_TRUE(engine->aborted());
        // The bound leaves room for the line that crosses the limit to be counted too.
        EXPECT_LE(engine->dispatchedLines(), 1001);
        ASSERT_EQ(host.messages.size(), 1u) << body.join('|').constData();
        EXPECT_TRUE(host.messages[0].text.startsWith(
            "The script was stopped after 1000 lines: a loop may never end. Line : "));
        EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    }
    // The critical option hides the report; the run stops all the same.
    host.messages.clear();
    host.ignoreCritical = true;
    runSection(scripts[0]);
    EXPECT_TRUE(engine->aborted());
    EXPECT_TRUE(host.messages.empty());
    // The next run starts afresh.
    runSection({"#PUT#=fresh#02"});
    // The line count and the abort belong to one run; if they carried over, this script would stop
    // before its first line.
    EXPECT_FALSE(engine->aborted());
    EXPECT_EQ(var(2), "fresh");
}

// Each #IF# compares variable 1 with itself and none is closed, so every level runs inside the one
// before it. The limit of 40 is met long before the 300th level, and #PUT# is not reached.
TEST_F(DispatcherTest, DeepNestingStopsTheRun) {
    EngineLimits small;
    small.maxNestingDepth = 40;
    setLimits(small);
    setPage("");
    QByteArrayList body;
    for (int i = 0; i < 300; ++i) body << "#IF#=#01#==#01#";
    body << "#PUT#=reached#02";
    runSection(body);
    EXPECT_TRUE(engine->aborted());
    EXPECT_EQ(var(2), "");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.startsWith(
        "The script was stopped: its instructions nest more than 40 deep. Line : "));
}

TEST_F(DispatcherTest, StopRequestIsHonouredBeforeEveryLine) {
    setPage("");
    host.stopAfterPumps = 3;
    runSection({"#PUT#=a#01", "#PUT#=b#02", "#PUT#=c#03", "#PUT#=d#04"});
    // The third pump comes with slot 4. The host still sees that line, but the stop request keeps
    // it from running, so variable 3 stays empty.
    EXPECT_EQ(host.linesSeen, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(var(1), "a");
    EXPECT_EQ(var(2), "b");
    EXPECT_EQ(var(3), "");
    EXPECT_TRUE(engine->aborted());
    EXPECT_TRUE(host.messages.empty());
    // Inside a loop too.
    host.pumps = 0;
    host.stopAfterPumps = 50;
    runSection({"#REPEAT#", "#COMPUTEVAR#=#05#=1", "#WHILE#=#01#==#01#"});
    EXPECT_TRUE(engine->aborted());
    // Each pass dispatches several lines and adds 1 to variable 5, so 50 pumps are used up in
    // fewer than 50 passes.
    EXPECT_LT(ScriptText::numericValue(var(5)), 50);
}

TEST_F(DispatcherTest, UnreadableScriptIsReportedOnce) {
    EXPECT_FALSE(engine->loadScript(QDir(dir.path()).filePath("missing.txt")));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "ERROR : 53 File not found");
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(host.messages[0].title, "Sonavelle");
    // A failed load leaves the slots empty, so the section below finds no start marker, runs no
    // line and adds no second report.
    for (const QByteArray& slot : st().scriptLines) EXPECT_TRUE(slot.isEmpty());
    engine->beginRun();
    engine->executeSection({"#SEASON#", "#ENDSEASON#"});
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(engine->dispatchedLines(), 0);
}

TEST_F(DispatcherTest, SectionsFollowTheirMarkers) {
    setPage("");
    // Only the first section runs; a section without its end runs to the last slot; the
    // first line of the script is never a marker.
    setScript({"#PUT#=outside#01", "#Season#", "#PUT#=first#02", "#ENDSEASON#",
               "#SEASON#", "#PUT#=second#02"});
    // If slot 0 counted as a marker, the section would start there and variable 1 would become
    // "outside".
    st().scriptLines[0] = "#SEASON#";
    engine->beginRun();
    engine->executeSection({"#SEASON#", "#ENDSEASON#"});
    EXPECT_EQ(var(1), "");
    EXPECT_EQ(var(2), "first");
    setScript({"#SEASON#", "#PUT#=x#03"});
    // Far behind the two script lines: without an end marker the section passes over the empty
    // slots and still gets here.
    st().scriptLines[5000] = "#PUT#=last#04";
    engine->beginRun();
    engine->executeSection({"#SEASON#", "#ENDSEASON#"});
    EXPECT_EQ(var(3), "x");
    EXPECT_EQ(var(4), "last");
    EXPECT_EQ(st().webCursor, "0");
}

}  // namespace
}  // namespace sv::test

namespace sv::test {
namespace {

// A second dialect is a second table: another field set and another report style run on the
// same interpreter.
TEST_F(DispatcherTest, AnotherDialectDrivesTheSameInterpreter) {
    Dialect other = Dialect::sonavelle();
    other.name = "other";
    FieldWriterEntry genre;
    genre.field = "TxtGenreList";
    genre.marker = 3;
    genre.append = true;
    genre.suffix = "/";
    genre.markWhenUnread = false;
    other.fields.push_back(genre);
    // Keywords refer to their field writer by index, so the new entry must already be in the list.
    // With 13 fields before it, its index is 13.
    for (KeywordEntry& k : other.keywords)
        if (k.keyword == "#TAKEGENRE#") k.field = int(other.fields.size()) - 1;
    for (ReportRule& r : other.reports) {
        // Without its opening words the report is just the sentence and the line number, and the
        // Always gate shows it even with ignoreNormal set.
        if (r.op == Op::Any && r.kind == ReportKind::Incomplete) {
            r.text = "{sentence}";
            r.title = "-";
            r.gate = ReportGate::Always;
        }
    }
    Interpreter engine2(other, host, web, EngineConfig{dir.path(), limits});
    // Variables and the host's records last from one call to the next, which is what lets the
    // appended field text build up.
    auto run = [&](const QByteArray& line) {
        std::vector<QByteArray> lines{"", line};
        engine2.setScriptLines(lines);
        engine2.beginRun();
        engine2.state().scriptPos = 1;
        engine2.dispatch();
    };
    engine2.state().vars[1] = " Drama ";
    run("#TAKEGENRE#=#01");
    engine2.state().vars[1] = "War";
    run("#TAKEGENRE#=#01");
    run("#TAKEGENRE#=#77");
    // " Drama " is trimmed and gets the suffix, then "War/" is appended. There is no variable 77,
    // so the third line adds nothing, not even a suffix.
    EXPECT_EQ(host.fields.value("TxtGenreList"), "Drama/War/");
    EXPECT_EQ(host.markers, std::set<int>{3});
    host.ignoreNormal = true;
    run("#PUT#=x");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The #PUT# Instruction is not complete !Line : 1");
    EXPECT_EQ(host.messages[0].title, "-");
    // The song dialect is untouched.
    EXPECT_EQ(Dialect::sonavelle().fields.size(), 13u);
}

}  // namespace
}  // namespace sv::test
