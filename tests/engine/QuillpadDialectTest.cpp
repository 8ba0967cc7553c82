/*
 * Runs short scripts through the engine and checks what the host is left with: result fields,
 * markers, reports and script variables. A test picks a dialect with useDialect, fills variables
 * and perhaps the page, then hands its lines to runSection. Some tests run the same lines under
 * Sonavelle and Quillpad to pin where they differ; the others hold Quillpad alone to its keyword
 * table, field rules and reports. What the host gathers stays from one runSection to the next, so
 * a test that calls it repeatedly under one dialect either clears the fields and markers or counts
 * on the sum.
 */
#include "EngineTestSupport.h"

#include <QElapsedTimer>

namespace sv::test {
namespace {

// Runs the same lines under both dialects and compares what each leaves behind: the result
// fields, the markers, the reports (title and text) and the variables the case names.
class QuillpadDialectTest : public EngineFixture {
protected:
    // An empty setup means no variables and an empty page, because run() passes the page on in
    // either case.
    struct Setup {
        std::vector<std::pair<int, QByteArray>> vars;
        QByteArray page;
        QByteArray cursor;  // set after the section opened its page, by a first line
    };

    // Joins fields, then markers, then reports, then variables with " | ". Markers come out in
    // ascending order, not in the order they were set: #TAKEMPAA# followed by #TITLE# gives "m0 |
    // m19". An empty string therefore means that no field, marker or report appeared and no
    // variable was asked for.
    QString outcome(const std::vector<int>& shownVars) {
        QStringList out;
        for (auto it = host.fields.cbegin(); it != host.fields.cend(); ++it)
            out << it.key() + "=[" + it.value() + "]";
        for (int m : host.markers) out << QStringLiteral("m%1").arg(m);
        for (const EngineMessage& msg : host.messages)
            out << "box " + msg.title + ": " + msg.text;
        // A variable is listed even when it is empty, so "#2=[]" shows that a #PUT# did not run.
        for (int v : shownVars) out << QStringLiteral("#%1=[%2]").arg(v).arg(QString::fromUtf8(var(v)));
        return out.join(" | ");
    }

    // The dialect is chosen before the variables are filled. The cases never clear the host
    // themselves: their exact outcomes hold only because useDialect starts each run without the
    // reports and values of the one before.
    QString run(const Dialect& d, const Setup& setup, const QByteArrayList& lines,
                const std::vector<int>& shownVars) {
        useDialect(d);
        for (const auto& [n, text] : setup.vars) var(n) = text;
        setPage(setup.page);
        runSection(lines);
        return outcome(shownVars);
    }
};

TEST_F(QuillpadDialectTest, TheSameLinesUnderBothDialects) {
    // The two expected strings are whole outcomes, so an extra field, marker or report fails a
    // case just as a missing one does.
    struct Case {
        const char* what;
        Setup setup;
        QByteArrayList lines;
        std::vector<int> shown;
        const char* sonavelle;
        const char* quillpad;
    };
    // The first script line is reported as "Line : 2", so a report from the second one says 3. In
    // "abc x" the x stands at column 5: from cursor "0" or "a" Sonavelle searches from the start
    // and stores 5, while Quillpad leaves "keep" in place; from "2 " both find it. In the
    // #ADDACTOR# case Quillpad runs the first keyword of its order found in the line and nothing
    // else, so the #PUT# behind it has no effect, whereas Sonavelle runs that #PUT#.
    const Case cases[] = {
        {"a song field is a movie field",
         {{{1, " 1999 "}}}, {"#TAKEYEAR#=#01"}, {},
         "TxtYear=[1999] | m4", "TxtYear=[1999] | m8"},
        {"genres replace in one, gather with slashes in the other",
         {{{1, "Drama"}, {2, "War"}}}, {"#TAKEGENRE#=#01", "#TAKEGENRE#=#02"}, {},
         "TxtGenre=[War] | m6", "TxtGenre=[Drama/War/] | m3"},
        {"keywords only one dialect knows",
         {{{1, "PG"}}}, {"#TAKEMPAA#=#01", "#TITLE#=#01", "#TAKEARTIST#=#01"}, {},
         "TxtArtist=[PG] | m2", "TxtMPAA=[PG ] | TxtOriginalTitle=[PG] | m0 | m19"},
        {"the incomplete report: prefix and title",
         {}, {"#PUT#=x"}, {},
         "box ScriptEngine Information: Error on Script Expression: The #PUT# Instruction is not "
         "complete !Line : 2",
         "box -: The #PUT# Instruction is not complete !Line : 2"},
        {"a search from the cursor a section starts with",
         {{{1, "keep"}}, "abc x\r\n"}, {"#READNEXTLINE#", "#SETCURSOR#=0", "#FIND#=x#01"}, {1},
         "#1=[5]", "#1=[keep]"},
        {"a search from a cursor that is no number",
         {{{1, "keep"}}, "abc x\r\n"}, {"#READNEXTLINE#", "#SETCURSOR#=a", "#FIND#=x#01"}, {1},
         "#1=[5]", "#1=[keep]"},
        {"a search from a cursor with a trailing blank",
         {{{1, "keep"}}, "abc x\r\n"}, {"#READNEXTLINE#", "#SETCURSOR#=2 ", "#FIND#=x#01"}, {1},
         "#1=[5]", "#1=[5]"},
        {"the word asked for when not found",
         {{}, "abc\r\n"}, {"#READNEXTLINE#", "#FIND#=zz#01#ONERROR#=*ASK*"}, {1},
         "box ScriptEngine Information: Can't Find The Word: zz On the #FIND# ScriptLine : 3 | #1=[0]",
         "box -: zz On the #FIND# ScriptLine : 3 | #1=[0]"},
        {"the page end",
         {{}, ""}, {"#READNEXTLINE#"}, {},
         "box ScriptEngine Information: The Web page has ended -> This shouldn't happen ! Take a "
         "look at #REPEAT#-#WHILE# function Line : 2",
         "box -: Line : 2"},
        {"a jump to a missing label names the line the scan stopped at",
         {}, {"#GOTO#=NOWHERE"}, {},
         "box ScriptEngine Information: Error on Script Expression: The #GOTO# Instruction point to "
         "a label that didn't exist!Line : 2",
         "box -: The #GOTO# Instruction point to a label that didn't exist!Line : 5000"},
        {"a condition on no variable: skipped, or the lines run as ordinary lines",
         {{{1, "a"}}}, {"#IF#=#01#==#77#", "#PUT#=ran#02", "#ENDIF#"}, {2},
         "#2=[]", "#2=[ran]"},
        {"an operator between references on the line's first column",
         {{{1, "a"}, {2, "a"}}}, {"#IF#=#01#==#02#", "#PUT#=ran#03", "#ENDIF#"}, {3},
         "#3=[ran]", "#3=[ran]"},
        {"the second page that cannot be opened",
         {}, {"#OPENNEWWEB#=#00"}, {},
         "box ScriptEngine Information: Error on Script Expression: #OPENNEWWEB# , The Poster Image "
         "isn't valid!Line : 2",
         "box Script Engine Information: Error on Script Expression : #OPENNEWWEB# , The Poster Image "
         "isn't valid!Line : 2"},
        {"actor records are read and dropped",
         {{{3, "x"}}}, {"#TAKEACTORBIO#=#03", "#TAKEACTORSEX#=#77", "#WRITETITLELISTACTORS#=a"}, {3},
         "#3=[x]", "#3=[x]"},
        {"an actor record without its reference",
         {}, {"#TAKEACTORFILM#="}, {},
         "", "box -: The #TAKEACTORFILM# Instruction is not complete !Line : 2"},
        {"the first keyword swallows the line",
         {{{1, "PG"}}}, {"#ADDACTOR#= #TAKEMPAA#=#01 #PUT#=x#02"}, {2},
         "#2=[x]", "#2=[]"},
        {"a report name that differs from the keyword",
         {}, {"#TAKECOMMENTS#=", "#TAKEDIRECTOR#="}, {},
         "box ScriptEngine Information: Error on Script Expression: The #TAKECOMMENTS# Instruction is "
         "not complete !Line : 2",
         "box -: The #TAKECOMMENT# Instruction is not complete !Line : 2"},
        {"a search whose word has no reference before the clause",
         {{}, "abc\r\n"}, {"#READNEXTLINE#", "#FIND#=abc#ONERROR#=*STOP*", "#PUT#=after#04"}, {4},
         "#4=[after]",
         "box -: The #FIND# Instruction is not complete !Line : 3 | #4=[]"},
        {"a put whose text has no reference before the clause",
         {}, {"#PUT#=abc#ONERROR#=*STOP*", "#PUT#=after#04"}, {4},
         "#4=[after]",
         "box -: The #PUT# Instruction is not complete !Line : 2 | #4=[]"},
        {"a line read after the main page was restored without a second page",
         {{}, "m1\r\nm2\r\n"}, {"#RESTOREWEB#", "#READNEXTLINE#", "#PUT#=after#04"}, {4},
         "box ScriptEngine Information: The Web page has ended -> This shouldn't happen ! Take a "
         "look at #REPEAT#-#WHILE# function Line : 3 | #4=[after]",
         "#4=[after]"},
    };
    for (const Case& c : cases) {
        // Both dialects get the same setup and lines, so a difference between the two outcomes
        // comes from the dialect alone.
        EXPECT_EQ(run(Dialect::sonavelle(), c.setup, c.lines, c.shown), QString::fromUtf8(c.sonavelle))
            << "Sonavelle: " << c.what;
        EXPECT_EQ(run(Dialect::quillpad(), c.setup, c.lines, c.shown), QString::fromUtf8(c.quillpad))
            << "Quillpad: " << c.what;
    }
}

// Every keyword of the order reaches its own instruction: no keyword tested earlier hides in it.
TEST_F(QuillpadDialectTest, EveryKeywordRunsItsOwnInstruction) {
    const Dialect& d = Dialect::quillpad();
    // The counts pin the table's size, so adding or dropping a keyword means changing them here
    // too. This one is an assertion because front() and back() need a table that is not empty.
    ASSERT_EQ(d.keywords.size(), 71u);
    EXPECT_EQ(d.keywords.front().keyword, "#ADDACTOR#=");
    EXPECT_EQ(d.keywords.back().keyword, "#TAKESEASON#");
    EXPECT_EQ(d.gatheringSections.size(), 31u);
    for (std::size_t i = 0; i < d.keywords.size(); ++i) {
        // The line is in small letters because scripts may write keywords that way, as
        // "#takempaa#" does in a later test.
        const QByteArray line = d.keywords[i].keyword.toLower() + "=#01";
        // Only the entries before i matter, since the first keyword found in a line is the one
        // that runs. A new keyword that is part of a longer one must therefore stand after the
        // longer one.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(ScriptText::contains(line, d.keywords[j].keyword))
                << line.constData() << " runs " << d.keywords[j].keyword.constData();
    }
    // These belong to songs and must stay out of the movie table. Sonavelle fills TxtArtist from
    // #TAKEARTIST#, while Quillpad has to pass over the same line.
    for (const char* songOnly : {"#TAKETITLE#", "#TAKEARTIST#", "#TAKEALBUM#", "#TAKETEMPO#", "#TAKEMOOD#",
                                 "#TAKEOCCASION#", "#TAKECOMPOSER#", "#TAKECOPYRIGHTS#", "#TAKELYRICS#"})
        for (const KeywordEntry& k : d.keywords) EXPECT_NE(k.keyword, songOnly);
}

// The first condition compares variable 1 with itself and holds; the second refers to #88, which
// is no variable. After both, the flag must be true under Quillpad and false under Sonavelle.
TEST_F(QuillpadDialectTest, RightPageFlagUnderBadReference) {
    for (const Dialect* d : {&Dialect::sonavelle(), &Dialect::quillpad()}) {
        useDialect(*d);
        var(1) = "a";
        runSection({"#CONDITIONRIGHTPAGE#=#01##01#==", "#CONDITIONRIGHTPAGE#=#01##88#=="});
        EXPECT_EQ(st().rightPageFound, d == &Dialect::quillpad()) << d->name.toStdString();
    }
}

// Each keyword is run once per value within one section, which shows whether its box replaces or
// appends and what it puts between the values.
TEST_F(QuillpadDialectTest, MovieFieldsAppendAsTheirBoxesDo) {
    struct Case {
        const char* keyword;
        QByteArrayList values;
        const char* box;
        const char* text;
        int marker;
    };
    // For #TAKEMPAA# the first value leaves "PG ", and each later one adds two blanks and itself:
    // "PG   R", then "PG   R  G". Sub-genres are trimmed and closed with a slash, directors are
    // each followed by a comma and a blank, and tag lines are joined with nothing between. Season
    // and title keep only the last value. An empty producer still leaves one blank.
    const Case cases[] = {
        {"#TAKEMPAA#", {"PG", "R", "G"}, "TxtMPAA", "PG   R  G", 19},
        {"#TAKECUSTOM11#", {"A", "B"}, "TxtCustom11", "A  B", 28},
        {"#TAKESUBGENRE#", {" Drama ", "Crime"}, "TxtSubGenre", "Drama/Crime/", 27},
        {"#TAKESEASON#", {"1", "2"}, "TxtSeason", "2", 32},
        {"#TAKEPRODUCER#", {""}, "TxtProducer", " ", 15},
        {"#TAKEDIRECTOR#", {"Ann Lee", "Bo Ek"}, "TxtDirectorName", "Ann Lee, Bo Ek, ", 1},
        {"#TAKETAGLINE#", {"Run", "Hide"}, "TxtTagLine", "RunHide", 12},
        {"#TAKEPLOT#", {"first#NEWLINE#second", "third"}, "TxtPlot", "first\r\nsecond third ", 6},
        {"#TITLE#", {"Alien", "Aliens"}, "TxtOriginalTitle", "Aliens", 0},
    };
    useDialect(Dialect::quillpad());
    for (const Case& c : cases) {
        QByteArrayList lines;
        for (int i = 0; i < c.values.size(); ++i) {
            var(10 + i) = c.values[i];
            // Numbering from 10 gives two-digit references without padding: the second value of
            // #TAKEMPAA# is read by "#TAKEMPAA#=#11".
            lines << c.keyword + QByteArray("=#") + QByteArray::number(10 + i);
        }
        // The dialect is set once for all the cases, so the fields and markers of the previous
        // case have to be dropped by hand.
        host.fields.clear();
        host.markers.clear();
        runSection(lines);
        EXPECT_EQ(host.fields.value(c.box), QString::fromUtf8(c.text)) << c.keyword;
        // Comparing the whole set proves that repeated values touch no marker but the field's own.
        EXPECT_EQ(host.markers, std::set<int>{c.marker}) << c.keyword;
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(QuillpadDialectTest, UnusableReferencesMarkOrNotAsEachFieldSays) {
    struct Case {
        const char* line;
        bool marked;
    };
    // The rating's "=" is part of its argument; the year's is the character passed over.
    const Case cases[] = {
        {"#TAKEWRITER#=#99", true},  {"#TAKEMUSIC#=#99", false},   {"#TAKEOFFICIALWEB#=#ab", false},
        {"#TAKEYEAR#=#60", true},    {"#TAKERUNTIME#=#60", false}, {"#TAKEDIRECTOR#=#51", true},
        {"#TAKEACTOR#=#51", false},  {"#takempaa#=#-1", true},
    };
    useDialect(Dialect::quillpad());
    for (const Case& c : cases) {
        host.fields.clear();
        host.markers.clear();
        runSection({c.line});
        // No field is written for an unusable reference, even where the marker is set.
        EXPECT_TRUE(host.fields.isEmpty()) << c.line;
        EXPECT_EQ(!host.markers.empty(), c.marked) << c.line;
    }
    // Neither line has an "=". The rating takes "#04" as its argument and stores 8; the year
    // passes over the "#", is left with "04" and reports itself incomplete. That this is the only
    // report also shows that the unusable references above raised none.
    var(4) = "8";
    runSection({"#TAKERATING##04", "#TAKEYEAR##04"});
    EXPECT_EQ(host.fields.value("TxtRating"), "8");
    EXPECT_FALSE(host.fields.contains("TxtYear"));
    ASSERT_EQ(host.texts(), QStringList{"The #TAKEYEAR# Instruction is not complete !Line : 3"});
}

TEST_F(QuillpadDialectTest, ReportsEndTheSectionAndCancelEndsLoopAndIf) {
    // Both ignore options are set below, yet the report must still appear and end the section.
    useDialect(Dialect::quillpad());
    // Retry: the section ends after the report, whatever the options would say elsewhere.
    host.ignoreNormal = host.ignoreCritical = true;
    runSection({"#TAKEWRITER#=", "#PUT#=after#01"});
    EXPECT_EQ(var(1), "");
    EXPECT_EQ(host.texts(), QStringList{"The #TAKEWRITER# Instruction is not complete !Line : 2"});
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::RetryCancel);
    // Cancel inside a loop ends it at once, and the section with it.
    var(2) = "a";
    host.answers = {MessageAnswer::Cancel};
    // The #WHILE# compares variable 2 with itself and would hold on every pass. Variable 5 ending
    // at 1 thus proves that Cancel stopped the loop in its first pass, at the incomplete #PUT#.
    runSection({"#REPEAT#", "#COMPUTEVAR#=#05#=1", "#PUT#=x", "#WHILE#=#02#==#02#", "#PUT#=after#04"});
    EXPECT_EQ(var(5), "1");
    EXPECT_EQ(var(4), "");
    // A searched line without its reference does not end the section.
    runSection({"#FINDLINE#=x", "#PUT#=after#04"});
    EXPECT_EQ(var(4), "after");
    // Nothing was cleared in between: one report each from #TAKEWRITER#, the incomplete #PUT# and
    // #FINDLINE#.
    EXPECT_EQ(host.messages.size(), 3u);
}

// A text that doubles in a loop reaches the text cap at once and then copies megabytes on
// every line; the run stops on the bytes it copied, long before its line limit.
TEST_F(QuillpadDialectTest, ATextDoublingInALoopStopsOnTheCopiedBytes) {
    for (const Dialect* d : {&Dialect::sonavelle(), &Dialect::quillpad()}) {
        useDialect(*d);
        QElapsedTimer timer;
        timer.start();
        var(1) = "x";
        // Each pass joins variable 1 to itself, so its length goes 1, 2, 4 and so on, past a
        // million after 20 passes. The #WHILE# compares a variable with itself and never ends the
        // loop, so only a limit can.
        runSection({"#REPEAT#", "#STRING#=#01#=#01##01#", "#WHILE#=#02#==#02#", "#PUT#=after#03"});
        const qint64 ms = timer.elapsed();
        ASSERT_EQ(host.messages.size(), 1u) << d->name.toStdString();
        EXPECT_TRUE(host.messages[0].text.startsWith(
            QStringLiteral("The script was stopped after copying %1 bytes").arg(limits.maxCopiedBytes)))
            << host.messages[0].text.toStdString();
        EXPECT_TRUE(engine->aborted());
        EXPECT_LT(engine->dispatchedLines(), 10'000);
        // The stop ends the whole run, so the line behind the loop is not reached.
        EXPECT_EQ(var(3), "");
        // The time is recorded but not checked, because it depends on the machine.
        RecordProperty(d->name.toStdString() + "_ms", int(ms));
    }
}

}  // namespace
}  // namespace sv::test
