/*
 * Provides the surroundings for web import tests: recorders that implement the runner and batch
 * window interfaces, and a fixture that sets up the program around them. The recorders turn calls
 * into public members, which a test fills beforehand and reads afterwards, and their hooks let it
 * act in the middle of a run. The fixture copies and serves the site once per test suite, while
 * each test gets its own library and program folder. These are made known through process-wide
 * state (globale(), libraryDatabase() and webImportState()), so SetUp has to reset and fill that
 * state in order, and TearDown releases the library again.
 */
#pragma once
// A program folder and a library of their own for one test, the loopback fixture site, and
// recorders for the two windows the import runner works with.

#include "FixtureServer.h"
#include "TempLibrary.h"
#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/Recordset.h"
#include "webimport/BatchWindow.h"
#include "webimport/RunnerWindow.h"
#include "webimport/WebImportState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace sv::test {

// Stands for the runner's window without showing one. Some calls overwrite a state, some are
// counted or logged in steps, and those with an empty body leave no trace for a test to check.
class RecordingRunnerWindow : public RunnerWindow {
public:
    // Keys are box names in lower case. A test that fills the map directly must use lower case
    // too, or fieldText will not find the entry.
    QMap<QString, QString> fields;
    std::set<int> markers;
    QStringList candidates;
    // One log shared by several calls, so a test can check their order relative to each other, for
    // instance that "results" came before "unload".
    QStringList steps;
    bool candidateListEnabled = true;
    bool save = false, saveNext = false, skip = false, searchAgain = false;
    bool busy = true;  // the "Please Wait..." band shown and STOP enabled, as the window opens
    bool batchRunning = false;
    bool statusBlinking = false;
    QString status;
    int progress = 0;
    int unloads = 0;
    int covers = 0;
    // These two are input: the test sets them, and the code under test reads them as the user's
    // choice.
    bool ignoreNormal = false;
    bool ignoreCritical = false;
    std::function<void()> onPump;      // runs at every pump (a click while a song is searched)
    std::function<void()> onUnload;    // what the window's close does
    std::function<void(bool)> onDownloadActivity;  // a download starts (true) or ends

    // No real event loop is run. The check matters because calling an empty std::function throws.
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
    // Only real pictures count; a null image leaves the number as it was.
    void showCover(const QImage& picture) override { covers += picture.isNull() ? 0 : 1; }
    void addCandidate(const QString& line) override { candidates << line; }
    void clearCandidates() override { candidates.clear(); }
    QStringList candidateLines() const override { return candidates; }
    void setCandidateListEnabled(bool enabled) override { candidateListEnabled = enabled; }
    void setStatusBlinking(bool on) override { statusBlinking = on; }
    void setPageProcessing(bool) override {}
    // The latest caption replaces the one before, but only captions flagged as done enter the log.
    void setStatusCaption(const QString& caption, bool done) override {
        status = caption;
        if (done) steps << "done: " + caption;
    }
    void setStatusVisible(bool) override {}
    void showResultPanel(bool results) override { steps << (results ? "results" : "searching"); }
    void setActionButtons(bool a, bool b, bool c) override {
        save = a;
        saveNext = b;
        skip = c;
    }
    // Leaves skip as it is, unlike setActionButtons, which sets all three.
    void setSaveButtons(bool enabled) override { save = saveNext = enabled; }
    void setSearchAgainEnabled(bool enabled) override { searchAgain = enabled; }
    void setBatchBusy(bool on) override { busy = on; }
    void batchRunningChanged(bool running) override { batchRunning = running; }
    void advanceProgress() override { ++progress; }
    void setMonitorStatus(const QString&) override {}
    void downloadActivity(bool active) override {
        if (onDownloadActivity) onDownloadActivity(active);
    }
    void downloadProgress(const DownloadProgress&) override {}
    bool ignoreNormalErrors() const override { return ignoreNormal; }
    bool ignoreCriticalErrors() const override { return ignoreCritical; }
    // The request is counted and logged before the hook runs, so the hook already sees it.
    // Repeated requests are not filtered, which lets a test notice a second one.
    void requestUnload() override {
        ++unloads;
        steps << "unload";
        if (onUnload) onUnload();
    }
};

class RecordingBatchWindow : public BatchWindow {
public:
    std::vector<SongNode> songs;
    std::vector<SongNode> imported;
    std::vector<SongNode> notImported;
    EngineOptions options;
    int progress = 0;
    int ended = 0;
    bool selectedNotImported = false;
    // The library the songs were listed from; none given: the one open now.
    std::optional<std::uint64_t> library;

    int songCount() const override { return int(songs.size()); }
    // Positions count from 1. With two songs, 1 and 2 give songs[0] and songs[1], while 0 and 3
    // give an empty node.
    SongNode song(int position) const override {
        return position >= 1 && position <= songCount() ? songs[position - 1] : SongNode{};
    }
    // Setting library to another id plays the case where the songs were listed from a library that
    // is no longer the open one.
    std::uint64_t listedLibrary() const override { return library.value_or(libraryDatabase().libraryId()); }
    void addImported(const SongNode& s) override { add(imported, s); }
    void addNotImported(const SongNode& s) override { add(notImported, s); }
    void advanceProgress() override { ++progress; }
    EngineOptions engineOptions() const override { return options; }
    // Counts the calls, so a batch that ends twice can be told from one that ends once.
    void batchEnded(bool select) override {
        ++ended;
        selectedNotImported = select;
    }

    static QStringList keys(const std::vector<SongNode>& list) {
        QStringList out;
        for (const SongNode& s : list) out << s.key;
        return out;
    }

private:
    // A key already in the list is ignored and a new one goes to the front: adding ZZZ1, ZZZ2 and
    // ZZZ1 again leaves ZZZ2, ZZZ1.
    static void add(std::vector<SongNode>& list, const SongNode& s) {
        for (const SongNode& e : list)
            if (e.key == s.key) return;
        list.insert(list.begin(), s);
    }
};

// The program folder, the library (open as the program's library) and the fixture site.
class WebImportFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        site = std::make_unique<QTemporaryDir>();
        const QString source = QStringLiteral(SV_FIXTURES_DIR "/engine/site");
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The path relative to the source folder is kept, so a file in a subfolder lands in
            // the same subfolder of the copy. The folder has to be made first, because QFile::copy
            // does not create it.
            const QString target = QDir(site->path()).filePath(QDir(source).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
        server = std::make_unique<FixtureServer>(site->path().toStdString());
    }
    // The server goes first, because resetting site deletes the folder it was given.
    static void TearDownTestSuite() {
        server.reset();
        site.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(lib.ok());
        ASSERT_TRUE(app.isValid());
        for (const char* folder : {"TempDir", "covers", "download", "WavFiles", "scripts", "scripts/obsolete"})
            QDir(app.path()).mkpath(QString::fromLatin1(folder));
        // The reset has to precede the assignments, or it would wipe them; the database path in
        // turn must be set before open(), which takes no argument.
        resetGlobale();
        Globale& g = globale();
        g.appFolder = app.path();
        g.scriptsSubfolder = QStringLiteral("/scripts/");
        g.coverFolder = app.path() + QStringLiteral("/covers/");
        g.databasePath = lib.libraryPath();
        g.releaseNumber = 10;
        libraryDatabase().open();
        ASSERT_TRUE(libraryDatabase().isOpen());
        // Replaces whatever state an earlier test in the same process left behind.
        webImportState() = WebImportState();
    }
    // Runs before the fixture's members are destroyed, so the library is released while lib still
    // exists.
    void TearDown() override { libraryDatabase().release(); }

    QString siteUrl() const { return QString::fromStdString(server->url("")); }

    // A song row with its title and artist, and the columns given.
    void addSong(qint64 id, const QString& title, const QString& artist,
                 const QList<QPair<QString, QVariant>>& more = {}) {
        db::Recordset rs(lib.connection);
        // The condition is false for every row, so the recordset opens empty and serves only to
        // add one.
        rs.open("Select * from MP3 where 0");
        rs.addNew();
        rs.setValue("ID", id);
        rs.setValue("File", QStringLiteral("song%1.mp3").arg(id));
        rs.setValue("Title", title);
        rs.setValue("Artist", artist);
        for (const auto& [column, value] : more) rs.setValue(column, value);
        rs.update();
        rs.close();
    }
    QVariant column(qint64 id, const char* name) const {
        for (const TempLibrary::Song& s : lib.rows())
            if (s.id == id) return s.value(name);
        // A text instead of an invalid variant, so that a missing row cannot pass for a Null
        // column.
        return QStringLiteral("<no such song>");
    }

    // A script of the program's scripts folder: a shipped one with the sample site's address
    // turned into `base` (the local site unless given), and texts replaced.
    void installShippedScript(const QString& shipped, const QString& as, const QString& base = {},
                              const QList<QPair<QString, QString>>& replace = {}) {
        QFile in(QStringLiteral(SV_SOURCE_DIR "/runtime/scripts/") + shipped);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << shipped.toStdString();
        QByteArray text = in.readAll();
        // The address is exchanged first, so the pairs in replace work on text that already holds
        // the new one.
        text.replace("http://songs.sonavelle.example", (base.isEmpty() ? siteUrl() : base).toUtf8());
        for (const auto& [from, to] : replace) text.replace(from.toUtf8(), to.toUtf8());
        writeScript(as, text);
    }
    void writeScript(const QString& name, const QByteArray& text, const QString& folder = QStringLiteral("scripts")) {
        // The folder is relative to the program folder and must exist, as the two script folders
        // made in SetUp do. An existing file of that name is overwritten.
        QFile out(app.path() + "/" + folder + "/" + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    }

    // These statics belong to the base class, so derived suites share them; each suite fills them
    // anew at its start and clears them at its end.
    static inline std::unique_ptr<QTemporaryDir> site;
    static inline std::unique_ptr<FixtureServer> server;
    TempLibrary lib;
    QTemporaryDir app{QDir(qEnvironmentVariable("SV_TEST_TMP", QDir::tempPath())).filePath("app-XXXXXX")};
    ServiceRecorder services;
    // Must be declared after services, from which it is built. Members are destroyed in reverse
    // order, so it is gone before the recorder is.
    ScopedServices scoped{services};
};

}  // namespace sv::test
