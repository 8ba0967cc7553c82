#include "webimport/ImportRunner.h"

#include "core/Error.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/Recordset.h"
#include "engine/Dialect.h"
#include "engine/ScriptText.h"
#include "engine/run/CandidateLine.h"
#include "webimport/BatchWindow.h"
#include "webimport/PartFileSweep.h"
#include "webimport/ResultFields.h"
#include "webimport/RunnerWindow.h"
#include "webimport/ScriptFolder.h"
#include "webimport/WebImportState.h"
#include "webimport/WebOnlyServices.h"

#include <algorithm>
#include <utility>

namespace sv {

namespace {

MsgButtons buttonsOf(MessageButtons b) { return b == MessageButtons::Ok ? MsgButtons::Ok : MsgButtons::RetryCancel; }

MsgIcon iconOf(MessageIcon i) {
    switch (i) {
    case MessageIcon::Exclamation: return MsgIcon::Exclamation;
    case MessageIcon::Critical: return MsgIcon::Critical;
    case MessageIcon::Information: break;
    }
    return MsgIcon::Information;
}

}  // namespace

ImportRunner::ImportRunner(RunnerWindow& window, BatchWindow& batch, HttpClient client)
    : window_(window), batch_(batch), settings_(RunSettings::fromGlobale()), web_(std::move(client)) {
    ip_ = std::make_unique<Interpreter>(Dialect::sonavelle(), *this, web_, EngineConfig{settings_.tempDir(), {}});
    driver_ = std::make_unique<RunDriver>(*ip_, *this, web_, settings_);
}

ImportRunner::~ImportRunner() {
    driver_.reset();
    ip_.reset();
}

void ImportRunner::syncRunState() {
    // The run state is program-wide; the engine reads this copy of it at every step.
    settings_ = RunSettings::fromGlobale();
}

void ImportRunner::setBatchRunning(bool running) {
    if (batchRunning_ == running) return;
    batchRunning_ = running;
    window_.batchRunningChanged(running);
}

SongNode ImportRunner::currentNode() const {
    return SongNode{shownKey_, window_.fieldText(QStringLiteral("TxtSongTitle")), false};
}

// --- the batch ---

void ImportRunner::startBatch() {
    stopRequested_ = false;
    unloadAfterRun_ = false;
    loop_.resetStop();
    web_.startBatch();
    Globale& g = globale();
    g.downloadTotalBytes = 0;
    g.downloadStartTime = QTime::currentTime();
    g.currentSongIndex = 1;
    loop_.setCurrentSongIndex(1);
    counters_ = {};
    toldThisBatch_.clear();
    setBatchRunning(true);
    syncRunState();
    // What a killed import left half downloaded goes before this batch downloads anything.
    PartFileSweep::removeStale(settings_.tempDir(),
                               PartFileSweep::longestDownload(web_.client().limits().totalTimeoutSeconds));
    IMPORT_LOOP_NORMAL();
}

void ImportRunner::IMPORT_LOOP_NORMAL() {
    loop_.goOn([this] { startNextSong(); });
}

void ImportRunner::startNextSong() {
    counters_.maxLoopDepth = std::max(counters_.maxLoopDepth, ++depth_);
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};

    Globale& g = globale();
    syncRunState();
    loop_.setCurrentSongIndex(g.currentSongIndex);
    const int position = loop_.nextTicked(batch_.songCount(), [this](int i) { return batch_.song(i).checked; });
    g.currentSongIndex = loop_.currentSongIndex();
    if (position == 0) {
        FINISH_IMPORT(g.autosaveMode);
        return;
    }
    batch_.advanceProgress();
    window_.advanceProgress();

    const SongNode node = batch_.song(position);
    shownKey_ = node.key;
    songId_ = SongNode::idOf(node.key);
    g.currentSongID = songId_;
    const QString script = webImportState().selectedScript;
    window_.setFieldText(QStringLiteral("TxtScriptName"), script);
    // Only a script of the scripts folder runs; a name that is no plain script name there
    // gives the engine no file, which it reports.
    g.scriptPathFull = ScriptFolder(g.appFolder + g.scriptsSubfolder).scriptPath(script).value_or(QString());
    window_.setFieldText(QStringLiteral("TxtSongTitle"), node.text);

    // The song is searched for as its row is now, not as it was listed: a song renamed since
    // (in the edit window or by another program) is searched under its new title and artist.
    searchedFor_.reset();
    if (const auto rs = libraryDatabase().rsWeb) {
        try {
            if (rs->isOpen()) rs->close();
            rs->open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(songId_));
            if (rs->eof()) {
                rs->close();
                services().message(QString::fromLatin1(kNoSuchSong));
                return;  // the batch waits at this song
            }
            const QVariant artist = rs->value(QStringLiteral("Artist"));
            if (!artist.isNull()) window_.setFieldText(QStringLiteral("TxtArtist"), artist.toString());
            // A row of another library than the one listed is no song of the list: its save is
            // refused, and nothing of it is searched for.
            if (libraryDatabase().libraryId() == batch_.listedLibrary()) {
                searchedFor_ = ArtistTitle::of(*rs);
                window_.setFieldText(QStringLiteral("TxtSongTitle"),
                                     SongNode::textFor(searchedFor_->title, searchedFor_->artist));
            }
            rs->close();
        } catch (const Error&) {
            // A library that cannot be read here fails again, and is reported, at the save.
        }
    }

    g.searchText = window_.fieldText(QStringLiteral("TxtSongTitle"));
    PULISCI_TEXTBOX();
    window_.clearCandidates();
    window_.setCandidateListEnabled(true);
    pumpEvents();
    pumpEvents();
    if (stopRequested_) return;

    loop_.advance();
    g.currentSongIndex = loop_.currentSongIndex();
    window_.setActionButtons(false, false, false);
    ++counters_.songsStarted;
    syncRunState();
    window_.setStatusBlinking(true);
    runEngine([this] { driver_->INIZIO_SCRIPT(); });
}

void ImportRunner::FINISH_IMPORT(bool unload) {
    window_.setStatusBlinking(false);
    window_.setPageProcessing(false);
    pumpEvents();
    window_.setStatusCaption(QString::fromLatin1(RunDriver::kImportComplete), true);
    window_.setStatusVisible(true);
    // The window says only that the batch is complete, and the buttons that act on the song
    // in hand or on the run (Save, Save and Execute, Skip, STOP) have nothing left to act on.
    window_.setBatchBusy(false);
    window_.setActionButtons(false, false, false);
    if (settings_.showDownloadMonitor) window_.setMonitorStatus(QString::fromLatin1(RunDriver::kImportComplete));
    if (!unload) return;
    ip_->closeAllPages();
    loop_.stop();
    if (engineRunning_)
        unloadAfterRun_ = true;
    else
        window_.requestUnload();
}

void ImportRunner::runEngine(const std::function<void()>& run) {
    if (engineRunning_) return;
    engineRunning_ = true;
    WebOnlyServices webOnly(services());
    ScopedServices scoped(webOnly);
    try {
        run();
    } catch (const std::exception&) {
        // A failure the engine did not handle ends this song's run; the song waits for the user.
        ip_->closeAllPages();
        window_.setActionButtons(true, true, true);
    }
    engineRunning_ = false;
    globale().downloadTotalBytes = web_.downloadTotalBytes();
    if (unloadAfterRun_) {
        unloadAfterRun_ = false;
        window_.requestUnload();
    }
}

int ImportRunner::CHECK_UPDATES(ReleaseCheck::Ui& ui) { return ReleaseCheck::CHECK_UPDATES(web_, ui); }

void ImportRunner::checkScript(const QString& scriptPathFull, const QString& searchText) {
    if (engineRunning_) return;
    Globale& g = globale();
    g.autosaveMode = false;
    g.checkOnlyMode = true;
    g.searchText = searchText;
    g.scriptPathFull = scriptPathFull;
    stopRequested_ = false;
    syncRunState();
    runEngine([this] { driver_->INIZIO_SCRIPT(); });
}

// --- the buttons ---

void ImportRunner::save() {
    if (engineRunning_ || saving_ || !batchRunning_) return;
    SALVA_FILM();
    FINISH_IMPORT(true);
}

void ImportRunner::SALVA_FILM() {
    // After STOP nothing more is written: the song in hand keeps its row as it was.
    if (saving_ || stopRequested_) return;
    saving_ = true;
    const std::vector<SongValue> values = ResultFields::toSave(
        [this](const QString& box) { return window_.fieldText(box); },
        [this](int marker) { return window_.markerTicked(marker); });
    SongSaver::Result result;
    const auto rs = libraryDatabase().rsWeb;
    // The song's ID is of the library its batch window listed: into another it is not saved,
    // and the user hears why.
    if (libraryDatabase().libraryId() != batch_.listedLibrary()) {
        tellOncePerBatch(QString::fromLatin1(LibraryDatabase::kOtherLibraryText));
    } else if (rs) {
        result = SongSaver::SALVA_FILM(*rs, songId_, searchedFor_, values,
                                       batch_.engineOptions().ticked(EngineOptions::OnlyEmptyFields));
        // Found for the song's old artist or title: the values are not its own.
        if (result.outcome == SongSaver::Outcome::Changed) tellOncePerBatch(QString::fromLatin1(ArtistTitle::kChangedText));
        // A row the library refused stays as it was and the batch goes on, but the user hears
        // the database's error, which the list of songs not imported does not say.
        if (result.outcome == SongSaver::Outcome::Failed && !result.error.isEmpty()) tellOncePerBatch(result.error);
    }
    // Listed as imported only once its row holds the values.
    if (result.outcome == SongSaver::Outcome::Saved) {
        batch_.addImported(currentNode());
        ++counters_.saved;
    } else {
        batch_.addNotImported(currentNode());
        ++counters_.notImported;
    }
    window_.setSaveButtons(false);
    saving_ = false;
    IMPORT_LOOP_NORMAL();
}

void ImportRunner::tellOncePerBatch(const QString& reason) {
    if (toldThisBatch_.contains(reason)) return;
    toldThisBatch_.insert(reason);
    services().message(reason);
}

void ImportRunner::PULISCI_TEXTBOX() {
    for (const QString& box : ResultFields::boxesToClear()) window_.setFieldText(box, QString());
    window_.setCandidateListEnabled(true);
    window_.showCover(QImage());
    for (int i = 0; i < ResultFields::kCount; ++i) window_.setMarker(i, false);
}

void ImportRunner::skip() {
    if (engineRunning_ || saving_ || !batchRunning_) return;
    ip_->closeAllPages();
    batch_.addNotImported(currentNode());
    ++counters_.notImported;
    PULISCI_TEXTBOX();
    IMPORT_LOOP_NORMAL();
}

void ImportRunner::stop() {
    globale().showEngineProgress = false;
    settings_.showEngineProgress = false;
    stopRequested_ = true;
    loop_.stop();
    if (engineRunning_) {
        // The engine ends at its next line or download chunk; the window closes after it.
        unloadAfterRun_ = true;
        return;
    }
    ip_->closeAllPages();
    window_.requestUnload();
}

void ImportRunner::searchAgain() {
    if (engineRunning_ || saving_) return;
    const QString title = window_.fieldText(QStringLiteral("TxtSongTitle"));
    if (title.isEmpty()) {
        services().message(QString::fromLatin1(kWriteTitle));
        return;
    }
    globale().searchText = title;
    window_.setSearchAgainEnabled(false);
    window_.setBatchBusy(true);
    window_.setCandidateListEnabled(true);
    window_.clearCandidates();
    syncRunState();
    window_.setStatusBlinking(true);
    loop_.drive([this] { runEngine([this] { driver_->INIZIO_SCRIPT(); }); }, [this] { startNextSong(); });
}

void ImportRunner::preview(const QString& entry) {
    if (entry.isEmpty() || entry == QLatin1String(" ")) return;
    const qsizetype marker = entry.indexOf(QLatin1String(CandidateLine::kMarker));
    if (marker < 0) return;
    pumpEvents();
    pumpEvents();
    // Only a web page opens: an address from a page never names a local file or program.
    const QString address = entry.left(std::max<qsizetype>(0, marker - 2));
    if (WebOnlyServices::isWebAddress(address)) openOrReport(address);
}

void ImportRunner::candidateDoubleClick(const QString& entry) {
    if (engineRunning_ || saving_) return;
    if (entry.isEmpty() || entry == QLatin1String(" ") || !CandidateLine::isCandidate(entry)) return;
    const auto found = CandidateLine::address(entry);
    if (!found) return;
    const QString address = found->trimmed();
    window_.setStatusCaption(QString::fromLatin1(kImporting), false);
    window_.setStatusVisible(true);
    window_.setCandidateListEnabled(false);
    window_.showResultPanel(true);
    pumpEvents();
    pumpEvents();
    stopRequested_ = false;
    syncRunState();
    loop_.drive(
        [this, address] {
            runEngine([this, address] {
                ip_->beginRun();
                if (!driver_->downloadMainPage(ScriptText::encode(address))) {
                    if (!stopRequested_) {
                        const MsgAnswer answer =
                            services().message(QString::fromLatin1(RunDriver::kDownloadWarning), MsgButtons::Ok,
                                               MsgIcon::Exclamation, QStringLiteral("Warning"));
                        globale().msgAnswer = std::int16_t(answer);
                    }
                    window_.setSaveButtons(true);
                    return;
                }
                window_.setStatusBlinking(false);
                window_.setStatusVisible(false);
                window_.setFieldText(QStringLiteral("TxtRightPage"), QString::fromLatin1(RunDriver::kImportComplete));
                window_.setMarker(kWebLinkMarker, true);
                window_.setFieldText(QStringLiteral("TxtWebLink"), address);
                driver_->PRENDI_FILM();
            });
        },
        [this] { startNextSong(); });
}

bool ImportRunner::unloaded() {
    if (engineRunning_) {
        stopRequested_ = true;
        loop_.stop();
        unloadAfterRun_ = true;
        return false;
    }
    ip_->closeAllPages();
    loop_.stop();
    if (batchRunning_) {
        setBatchRunning(false);
        batch_.batchEnded(batch_.engineOptions().ticked(EngineOptions::SelectNotImported));
    }
    globale().showEngineProgress = false;
    return true;
}

// --- RunHost ---

bool ImportRunner::ignoreNormalErrors() const { return window_.ignoreNormalErrors(); }
bool ImportRunner::ignoreCriticalErrors() const { return window_.ignoreCriticalErrors(); }

MessageAnswer ImportRunner::ask(const EngineMessage& message) {
    const MsgAnswer answer = services().message(message.text, buttonsOf(message.buttons), iconOf(message.icon), message.title);
    globale().msgAnswer = std::int16_t(answer);
    switch (answer) {
    case MsgAnswer::Ok: return MessageAnswer::Ok;
    case MsgAnswer::Retry: return MessageAnswer::Retry;
    default: return MessageAnswer::Cancel;
    }
}

void ImportRunner::pumpEvents() { window_.pumpEvents(); }
QString ImportRunner::fieldText(const QString& field) const { return window_.fieldText(field); }
void ImportRunner::setFieldText(const QString& field, const QString& text) { window_.setFieldText(field, text); }
void ImportRunner::setMarker(int index) { window_.setMarker(index, true); }
void ImportRunner::addCandidate(const QString& line) { window_.addCandidate(line); }
void ImportRunner::clearCandidates() { window_.clearCandidates(); }
void ImportRunner::showVariable(const QString& text) { window_.setFieldText(QStringLiteral("TxtShowVar"), text); }
QString ImportRunner::searchTitle() const { return window_.fieldText(QStringLiteral("TxtSongTitle")); }
void ImportRunner::setStatusBlinking(bool on) { window_.setStatusBlinking(on); }
void ImportRunner::setPageProcessing(bool on) { window_.setPageProcessing(on); }
void ImportRunner::downloadActivity(bool active) { window_.downloadActivity(active); }
void ImportRunner::downloadProgress(const DownloadProgress& progress) {
    // The program-wide total follows every chunk, as the download monitor shows it.
    globale().downloadTotalBytes = web_.downloadTotalBytes();
    window_.downloadProgress(progress);
}
void ImportRunner::showResultPanel(bool results) { window_.showResultPanel(results); }
void ImportRunner::setStatusCaption(const QString& caption, bool done) { window_.setStatusCaption(caption, done); }
void ImportRunner::setStatusVisible(bool visible) { window_.setStatusVisible(visible); }
void ImportRunner::setActionButtons(bool save, bool saveAndNext, bool skip) {
    window_.setActionButtons(save, saveAndNext, skip);
}
void ImportRunner::setCandidateListEnabled(bool enabled) { window_.setCandidateListEnabled(enabled); }
QStringList ImportRunner::candidateLines() const { return window_.candidateLines(); }
void ImportRunner::clearResults() { PULISCI_TEXTBOX(); }
bool ImportRunner::quickImport() const { return batch_.engineOptions().ticked(EngineOptions::QuickImport); }
bool ImportRunner::openQueryInBrowser() const { return batch_.engineOptions().ticked(EngineOptions::OpenBrowser); }
bool ImportRunner::skipWithoutDirectPage() const {
    return batch_.engineOptions().ticked(EngineOptions::SkipWithoutPage);
}
void ImportRunner::listAsNotImported() {
    batch_.addNotImported(currentNode());
    ++counters_.notImported;
}
void ImportRunner::importNextSong() { IMPORT_LOOP_NORMAL(); }
void ImportRunner::saveSong() { SALVA_FILM(); }
void ImportRunner::setMonitorStatus(const QString& caption) { window_.setMonitorStatus(caption); }
void ImportRunner::showCover(const QImage& picture) { window_.showCover(picture); }

}  // namespace sv
