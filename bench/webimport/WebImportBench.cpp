// A batch of 500 songs with autosave, run by the import runner against the loopback fixture
// site, against the script engine alone running the same script for the same 500 songs on the
// same pages (no window, no save). Counters: the resident memory and the stack depth (bytes
// below the batch's start) at songs 50 and 500, and the runner's deepest song loop nesting.
//
//   webimport_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "FixtureServer.h"
#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/database/Connection.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/Recordset.h"
#include "engine/Dialect.h"
#include "engine/Interpreter.h"
#include "engine/net/WebDownloader.h"
#include "engine/run/RunDriver.h"
#include "engine/run/RunHost.h"
#include "engine/run/RunSettings.h"
#include "webimport/BatchWindow.h"
#include "webimport/ImportRunner.h"
#include "webimport/RunnerWindow.h"
#include "webimport/WebImportState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <set>

namespace {

// One count sizes the library, the song list, the last probe and the success check of both
// benchmarks. The names rss500 and stack500 and the counter labels ending in song500 are fixed
// text, so they keep saying 500 if this number changes.
constexpr int kSongs = 500;

// Gives 0 when the file cannot be opened or does not yield two numbers, so a zero counter means no
// reading was taken.
long residentKBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The second figure in statm is a count of pages, and the factor takes a page as 4 kB: 2,500
    // resident pages give 10,000.
    return resident * 4;
}

// Where a song's work runs on the stack: the address of a local of the pump.
__attribute__((noinline)) std::uintptr_t stackHere() {
    // The function is kept out of line so that this local sits in a frame below the caller's, and
    // volatile keeps it in memory. The address is used as a plain number; the local is gone once
    // the function returns, so it must not be read through.
    volatile char marker = 0;
    return reinterpret_cast<std::uintptr_t>(&marker);
}

// Takes two samples from one batch so that growth shows as a difference. If the stack unwinds
// between songs, both stack figures stay close; if each song ran inside the one before it, 200
// bytes a level would add 450 * 200 = 90,000 bytes between song 50 and song 500.
struct Probe {
    std::uintptr_t base = 0;
    long rss50 = 0, rss500 = 0;
    std::uintptr_t stack50 = 0, stack500 = 0;  // bytes below the base
    void at(int song) {
        // Deeper calls have lower addresses on a stack that grows downward: base 10,000 and here
        // 9,400 give 600. The comparison yields 0 when the base is not set yet or lies below,
        // where the unsigned subtraction would wrap to a huge number.
        const std::uintptr_t here = base > stackHere() ? base - stackHere() : 0;
        // More than one pump can report the same song number; the later sample then replaces the
        // earlier one.
        if (song == 50) {
            rss50 = residentKBytes();
            stack50 = here;
        }
        if (song == kSongs) {
            rss500 = residentKBytes();
            stack500 = here;
        }
    }
};

// The runner's windows with nothing on screen.
class HeadlessRunner : public sv::RunnerWindow {
public:
    // May stay empty, as in the view inside NullHost; pumpEvents tests it first because calling an
    // empty std::function throws.
    std::function<void()> onPump;
    // Keys are lower-cased on both writing and reading, so "TxtGenre" and "txtgenre" reach the
    // same entry. A box that was not set reads as an empty string.
    QMap<QString, QString> fields;
    std::set<int> markers;
    QStringList candidates;
    void pumpEvents() override {
        if (onPump) onPump();
    }
    QString fieldText(const QString& box) const override { return fields.value(box.toLower()); }
    void setFieldText(const QString& box, const QString& text) override { fields[box.toLower()] = text; }
    void setMarker(int index, bool ticked) override {
        if (ticked)
            markers.insert(index);
        else
            markers.erase(index);
    }
    bool markerTicked(int index) const override { return markers.count(index) > 0; }
    void showCover(const QImage&) override {}
    void addCandidate(const QString& line) override { candidates << line; }
    void clearCandidates() override { candidates.clear(); }
    QStringList candidateLines() const override { return candidates; }
    void setCandidateListEnabled(bool) override {}
    void setStatusBlinking(bool) override {}
    void setPageProcessing(bool) override {}
    void setStatusCaption(const QString&, bool) override {}
    void setStatusVisible(bool) override {}
    void showResultPanel(bool) override {}
    void setActionButtons(bool, bool, bool) override {}
    void setSaveButtons(bool) override {}
    void setSearchAgainEnabled(bool) override {}
    void setBatchBusy(bool) override {}
    void batchRunningChanged(bool) override {}
    void advanceProgress() override {}
    void setMonitorStatus(const QString&) override {}
    void downloadActivity(bool) override {}
    void downloadProgress(const sv::DownloadProgress&) override {}
    bool ignoreNormalErrors() const override { return false; }
    bool ignoreCriticalErrors() const override { return false; }
    void requestUnload() override {}
};

class Batch : public sv::BatchWindow {
public:
    std::vector<sv::SongNode> songs;
    int imported = 0;
    int songCount() const override { return int(songs.size()); }
    // Positions count from 1, so position 1 is songs[0]. There is no range check: callers must
    // stay within 1 to songCount().
    sv::SongNode song(int position) const override { return songs[position - 1]; }
    // The songs are listed from the library the benchmark opened.
    std::uint64_t listedLibrary() const override { return sv::libraryDatabase().libraryId(); }
    void addImported(const sv::SongNode&) override { ++imported; }
    void addNotImported(const sv::SongNode&) override {}
    void advanceProgress() override {}
    sv::EngineOptions engineOptions() const override { return {}; }
    void batchEnded(bool) override {}
};

// The engine alone: the same run host steps as the runner's, done by nothing.
class NullHost : public sv::RunHost {
public:
    HeadlessRunner view;
    bool ignoreNormalErrors() const override { return false; }
    bool ignoreCriticalErrors() const override { return false; }
    // Answers at once, so a message from the script cannot hold up the run.
    sv::MessageAnswer ask(const sv::EngineMessage&) override { return sv::MessageAnswer::Ok; }
    void pumpEvents() override {}
    bool stopRequested() override { return false; }
    QString fieldText(const QString& f) const override { return view.fieldText(f); }
    void setFieldText(const QString& f, const QString& t) override { view.setFieldText(f, t); }
    void setMarker(int index) override { view.setMarker(index, true); }
    void addCandidate(const QString& line) override { view.addCandidate(line); }
    void clearCandidates() override { view.clearCandidates(); }
    void showVariable(const QString&) override {}
    QString searchTitle() const override { return {}; }
    void setStatusBlinking(bool) override {}
    void setPageProcessing(bool) override {}
    void showResultPanel(bool) override {}
    void setStatusCaption(const QString&, bool) override {}
    void setStatusVisible(bool) override {}
    void setActionButtons(bool, bool, bool) override {}
    void setCandidateListEnabled(bool) override {}
    QStringList candidateLines() const override { return view.candidates; }
    void clearResults() override {}
    bool quickImport() const override { return false; }
    bool openQueryInBrowser() const override { return false; }
    bool skipWithoutDirectPage() const override { return false; }
    void listAsNotImported() override {}
    // Does nothing, because the loop in BM_EngineAlone moves on to the next song itself.
    void importNextSong() override {}
    void saveSong() override {}
    void setMonitorStatus(const QString&) override {}
    void showCover(const QImage&) override {}
};

// Members are destroyed in reverse order, so the server goes before the two temporary folders, one
// of which it was given to serve.
struct Setup {
    QTemporaryDir site;
    QTemporaryDir app;
    std::unique_ptr<sv::test::FixtureServer> server;
    std::vector<sv::SongNode> songs;

    Setup() {
        const QString source = QStringLiteral(SV_FIXTURES_DIR "/engine/site");
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = QDir(site.path()).filePath(QDir(source).relativeFilePath(file));
            // QFile::copy does not create folders, so the target's parent is made first; the
            // relative path is kept, so the copy has the same layout as the source.
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
        server = std::make_unique<sv::test::FixtureServer>(site.path().toStdString());
        // These must exist before the script is written and the globals point at them, since
        // opening a QFile for writing does not create its folder.
        for (const char* sub : {"TempDir", "covers", "download", "WavFiles", "scripts"}) QDir(app.path()).mkpath(sub);
        QFile in(QStringLiteral(SV_SOURCE_DIR "/runtime/scripts/Sonavelle Songs - Direct Page.txt"));
        in.open(QIODevice::ReadOnly);
        QByteArray text = in.readAll();
        // The server must already be running here, because its address replaces the site's in the
        // script text.
        text.replace("http://songs.sonavelle.example", QByteArray::fromStdString(server->url("")));
        text.replace("/song?title=", "/bytitle?title=");
        QFile out(app.path() + "/scripts/bench.txt");
        out.open(QIODevice::WriteOnly);
        out.write(text);
        out.close();

        const QString library = app.path() + "/library.mdb";
        QFile::copy(QStringLiteral(SV_APP_DIR "/configuration/empty.mdb"), library);
        // QFile::copy carries the template's permissions over, so the owner's write permission is
        // set before the copy is opened.
        QFile(library).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        auto connection = std::make_shared<sv::db::Connection>();
        connection->open(library);
        connection->beginTrans();
        sv::db::Recordset rs(connection);
        // The condition is false for every row, which opens an empty recordset with the table's
        // columns to add to.
        rs.open("Select * from MP3 where 0");
        for (int i = 1; i <= kSongs; ++i) {
            rs.addNew();
            rs.setValue("ID", i);
            rs.setValue("File", QStringLiteral("song%1.mp3").arg(i));
            rs.setValue("Title", i % 2 ? "Morning Tide" : "Evening Tide");
            rs.setValue("Artist", "The Lanterns");
            rs.update();
            // The same i gives the row's ID and the node's key, which ties the list entry to its
            // row. Odd numbers become "Morning Tide / The Lanterns", even ones "Evening Tide / The
            // Lanterns".
            songs.push_back({sv::SongNode::keyFor(i), QStringLiteral("%1 / The Lanterns").arg(i % 2 ? "Morning Tide" : "Evening Tide"), true});
        }
        rs.close();
        connection->commitTrans();
        connection->close();

        sv::Globale& g = sv::globale();
        // The folder, subfolder and script name set here together lead to the bench.txt written
        // above. The library path is set before open(), which is given no path of its own.
        g.appFolder = app.path();
        g.scriptsSubfolder = "/scripts/";
        g.coverFolder = app.path() + "/covers/";
        g.databasePath = library;
        sv::libraryDatabase().open();
        sv::webImportState().selectedScript = "bench.txt";
    }
};

// Built on the first call and kept for the whole process, so repetitions and both benchmarks share
// one site and one library, including what earlier batches saved. Both call it ahead of their
// timed loop, which keeps its cost out of the figures.
Setup& setup() {
    static Setup s;
    return s;
}

// Both benchmarks take their client from here, so the two sides run under the same limits.
sv::HttpClient client() {
    sv::HttpLimits limits;
    limits.connectTimeoutSeconds = 5;
    limits.lowSpeedSeconds = 5;
    return sv::HttpClient(limits);
}

void BM_RunnerBatchWithAutosave(benchmark::State& state) {
    Setup& s = setup();
    sv::ServiceRecorder services;
    sv::ScopedServices scoped(services);
    Probe probe;
    int saved = 0, depth = 0;
    for (auto _ : state) {
        HeadlessRunner window;
        Batch batch;
        batch.songs = s.songs;
        sv::ImportRunner runner(window, batch, client());
        // Set after the runner exists, because it captures it. Pumps made while the engine is
        // running are left out, so samples are taken between songs: with 49 started, the next pump
        // reports song 50.
        window.onPump = [&] {
            // The two pumps before each song's search: song n starts after n - 1 were saved.
            if (!runner.engineRunning()) probe.at(runner.counters().songsStarted + 1);
        };
        sv::globale().autosaveMode = true;
        // Taken in the frame that calls startBatch, so the depths cover what the batch itself puts
        // on the stack.
        probe.base = stackHere();
        runner.startBatch();
        saved = runner.counters().saved;
        depth = runner.counters().maxLoopDepth;
    }
    // A single recorded service call fails the run too, even if all 500 songs were saved.
    if (saved != kSongs || !services.calls.empty()) state.SkipWithError("the batch did not save every song");
    state.counters["songs"] = saved;
    state.counters["loop_depth"] = depth;
    state.counters["rss_kb_song50"] = double(probe.rss50);
    state.counters["rss_kb_song500"] = double(probe.rss500);
    state.counters["stack_b_song50"] = double(probe.stack50);
    state.counters["stack_b_song500"] = double(probe.stack500);
    // The rate is songs per second and kInvert turns it over into seconds per song: 500 songs in 2
    // s are 250 a second, shown as 0.004 s.
    state.counters["per_song"] = benchmark::Counter(kSongs, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
// Wall time counts the waits for the loopback server, which CPU time would leave out; per_song
// uses the same clock.
BENCHMARK(BM_RunnerBatchWithAutosave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EngineAlone(benchmark::State& state) {
    Setup& s = setup();
    sv::ServiceRecorder services;
    sv::ScopedServices scoped(services);
    int gathered = 0;
    for (auto _ : state) {
        NullHost host;
        sv::WebDownloader web(client());
        sv::RunSettings settings = sv::RunSettings::fromGlobale();
        settings.scriptPathFull = s.app.path() + "/scripts/bench.txt";
        // The runner benchmark leaves the global autosave switch on, and the two may run in either
        // order, so it is turned off explicitly here.
        settings.autosaveMode = false;
        sv::Interpreter ip(sv::Dialect::sonavelle(), host, web, sv::EngineConfig{settings.tempDir(), {}});
        sv::RunDriver driver(ip, host, web, settings);
        web.startBatch();
        gathered = 0;
        for (const sv::SongNode& song : s.songs) {
            settings.searchText = song.text;
            // Without this, a genre left by the previous song would let a song that found nothing
            // count as gathered.
            host.view.fields.clear();
            host.view.markers.clear();
            driver.INIZIO_SCRIPT();
            // A song counts once its genre box holds text, which is the proof that its page was
            // read.
            gathered += host.view.fieldText("TxtGenre").isEmpty() ? 0 : 1;
        }
    }
    if (gathered != kSongs) state.SkipWithError("the engine did not gather every song");
    state.counters["songs"] = gathered;
    state.counters["per_song"] = benchmark::Counter(kSongs, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

// Supplies main and the --benchmark_ options; the setup waits until a benchmark runs, so merely
// listing them builds no site or library.
BENCHMARK_MAIN();
