/*
 * Drives RunDriver through whole import runs against a local HTTP server and checks what the user
 * and the disk would see. Each test writes a script into a temporary application folder, adjusts
 * the settings or the host, and usually calls INIZIO_SCRIPT. The real Interpreter and
 * WebDownloader then fetch pages into TempDir, while RecordingRunHost logs fields, messages and
 * window steps, and ServiceRecorder logs sounds and opened addresses. The site folder and its
 * server are shared by the suite; the engine objects are built afresh for each test. Scripts and
 * settings have to be in place before the run starts.
 */
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "engine/Dialect.h"
#include "engine/Interpreter.h"
#include "engine/net/WebDownloader.h"
#include "engine/run/CandidateLine.h"
#include "engine/run/RunDriver.h"
#include "engine/run/RunHost.h"
#include "engine/run/RunSettings.h"

#include "FixtureServer.h"
#include "TestFolder.h"

#include <QDir>
#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>

namespace sv {
namespace {

using test::FixtureServer;
using test::TestFolder;

// The address written in the shipped song scripts. useShippedScript swaps it for the local server,
// so a script that lost this exact text would no longer be redirected; the last test checks that
// it is still there.
const QString kSite = QStringLiteral("http://songs.sonavelle.example");

// The import runner as a recorder: every window step the run takes, in order.
class RecordingRunHost : public RunHost {
public:
    bool ignoreNormal = false;
    bool ignoreCritical = false;
    // Replies for ask(), used front first. When the queue is empty, ask() falls back to Ok for a
    // plain Ok box and to Retry for any other set of buttons, so an unexpected message never
    // blocks a test.
    std::deque<MessageAnswer> answers;
    std::vector<EngineMessage> messages;
    QMap<QString, QString> fields;
    std::set<int> markers;
    QStringList candidates;
    QString title;
    // One text per window step, in call order. Flags are printed as 1 or 0, so
    // setActionButtons(false, false, true) becomes "buttons 001"; the tests compare these texts
    // literally, so changing a format here means changing the expectations too.
    QStringList steps;
    bool quick = false;
    bool browser = false;
    bool skipSongs = false;
    int covers = 0;
    int pumps = 0;
    // Number of pumpEvents calls after which the user counts as having pressed stop. -1 means
    // never, and 0 means stopped from the first question on, because pumps starts at 0.
    int stopAfterPumps = -1;
    std::vector<bool> activity;
    std::vector<DownloadProgress> progress;

    bool ignoreNormalErrors() const override { return ignoreNormal; }
    bool ignoreCriticalErrors() const override { return ignoreCritical; }
    // Records the message before choosing the answer, so that messages shows each question in
    // order whether or not a reply was queued for it.
    MessageAnswer ask(const EngineMessage& m) override {
        messages.push_back(m);
        if (answers.empty())
            return m.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Retry;
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void pumpEvents() override { ++pumps; }
    // The pump count is not reset between runs, so once the stop is reached it stays requested for
    // the rest of the test.
    bool stopRequested() override { return stopAfterPumps >= 0 && pumps >= stopAfterPumps; }
    void downloadActivity(bool active) override { activity.push_back(active); }
    void downloadProgress(const DownloadProgress& p) override { progress.push_back(p); }
    // A field that was never set reads as empty text. Tests that must tell "never set" from "set
    // to empty" look at fields.contains() instead.
    QString fieldText(const QString& f) const override { return fields.value(f); }
    void setFieldText(const QString& f, const QString& t) override { fields[f] = t; }
    void setMarker(int i) override { markers.insert(i); }
    void addCandidate(const QString& line) override { candidates << line; }
    void clearCandidates() override { candidates.clear(); }
    void showVariable(const QString&) override {}
    QString searchTitle() const override { return title; }
    void setStatusBlinking(bool on) override { steps << QStringLiteral("blink %1").arg(on); }
    void setPageProcessing(bool on) override { steps << QStringLiteral("processing %1").arg(on); }

    void showResultPanel(bool results) override { steps << QStringLiteral("results panel %1").arg(results); }
    void setStatusCaption(const QString& c, bool done) override {
        steps << QStringLiteral("status '%1'%2").arg(c, done ? QStringLiteral(" green") : QString());
    }
    void setStatusVisible(bool v) override { steps << QStringLiteral("status shown %1").arg(v); }
    void setActionButtons(bool a, bool b, bool c) override {
        steps << QStringLiteral("buttons %1%2%3").arg(a).arg(b).arg(c);
    }
    void setCandidateListEnabled(bool e) override { steps << QStringLiteral("list enabled %1").arg(e); }
    QStringList candidateLines() const override { return candidates; }
    void clearResults() override { steps << QStringLiteral("clear results"); }
    bool quickImport() const override { return quick; }
    bool openQueryInBrowser() const override { return browser; }
    bool skipWithoutDirectPage() const override { return skipSongs; }
    void listAsNotImported() override { steps << QStringLiteral("not imported"); }
    void importNextSong() override { steps << QStringLiteral("next song"); }
    void saveSong() override { steps << QStringLiteral("save song"); }
    void setMonitorStatus(const QString& c) override { steps << QStringLiteral("monitor '%1'").arg(c); }
    // Counts only pictures that really decoded; a null image leaves the count as it was.
    void showCover(const QImage& p) override { covers += p.isNull() ? 0 : 1; }

    // Searches backwards for the state the buttons were left in, since a run may set them several
    // times. The result is empty if they were never set.
    QString lastButtons() const {
        for (auto it = steps.crbegin(); it != steps.crend(); ++it)
            if (it->startsWith("buttons")) return *it;
        return {};
    }
    QStringList texts() const {
        QStringList out;
        for (const EngineMessage& m : messages) out << m.text;
        return out;
    }
};

// Encodes a small one-colour picture in memory, in the format named by Qt's short name such as
// "PNG" or "JPG".
QByteArray encodedPicture(const char* format) {
    QImage image(12, 9, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// GoogleTest builds a new fixture object for each test, so the application folder, settings, host
// and engine start clean, while the static site and server live as long as the suite. Files a test
// adds to the site therefore stay there for later tests.
class RunDriverTest : public ::testing::Test {
protected:
    // The folder has to exist before the server, which is given its path. The pictures are made
    // here instead of being kept among the fixtures; the GIF comes as ready bytes because Qt reads
    // that format but does not write it.
    static void SetUpTestSuite() {
        site = std::make_unique<TestFolder>();
        TestFolder::copyTree(QStringLiteral(SV_FIXTURES_DIR "/engine/site"), site->path());
        TestFolder::write(site->file("covers/harbour-lights.png"), encodedPicture("PNG"));
        TestFolder::write(site->file("covers/harbour-lights.jpg"), encodedPicture("JPG"));
        TestFolder::write(site->file("covers/harbour-lights.gif"),
                          QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs="));
        server = std::make_unique<FixtureServer>(site->path().toStdString());
    }
    // The server goes first, so that it is not left serving a folder that has been removed.
    static void TearDownTestSuite() {
        server.reset();
        site.reset();
    }

    // The application folder is set before settings.tempDir() is asked for the engine's
    // configuration, and the downloader is built before the interpreter and driver that are given
    // it. Tests go on changing settings after this point and expect the run to follow them, so the
    // driver must see this very object and not a copy.
    void SetUp() override {
        for (const char* folder : {"TempDir", "covers", "download", "WavFiles", "scripts"})
            QDir(app.path()).mkpath(folder);
        settings.appFolder = app.path();
        settings.coverFolder = app.file("covers");
        settings.useImageConverter = true;
        settings.searchText = QStringLiteral("Morning Tide The Lanterns");
        host.title = QStringLiteral("Morning Tide / The Lanterns");
        // Short limits keep the tests on dead or silent servers from lasting long: five seconds to
        // connect and three seconds of too little data.
        HttpLimits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedSeconds = 3;
        web = std::make_unique<WebDownloader>(HttpClient(limits));
        ip = std::make_unique<Interpreter>(Dialect::sonavelle(), host, *web,
                                           EngineConfig{settings.tempDir(), EngineLimits{}});
        driver = std::make_unique<RunDriver>(*ip, host, *web, settings);
    }

    // Has no slash at its end, like kSite, so paths are appended with their own leading slash.
    QString siteUrl() const { return QString::fromStdString(server->url("")); }

    // A shipped script with the sample site's address turned into `base` (the local server).
    void useShippedScript(const QString& name, const QString& base = {}, const QString& from = {},
                          const QString& to = {}) {
        QByteArray text = TestFolder::read(QStringLiteral(SV_SOURCE_DIR "/runtime/scripts/") + name);
        // A fatal assertion leaves only this helper, not the calling test, which then goes on
        // without a script; the failure is still reported.
        ASSERT_FALSE(text.isEmpty()) << name.toStdString();
        // The address is replaced before the optional from/to edit, so `from` must be written with
        // the new address where it contains one, as the 404 test does with "#WRITETITLELIST#=" +
        // siteUrl().
        text.replace(kSite.toUtf8(), (base.isEmpty() ? siteUrl() : base).toUtf8());
        if (!from.isEmpty()) text.replace(from.toUtf8(), to.toUtf8());
        useScript(text);
    }
    // Always writes the same file, so a test can call it again to give the same driver another
    // script for its next run.
    void useScript(const QByteArray& text) {
        settings.scriptPathFull = app.file("scripts/run.txt");
        TestFolder::write(settings.scriptPathFull, text);
    }
    // A script whose query page (the song page) always counts as the song's own page, with
    // these lines (from slot 7 on) as its gathering section.
    void useGatheringScript(const QByteArray& gathering) {
        // Slot 0 holds "first" and slot 1 the query. Slot 3 puts 1 into variable 01 and slot 4
        // compares that variable with itself, so the page always passes. #SEASON# is slot 6, which
        // makes slot 7 the first line of `gathering`; error messages that name a line count the
        // same way.
        useScript("first\r\n#WEBQUERY#=" + siteUrl().toUtf8() + "/song\r\n"
                  "#RIGHTPAGEFOUND#\r\n#PUT#=1#01#\r\n#CONDITIONRIGHTPAGE#=#01##01#==\r\n"
                  "#ENDRIGHTPAGEFOUND#\r\n#SEASON#\r\n" + gathering + "#ENDSEASON#\r\n");
    }
    QByteArray page(const QString& name) const { return TestFolder::read(app.file("TempDir/" + name)); }
    // Hidden files are listed as well, so a leftover under a dotted name would show up too.
    // Sorting by name makes the result comparable with a fixed list.
    QStringList folderFiles(const QString& folder) const {
        return QDir(app.file(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    static inline std::unique_ptr<TestFolder> site;
    static inline std::unique_ptr<FixtureServer> server;
    // Members are destroyed in reverse order: the driver first, then the interpreter and the
    // downloader, and only then the services, host, settings and folder they were given. Keep
    // users declared below what they use.
    TestFolder app;
    RunSettings settings;
    RecordingRunHost host;
    ServiceRecorder services;
    // Puts the recorder in place of the real services while the test lives, so sounds and opened
    // addresses land in services.calls.
    ScopedServices scoped{services};
    std::unique_ptr<WebDownloader> web;
    std::unique_ptr<Interpreter> ip;
    std::unique_ptr<RunDriver> driver;
};

TEST_F(RunDriverTest, DirectPageScriptGathersEveryFieldAndWaitsForUser) {
    useShippedScript("Sonavelle Songs - Direct Page.txt");
    driver->INIZIO_SCRIPT();
    EXPECT_TRUE(host.messages.empty()) << host.texts().join("|").toStdString();
    EXPECT_EQ(host.fields.value("TxtTrackTitle"), "Morning Tide");
    EXPECT_EQ(host.fields.value("TxtArtist"), "The Lanterns");
    EXPECT_EQ(host.fields.value("TxtAlbum"), "Harbour Lights");
    EXPECT_EQ(host.fields.value("TxtYear"), "1998");  // from the album page, then back
    EXPECT_EQ(host.fields.value("TxtGenre"), "Folk Rock");
    EXPECT_EQ(host.fields.value("TxtRightPage"), "Page Found...Gathering Information");
    // The search text "Morning Tide The Lanterns" takes the place of #MOVIE# in the query, with
    // each blank sent as %20.
    EXPECT_EQ(host.fields.value("TxtWebLink"), siteUrl() + "/song?title=Morning%20Tide%20The%20Lanterns");
    EXPECT_EQ(host.markers, (std::set<int>{0, 2, 3, 4, 6}));
    EXPECT_TRUE(host.steps.contains("status 'Import Complete.' green"));
    EXPECT_EQ(host.lastButtons(), "buttons 111");
    EXPECT_FALSE(host.steps.contains("save song"));
    EXPECT_EQ(ip->state().scriptGeneration, 2);
    EXPECT_TRUE(page("html.txt").isEmpty());  // second generation: no split
    // The query page and the album page, each shown while it came in.
    EXPECT_EQ(host.activity, (std::vector<bool>{true, false, true, false}));
    ASSERT_FALSE(host.progress.empty());
    EXPECT_EQ(host.progress.back().address, siteUrl().toStdString() + "/albums/harbour-lights.html");
    // The total runs over both transfers: html1.txt holds the query page and FileWeb.txt the album
    // page, and their sizes add up to it.
    EXPECT_EQ(web->downloadTotalBytes(), page("html1.txt").size() + page("FileWeb.txt").size());
}

TEST_F(RunDriverTest, StoppedRunEndsTheSongWithoutSaving) {
    // With autosave on, a run that finished normally would end in "save song", so the missing step
    // shows that the stop was honoured.
    settings.autosaveMode = true;
    host.stopAfterPumps = 40;  // somewhere inside the gathering
    useShippedScript("Sonavelle Songs - Direct Page.txt");
    driver->INIZIO_SCRIPT();
    EXPECT_TRUE(ip->aborted());
    EXPECT_FALSE(host.steps.contains("save song"));
    EXPECT_FALSE(host.steps.contains("status 'Import Complete.' green"));
    EXPECT_EQ(host.lastButtons(), "buttons 111");
}

// The stop ends the query page's transfer then and there: the page the server sends after a
// second never arrives. No low-speed limit could end it first: here it waits 30 s for a byte.
TEST_F(RunDriverTest, DownloadStoppedByUserEndsQuietly) {
    // Only the low-speed limit changes; the connect limit set in SetUp is kept by starting from
    // the client's current limits.
    HttpLimits limits = web->client().limits();
    limits.lowSpeedSeconds = 30;
    web->client().setLimits(limits);
    host.stopAfterPumps = 0;
    // The query is bent to the server's slow page. The from/to edit also removes #MOVIE#, so no
    // search text is sent.
    useShippedScript("Sonavelle Songs - Direct Page.txt", {}, "/song?title=#MOVIE#", "/stall?1");
    driver->INIZIO_SCRIPT();
    // A stopped transfer counts as a web error, yet unlike a real failure it shows no warning. The
    // buttons end as 001 and not 111, because the run never got as far as gathering.
    EXPECT_TRUE(web->webError());
    EXPECT_EQ(web->downloadBytes(), 0);
    EXPECT_TRUE(page("html.txt").isEmpty());
    EXPECT_TRUE(host.messages.empty()) << host.texts().join("|").toStdString();
    EXPECT_EQ(host.lastButtons(), "buttons 001");
    EXPECT_TRUE(host.fields.isEmpty());
}

// Calls the gathering step without a downloaded page, which makes it fail. The failure is shown
// unless critical errors are ignored; only Retry lets the song complete, while Cancel and the
// ignored case end it. The buttons come back in all three cases.
TEST_F(RunDriverTest, GatheringWithoutPageReportsFailureAsOptionsSay) {
    struct Case {
        const char* what;
        bool ignoreCritical;
        MessageAnswer answer;
        bool shown;
        bool completes;
    };
    const Case cases[] = {
        {"retry goes on", false, MessageAnswer::Retry, true, true},
        {"cancel ends", false, MessageAnswer::Cancel, true, false},
        {"ignored ends quietly", true, MessageAnswer::Retry, false, false},
    };
    useGatheringScript("#TAKETITLE#=#01#\r\n");
    // PRENDI_FILM is called directly here, without INIZIO_SCRIPT, so the script has to be loaded
    // by hand first.
    ASSERT_TRUE(ip->loadScript(settings.scriptPathFull));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        host.steps.clear();
        host.ignoreCritical = c.ignoreCritical;
        // Replaces the whole queue. In the ignored case ask() is never called, so the reply given
        // there stays unused.
        host.answers = {c.answer};
        driver->PRENDI_FILM();  // no main page downloaded
        ASSERT_EQ(host.messages.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(host.messages[0].text, QString::fromUtf8("General Script failure -> Check Script Line n\u00b0: 0"));
            EXPECT_EQ(host.messages[0].buttons, MessageButtons::RetryCancel);
            EXPECT_EQ(host.messages[0].icon, MessageIcon::Information);
            EXPECT_EQ(host.messages[0].title, Dialect::sonavelle().programTitle);
        }
        EXPECT_EQ(host.steps.contains("status 'Import Complete.' green"), c.completes);
        EXPECT_EQ(host.lastButtons(), "buttons 111");
    }
}

// A script that jumps back to its own label would run for ever; the bound on dispatched lines ends
// it with one message, and the song is not saved.
TEST_F(RunDriverTest, EndlessGatheringIsCutOffByTheRunBound) {
    EngineLimits limits;
    limits.maxDispatchedLines = 500;
    // The limits are handed over when the interpreter is built, so it has to be rebuilt. The
    // driver refers to the old interpreter and is therefore dropped first and made again
    // afterwards.
    driver.reset();
    ip = std::make_unique<Interpreter>(Dialect::sonavelle(), host, *web, EngineConfig{settings.tempDir(), limits});
    driver = std::make_unique<RunDriver>(*ip, host, *web, settings);
    settings.autosaveMode = true;
    useGatheringScript(":AGAIN\r\n#GOTO#=AGAIN\r\n");
    driver->INIZIO_SCRIPT();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "ScriptEngine Information");
    EXPECT_FALSE(host.steps.contains("save song"));
    EXPECT_EQ(host.lastButtons(), "buttons 111");
}

TEST_F(RunDriverTest, AutosaveSavesInsteadOfWaiting) {
    settings.autosaveMode = true;
    // The monitor is switched on so that its "Import Complete." caption could appear; its absence
    // then shows that autosave skips the waiting state, and not merely that no monitor was in use.
    settings.showDownloadMonitor = true;
    useShippedScript("Sonavelle Songs - Direct Page.txt");
    driver->INIZIO_SCRIPT();
    EXPECT_EQ(host.steps.last(), "save song");
    EXPECT_FALSE(host.steps.contains("status 'Import Complete.' green"));
    EXPECT_FALSE(host.steps.contains("monitor 'Import Complete.'"));
}

// The script finds no direct page, so the run fills the candidate list, plays the choose sound and
// stops with only the third button on. No song field may be gathered before the user has picked an
// entry.
TEST_F(RunDriverTest, SearchListBuildsCandidatesAndWaitsForChoice) {
    settings.showDownloadMonitor = true;
    useShippedScript("Sonavelle Songs - Search List.txt");
    driver->INIZIO_SCRIPT();
    EXPECT_TRUE(host.messages.empty()) << host.texts().join("|").toStdString();
    // A candidate line is the address, two blanks, the marker "--->" and the title.
    // CandidateLine::address gets the address back from that shape.
    EXPECT_EQ(host.candidates,
              QStringList({siteUrl() + "/songs/morning-tide.html  --->Morning Tide - The Lanterns",
                           siteUrl() + "/songs/evening-tide.html  --->Evening Tide - The Lanterns"}));
    EXPECT_EQ(host.fields.value("TxtRightPage"), "No direct page found. Select one from list");
    EXPECT_TRUE(host.steps.contains("status 'Double Click On a Title to Choose'"));
    EXPECT_EQ(host.lastButtons(), "buttons 001");
    EXPECT_EQ(host.steps.last(), "monitor 'Select a Movie'");
    ASSERT_EQ(services.count(ServiceRecorder::Kind::PlaySound), 1u);
    EXPECT_EQ(services.calls.back().text, app.file("WavFiles/Choose_Movie.wav"));
    EXPECT_TRUE(host.fields.value("TxtTrackTitle").isEmpty());
    // First generation: the page was cut at its line feeds.
    EXPECT_TRUE(page("html1.txt").endsWith("  \r\r\n  \r\r\n"));

    // Either reader of a candidate line takes the same address.
    EXPECT_EQ(CandidateLine::address(host.candidates[0]).value_or("?"), siteUrl() + "/songs/morning-tide.html");
}

// Same script as the manual list, but the first entry is followed without asking. The list keeps
// both entries and is disabled, and the web link becomes the song's own page and not the search
// page.
TEST_F(RunDriverTest, QuickImportTakesFirstCandidateAndGathersIt) {
    host.quick = true;
    useShippedScript("Sonavelle Songs - Search List.txt");
    driver->INIZIO_SCRIPT();
    EXPECT_TRUE(host.messages.empty()) << host.texts().join("|").toStdString();
    EXPECT_EQ(host.candidates.size(), 2);
    EXPECT_EQ(host.fields.value("TxtTrackTitle"), "Morning Tide");
    EXPECT_EQ(host.fields.value("TxtYear"), "1998");
    EXPECT_EQ(host.fields.value("TxtWebLink"), siteUrl() + "/songs/morning-tide.html");
    EXPECT_TRUE(host.markers.count(RunHost::kWebLinkMarker));
    EXPECT_TRUE(host.steps.contains("status 'QUICK IMPORT Enabled'"));
    EXPECT_TRUE(host.steps.contains("list enabled 0"));
    EXPECT_TRUE(host.steps.contains("clear results"));
    EXPECT_TRUE(host.steps.contains("status 'Import Complete.' green"));
    // The choose sound belongs to the manual choice, so it must stay silent here.
    EXPECT_EQ(services.count(ServiceRecorder::Kind::PlaySound), 0u);
}

TEST_F(RunDriverTest, QuickImportFallsBackToManualChoiceWhenCandidateFails) {
    host.quick = true;
    // Candidates whose pages cannot be fetched: the list of the search page, pointing nowhere.
    useShippedScript("Sonavelle Songs - Search List.txt", {}, "#WRITETITLELIST#=" + siteUrl(),
                     "#WRITETITLELIST#=" + siteUrl() + "/status/404");
    driver->INIZIO_SCRIPT();
    // One warning only, although both entries lead nowhere. The sound and the 001 buttons below
    // show that the run then waits for a choice as if quick import were off.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error reading from Web.  Are you connected? Proxy problems? (configuration)");
    EXPECT_EQ(host.messages[0].title, "Warning");
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(host.candidates.size(), 2);
    EXPECT_EQ(services.count(ServiceRecorder::Kind::PlaySound), 1u);
    EXPECT_EQ(host.lastButtons(), "buttons 001");
    EXPECT_TRUE(host.fields.value("TxtTrackTitle").isEmpty());
}

TEST_F(RunDriverTest, QuickImportSkipsEntriesWithoutMarkerAndReportsEntryWithoutAddress) {
    host.quick = true;
    // The first entry has no marker and the second has "-->" with one hyphen too few, so both are
    // passed over and the third is gathered.
    useScript("first line\r\n#WEBQUERY#=" + siteUrl().toUtf8() + "/search\r\n"
              "#CREATEMOVIELIST#\r\n#WRITETITLELIST#=no marker here\r\n#WRITETITLELIST#=-->page\r\n"
              "#WRITETITLELIST#=" + siteUrl().toUtf8() + "/songs/evening-tide.html  --->Evening\r\n"
              "#ENDCREATEMOVIELIST#\r\n#SEASON#\r\n#FINDLINE#=<h1 class=\"song\">#01#\r\n#TAKETITLE#=#50#\r\n"
              "");
    driver->INIZIO_SCRIPT();
    EXPECT_TRUE(host.messages.empty()) << host.texts().join("|").toStdString();
    EXPECT_EQ(host.fields.value("TxtWebLink"), siteUrl() + "/songs/evening-tide.html");
    EXPECT_TRUE(host.markers.count(0));

    host.candidates.clear();
    // Two blanks normally stand between address and marker. Here a single character precedes
    // "--->", which leaves no room for an address, and the run reports error 5 instead of passing
    // the entry over.
    useScript("first line\r\n#WEBQUERY#=" + siteUrl().toUtf8() + "/search\r\n"
              "#CREATEMOVIELIST#\r\n#WRITETITLELIST#=x--->too short\r\n#ENDCREATEMOVIELIST#\r\n");
    host.messages.clear();
    driver->INIZIO_SCRIPT();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "ERROR : 5 Invalid procedure call or argument");
    EXPECT_EQ(host.lastButtons(), "buttons 001");
}

// Three runs over the same folders check that existing files are not overwritten: the first cover
// and notes file get the plain name, the second _1 and the third _2.
TEST_F(RunDriverTest, LyricsCoverAndNotesAreCleanedConvertedAndNumbered) {
    useShippedScript("Sonavelle Songs - Lyrics and Cover.txt");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Emptied on each round so that values left by the run before cannot satisfy the checks.
        host.fields.clear();
        host.markers.clear();
        driver->INIZIO_SCRIPT();
        EXPECT_TRUE(host.messages.empty()) << host.texts().join("|").toStdString();
        EXPECT_EQ(host.fields.value("TxtLyrics"), "Morning tide, / the harbour lights are calling");
        // The name corresponds to the title "Morning Tide / The Lanterns" with each blank and the
        // slash turned into a hyphen, which gives the three hyphens in the middle. The notes file
        // keeps its blanks and changes only the slash.
        const QString cover = run == 0 ? QString("Morning-Tide---The-Lanterns.jpg")
                                       : QString("Morning-Tide---The-Lanterns_%1.jpg").arg(run);
        EXPECT_EQ(host.fields.value("TxtCover"), cover);
        EXPECT_TRUE(host.markers.count(RunHost::kImagesMarker));
        QImageReader reader(app.file("covers/" + cover));
        // The name ends in .jpg whatever the file holds, so the format has to be judged by the
        // bytes.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), "jpeg");  // the site's PNG, converted
    }
    EXPECT_EQ(host.covers, 3);
    EXPECT_EQ(folderFiles("download"),
              QStringList({"Morning Tide - The Lanterns - notes.txt", "Morning Tide - The Lanterns - notes_1.txt",
                           "Morning Tide - The Lanterns - notes_2.txt"}));
    EXPECT_EQ(TestFolder::read(app.file("download/Morning Tide - The Lanterns - notes.txt")),
              "Recorded live in one take.\r\n");
}

TEST_F(RunDriverTest, ACoverThatWasNotWrittenLeavesItsMarkerUnticked) {
    useShippedScript("Sonavelle Songs - Lyrics and Cover.txt");
    QDir(app.file("covers")).removeRecursively();  // the covers folder is missing
    driver->INIZIO_SCRIPT();
    EXPECT_EQ(host.covers, 1);  // the picture was downloaded and shown
    // Asks whether the field was set at all, since an empty name would look the same through
    // value().
    EXPECT_FALSE(host.fields.contains("TxtCover"));
    EXPECT_FALSE(host.markers.count(RunHost::kImagesMarker));
    EXPECT_EQ(host.fields.value("TxtLyrics"), "Morning tide, / the harbour lights are calling");
}

TEST_F(RunDriverTest, CoversOfEveryFormatAreConvertedOrCopiedAsAsked) {
    struct Case {
        const char* extension;
        bool convert;
    };
    const Case cases[] = {{"jpg", true}, {"png", true}, {"gif", true}, {"png", false}, {"gif", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + (c.convert ? " converted" : " copied"));
        // Each case gets its own copy of the song page, such as song-gif, whose cover link ends in
        // that extension. The script's query is then pointed at the copy.
        const QString songPage = QStringLiteral("song-%1").arg(c.extension);
        TestFolder::write(site->file(songPage),
                          TestFolder::read(site->file("song")).replace(".png", QByteArray(".") + c.extension));
        // Old covers are removed first; otherwise the new one would be saved under a numbered name
        // such as ..._1.jpg and not the one expected below.
        for (const QString& old : folderFiles("covers")) QFile::remove(app.file("covers/" + old));
        settings.useImageConverter = c.convert;
        useShippedScript("Sonavelle Songs - Lyrics and Cover.txt", {}, "/song?", "/" + songPage + "?");
        driver->INIZIO_SCRIPT();
        const QString saved = app.file("covers/Morning-Tide---The-Lanterns.jpg");
        ASSERT_EQ(host.fields.value("TxtCover"), "Morning-Tide---The-Lanterns.jpg");
        if (c.convert) {
            QImageReader reader(saved);
            reader.setDecideFormatFromContent(true);
            EXPECT_EQ(reader.format(), "jpeg");
        } else {
            // With the converter off, the file must match the site's picture byte for byte,
            // although its name still ends in .jpg.
            EXPECT_EQ(TestFolder::read(saved), TestFolder::read(site->file(QStringLiteral("covers/harbour-lights.") +
                                                                          c.extension)));
        }
    }
}

TEST_F(RunDriverTest, UnreachableServerShowsWarningOnceAndLeavesSkip) {
    // A local port that refuses connections, so the download fails at once and does not wait for
    // the connect limit.
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(FixtureServer::refusedPort());
    for (const char* script : {"Sonavelle Songs - Direct Page.txt", "Sonavelle Songs - Search List.txt"}) {
        SCOPED_TRACE(script);
        host.messages.clear();
        TestFolder::write(app.file("TempDir/html.txt"), "old");
        useShippedScript(script, refused);
        driver->INIZIO_SCRIPT();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text,
                  "Error reading from Web.  Are you connected? Proxy problems? (configuration)");
        EXPECT_EQ(host.messages[0].title, "Warning");
        EXPECT_EQ(host.lastButtons(), "buttons 001");
        EXPECT_TRUE(host.fields.isEmpty());
        EXPECT_TRUE(page("html1.txt").isEmpty() || page("html1.txt") == "");
    }
}

// Only http and https addresses may be read, whether they come from the query line or from an
// instruction in the gathering section.
TEST_F(RunDriverTest, OtherSchemesAreNeverRead) {
    // A query line without "http:" is reported and its whole text is refused as an address.
    useScript("first\r\n#WEBQUERY#=file:///etc/passwd\r\n#RIGHTPAGEFOUND#\r\n#ENDRIGHTPAGEFOUND#\r\n");
    driver->INIZIO_SCRIPT();
    // The order matters: error 5 comes from looking for "http:" in the query line, and the warning
    // follows when the download of that text is refused.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "ERROR : 5 Invalid procedure call or argument");
    EXPECT_EQ(host.messages[1].title, "Warning");

    // Second pages, posters and files named by a page never reach another scheme either.
    host.messages.clear();
    // Variable 07 holds the file address and is tried in three ways: as a second page, as a cover
    // and as a file to save. #RESTOREWEB# goes back to the query page between them.
    useGatheringScript("#PUT#=file:///etc/passwd#07#\r\n#OPENNEWWEB#=#07#\r\n#FINDLINE#=root:#08#\r\n"
              "#RESTOREWEB#\r\n#TAKEPOSTER#=#07#\r\n#PUT#=passwd#09#\r\n#TAKEFILE#=#07##09#\r\n");
    driver->INIZIO_SCRIPT();
    EXPECT_EQ(ip->state().vars[8], "0");
    EXPECT_FALSE(page("FileWeb.txt").contains("root:"));
    EXPECT_TRUE(page("buffercover.jpg").isEmpty());
    EXPECT_FALSE(host.fields.contains("TxtCover"));
    EXPECT_FALSE(host.markers.count(RunHost::kImagesMarker));
    // This is the name a successful #TAKEFILE# would have used, built like the notes file of the
    // lyrics script.
    EXPECT_FALSE(QFile::exists(app.file("download/Morning Tide - The Lanterns - passwd")));
}

// Covers a refused scheme, a refused connection and two error answers from a working server. In
// each case the folder must hold just the earlier file, with no empty, partial or hidden
// leftovers.
TEST_F(RunDriverTest, ARefusedOrFailedFileDownloadLeavesNothingInTheDownloadFolder) {
    TestFolder::write(app.file("download/kept.txt"), "earlier download");
    const QString refused = QStringLiteral("http://127.0.0.1:%1/notes.txt").arg(FixtureServer::refusedPort());
    const struct {
        const char* what;
        QString address;
    } cases[] = {
        {"another scheme", "file:///etc/hostname"},
        {"nothing listening", refused},
        {"missing on the site", siteUrl() + "/no-such-notes.txt"},
        {"server error", siteUrl() + "/status/500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useGatheringScript("#PUT#=" + c.address.toUtf8() + "#07#\r\n#PUT#=notes.txt#09#\r\n#TAKEFILE#=#07##09#\r\n");
        driver->INIZIO_SCRIPT();
        EXPECT_EQ(folderFiles("download"), QStringList({"kept.txt"}));
    }
    EXPECT_EQ(TestFolder::read(app.file("download/kept.txt")), "earlier download");
}

TEST_F(RunDriverTest, SearchTextIsPercentEncodedAndHttpsQueriesAccepted) {
    settings.searchText = QStringLiteral("AC/DC & Co #1? Été");
    // The echo page answers with the path it was asked for. Generation 2 keeps that page as it
    // came; generation 1 would cut it into lines and add text, and the exact comparison would
    // fail.
    useScript("first\r\n#SCRIPTGENERATION#=2\r\n#WEBQUERY#=" + siteUrl().toUtf8() + "/echo?q=#MOVIE#\r\n");
    driver->INIZIO_SCRIPT();
    EXPECT_EQ(page("html1.txt"), "/echo?q=AC%2FDC%20%26%20Co%20%231%3F%20%C3%89t%C3%A9");

    host.messages.clear();
    useScript("first\r\n#WEBQUERY#=HTTPS://127.0.0.1:1/find?q=#MOVIE#&ref=http://x\r\n");
    driver->INIZIO_SCRIPT();
    EXPECT_EQ(ip->state().queryUrl, "HTTPS://127.0.0.1:1/find?q=AC%2FDC%20%26%20Co%20%231%3F%20%C3%89t%C3%A9&ref=http://x");
    ASSERT_EQ(host.messages.size(), 1u);  // nothing listens there: the download warning only
    EXPECT_EQ(host.messages[0].title, "Warning");
}

// A site that reads its query as form data takes "+" for a blank: a "+" of the search text
// reaches it encoded, so it reads the title as the user wrote it, also where the script puts
// "+" for the blanks.
TEST_F(RunDriverTest, APlusInTheSearchTextReachesTheSiteAsAPlus) {
    const struct {
        const char* search;
        const char* replaceSpaces;  // the script's line, none when empty
        const char* sent;
        const char* read;  // the query read as form data
    } cases[] = {
        {"AC+DC", "", "/echo?q=AC%2BDC", "AC+DC"},
        {"A+B C", "#REPLACESPACES#=+\r\n", "/echo?q=A%2BB+C", "A+B C"},
        {"1+1 = 2", "", "/echo?q=1%2B1%20%3D%202", "1+1 = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        // Read as UTF-8 because the case table holds plain character strings.
        settings.searchText = QString::fromUtf8(c.search);
        useScript("first\r\n#SCRIPTGENERATION#=2\r\n" + QByteArray(c.replaceSpaces) + "#WEBQUERY#=" +
                  siteUrl().toUtf8() + "/echo?q=#MOVIE#\r\n");
        driver->INIZIO_SCRIPT();
        const QByteArray sent = page("html1.txt");
        EXPECT_EQ(sent.toStdString(), c.sent);
        QByteArray form = sent.mid(sent.indexOf("q=") + 2);
        // Plus signs become blanks before the percent codes are decoded, as form data requires.
        // "A%2BB+C" first gives "A%2BB C" and then "A+B C"; the other order would turn the real
        // plus into a blank as well.
        form.replace('+', ' ');
        EXPECT_EQ(QUrl::fromPercentEncoding(form).toStdString(), c.read);
    }
}

// Check-only mode opens the query address and downloads nothing. The browser option opens it too,
// but the import still runs.
TEST_F(RunDriverTest, CheckOnlyAndBrowserOptionsOpenTheQueryPage) {
    settings.checkOnlyMode = true;
    useShippedScript("Sonavelle Songs - Direct Page.txt");
    driver->INIZIO_SCRIPT();
    ASSERT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 1u);
    EXPECT_EQ(services.calls[0].text, siteUrl() + "/song?title=Morning%20Tide%20The%20Lanterns");
    EXPECT_TRUE(page("html1.txt").isEmpty());
    EXPECT_TRUE(host.fields.isEmpty());

    settings.checkOnlyMode = false;
    host.browser = true;
    driver->INIZIO_SCRIPT();
    // The recorder keeps the call from the check-only run, so two means one new opening.
    EXPECT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 2u);
    EXPECT_EQ(host.fields.value("TxtTrackTitle"), "Morning Tide");
}

// With skipping on, a song without a direct page is noted as not imported and the run moves to the
// next one; no candidates are listed for it.
TEST_F(RunDriverTest, SongWithoutOwnPageIsPassedOverWhenAsked) {
    host.skipSongs = true;
    useShippedScript("Sonavelle Songs - Search List.txt");
    driver->INIZIO_SCRIPT();
    EXPECT_EQ(host.steps.mid(host.steps.size() - 2), QStringList({"not imported", "next song"}));
    EXPECT_TRUE(host.candidates.isEmpty());
}

TEST_F(RunDriverTest, MissingScriptIsReportedOnceAndNothingIsFetched) {
    settings.scriptPathFull = app.file("scripts/absent.txt");
    driver->INIZIO_SCRIPT();
    ASSERT_EQ(host.messages.size(), 1u);
    // Only the start is compared, because the rest of the text is not fixed by this test. 53 is
    // the number ScriptFile gives for a missing file.
    EXPECT_TRUE(host.messages[0].text.startsWith("ERROR : 53")) << host.messages[0].text.toStdString();
    EXPECT_EQ(host.lastButtons(), "buttons 001");
    EXPECT_TRUE(page("html1.txt").isEmpty());
}

TEST_F(RunDriverTest, TakeFileReportsIncompleteLineAndTakePosterNeverDoes) {
    useGatheringScript("#TAKEPOSTER#=07\r\n#TAKEPOSTER#=#51#\r\n#TAKEFILE#=#07\r\n#PUT#=after#20#\r\n");
    driver->INIZIO_SCRIPT();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error on Script Expression: The #TAKEFILE# Instruction is not complete !Line : 9");
    EXPECT_EQ(host.messages[0].title, "ScriptEngine Information");
    EXPECT_NE(ip->state().vars[20], "after");  // the report ended the section
    EXPECT_TRUE(page("buffercover.jpg").isEmpty());
    EXPECT_TRUE(folderFiles("download").isEmpty());
}

// Script lines end at carriage returns, so a line feed without one would join two lines and change
// the script's meaning.
TEST_F(RunDriverTest, ShippedScriptsKeepTheirLineEnds) {
    // Sonavelle's song scripts and, in its own folder, Quillpad's movie sample.
    const QDir scripts(QStringLiteral(SV_SOURCE_DIR "/runtime/scripts"));
    QStringList names = scripts.entryList({"*.txt"}, QDir::Files);
    for (const QString& name : QDir(scripts.filePath("quillpad")).entryList({"*.txt"}, QDir::Files))
        names << "quillpad/" + name;
    // Guards the loop below, which would pass without checking anything if the folder were empty
    // or misplaced.
    EXPECT_EQ(names.size(), 4);
    for (const QString& name : names) {
        const QByteArray text = TestFolder::read(scripts.filePath(name));
        // The counts are equal only if each line feed has a carriage return before it.
        EXPECT_EQ(text.count('\n'), text.count("\r\n")) << name.toStdString();
        if (name.startsWith(QStringLiteral("Sonavelle Songs")))
            EXPECT_TRUE(text.contains(kSite.toUtf8())) << name.toStdString();
    }
}

}  // namespace
}  // namespace sv
