// The editor's window-free rules: colouring, caption, line breaks, nesting analysis,
// breakpoints, the run control's states and pauses, script files and the settings file.

#include "quillpad/Breakpoints.h"
#include "quillpad/BrowserModel.h"
#include "quillpad/CreditsScroll.h"
#include "quillpad/EditorSession.h"
#include "quillpad/NestingAnalysis.h"
#include "quillpad/QuillpadSettings.h"
#include "quillpad/ResultFieldTable.h"
#include "quillpad/RunControl.h"
#include "quillpad/ScriptColouring.h"
#include "quillpad/ScriptFileStore.h"

#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sv;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The colour of every character of a text, as the spans give it (-1 where none).
std::vector<int> paint(qsizetype size, const std::vector<ScriptColouring::Span>& spans) {
    std::vector<int> c(std::size_t(size), -1);
    for (const auto& s : spans)
        for (qsizetype i = s.start; i < s.start + s.length && i < size; ++i) c[std::size_t(i)] = s.colour;
    return c;
}

// The colour pass as one walk over the whole text, straight from its rule, to hold the
// line-by-line colouring against.
std::vector<int> wholeTextColours(const QString& t) {
    std::vector<int> c(std::size_t(t.size()), -1);
    auto colour = [&](qsizetype from, qsizetype to, int idx) {  // inclusive, 0-based
        for (qsizetype i = from; i <= to && i < t.size(); ++i) c[std::size_t(i)] = idx;
    };
    qsizetype p = t.indexOf(QLatin1Char('#'));
    while (p >= 0) {
        qsizetype e;
        int idx;
        if (t.mid(p, 4) == QLatin1String("#!--")) {
            const qsizetype q = t.indexOf(QLatin1String("--#"), p + 1);
            e = q < 0 ? t.size() - 1 : q + 2;
            idx = 8;
        } else {
            const qsizetype q = t.indexOf(QLatin1Char('#'), p + 1);
            e = q < 0 ? t.size() - 1 : q;
            idx = ScriptColouring::lookUpColour(ScriptColouring::wordAt(t, p + 1));
        }
        colour(p, e, idx);
        p = t.indexOf(QLatin1Char('#'), e + 1);
    }
    // A line end has no colour of its own on screen.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char('\n')) c[std::size_t(i)] = -1;
    return c;
}

}  // namespace

TEST(ScriptColouring, SpansFollowTheWordTableAndGoOnAfterTheClosingSign) {
    struct Case { const char* text; std::vector<std::pair<const char*, int>> parts; };
    const Case cases[] = {
        // "#PUT#" takes the colour of unknown words, "#03 abc" that of the variables.
        {"#PUT#=#03 abc", {{"#PUT#", 8}, {"=", -1}, {"#03 abc", 2}}},
        // The search goes on after the closing "#": "02 z" stays black.
        {"x #01 y #02 z", {{"x ", -1}, {"#01 y #", 2}, {"02 z", -1}}},
        {"#ONERROR#=*STOP*", {{"#ONERROR#", 1}, {"=*STOP*", -1}}},
        {"#DIRECTOR#x#/ENDDIRECTOR#", {{"#DIRECTOR#", 5}, {"x", -1}, {"#/ENDDIRECTOR#", 5}}},
        {"#c#", {{"#c#", 4}}},       // in groups 4 and 10: the lower wins
        {"#00#", {{"#00#", 8}}},     // 00 is in no group
        {"#!-- note #05# --# #01#", {{"#!-- note #05# --#", 8}, {" ", -1}, {"#01#", 2}}},
        {"#!-- never closed #01#", {{"#!-- never closed #01#", 8}}},
        {"# #", {{"# #", 0}}},       // an empty word is black
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const auto colours = paint(text.size(), ScriptColouring::colourText(text));
        qsizetype at = 0;
        for (const auto& [part, colour] : c.parts) {
            const qsizetype len = qsizetype(strlen(part));
            for (qsizetype i = at; i < at + len; ++i)
                EXPECT_EQ(colours[std::size_t(i)], colour) << c.text << " at " << i;
            at += len;
        }
    }
}

TEST(ScriptColouring, LineByLineEqualsOnePassOverTheWholeText) {
    // Spans and comments that run over line ends must colour the same as one walk.
    const char* pieces[] = {"#", "#!--", "--#", "#PUT#", "#05", "#/TITLE#", "abc", " ", "\n",
                            "\n", "#DIRECTOR#", "#c", "x"};
    QRandomGenerator rng(7);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int n = int(rng.bounded(1, 30));
        for (int i = 0; i < n; ++i) text += QString::fromLatin1(pieces[rng.bounded(int(std::size(pieces)))]);
        EXPECT_EQ(paint(text.size(), ScriptColouring::colourText(text)), wholeTextColours(text))
            << text.toStdString();
    }
}

TEST(ScriptColouring, CaptionIsTheTextBetweenTheFirstTwoTitleWords) {
    struct Case { const char* text; const char* caption; };
    const Case cases[] = {
        {"first line\n#TITLE#  My Script  #/TITLE#\n", "My Script"},
        {"first line\n#TITLE#only one\n", ""},
        {"#TITLE# early\n#TITLE# Name #TITLE#", "early"},  // later title words change nothing
        // nor title words on later lines
        {"first line\n#TITLE# One Name #/TITLE#\n#TITLE# Two #/TITLE#\n#TITLE#", "One Name"},
        {"first line\n#TITLE##TITLE#\n#TITLE# B #/TITLE#\n", ""},  // an empty caption stays empty
        {"first line\n#title#abc#TITLE#", "ab"},  // the two characters before the word are left out
        {"#title", ""},  // a first title with no "#" after it is passed over
        {"no titles at all", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptColouring::caption(QString::fromLatin1(c.text)), QString::fromLatin1(c.caption)) << c.text;
    EXPECT_EQ(ScriptColouring::trimBlanks(u"  x "), QString());
    EXPECT_EQ(ScriptColouring::trimBlanks(u"\t xy \r"), QStringLiteral("xy"));
}

TEST(ScriptColouring, LineBreakPassSplitsOnlyBeforeBreakWordsAfterText) {
    EXPECT_EQ(ScriptColouring::insertLineBreaks(QStringLiteral("abc #APPLET# x")),
              QStringLiteral("abc \n#APPLET# x"));
    EXPECT_EQ(ScriptColouring::insertLineBreaks(QStringLiteral("line\n  #address here")),
              QStringLiteral("line\n  #address here"));  // nothing but blanks before it
    EXPECT_EQ(ScriptColouring::insertLineBreaks(QStringLiteral("a #x #address b #applet")),
              QStringLiteral("a #x \n#address b \n#applet"));
    const QString script = QStringLiteral("head\n#FIND#=<a>#01#\n#PUT#=x#02#\n");
    EXPECT_EQ(ScriptColouring::insertLineBreaks(script), script);
}

TEST(NestingAnalysis, ReportsTheFirstViolationWithItsSlot) {
    struct Case { const char* name; std::vector<const char*> lines; bool ok; int pass; int slot; };
    const Case cases[] = {
        {"first line never examined", {"#IF#", "#IF#x#", "#ENDIF#"}, true, -1, 0},
        {"second #IF# before #ENDIF#", {"h", "a", "b", "#IF#", "c", "d", "e", "f", "#IF#", "#ENDIF#"}, false, 0, 8},
        {"stray #ENDIF#", {"h", "a", "b", "#endif#"}, false, 0, 3},
        {"unclosed #REPEAT# is not reported", {"h", "#REPEAT#", "x"}, true, -1, 0},
        {"nested #REPEAT#", {"h", "#REPEAT#", "#Repeat#", "#WHILE#"}, false, 1, 2},
        {"#OPENNEWWEB# twice", {"h", "#OPENNEWWEB#", "#OPENNEWWEB#"}, false, 2, 2},
        {"both words on one line", {"h", "#IF# #ENDIF#", "#IF#", "#ENDIF#"}, true, -1, 0},
        {"pass order: #IF# wins over an earlier #REPEAT#", {"h", "#REPEAT#", "#REPEAT#", "#IF#", "#IF#"}, false, 0, 4},
        {"deep nesting", {"h", "#IF#", "#REPEAT#", "#OPENNEWWEB#", "#IF#", "#RESTOREWEB#"}, false, 0, 4},
    };
    for (const Case& c : cases) {
        std::vector<QByteArray> lines;
        for (const char* l : c.lines) lines.emplace_back(l);
        const auto r = NestingAnalysis::analyse(lines, int(lines.size()));
        EXPECT_EQ(r.ok, c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(r.pass, c.pass) << c.name;
            EXPECT_EQ(r.slot, c.slot) << c.name;
            EXPECT_EQ(r.title(), QStringLiteral("Error On Script Line : %1").arg(c.slot)) << c.name;
        } else {
            EXPECT_EQ(r.message(), QStringLiteral("Analysis Completed, no errors found")) << c.name;
        }
    }
    EXPECT_EQ(NestingAnalysis::pass(0).message,
              QStringLiteral("Script Error : You Can't Write an #IF# Statement inside another #IF# "
                             "Statement (Or you have forget to write the #ENDIF# Instruction"));
}

TEST(NestingAnalysis, VisitorSeesEveryPassInOrderAndCanStop) {
    const std::vector<QByteArray> lines = {"h", "a", "b"};
    std::vector<std::pair<int, int>> seen;
    NestingAnalysis::analyse(lines, 3, [&](int pass, int slot) {
        seen.emplace_back(pass, slot);
        return true;
    });
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
    EXPECT_EQ(seen, expected);
    const auto r = NestingAnalysis::analyse(lines, 3, [](int pass, int) { return pass < 1; });
    EXPECT_TRUE(r.stopped);
}

TEST(Breakpoints, NoDoublesAndAtMostOneHundred) {
    Breakpoints b;
    EXPECT_EQ(b.add(7), Breakpoints::AddResult::Added);
    EXPECT_EQ(b.add(7), Breakpoints::AddResult::AlreadySet);
    for (int line = 100; b.count() < Breakpoints::kMax; ++line) ASSERT_EQ(b.add(line), Breakpoints::AddResult::Added);
    EXPECT_EQ(b.add(5000), Breakpoints::AddResult::Full);
    EXPECT_EQ(b.add(7), Breakpoints::AddResult::Full);  // the full list is told first
    EXPECT_EQ(b.line(1), 7);
    EXPECT_EQ(Breakpoints::key(1), QStringLiteral("A01"));
    EXPECT_EQ(Breakpoints::key(100), QStringLiteral("A100"));
    b.clear();
    EXPECT_EQ(b.add(1234), Breakpoints::AddResult::Added);
    EXPECT_EQ(b.count(), 1);
}

TEST(RunControl, CommandRowsFollowTheRunStates) {
    using C = RunControl::Commands;
    RunControl rc;
    EXPECT_EQ(rc.commands(), (C{true, true, false, false, true, true, false, false}));
    rc.beginRun(false);
    EXPECT_EQ(rc.commands(), (C{false, false, true, true, false, false, false, true}));
    EXPECT_TRUE(rc.runUnderWay());
    rc.ended();
    // Next Instruction stays as the run left it.
    EXPECT_EQ(rc.commands(), (C{true, true, false, true, true, true, false, false}));
    rc.beginRun(true);
    EXPECT_EQ(rc.commands(), (C{false, false, true, true, false, false, true, true}));
    // Paused at a breakpoint: play, next and stop on, stepby off.
    rc.pausedAtBreakpoint();
    EXPECT_EQ(rc.commands(), (C{true, true, true, true, true, false, true, true}));
    EXPECT_EQ(rc.mode(), RunControl::Mode::Paused);
    rc.ended();
    EXPECT_FALSE(rc.runUnderWay());
}

TEST(ScriptFileStore, UnchangedScriptSavesToTheSameBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.txt"));
    const QByteArray cases[] = {
        "head\r\n#FIND#=x#01#\r\n",           // CR LF, ending with a line end
        "head\r\n#FIND#=x#01#",               // no line end at the end
        "caf\xe9 \x80\r\n#PUT#=\xe9#03#\r\n", // Windows-1252
        "caf\xc3\xa9\r\n",                    // UTF-8
        "\xef\xbb\xbfhead\r\ncaf\xc3\xa9\r\n",    // UTF-8 with a byte-order mark
    };
    for (const QByteArray& bytes : cases) {
        writeAll(path, bytes);
        EditorSession s;
        s.setPath(path);
        const auto c = s.load();
        ASSERT_TRUE(c.has_value());
        EXPECT_FALSE(s.convertsLineEnds());
        ASSERT_TRUE(s.save(c->text));
        EXPECT_EQ(readAll(path), bytes);
        // Loading and saving again does not grow the file.
        ASSERT_TRUE(s.save(s.load()->text));
        EXPECT_EQ(readAll(path), bytes);
    }
    writeAll(path, "a\r\nb\r\nc");
    EXPECT_EQ(ScriptFileStore::load(path)->lineCount, 3);
    EXPECT_EQ(ScriptFileStore::load(path)->text, QStringLiteral("a\nb\nc"));
}

// A run and the analysis read a script's lines at CR LF (a lone CR counts too); the editor
// shows a line at every line end. A save writes the editor's lines with CR LF ends, so what the
// editor shows is what runs; nothing else of the file changes.
TEST(ScriptFileStore, OtherLineEndsAreSavedAsTheEditorsLinesWithCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.txt"));
    struct Case { const char* what; QByteArray bytes; QByteArray saved; };
    const Case cases[] = {
        {"LF only", "head\n#IF#=#01##02#==\n#PUT#=a#02#\n#ENDIF#\n",
         "head\r\n#IF#=#01##02#==\r\n#PUT#=a#02#\r\n#ENDIF#\r\n"},
        {"CR LF with a bare LF ending the first line", "head\n#PUT#=a#02#\r\n#PUT#=b#03#\r\n",
         "head\r\n#PUT#=a#02#\r\n#PUT#=b#03#\r\n"},
        {"mixed, Windows-1252, no end at the end", "caf\xe9\r\nx\ry\n\r\nlast \x80",
         "caf\xe9\r\nx\r\ny\r\n\r\nlast \x80"},
    };
    for (const Case& c : cases) {
        writeAll(path, c.bytes);
        EditorSession s;
        s.setPath(path);
        const auto loaded = s.load();
        ASSERT_TRUE(loaded.has_value()) << c.what;
        EXPECT_TRUE(s.convertsLineEnds()) << c.what;
        const QStringList shown = loaded->text.split(QLatin1Char('\n'));
        ASSERT_TRUE(s.save(loaded->text)) << c.what;
        EXPECT_FALSE(s.convertsLineEnds()) << c.what;
        EXPECT_EQ(readAll(path), c.saved) << c.what;
        // The lines a run reads are the lines the editor showed.
        const std::vector<QByteArray> run = ScriptFile::fromBytes(readAll(path));
        for (int i = 0; i < loaded->lineCount; ++i)
            EXPECT_EQ(ScriptText::decode(run[std::size_t(i)]), shown[i]) << c.what << " line " << i + 1;
        EXPECT_TRUE(run[std::size_t(loaded->lineCount)].isEmpty()) << c.what;
        // Saved once, the file loads as CR LF and saves to the same bytes.
        ASSERT_TRUE(s.save(s.load()->text));
        EXPECT_FALSE(s.convertsLineEnds()) << c.what;
        EXPECT_EQ(readAll(path), c.saved) << c.what;
    }
}

// Every span of the shipped scripts closes on its own line, so no line colours the lines
// below it.
TEST(ScriptColouring, ShippedScriptsCloseEverySpanOnItsLine) {
    const QDir scripts(QStringLiteral(SV_SOURCE_DIR "/runtime/scripts"));
    const QStringList names = scripts.entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const auto c = ScriptFileStore::load(scripts.filePath(name));
        ASSERT_TRUE(c.has_value()) << name.toStdString();
        const QStringList lines = c->text.split(QLatin1Char('\n'));
        std::vector<ScriptColouring::Span> spans;
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(ScriptColouring::colourLine(lines[i], ScriptColouring::kNoSpan, spans), ScriptColouring::kNoSpan)
                << name.toStdString() << " line " << i + 1 << ": " << lines[i].toStdString();
    }
}

// A Windows-1252 script is never turned into UTF-8 behind the user's back: a save of text
// the code page cannot hold writes nothing until the session is told to convert the file.
TEST(ScriptFileStore, TextTheCodePageLacksIsNeverWrittenInIt) {
    struct Case { const char* what; QString text; qsizetype outside; };
    const Case cases[] = {
        {"code page only", QStringLiteral("caf\u00e9 \u20ac \u0081 \u00a0\u00ff~"), -1},
        {"CJK", QStringLiteral("caf\u00e9 \u4e2d"), 5},
        {"C1 control the code page puts a sign on", QStringLiteral("a\u0080"), 1},
        {"line separator", QStringLiteral("a\u2028b"), 1},
        {"outside the basic plane", QStringLiteral("ab\U0001F600"), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptFileStore::firstOutsideCp1252(c.text), c.outside) << c.what;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.txt"));
    writeAll(path, "caf\xe9\r\n");
    EditorSession s;
    s.setPath(path);
    ASSERT_TRUE(s.load().has_value());
    EXPECT_EQ(s.encoding(), ScriptFileStore::Encoding::Cp1252);
    const QString text = QStringLiteral("caf\u00e9\n\u4e2d");
    EXPECT_EQ(s.firstUnstorable(text), 5);
    QString error;
    EXPECT_FALSE(s.save(text, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("caf\xe9\r\n"));
    s.setEncoding(ScriptFileStore::Encoding::Utf8);
    EXPECT_EQ(s.firstUnstorable(text), -1);
    ASSERT_TRUE(s.save(text));
    EXPECT_EQ(readAll(path), QByteArray("caf\xc3\xa9\r\n\xe4\xb8\xad"));
}

TEST(ScriptFileStore, AFailedSaveReportsAndLeavesNothingBehind) {
    QTemporaryDir dir;
    // The name is taken by a folder: the save cannot replace it.
    const QString path = dir.filePath(QStringLiteral("taken"));
    QDir().mkpath(path + QStringLiteral("/inside"));
    QString error;
    EXPECT_FALSE(ScriptFileStore::save(path, "new\r\n", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(EditorSession, ReloadsOnlyAChangedFileWithoutUnsavedEdits) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.txt"));
    writeAll(path, "one\r\n");
    EditorSession s;
    s.setPath(path);
    ASSERT_TRUE(s.load());
    EXPECT_FALSE(s.shouldReload(false));
    writeAll(path, "one\r\ntwo changed elsewhere\r\n");
    EXPECT_TRUE(s.shouldReload(false));
    EXPECT_FALSE(s.shouldReload(true));  // the editor's edits win
    // A save does not replace the other program's bytes until they are accepted.
    bool changed = false;
    EXPECT_FALSE(s.save(QStringLiteral("mine"), nullptr, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(readAll(path), QByteArray("one\r\ntwo changed elsewhere\r\n"));
    s.acceptChangeOnDisk();
    ASSERT_TRUE(s.save(QStringLiteral("mine"), nullptr, &changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(s.shouldReload(false));
    // Rewritten with the same size and its modification time set back: the bytes tell.
    const QDateTime stamp = QFileInfo(path).lastModified();
    writeAll(path, "MINE");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(s.shouldReload(false));
    EXPECT_FALSE(s.save(QStringLiteral("mine again"), nullptr, &changed));
    EXPECT_TRUE(changed);
    // What is accepted is the version the save found: changed once more, it is reported again.
    writeAll(path, "MINE, once more");
    s.acceptChangeOnDisk();
    EXPECT_FALSE(s.save(QStringLiteral("mine again"), nullptr, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(readAll(path), QByteArray("MINE, once more"));
    // Bytes the file holds already are no change to ask about.
    ASSERT_TRUE(s.save(QStringLiteral("MINE, once more"), nullptr, &changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(s.shouldReload(false));

    EditorSession missing;
    missing.setPath(dir.filePath(QStringLiteral("none.txt")));
    EXPECT_FALSE(missing.load());
    EXPECT_TRUE(missing.path().isEmpty());
    EXPECT_TRUE(missing.save(QStringLiteral("x")));  // an empty path writes nothing
}

// A UTF-16 script (one that begins with a UTF-16 byte-order mark) is not loaded: a run and the
// analysis read a script a byte a character. The session forgets its path, so that a save
// writes nothing; the file stays as it was.
TEST(EditorSession, AUtf16ScriptIsNotLoadedAndNeverWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.txt"));
    struct Case { const char* what; QByteArray bytes; bool loads; };
    const Case cases[] = {
        {"UTF-16 LE", QByteArray("\xff\xfeh\0\r\0\n\0", 8), false},
        {"UTF-16 BE", QByteArray("\xfe\xff\0h\0\r\0\n", 8), false},
        {"byte-order mark alone", QByteArray("\xff\xfe", 2), false},
        {"Windows-1252 beginning with \xff", QByteArray("\xffh\r\n", 4), true},
        {"UTF-8 with its byte-order mark", QByteArray("\xef\xbb\xbfh\r\n"), true},
    };
    for (const Case& c : cases) {
        writeAll(path, c.bytes);
        EditorSession s;
        s.setPath(path);
        EXPECT_EQ(s.load().has_value(), c.loads) << c.what;
        EXPECT_EQ(s.refusedUtf16(), !c.loads) << c.what;
        EXPECT_EQ(s.path().isEmpty(), !c.loads) << c.what;
        if (c.loads) continue;
        EXPECT_TRUE(s.save(QStringLiteral("typed"))) << c.what;
        EXPECT_EQ(readAll(path), c.bytes) << c.what;
    }
}

// The path of the command line is made full as the system resolves it: ".." after a linked
// folder leads to that folder's parent, not to the folder the text names when ".." takes off
// the name before it. Without "..", only "." and doubled "/" go.
TEST(EditorSession, StartPathResolvesDotDotAsTheSystemDoes) {
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QDir().mkpath(root + QStringLiteral("/real/inner"));
    QDir().mkpath(root + QStringLiteral("/plain"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/real/inner"), root + QStringLiteral("/lnk")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/real"), root + QStringLiteral("/shown")));
    struct Case { QString given; QString full; };
    const Case cases[] = {
        {root + QStringLiteral("/lnk/../s.txt"), root + QStringLiteral("/real/s.txt")},
        {root + QStringLiteral("/lnk/inner2/../../s.txt"), root + QStringLiteral("/lnk/inner2/../../s.txt")},
        {root + QStringLiteral("/plain/../s.txt"), root + QStringLiteral("/s.txt")},
        {root + QStringLiteral("/lnk/../x/./y//s.txt"), root + QStringLiteral("/real/x/y/s.txt")},
        // No "..": the name stays as given, links and all.
        {root + QStringLiteral("/shown/./s.txt"), root + QStringLiteral("/shown/s.txt")},
        {root + QStringLiteral("//shown/s.txt"), root + QStringLiteral("/shown/s.txt")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditorSession::startPath(c.given, QStringLiteral("/s.txt")), c.full) << c.given.toStdString();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + QStringLiteral("/plain")));
    EXPECT_EQ(EditorSession::startPath(QStringLiteral("../lnk/../s.txt"), {}), root + QStringLiteral("/real/s.txt"));
    EXPECT_EQ(EditorSession::startPath(QStringLiteral("s.txt"), {}), root + QStringLiteral("/plain/s.txt"));
    QDir::setCurrent(before);
}

TEST(EditorSession, CommandLineAndStartPathAndCaretLine) {
    EXPECT_EQ(EditorSession::commandLinePath({"quillpad", "/tmp/my scripts/a b.txt"}),
              QStringLiteral("/tmp/my scripts/a b.txt"));
    EXPECT_EQ(EditorSession::commandLinePath({"quillpad", "/tmp/my", "scripts/a", "b.txt"}),
              QStringLiteral("/tmp/my scripts/a b.txt"));
    EXPECT_EQ(EditorSession::commandLinePath({"quillpad"}), QString());
    EXPECT_EQ(EditorSession::startPath({}, QStringLiteral("/s.txt")), QStringLiteral("/s.txt"));
    EXPECT_EQ(EditorSession::startPath(QStringLiteral("/c.txt"), QStringLiteral("/s.txt")), QStringLiteral("/c.txt"));
    const QLocale keep;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(EditorSession::caretLineText(1234), QStringLiteral("1,234"));
    EXPECT_EQ(EditorSession::caretLineText(7), QStringLiteral("7"));
    QLocale::setDefault(keep);
}

TEST(QuillpadSettings, WrittenAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillpad/Quillpad.ini"));
    EXPECT_EQ(QuillpadSettings::read(path).numbers, QuillpadSettings::kDefaultNumbers);
    QuillpadSettings s;
    s.numbers = {1, 2, 3, 4};
    s.scriptPath = QStringLiteral("/home/u/my scripts/a, b.txt");
    ASSERT_TRUE(s.write(path));
    const QuillpadSettings back = QuillpadSettings::read(path);
    EXPECT_EQ(back.numbers, s.numbers);
    EXPECT_EQ(back.scriptPath, s.scriptPath);

    // The same settings again (a close that changed nothing): the file is not written, so it
    // stays the very file it was.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const auto before = inode();
    ASSERT_TRUE(s.write(path));
    EXPECT_EQ(inode(), before);
    s.numbers[0] = 5;
    ASSERT_TRUE(s.write(path));
    EXPECT_EQ(QuillpadSettings::read(path).numbers, s.numbers);
    s.numbers[0] = 1;

    writeAll(path, "10\r\n20\r\n30\r\n40\r\n\"/x/y.txt\"\r\n");  // one item a line
    EXPECT_EQ(QuillpadSettings::read(path).scriptPath, QStringLiteral("/x/y.txt"));
    writeAll(path, "garbage");
    EXPECT_EQ(QuillpadSettings::read(path).numbers, QuillpadSettings::kDefaultNumbers);
    EXPECT_TRUE(QuillpadSettings::read(path).scriptPath.isEmpty());
    s.scriptPath = QStringLiteral("/bad\"name.txt");
    ASSERT_TRUE(s.write(path));
    EXPECT_TRUE(QuillpadSettings::read(path).scriptPath.isEmpty());
}

TEST(BrowserModel, PathsNamesAndPlaces) {
    EXPECT_EQ(BrowserModel::join(QStringLiteral("/"), QStringLiteral("a.txt")), QStringLiteral("/a.txt"));
    EXPECT_EQ(BrowserModel::join(QStringLiteral("/s"), QStringLiteral("a.txt")), QStringLiteral("/s/a.txt"));
    EXPECT_EQ(BrowserModel::nameProblem({}), QStringLiteral("You Must Write the File Name!"));
    EXPECT_TRUE(BrowserModel::nameProblem(QStringLiteral("../x.txt")).has_value());
    EXPECT_TRUE(BrowserModel::nameProblem(QStringLiteral("..")).has_value());
    EXPECT_FALSE(BrowserModel::nameProblem(QStringLiteral("my script.txt")).has_value());
    const QStringList places = BrowserModel::places();
    ASSERT_FALSE(places.isEmpty());
    EXPECT_EQ(places.first(), QDir::homePath());
    EXPECT_TRUE(places.contains(QStringLiteral("/")));
    EXPECT_EQ(BrowserModel::placeOf(QStringLiteral("/usr/share"), {"/", "/usr"}), QStringLiteral("/usr"));
    EXPECT_EQ(BrowserModel::placeOf(QStringLiteral("/usrx"), {"/", "/usr"}), QStringLiteral("/"));
    EXPECT_EQ(BrowserModel::parentFolder(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(CreditsScroll, EndsOnItsStopWhateverTheStartingPlace) {
    for (int start : {-30, 0, 5, 25, 3800, 3805}) {
        CreditsScroll s(start);
        int ticks = 0;
        while (s.tick()) ASSERT_LT(++ticks, 1000) << start;
        EXPECT_EQ(s.endLineTop(), start <= -30 ? start : -30) << start;
        EXPECT_FALSE(s.tick());
    }
    CreditsScroll below(-100);  // already past: nothing moves
    EXPECT_FALSE(below.tick());
    EXPECT_EQ(below.offset(), 0);
}

TEST(ResultFieldTable, MarkersCaptionsAndClearing) {
    ASSERT_EQ(ResultFieldTable::fields().size(), 33u);
    EXPECT_EQ(ResultFieldTable::byMarker(31)->box, QStringLiteral("TxtUPC"));
    EXPECT_EQ(ResultFieldTable::byMarker(14)->caption, QStringLiteral("Web link :"));
    EXPECT_EQ(ResultFieldTable::byBox(QStringLiteral("txtplot"))->marker, 6);
    for (const char* kept : {"TxtSubGenre", "TxtCustom10", "TxtCustom11", "TxtSeason", "TxtAwards", "TxtUPC", "TxtWebLink"})
        EXPECT_FALSE(ResultFieldTable::byBox(QString::fromLatin1(kept))->clearedBySkip) << kept;
    for (const char* cleared : {"TxtProducer", "TxtOfficialWeb", "TxtTagLine", "TxtOriginalTitle"})
        EXPECT_TRUE(ResultFieldTable::byBox(QString::fromLatin1(cleared))->clearedBySkip) << cleared;
}
