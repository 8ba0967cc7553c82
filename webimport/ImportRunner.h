#pragma once
// The import runner's logic, window-free: the batch's song loop, the search of one song by
// the script engine, saving what was found into the song's row, skipping, stopping, the
// candidate list's preview and double click, the search again, the single-song check and
// the new-release check at the start of a batch. It is the engine's run host and shows what
// the engine writes through its RunnerWindow; the batch import window is its BatchWindow.
//
// Songs run one after another: a save or a skip from inside a song's run asks for the next
// song, which starts when that run has returned (SongLoop), so the stack stays flat however
// long the batch. Every result box and marker is cleared before each song. Stop ends the
// engine's run at its next line or download chunk; the window closes only when the engine
// has returned. A song is saved into the row that has its ID.

#include "engine/Interpreter.h"
#include "engine/net/ReleaseCheck.h"
#include "engine/net/WebDownloader.h"
#include "engine/run/RunDriver.h"
#include "engine/run/RunHost.h"
#include "engine/run/RunSettings.h"
#include "webimport/ArtistTitle.h"
#include "webimport/SongLoop.h"
#include "webimport/SongNode.h"
#include "webimport/SongSaver.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class BatchWindow;
class RunnerWindow;

class ImportRunner : public RunHost {
public:
    static constexpr const char* kNoSuchSong = "Doesn't exist this MP3 in database! Error in Database";
    static constexpr const char* kWriteTitle = "Please Write MOVIE TITLE first.";
    static constexpr const char* kImporting = "Importing Information...please wait";
    static constexpr const char* kSearching = "Searching Information...";
    static constexpr const char* kProcessing = "Processing Information...";

    // Without a client of its own it downloads with the settings store's limits.
    ImportRunner(RunnerWindow& window, BatchWindow& batch, HttpClient client = HttpClient::fromSettings());
    ~ImportRunner() override;

    // A batch starts (after the batch window set the run state): the download total and its
    // clock start again, the loop starts at the first song, and the first ticked song runs.
    void startBatch();
    // IMPORT_LOOP_NORMAL: the next ticked song, or the end of the batch.
    void IMPORT_LOOP_NORMAL();
    // The new-release check, with the runner's downloader.
    int CHECK_UPDATES(ReleaseCheck::Ui& ui);
    // The single-song check: only opens the query page for `searchText` in the browser.
    void checkScript(const QString& scriptPathFull, const QString& searchText);

    // The buttons and the list.
    void save();                // Save, Save and Execute
    void skip();
    void stop();
    void searchAgain();         // Search again, Enter in the title box
    void preview(const QString& entry);
    void candidateDoubleClick(const QString& entry);

    // SALVA_FILM: saves the song and goes on with the next one.
    void SALVA_FILM();
    // PULISCI_TEXTBOX: every result box and marker cleared, the cover removed.
    void PULISCI_TEXTBOX();

    // The window is going: the engine's files close, the batch window takes input again.
    // Returns false (and closes the window later) while the engine still runs.
    bool unloaded();
    bool engineRunning() const { return engineRunning_; }
    bool batchRunning() const { return batchRunning_; }

    SongId currentSongId() const { return songId_; }
    WebDownloader& downloader() { return web_; }
    Interpreter& interpreter() { return *ip_; }

    // What each song start does at most once per song; for the benchmark and the tests.
    struct Counters {
        int songsStarted = 0;
        int saved = 0;
        int notImported = 0;
        int maxLoopDepth = 0;
    };
    const Counters& counters() const { return counters_; }

    // --- RunHost ---
    bool ignoreNormalErrors() const override;
    bool ignoreCriticalErrors() const override;
    MessageAnswer ask(const EngineMessage& message) override;
    void pumpEvents() override;
    bool stopRequested() override { return stopRequested_; }
    QString fieldText(const QString& field) const override;
    void setFieldText(const QString& field, const QString& text) override;
    void setMarker(int index) override;
    void addCandidate(const QString& line) override;
    void clearCandidates() override;
    void showVariable(const QString& text) override;
    QString searchTitle() const override;
    void setStatusBlinking(bool on) override;
    void setPageProcessing(bool on) override;
    void downloadActivity(bool active) override;
    void downloadProgress(const DownloadProgress& progress) override;
    void showResultPanel(bool results) override;
    void setStatusCaption(const QString& caption, bool done) override;
    void setStatusVisible(bool visible) override;
    void setActionButtons(bool save, bool saveAndNext, bool skip) override;
    void setCandidateListEnabled(bool enabled) override;
    QStringList candidateLines() const override;
    void clearResults() override;
    bool quickImport() const override;
    bool openQueryInBrowser() const override;
    bool skipWithoutDirectPage() const override;
    void listAsNotImported() override;
    void importNextSong() override;
    void saveSong() override;
    void setMonitorStatus(const QString& caption) override;
    void showCover(const QImage& picture) override;

private:
    void startNextSong();
    // FINISH_IMPORT: the end of the batch; `unload` closes the window.
    void FINISH_IMPORT(bool unload);
    // Runs the engine inside the guard; the window closes afterwards when it was asked to.
    void runEngine(const std::function<void()>& run);
    void syncRunState();
    void setBatchRunning(bool running);
    SongNode currentNode() const;
    // Why a song was not saved, unless this batch has said it already.
    void tellOncePerBatch(const QString& reason);

    RunnerWindow& window_;
    BatchWindow& batch_;
    RunSettings settings_;
    WebDownloader web_;
    std::unique_ptr<Interpreter> ip_;
    std::unique_ptr<RunDriver> driver_;
    SongLoop loop_;
    Counters counters_;
    SongId songId_ = 0;
    // The song's artist and title as its row had them when its turn came: what is found is
    // saved only into the row while it still has them. None when the row could not be read.
    std::optional<ArtistTitle> searchedFor_;
    QString shownKey_;  // the song tree key of the song the window shows
    int depth_ = 0;
    bool engineRunning_ = false;
    bool batchRunning_ = false;
    bool stopRequested_ = false;
    bool unloadAfterRun_ = false;
    bool saving_ = false;
    // What this batch has told about its saves: the same reason holds at each song after (a
    // list of another library, a library that takes no writes), and is told once a batch.
    QSet<QString> toldThisBatch_;
};

}  // namespace sv
