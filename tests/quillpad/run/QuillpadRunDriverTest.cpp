/*
 * Runs QuillpadRunDriver over small and shipped scripts against a local fixture web server, and
 * checks what each run leaves in a recording host, on disk and in the interpreter's variables. A
 * test writes its script into a temporary application folder and calls run(), which passes the
 * title and settings to INIZIO_SCRIPT; the driver answers through the host's callbacks. Those
 * callbacks arrive while INIZIO_SCRIPT is still on the stack, so the pause tests steer the run
 * from inside waitWhilePaused. The web site and its server are shared by the suite, while the
 * folder, settings, host and driver are new for each test.
 */
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "quillpad/run/QuillpadRunDriver.h"
#include "quillpad/run/QuillpadRunHost.h"

#include "FixtureServer.h"
#include "TestFolder.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QMap>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>

namespace sv {
namespace {

using test::FixtureServer;
using test::TestFolder;

// The address written in the shipped script; shippedScript() swaps it for the fixture server's. If
// the two spellings drifted apart, the swap would find nothing and the run would ask this host
// instead.
const QString kSite = QStringLiteral("http://movies.sonavelle.example");
// Quillpad's own sample: in a folder of its own, which only Quillpad's browser lists.
const QString kScript = QStringLiteral("quillpad/Quillpad Movies - Direct Page or List.txt");

// The result window and the editor's debugger as a recorder.
class RecordingQuillpadHost : public QuillpadRunHost {
public:
    // Replies for ask(), used up from the front, one for each question.
    std::deque<MessageAnswer> answers;
    std::vector<EngineMessage> messages;
    // Keyed by box name. A missing key means the box was not written since the last clearing, so
    // tests use contains() to tell an untouched box from one set to empty text; value() gives an
    // empty string for both.
    QMap<QString, QString> fields;
    std::set<int> markers;
    QStringList candidates;
    QString title;                 // TxtMovieTitle
    std::set<int> breakpoints;     // 1-based lines
    // One log shared by several callbacks, so that their order can be checked as well, such as
    // "ended" coming last.
    QStringList steps;
    std::vector<int> linesRun;     // slots shown by the prelude
    int covers = 0;
    // Counts breakpoint pauses. Stepping waits through waitWhilePaused without coming here, so the
    // two can be told apart.
    int pauses = 0;
    int ended = 0;
    // Called each time the run waits before a line; it answers with the debugger's command.
    std::function<void()> whilePaused;

    // The message is recorded before it is answered. Without a queued reply, a box with just an OK
    // button gets Ok and any other box gets Retry.
    MessageAnswer ask(const EngineMessage& m) override {
        messages.push_back(m);
        if (answers.empty()) return m.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Retry;
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void pumpEvents() override {}
    QString fieldText(const QString& f) const override { return fields.value(f); }
    void setFieldText(const QString& f, const QString& t) override { fields[f] = t; }
    void setMarker(int i) override { markers.insert(i); }
    void addCandidate(const QString& line) override { candidates << line; }
    void clearCandidates() override { candidates.clear(); }
    // Kept among the boxes, so that clearResults() empties it with them and a test can read the
    // last page line shown.
    void showVariable(const QString& text) override { fields[QStringLiteral("TxtShowVar")] = text; }
    QString searchTitle() const override { return title; }
    void setStatusBlinking(bool on) override { steps << QStringLiteral("blink %1").arg(on); }

    // The number of calls matters as much as the slots: the display-interval test bounds the size
    // of this list.
    void beforeLine(int slot, const QByteArray&) override { linesRun.push_back(slot); }
    // Takes the same 1-based numbers that lineOf() returns, so a test can put that result straight
    // into the set.
    bool isBreakpoint(int line) const override { return breakpoints.count(line) > 0; }
    void pauseScript() override {
        ++pauses;
        steps << QStringLiteral("paused");
    }
    // Returns as soon as the callback does. The callback therefore plays the user and must give
    // the driver its command (continueRun, nextInstruction or stopScript) before it returns.
    void waitWhilePaused() override {
        if (whilePaused) whilePaused();
    }
    void runEnded() override {
        ++ended;
        steps << QStringLiteral("ended");
    }
    // Clears what the result window shows. Messages, steps, linesRun and the three counters pile
    // up over runs, so a test that runs twice has to reset them or expect the sum.
    void clearResults() override {
        fields.clear();
        markers.clear();
        candidates.clear();
        steps << QStringLiteral("cleared");
    }
    // Gives for example "status 'Import Complete !' green"; the suffix is left out when the
    // caption is not green.
    void setStatusCaption(const QString& c, bool green) override {
        steps << QStringLiteral("status '%1'%2").arg(c, green ? QStringLiteral(" green") : QString());
    }
    // A null image is not counted, so covers says how many real pictures were shown.
    void showCover(const QImage& p) override { covers += p.isNull() ? 0 : 1; }
    // The bool is written as a number, so disabling the list is logged as "list enabled 0".
    void setCandidateListEnabled(bool e) override { steps << QStringLiteral("list enabled %1").arg(e); }
    void enableSave() override { steps << QStringLiteral("save enabled"); }

    QStringList texts() const {
        QStringList out;
        for (const EngineMessage& m : messages) out << m.text;
        return out;
    }
};

// Encodes a plain 16 by 12 picture in memory. The buffer writes straight into bytes, so bytes is
// declared first and outlives it.
QByteArray picture(const char* format, QColor colour) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class QuillpadRunDriverTest : public ::testing::Test {
protected:
    // The folder is filled before the server starts on it. The posters are painted here as PNG
    // files, which lets a test see that a cover saved as JPEG was converted.
    static void SetUpTestSuite() {
        site = std::make_unique<TestFolder>();
        TestFolder::copyTree(QStringLiteral(SV_FIXTURES_DIR "/engine/site"), site->path());
        TestFolder::write(site->file("movies/posters/harbour-lights.png"), picture("PNG", QColor(20, 90, 160)));
        TestFolder::write(site->file("movies/posters/evening-tide.png"), picture("PNG", QColor(200, 60, 20)));
        server = std::make_unique<FixtureServer>(site->path().toStdString());
    }
    // The server goes first, because it serves files out of the folder that site removes.
    static void TearDownTestSuite() {
        server.reset();
        site.reset();
    }

    // The limits are a few seconds long, so that a dead connection fails a test soon instead of
    // holding up the suite. The driver keeps working with this host, so tests change the host's
    // members and not the host itself.
    void SetUp() override {
        for (const char* folder : {"TempDir", "covers", "download", "scripts"}) QDir(app.path()).mkpath(folder);
        settings.appFolder = app.path();
        settings.scriptPathFull = app.file("scripts/movies.txt");
        HttpLimits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedSeconds = 3;
        driver = std::make_unique<QuillpadRunDriver>(host, HttpClient(limits));
    }

    QString siteUrl() const { return QString::fromStdString(server->url("")); }
    // Replaces each occurrence of the site's address. A missing script file shows up as a failed
    // expectation here, ahead of the less clear failures an empty script would cause later.
    QByteArray shippedScript() const {
        QByteArray text = TestFolder::read(QStringLiteral(SV_SOURCE_DIR "/runtime/scripts/") + kScript);
        EXPECT_FALSE(text.isEmpty());
        return text.replace(kSite.toUtf8(), siteUrl().toUtf8());
    }
    // Overwrites the one script path in the settings, so a second call in a test changes the
    // script for the next run.
    void useScript(const QByteArray& text) { TestFolder::write(settings.scriptPathFull, text); }
    // The 1-based number of the first script line that holds `text`.
    int lineOf(const QByteArray& text) const {
        const QList<QByteArray> lines = TestFolder::read(settings.scriptPathFull).split('\n');
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text)) return i + 1;
        return -1;
    }
    // Puts the title both in the settings and in the host's title box, since a cover is named
    // after the box. True means that the run was started, not that it succeeded: a failed download
    // and a list waiting for a choice return true as well, while a call made inside a running
    // script returns false.
    bool run(const QString& title, bool step = false) {
        settings.searchText = title;
        host.title = title;
        return driver->INIZIO_SCRIPT(settings, step);
    }
    // Sorted by name, so that whole lists can be compared.
    QStringList covers() const { return QDir(app.file("covers")).entryList(QDir::Files, QDir::Name); }

    static inline std::unique_ptr<TestFolder> site;
    static inline std::unique_ptr<FixtureServer> server;
    TestFolder app;
    QuillpadRunSettings settings;
    RecordingQuillpadHost host;
    // Declared before scoped, which refers to it, so that the scope ends before the recorder is
    // destroyed.
    ServiceRecorder services;
    ScopedServices scoped{services};
    // Declared after host and so destroyed before it, as the driver was built on that host.
    std::unique_ptr<QuillpadRunDriver> driver;
};

TEST_F(QuillpadRunDriverTest, DirectPageGathersTheMovieAndSavesItsCover) {
    useScript(shippedScript());
    ASSERT_TRUE(run(QStringLiteral("Harbour Lights (1998)")));
    EXPECT_TRUE(host.messages.empty()) << host.texts().join('\n').toStdString();
    EXPECT_EQ(host.fields.value("TxtRightPage"), "Page Found...Gathering Information");
    EXPECT_EQ(host.fields.value("TxtOriginalTitle"), "Harbour Lights");
    EXPECT_EQ(host.fields.value("TxtDirectorName"), "Ann Lee, Bo Ek");
    EXPECT_EQ(host.fields.value("TxtActors"), "Cara Moss, Dan Roe, Eve Sand");
    EXPECT_EQ(host.fields.value("TxtGenre"), "Drama/War");
    EXPECT_EQ(host.fields.value("TxtYear"), "1998");
    EXPECT_EQ(host.fields.value("TxtRuntime"), "104 min");
    EXPECT_EQ(host.fields.value("TxtMPAA"), "PG-13 ");
    EXPECT_EQ(host.fields.value("TxtPlot"), "A keeper & her son\r\nwait out the storm. ");
    // The whole set is compared, so a marker set for a box that found nothing would fail the test
    // too.
    EXPECT_EQ(host.markers, (std::set<int>{0, 1, 2, 3, 6, 7, 8, 13, 19}));
    // The cover lands in the covers folder, named after the movie box.
    EXPECT_EQ(host.covers, 1);
    // The blank and both brackets each become "-": "Harbour Lights (1998)" turns into
    // "Harbour-Lights--1998-", with two dashes where the blank and the opening bracket met.
    EXPECT_EQ(covers(), QStringList{"Harbour-Lights--1998-.jpg"});
    EXPECT_EQ(host.fields.value("TxtCover"), "Harbour-Lights--1998-.jpg");
    QImageReader reader(app.file("covers/Harbour-Lights--1998-.jpg"));
    EXPECT_EQ(reader.format(), "jpeg");
    // Joining the filtered steps also proves that there was just one status caption; a second
    // would appear after a ";".
    EXPECT_EQ(host.steps.filter("status").join(';'), "status 'Import Complete !' green");
    EXPECT_EQ(host.steps.last(), "ended");
    EXPECT_EQ(host.ended, 1);
    EXPECT_FALSE(driver->running());
    EXPECT_FALSE(driver->waitingForChoice());

    // A second run of the same title: the boxes start empty, the cover gets the next number.
    host.fields["TxtSubGenre"] = "stale";
    host.markers.insert(27);
    ASSERT_TRUE(run(QStringLiteral("Harbour Lights (1998)")));
    // The stale box was planted after the first run, so its absence shows that results are cleared
    // when a run starts.
    EXPECT_FALSE(host.fields.contains("TxtSubGenre"));
    EXPECT_EQ(host.fields.value("TxtDirectorName"), "Ann Lee, Bo Ek");
    EXPECT_EQ(host.fields.value("TxtMPAA"), "PG-13 ");
    // The first cover is kept. The number goes before the extension, and "." sorts ahead of "_",
    // which fixes the order of the two names.
    EXPECT_EQ(covers(), (QStringList{"Harbour-Lights--1998-.jpg", "Harbour-Lights--1998-_1.jpg"}));
    EXPECT_EQ(host.fields.value("TxtCover"), "Harbour-Lights--1998-_1.jpg");
}

TEST_F(QuillpadRunDriverTest, CandidateListThenTheChosenMovie) {
    useScript(shippedScript());
    ASSERT_TRUE(run(QStringLiteral("Tide")));
    EXPECT_TRUE(host.messages.empty()) << host.texts().join('\n').toStdString();
    EXPECT_EQ(host.fields.value("TxtRightPage"), "Not Directly Page Found...Select One From List!");
    // Fatal on a mismatch, because the lines below index the second candidate.
    ASSERT_EQ(host.candidates.size(), 2);
    // A candidate line is the address, two blanks, "--->" and the title. chooseCandidate() needs
    // that marker to find the address, which later appears in TxtWebLink.
    EXPECT_EQ(host.candidates[1], siteUrl() + "/movies/title/Evening Tide (2011).html  --->Evening Tide (2011)");
    EXPECT_TRUE(driver->waitingForChoice());
    EXPECT_EQ(host.ended, 0);  // the run stays open for the choice
    EXPECT_FALSE(host.fields.contains("TxtOriginalTitle"));

    // Refused lines must leave the run waiting, since the real choice below is made on the same
    // open list.
    EXPECT_FALSE(driver->chooseCandidate(QStringLiteral("no marker here")));
    EXPECT_FALSE(driver->chooseCandidate(QStringLiteral(" ")));
    // The title box changes between the search and the choice. The cover below is named after the
    // box as it stands then: "Evening-Tide.jpg", not "Tide.jpg".
    host.title = QStringLiteral("Evening Tide");
    ASSERT_TRUE(driver->chooseCandidate(host.candidates[1]));
    EXPECT_TRUE(host.messages.empty()) << host.texts().join('\n').toStdString();
    EXPECT_EQ(host.fields.value("TxtRightPage"), "Page Found...Gathering Information");
    EXPECT_EQ(host.fields.value("TxtWebLink"), siteUrl() + "/movies/title/Evening Tide (2011).html");
    EXPECT_EQ(host.fields.value("TxtOriginalTitle"), "Evening Tide");
    EXPECT_EQ(host.fields.value("TxtDirectorName"), "Fay Lund");
    EXPECT_EQ(host.fields.value("TxtGenre"), "Mystery");
    EXPECT_TRUE(host.markers.count(QuillpadRunHost::kWebLinkMarker));
    EXPECT_EQ(covers(), QStringList{"Evening-Tide.jpg"});
    EXPECT_TRUE(host.steps.contains("list enabled 0"));
    EXPECT_EQ(host.ended, 1);
    EXPECT_FALSE(driver->waitingForChoice());
}

TEST_F(QuillpadRunDriverTest, BreakpointPausesBeforeItsLineAndTheRunGoesOn) {
    useScript(shippedScript());
    // Looked up after useScript(), because lineOf() reads the script file.
    const int yearLine = lineOf("#TAKEYEAR#");
    host.breakpoints = {yearLine};
    QString yearWhilePaused = QStringLiteral("unset");
    int waits = 0;
    host.whilePaused = [&] {
        ++waits;
        EXPECT_TRUE(driver->paused());
        EXPECT_TRUE(driver->breakpointPause());
        yearWhilePaused = host.fields.value("TxtYear");
        driver->continueRun();  // Execute Script while paused
    };
    ASSERT_TRUE(run(QStringLiteral("Harbour Lights (1998)")));
    EXPECT_EQ(host.pauses, 1);
    EXPECT_EQ(waits, 1);
    // The variable started as "unset", so empty text proves both that the callback ran and that
    // the box was still unwritten.
    EXPECT_EQ(yearWhilePaused, "");  // the breakpoint's line had not run yet
    EXPECT_EQ(host.fields.value("TxtYear"), "1998");
    EXPECT_FALSE(driver->stepMode());
    EXPECT_EQ(host.ended, 1);
    // A breakpoint on the script's first line never fires: that line is never run.
    host.breakpoints = {1};
    // The host's counters survive the clearing of results, so the pause from the first run has to
    // be removed by hand.
    host.pauses = 0;
    ASSERT_TRUE(run(QStringLiteral("Harbour Lights (1998)")));
    EXPECT_EQ(host.pauses, 0);
}

TEST_F(QuillpadRunDriverTest, StepModeWaitsBeforeEveryLineAndNextRunsOne) {
    // Only the two #PUT# lines are waited for. The first wait sees both variables empty ("|"), the
    // second sees the first one set ("a|"); the first line and the section marks cause no wait.
    useScript("first\r\n#RIGHTPAGEFOUND#\r\n#PUT#=a#01\r\n#PUT#=b#02\r\n#ENDRIGHTPAGEFOUND#\r\n");
    // Off-line, the run reads TempDir/html1.txt instead of fetching a page, so the test has to
    // supply that file.
    settings.offLine = true;
    TestFolder::write(app.file("TempDir/html1.txt"), "page\r\n");
    std::vector<QByteArray> seen;
    host.whilePaused = [&] {
        seen.push_back(driver->state().vars[1] + "|" + driver->state().vars[2]);
        driver->nextInstruction();
    };
    ASSERT_TRUE(run(QStringLiteral("x"), true));
    EXPECT_EQ(seen, (std::vector<QByteArray>{"|", "a|"}));
    EXPECT_EQ(driver->state().vars[2], "b");
    EXPECT_EQ(host.pauses, 0);  // stepping is no breakpoint
}

// A run that goes on by itself shows its line and the page line a few times a second, not
// before every line; the page line shown is a bounded head of a long line. Stepping shows
// every line (above).
TEST_F(QuillpadRunDriverTest, ARunningScriptShowsItsLineAtIntervalsAndABoundedPageLine) {
    // Variables 02 and 03 are never set, so the #WHILE# comparison of two empty texts holds each
    // time and the loop cannot end by itself.
    useScript("first\r\n#RIGHTPAGEFOUND#\r\n#READNEXTLINE#\r\n#REPEAT#\r\n#COMPUTEVAR#=#01#=1\r\n"
              "#WHILE#=#02##03#==\r\n#ENDRIGHTPAGEFOUND#\r\n");
    settings.offLine = true;
    // Far longer than the part that may be shown, so the last check can expect exactly
    // kShownLineBytes characters.
    const QByteArray longLine(200 * 1024, 'a');
    TestFolder::write(app.file("TempDir/html1.txt"), longLine + "\r\n");
    EngineLimits limits;
    limits.maxDispatchedLines = 20'000;
    // Replaces the driver from SetUp() to pass the lower line bound. Nothing is fetched off-line,
    // so the default HTTP limits do.
    driver = std::make_unique<QuillpadRunDriver>(host, HttpClient(), limits);
    QElapsedTimer clock;
    clock.start();
    // The loop runs until the run's line bound ends it.
    ASSERT_TRUE(run(QStringLiteral("x")));
    // The allowed number of displays grows with the measured time, so a slow machine does not fail
    // the test. With an interval of 200 ms, for example, a run of 1000 ms could show 1000 / 200 +
    // 3 = 8 lines.
    const qint64 ms = clock.elapsed();
    const qint64 linesRun = driver->interpreter()->dispatchedLines();
    // Makes the bound below mean something: a run that ended after a few lines would meet it
    // without any limiting.
    ASSERT_GT(linesRun, 10'000);
    // Besides the intervals: the first line, the box that ends the run and its end.
    EXPECT_LE(qint64(host.linesRun.size()), ms / QuillpadRunHost::kDisplayIntervalMs + 3)
        << linesRun << " lines in " << ms << " ms";
    EXPECT_EQ(host.fields.value("TxtShowVar"), QString(QuillpadRunHost::kShownLineBytes, QLatin1Char('a')));
}

TEST_F(QuillpadRunDriverTest, StopWhilePausedEndsTheRunBeforeItsNextLine) {
    useScript(shippedScript());
    host.breakpoints = {lineOf("#TAKEYEAR#")};
    host.whilePaused = [&] {
        EXPECT_FALSE(driver->INIZIO_SCRIPT(settings));  // no second run inside this one
        driver->stopScript();
    };
    ASSERT_TRUE(run(QStringLiteral("Harbour Lights (1998)")));
    EXPECT_FALSE(host.fields.contains("TxtYear"));
    EXPECT_FALSE(host.fields.contains("TxtMPAA"));  // later sections did not run
    EXPECT_TRUE(covers().isEmpty());
    EXPECT_TRUE(host.steps.filter("Import Complete").isEmpty());
    EXPECT_EQ(host.ended, 1);
    EXPECT_FALSE(driver->running());
    // The next run starts afresh.
    host.breakpoints.clear();
    // The stopping callback is still installed, but with no breakpoints left this run does not
    // reach it.
    ASSERT_TRUE(run(QStringLiteral("Harbour Lights (1998)")));
    EXPECT_EQ(host.fields.value("TxtYear"), "1998");
}

TEST_F(QuillpadRunDriverTest, StopWhileTheListWaitsEndsTheRun) {
    useScript(shippedScript());
    ASSERT_TRUE(run(QStringLiteral("Tide")));
    ASSERT_TRUE(driver->waitingForChoice());
    // INIZIO_SCRIPT has returned by now, so stopScript() has to report the end of the run itself,
    // and just once.
    driver->stopScript();
    EXPECT_FALSE(driver->waitingForChoice());
    EXPECT_EQ(host.ended, 1);
}

TEST_F(QuillpadRunDriverTest, DownloadFailureWarnsAndEndsTheRun) {
    // The port refuses connections, so the download fails at once instead of running into a time
    // limit.
    useScript("first\r\n#WEBQUERY#=http://127.0.0.1:" + QByteArray::number(FixtureServer::refusedPort()) +
              "/#MOVIE#\r\n#RIGHTPAGEFOUND#\r\n#PUT#=ran#01\r\n#ENDRIGHTPAGEFOUND#\r\n");
    ASSERT_TRUE(run(QStringLiteral("Alien")));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error reading from web, are you connected?");
    EXPECT_EQ(host.messages[0].title, "WARNING!");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    // The #PUT# in the right-page section did not run: a failed download ends the script before
    // its sections.
    EXPECT_EQ(driver->state().vars[1], "");
    EXPECT_EQ(host.ended, 1);

    // A candidate whose address is no web address is never fetched.
    useScript(shippedScript());
    ASSERT_TRUE(run(QStringLiteral("Tide")));
    // Drops the box from the failed download above, so that the list below holds just what the
    // choice caused.
    host.messages.clear();
    // The marker is in place, so it is the address and not the form of the line that is refused.
    // The list stays open for another choice.
    EXPECT_FALSE(driver->chooseCandidate(QStringLiteral("file:///etc/passwd  --->x")));
    EXPECT_EQ(host.texts(), QStringList{"Error reading from web, are you connected?"});
    EXPECT_TRUE(host.steps.contains("save enabled"));
    EXPECT_TRUE(driver->waitingForChoice());
}

TEST_F(QuillpadRunDriverTest, QueryAddressAndOffLineMode) {
    // The title goes in as Sonavelle's import puts it (percent-encoded, each blank as the
    // script's blank replacement, "%20" here); a lower-case placeholder stays.
    useScript("first\r\nx #webquery# y " + siteUrl().toUtf8() + "/echo/#MOVIE#/#movie#\r\n"
              "#RIGHTPAGEFOUND#\r\n#READNEXTLINE#\r\n#ENDRIGHTPAGEFOUND#\r\n");
    // The browser call goes to the service recorder, so its address can be checked and no browser
    // opens.
    settings.openQueryInBrowser = true;
    ASSERT_TRUE(run(QStringLiteral("Alien (1979)")));
    ASSERT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 1u);
    // Each blank becomes "%20" and the brackets "%28" and "%29". The query instruction itself was
    // in lower case with text around it and still worked, unlike the lower-case placeholder.
    EXPECT_EQ(services.calls[0].text, siteUrl() + "/echo/Alien%20%281979%29/#movie#");
    const QByteArray fetched = TestFolder::read(app.file("TempDir/html1.txt"));
    EXPECT_EQ(fetched, "/echo/Alien%20%281979%29/");  // the rest is the address's fragment

    // Off-line: nothing fetched, no browser; the last page is read again.
    settings.offLine = true;
    services.calls.clear();
    useScript("first\r\n#RIGHTPAGEFOUND#\r\n#READNEXTLINE#\r\n#FIND#=echo#01\r\n#ENDRIGHTPAGEFOUND#\r\n"
              "#WEBQUERY#=http://127.0.0.1:1/never\r\n");
    ASSERT_TRUE(run(QStringLiteral("Other")));
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(host.messages.empty());
    // The 1-based position of "echo" in "/echo/Alien...", which shows that the page left by the
    // first run was read again. The script's own query would have failed and raised a box.
    EXPECT_EQ(driver->state().vars[1], "2");
    // Off-line before any page exists: said once, and the run ends.
    QFile::remove(app.file("TempDir/html1.txt"));
    ASSERT_TRUE(run(QStringLiteral("Other")));
    EXPECT_EQ(host.texts(), QStringList{"ERROR : 53 File not found"});
}

TEST_F(QuillpadRunDriverTest, VariablesStartEmptyAndHeaderKeysAreIgnored) {
    // Variable 02 copies variable 01 before the script sets 01. If variables outlived a run, the
    // second run on this driver would give "<set>".
    useScript("first\r\n#SCRIPTGENERATION#=1\r\n#RIGHTPAGEFOUND#\r\n#STRING#=#02#=<#01#>\r\n"
              "#PUT#=set#01\r\n#READNEXTLINE#\r\n#ENDRIGHTPAGEFOUND#\r\n");
    settings.offLine = true;
    // A bare line feed inside the line and a full line end after it, so that splitting at the
    // wrong one would show.
    TestFolder::write(app.file("TempDir/html1.txt"), "one\ntwo\r\n");
    ASSERT_TRUE(run(QStringLiteral("x")));
    EXPECT_EQ(driver->state().vars[2], "<>");
    EXPECT_EQ(driver->state().webLine, "one\ntwo");  // second generation: no split at line feeds
    ASSERT_TRUE(run(QStringLiteral("x")));
    EXPECT_EQ(driver->state().vars[2], "<>");  // not "<set>": the run started empty
}

TEST_F(QuillpadRunDriverTest, DownloadedFileNamesStayInTheDownloadFolder) {
    useScript("first\r\n#RIGHTPAGEFOUND#\r\n#PUT#=1#09\r\n#CONDITIONRIGHTPAGE#=#09##09#==\r\n"
              "#ENDRIGHTPAGEFOUND#\r\n#MOVIEID#\r\n#STRING#=#05#=" + siteUrl().toUtf8() +
              "/movies/title/Tide.html\r\n#PUT#=../../escaped.txt#06\r\n#TAKEFILE#=#05#,#06#\r\n"
              "#TAKEFILE#=#05#06\r\n#TAKEPICTURE#=#05\r\n#ENDMOVIEID#\r\n");
    settings.offLine = true;
    TestFolder::write(app.file("TempDir/html1.txt"), "page\r\n");
    // The title climbs out of the folder too, as it becomes the first part of the saved name.
    ASSERT_TRUE(run(QStringLiteral("../Up")));
    EXPECT_TRUE(host.messages.empty()) << host.texts().join('\n').toStdString();
    // The name is the title, " - " and the script's file name, with each "/" turned into "-". It
    // begins with a dot, so the listing would leave it out without the Hidden filter.
    EXPECT_EQ(QDir(app.file("download")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"..-Up - ..-..-escaped.txt"});
    // The application folder and the one above it are where the name's "../" parts would lead from
    // the download folder.
    EXPECT_FALSE(QFile::exists(app.file("escaped.txt")));
    EXPECT_FALSE(QFile::exists(app.file("../escaped.txt")));
    // #TAKEPICTURE# keeps the bytes as they came: the address gives an HTML page, and that is what
    // the .jpg file holds.
    EXPECT_EQ(TestFolder::read(app.file("TempDir/buffercover.jpg")).left(6), "<html>");
    EXPECT_TRUE(covers().isEmpty());  // a picture capture shows and saves nothing

    // A poster instruction without its reference is reported.
    useScript("first\r\n#RIGHTPAGEFOUND#\r\n#TAKEPOSTER#=\r\n#PUT#=after#01\r\n#ENDRIGHTPAGEFOUND#\r\n");
    ASSERT_TRUE(run(QStringLiteral("x")));
    // The message counts lines from zero: #TAKEPOSTER# is the third line of the script, which
    // lineOf() would call 3.
    EXPECT_EQ(host.texts().last(), "The #TAKEPOSTER# Instruction is not complete !Line : 2");
    // The faulty instruction ends the run, so the #PUT# after it is not reached.
    EXPECT_EQ(driver->state().vars[1], "");
}

}  // namespace
}  // namespace sv
