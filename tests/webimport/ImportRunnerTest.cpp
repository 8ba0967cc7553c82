// The import runner's song loop, save, skip, stop and candidate list, run by the real engine
// against the loopback fixture site, with recorders for its two windows.

#include "WebImportFixture.h"

#include "LibrarySql.h"

#include "core/Settings.h"
#include "engine/run/RunDriver.h"
#include "webimport/ImportRunner.h"
#include "webimport/ResultFields.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace sv {
namespace {

using test::RecordingBatchWindow;
using test::RecordingRunnerWindow;

class ImportRunnerTest : public test::WebImportFixture {
protected:
    void SetUp() override {
        test::WebImportFixture::SetUp();
        if (HasFatalFailure()) return;
        // Listed by title as the batch window lists "ROOT".
        addSong(3, "Evening Tide", "The Lanterns");
        addSong(7, "Morning Tide", "The Lanterns", {{"Genre", "Old Genre"}, {"Comment", "kept"}});
        addSong(12, "Morning Tide", "Someone Else", {{"Genre", "Untouched"}});
        batch.songs = {{"ZZZ3", "Evening Tide / The Lanterns", false},
                       {"ZZZ7", "Morning Tide / The Lanterns", false},
                       {"ZZZ12", "Morning Tide / Someone Else", false}};
        HttpLimits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedSeconds = 3;
        runner = std::make_unique<ImportRunner>(window, batch, HttpClient(limits));
        window.onUnload = [this] { runner->unloaded(); };
    }

    // The batch start as the batch window makes it.
    void start(const QString& script, std::initializer_list<int> ticked) {
        webImportState().selectedScript = script;
        int count = 0;
        for (int position : ticked) {
            batch.songs[position - 1].checked = true;
            ++count;
        }
        globale().autosaveMode = count >= 2;
        globale().checkOnlyMode = false;
        runner->startBatch();
    }

    RecordingRunnerWindow window;
    RecordingBatchWindow batch;
    std::unique_ptr<ImportRunner> runner;
};

TEST_F(ImportRunnerTest, AutosaveBatchWritesExactlyTheTickedSongsRows) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    start("bytitle.txt", {1, 2});

    EXPECT_TRUE(services.messages().isEmpty()) << services.messages().join("|").toStdString();
    EXPECT_EQ(column(3, "Genre").toString(), "Ambient");
    EXPECT_EQ(column(7, "Genre").toString(), "Folk Rock");
    for (qint64 id : {3, 7}) {
        EXPECT_EQ(column(id, "Album"), "Harbour Lights");
        EXPECT_EQ(column(id, "Year"), "1998");
        EXPECT_EQ(column(id, "Artist"), "The Lanterns");
    }
    EXPECT_EQ(column(3, "Title"), "Evening Tide");
    EXPECT_EQ(column(7, "Comment"), "kept");  // no value found: the column stays
    EXPECT_EQ(column(12, "Genre"), "Untouched");
    EXPECT_EQ(column(12, "Album"), QVariant());
    EXPECT_EQ(RecordingBatchWindow::keys(batch.imported), (QStringList{"ZZZ7", "ZZZ3"}));
    EXPECT_TRUE(batch.notImported.empty());
    EXPECT_TRUE(window.steps.contains("done: Import Complete."));
    EXPECT_EQ(window.unloads, 1);
    EXPECT_EQ(batch.ended, 1);
    EXPECT_EQ(window.progress, 2);
    EXPECT_EQ(batch.progress, 2);
    // The download total of the program follows the runner's.
    EXPECT_GT(globale().downloadTotalBytes, 0);
    EXPECT_EQ(globale().downloadTotalBytes, runner->downloader().downloadTotalBytes());
    EXPECT_EQ(runner->counters().maxLoopDepth, 1);
}

TEST_F(ImportRunnerTest, OnlyEmptyFieldsModeFillsOnlyNullOrEmptyColumns) {
    batch.options.setValue(EngineOptions::OnlyEmptyFields, 1);
    // An empty stored text counts as empty too.
    {
        db::Recordset rs(lib.connection);
        rs.open("Select * from MP3 where [ID] = 3");
        rs.setValue("Album", QString(""));
        rs.update();
        rs.close();
    }
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    start("bytitle.txt", {1, 2});
    EXPECT_EQ(column(7, "Genre"), "Old Genre");
    EXPECT_EQ(column(7, "Album"), "Harbour Lights");
    EXPECT_EQ(column(3, "Genre"), "Ambient");
    EXPECT_EQ(column(3, "Album"), "Harbour Lights");
    EXPECT_EQ(column(12, "Genre"), "Untouched");
    EXPECT_EQ(batch.imported.size(), 2u);
}

TEST_F(ImportRunnerTest, EveryBoxAndMarkerIsClearedBeforeEachSong) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    // What the window holds when each song's search starts.
    std::vector<std::pair<std::set<int>, QString>> atStart;
    window.onPump = [&] {
        // The pumps between a song's clearing and its search (not those of the batch's end).
        if (runner->engineRunning() || runner->counters().songsStarted >= 2) return;
        atStart.emplace_back(window.markers, window.fieldText("TxtGenre") + window.fieldText("TxtLyrics"));
    };
    window.fields["txtlyrics"] = "left over";
    window.markers = {11};
    start("bytitle.txt", {1, 2});
    ASSERT_GE(atStart.size(), 2u);
    for (const auto& [markers, texts] : atStart) {
        EXPECT_TRUE(markers.empty());
        EXPECT_TRUE(texts.isEmpty()) << texts.toStdString();
    }
    EXPECT_EQ(column(3, "Lyrics"), QVariant());
}

TEST_F(ImportRunnerTest, FirstGenerationScriptListsCandidatesAndDoubleClickGoesOn) {
    installShippedScript("Sonavelle Songs - Search List.txt", "list.txt");
    start("list.txt", {1, 2});  // autosave
    ASSERT_EQ(window.candidates.size(), 2);
    EXPECT_TRUE(window.candidates[1].contains("Evening Tide"));
    EXPECT_FALSE(window.save);
    EXPECT_TRUE(window.skip);
    EXPECT_EQ(services.count(ServiceRecorder::Kind::PlaySound), 1u);

    runner->candidateDoubleClick(window.candidates[1]);  // first song: Evening Tide
    EXPECT_EQ(column(3, "Album"), "Harbour Lights");
    EXPECT_EQ(window.fieldText("TxtWebLink"), QString());  // cleared for the next song
    // Saved, and the next song waits at its own candidate list.
    EXPECT_EQ(RecordingBatchWindow::keys(batch.imported), QStringList{"ZZZ3"});
    ASSERT_EQ(window.candidates.size(), 2);
    EXPECT_EQ(window.fieldText("TxtSongTitle"), "Morning Tide / The Lanterns");

    runner->candidateDoubleClick(window.candidates[0]);
    EXPECT_EQ(column(7, "Genre"), "Folk Rock");
    EXPECT_EQ(RecordingBatchWindow::keys(batch.imported), (QStringList{"ZZZ7", "ZZZ3"}));
    EXPECT_EQ(window.unloads, 1);
    EXPECT_EQ(runner->counters().maxLoopDepth, 1);
}

TEST_F(ImportRunnerTest, OneSongWaitsForSaveWhichWritesTheRowAndCloses) {
    installShippedScript("Sonavelle Songs - Search List.txt", "list.txt");
    start("list.txt", {2});
    ASSERT_EQ(window.candidates.size(), 2);
    // Entries without the marker, empty or a single blank do nothing.
    for (const QString& entry : {QString(), QStringLiteral(" "), QStringLiteral("http://x  no marker")})
        runner->candidateDoubleClick(entry);
    EXPECT_EQ(window.steps.count("results"), 0);

    runner->preview(window.candidates[0]);
    ASSERT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 1u);
    EXPECT_EQ(services.calls.back().text, siteUrl() + "/songs/morning-tide.html");

    runner->candidateDoubleClick(window.candidates[0]);
    EXPECT_TRUE(window.save);
    EXPECT_EQ(window.fieldText("TxtGenre"), "Folk Rock");
    EXPECT_TRUE(window.markerTicked(ResultFields::kWebLink));
    EXPECT_EQ(column(7, "Genre"), "Old Genre");  // nothing saved before Save

    // The user unticks the genre: it is not saved.
    window.setMarker(6, false);
    runner->save();
    EXPECT_EQ(column(7, "Genre"), "Old Genre");
    EXPECT_EQ(column(7, "Album"), "Harbour Lights");
    EXPECT_EQ(RecordingBatchWindow::keys(batch.imported), QStringList{"ZZZ7"});
    EXPECT_EQ(window.unloads, 1);
    runner->save();  // a second click after the end does nothing
    EXPECT_EQ(window.unloads, 1);
}

TEST_F(ImportRunnerTest, PreviewOpensOnlyWebAddresses) {
    for (const char* entry : {"/etc/passwd  --->Local", "file:///etc/passwd  --->File", "javascript:x  --->J"})
        runner->preview(QString::fromLatin1(entry));
    EXPECT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 0u);
    EXPECT_TRUE(services.messages().isEmpty());
    // A web page the desktop cannot open is told.
    services.openWithResult = false;
    runner->preview("http://127.0.0.1/page  --->Song");
    EXPECT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 1u);
    EXPECT_EQ(services.messages(), QStringList{openFailedText("http://127.0.0.1/page")});
}

TEST_F(ImportRunnerTest, SkipListsTheSongAsNotImportedAndGoesOn) {
    installShippedScript("Sonavelle Songs - Search List.txt", "list.txt");
    start("list.txt", {1, 3});
    ASSERT_EQ(window.fieldText("TxtSongTitle"), "Evening Tide / The Lanterns");
    runner->skip();
    EXPECT_EQ(RecordingBatchWindow::keys(batch.notImported), QStringList{"ZZZ3"});
    EXPECT_EQ(window.fieldText("TxtSongTitle"), "Morning Tide / Someone Else");
    EXPECT_EQ(window.fieldText("TxtArtist"), "Someone Else");
    runner->skip();
    EXPECT_EQ(RecordingBatchWindow::keys(batch.notImported), (QStringList{"ZZZ12", "ZZZ3"}));
    EXPECT_TRUE(window.steps.contains("done: Import Complete."));
    EXPECT_EQ(window.unloads, 1);  // autosave: the end closes the window
    EXPECT_EQ(column(3, "Album"), QVariant());
}

TEST_F(ImportRunnerTest, StopDuringARunEndsItAndClosesOnlyAfterTheEngineReturned) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    int pumpsInRun = 0;
    bool engineRunningAtUnload = true;
    window.onPump = [&] {
        if (runner->engineRunning() && ++pumpsInRun == 30) runner->stop();
    };
    window.onUnload = [&] {
        engineRunningAtUnload = runner->engineRunning();
        runner->unloaded();
    };
    start("bytitle.txt", {1, 2});
    EXPECT_EQ(window.unloads, 1);
    EXPECT_FALSE(engineRunningAtUnload);
    EXPECT_EQ(batch.ended, 1);
    EXPECT_EQ(runner->counters().songsStarted, 1);
    EXPECT_TRUE(batch.imported.empty());
    EXPECT_EQ(column(3, "Genre"), QVariant());
    EXPECT_EQ(column(7, "Genre"), "Old Genre");
    EXPECT_FALSE(globale().showEngineProgress);
}

// STOP while the script's last line downloads (a failed download there does not end the run):
// the values found before it are not saved.
TEST_F(ImportRunnerTest, StopDuringTheLastDownloadSavesNothing) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {},
                         {{"/song?title=", "/bytitle?title="},
                          {"#ENDSEASON#", "#PUT#=notes.txt#14#\r\n#TAKEFILE#=#07##14#\r\n#ENDSEASON#"}});
    bool lastDownload = false;
    window.onDownloadActivity = [&](bool active) {
        // The genre is the last value found: the download that starts after it is the last one.
        if (active && !window.fieldText("TxtGenre").isEmpty()) lastDownload = true;
    };
    window.onPump = [&] {
        if (lastDownload && runner->engineRunning()) runner->stop();
    };
    start("bytitle.txt", {1, 2});
    EXPECT_TRUE(lastDownload);
    EXPECT_EQ(window.unloads, 1);
    EXPECT_TRUE(batch.imported.empty());
    for (const char* name : {"Genre", "Album", "Year"}) EXPECT_EQ(column(3, name), QVariant()) << name;
    EXPECT_EQ(column(3, "Title"), "Evening Tide");
    EXPECT_EQ(column(7, "Genre"), "Old Genre");
}

// Every page download of a batch keeps the settings store's overall time limit.
TEST_F(ImportRunnerTest, DownloadsKeepTheSettingsStoresTimeLimit) {
    {
        QSettings store(Settings::filePath(), QSettings::IniFormat);
        store.setValue(QStringLiteral("Options/") + HttpLimits::kTotalSecondsKey, 10);
    }
    ImportRunner own(window, batch);
    QSettings(Settings::filePath(), QSettings::IniFormat).remove(QStringLiteral("Options/") + HttpLimits::kTotalSecondsKey);
    EXPECT_EQ(own.downloader().client().limits().totalTimeoutSeconds, 10);
}

// A killed import leaves half downloads in TempDir: the next batch removes those no download
// can still be writing, and nothing else.
TEST_F(ImportRunnerTest, BatchStartRemovesStaleHalfDownloads) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    const QString temp = app.path() + "/TempDir/";
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const char* name : {"page 7.txt.part", "cover 1.jpg.part", "fresh.jpg.part", "kept.txt"}) {
        QFile f(temp + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
        f.flush();
        if (QByteArray(name) != "fresh.jpg.part") f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    start("bytitle.txt", {1});
    for (const auto& [name, left] : std::vector<std::pair<const char*, bool>>{
             {"page 7.txt.part", false}, {"cover 1.jpg.part", false}, {"fresh.jpg.part", true}, {"kept.txt", true}})
        EXPECT_EQ(QFileInfo::exists(temp + name), left) << name;
}

TEST_F(ImportRunnerTest, RefusedPortWarnsAndSkipGoesOnWithTheBatch) {
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(test::FixtureServer::refusedPort());
    installShippedScript("Sonavelle Songs - Direct Page.txt", "refused.txt", refused);
    start("refused.txt", {1, 2});
    ASSERT_EQ(services.messages(), QStringList{"Error reading from Web.  Are you connected? Proxy problems? (configuration)"});
    EXPECT_EQ(services.calls.back().title, "Warning");
    EXPECT_EQ(services.calls.back().icon, MsgIcon::Exclamation);
    EXPECT_FALSE(window.save);
    EXPECT_TRUE(window.skip);
    runner->skip();
    EXPECT_EQ(services.messages().size(), 2);
    EXPECT_EQ(window.fieldText("TxtSongTitle"), "Morning Tide / The Lanterns");
    runner->skip();
    EXPECT_EQ(RecordingBatchWindow::keys(batch.notImported), (QStringList{"ZZZ7", "ZZZ3"}));
    EXPECT_TRUE(window.steps.contains("done: Import Complete."));
}

// One song, so the end of the batch keeps the window: after the error the user skips the song
// and the batch is complete. The window then says only that, and Save, Save and Execute, Skip
// and STOP, which have nothing left to act on, are disabled.
TEST_F(ImportRunnerTest, ACompleteBatchSaysOnlySoAndDisablesTheButtonsLeftWithoutWork) {
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(test::FixtureServer::refusedPort());
    installShippedScript("Sonavelle Songs - Direct Page.txt", "refused.txt", refused);
    start("refused.txt", {2});
    ASSERT_EQ(services.messages(), QStringList{RunDriver::kDownloadWarning});
    ASSERT_TRUE(window.skip);
    EXPECT_TRUE(window.busy);
    runner->skip();
    EXPECT_EQ(window.status, "Import Complete.");
    EXPECT_EQ(window.unloads, 0);
    EXPECT_FALSE(window.busy);
    EXPECT_FALSE(window.save);
    EXPECT_FALSE(window.saveNext);
    EXPECT_FALSE(window.skip);
    EXPECT_EQ(RecordingBatchWindow::keys(batch.notImported), QStringList{"ZZZ7"});
    EXPECT_EQ(services.messages().size(), 1);
}

TEST_F(ImportRunnerTest, DeletedSongStopsTheBatchAtItUntilSkipped) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    batch.songs.insert(batch.songs.begin(), SongNode{"ZZZ99", "Gone / Nobody", false});
    start("bytitle.txt", {1, 3});
    EXPECT_EQ(services.messages(), QStringList{ImportRunner::kNoSuchSong});
    EXPECT_EQ(runner->counters().songsStarted, 0);
    runner->skip();  // the song shown is the one listed, not the one before it
    EXPECT_EQ(RecordingBatchWindow::keys(batch.notImported), QStringList{"ZZZ99"});
    EXPECT_EQ(services.messages().size(), 2);  // the loop comes back to the same song
}

// The batch window listed its songs from one library, and another is open when the batch saves:
// a song ID of the list names another song there, so nothing is saved into it, the songs are
// listed as not imported, and the user is told why, once for the batch.
TEST_F(ImportRunnerTest, SongsListedFromAnotherLibraryAreSavedIntoNoRowOfTheOneOpen) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    batch.library = libraryDatabase().libraryId();
    test::TempLibrary other;
    ASSERT_TRUE(other.ok());
    for (qint64 id : {3, 7}) {
        other.addRow(id, QStringLiteral("other%1.mp3").arg(id));
        db::Recordset rs(other.connection);
        rs.open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(id));
        rs.setValue("Title", "Harbour Lights");
        rs.setValue("Genre", "Pop");
        rs.update();
        rs.close();
    }
    const std::string rowsBefore = other.rowsText();
    globale().databasePath = other.libraryPath();
    libraryDatabase().open();
    ASSERT_NE(libraryDatabase().libraryId(), *batch.library);

    start("bytitle.txt", {1, 2});
    EXPECT_EQ(other.rowsText(), rowsBefore);
    // The listed library is not written either.
    EXPECT_EQ(column(3, "Genre"), QVariant());
    EXPECT_EQ(column(7, "Genre"), "Old Genre");
    EXPECT_TRUE(batch.imported.empty());
    EXPECT_EQ(RecordingBatchWindow::keys(batch.notImported), (QStringList{"ZZZ7", "ZZZ3"}));
    EXPECT_EQ(services.messages(), QStringList{QString::fromLatin1(LibraryDatabase::kOtherLibraryText)});
    EXPECT_EQ(window.unloads, 1);

    // A batch of one song waits for the user's Save, which is refused and told again.
    for (auto& song : batch.songs) song.checked = false;
    batch.notImported.clear();
    services.calls.clear();
    start("bytitle.txt", {2});
    ASSERT_TRUE(runner->batchRunning());
    EXPECT_TRUE(services.messages().isEmpty());
    runner->save();
    EXPECT_EQ(other.rowsText(), rowsBefore);
    EXPECT_EQ(column(7, "Genre"), "Old Genre");
    EXPECT_TRUE(batch.imported.empty());
    EXPECT_EQ(RecordingBatchWindow::keys(batch.notImported), QStringList{"ZZZ7"});
    EXPECT_EQ(services.messages(), QStringList{QString::fromLatin1(LibraryDatabase::kOtherLibraryText)});
    EXPECT_EQ(window.unloads, 2);
}

// The library refuses a song's row (here a trigger; a read-only or locked file in use): the song
// is listed as not imported, the batch goes on with the next song, and the user is told the
// database's error, once a batch for the same error.
TEST_F(ImportRunnerTest, ARowTheLibraryRefusesIsToldAndTheBatchGoesOn) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    const QString refused = QStringLiteral("-2147467259Update: rows are kept");
    const struct {
        const char* name;
        const char* refusedRows;
        QStringList imported, notImported;
    } cases[] = {
        {"one song refused", "OLD.ID = 3", {"ZZZ7"}, {"ZZZ3"}},
        {"every song refused", "1", {}, {"ZZZ7", "ZZZ3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        svtest::execSql(lib.libraryPath(),
                        QStringLiteral("DROP TRIGGER IF EXISTS keep; UPDATE MP3 SET Genre = 'Old Genre' WHERE ID = 7;"
                                       "CREATE TRIGGER keep BEFORE UPDATE ON MP3 WHEN %1 BEGIN "
                                       "SELECT RAISE(ABORT, 'rows are kept'); END")
                            .arg(QString::fromLatin1(c.refusedRows)));
        for (auto& song : batch.songs) song.checked = false;
        batch.imported.clear();
        batch.notImported.clear();
        services.calls.clear();
        const int unloads = window.unloads;
        start("bytitle.txt", {1, 2});
        EXPECT_EQ(services.messages().join('\n').toStdString(), refused.toStdString());
        EXPECT_EQ(RecordingBatchWindow::keys(batch.imported), c.imported);
        EXPECT_EQ(RecordingBatchWindow::keys(batch.notImported), c.notImported);
        EXPECT_EQ(column(3, "Genre"), QVariant());
        EXPECT_EQ(column(7, "Genre"), c.imported.isEmpty() ? "Old Genre" : "Folk Rock");
        EXPECT_EQ(runner->counters().songsStarted, 2);
        EXPECT_TRUE(window.steps.contains("done: Import Complete."));
        EXPECT_EQ(window.unloads, unloads + 1);
    }
}

TEST_F(ImportRunnerTest, ScriptFromOutsideTheScriptsFolderIsNotRun) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    QFile::copy(app.path() + "/scripts/bytitle.txt", app.path() + "/outside.txt");
    start("../outside.txt", {1});
    EXPECT_EQ(runner->counters().songsStarted, 1);
    EXPECT_EQ(globale().scriptPathFull, QString());
    EXPECT_EQ(window.fieldText("TxtGenre"), QString());
    EXPECT_EQ(services.messages().size(), 1);  // the engine reports the missing script once
}

TEST_F(ImportRunnerTest, LongAutosaveBatchRunsAtOneCallDepth) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {}, {{"/song?title=", "/bytitle?title="}});
    batch.songs.clear();
    for (int i = 0; i < 120; ++i) batch.songs.push_back({i % 2 ? "ZZZ3" : "ZZZ7", "Morning Tide / x", true});
    webImportState().selectedScript = "bytitle.txt";
    globale().autosaveMode = true;
    runner->startBatch();
    EXPECT_EQ(runner->counters().songsStarted, 120);
    EXPECT_EQ(runner->counters().saved, 120);
    EXPECT_EQ(runner->counters().maxLoopDepth, 1);
    EXPECT_EQ(window.unloads, 1);
}

TEST_F(ImportRunnerTest, CheckOnlyOpensOnlyAWebQueryPage) {
    writeScript("local.txt", "x\r\n#SCRIPTGENERATION#=2\r\n#WEBQUERY#=/etc/passwd?#MOVIE#\r\n");
    runner->checkScript(app.path() + "/scripts/local.txt", "Morning Tide");
    EXPECT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 0u);
}

TEST_F(ImportRunnerTest, CheckOnlyOpensTheQueryPageAndDownloadsNothing) {
    installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt");
    runner->checkScript(app.path() + "/scripts/bytitle.txt", "Morning Tide / The Lanterns");
    ASSERT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 1u);
    const QString query = services.calls.back().text;
    EXPECT_TRUE(query.startsWith(siteUrl() + "/song?title=Morning%20Tide"));
    EXPECT_EQ(runner->downloader().downloadTotalBytes(), 0);
    EXPECT_EQ(window.unloads, 0);
    EXPECT_TRUE(services.messages().isEmpty());
    // A query page the desktop cannot open is told.
    services.openWithResult = false;
    runner->checkScript(app.path() + "/scripts/bytitle.txt", "Morning Tide / The Lanterns");
    EXPECT_EQ(services.messages(), QStringList{openFailedText(query)});
}

}  // namespace
}  // namespace sv
