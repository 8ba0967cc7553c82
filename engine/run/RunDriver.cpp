/*
 * Drives one song's import from script to gathered values. INIZIO_SCRIPT prepares the address,
 * downloads the main page and runs the right-page section; the rightPageFound flag in the
 * interpreter's state then leads either to PRENDI_FILM, which gathers the values, or to
 * CREATE_TITLE_LIST, which lists candidates and may itself go on to PRENDI_FILM. The steps share
 * the page files and the interpreter's state, so a main page must be downloaded before a section
 * runs.
 */
#include "engine/run/RunDriver.h"

#include "core/Services.h"
#include "engine/Interpreter.h"
#include "engine/PageSplitter.h"
#include "engine/ScriptText.h"
#include "engine/net/WebDownloader.h"
#include "engine/run/CandidateLine.h"
#include "engine/run/QueryAddress.h"
#include "engine/run/RunHost.h"
#include "engine/run/RunSettings.h"

#include <QDir>

#include <exception>

namespace sv {

namespace {

constexpr qint64 kInvalidArgument = 5;
const QString kInvalidArgumentText = QStringLiteral("Invalid procedure call or argument");
constexpr qint64 kFileNotFound = 53;
const QString kFileNotFoundText = QStringLiteral("File not found");

}  // namespace

// Interpreter, host, downloader and settings are held by reference and must outlive the driver;
// the destructor still calls the first and the downloader.
RunDriver::RunDriver(Interpreter& ip, RunHost& host, WebDownloader& web, const RunSettings& settings)
    : ip_(ip), host_(host), web_(web), settings_(settings), files_(host, settings) {
    web_.setDisplay(&host_);
    ip_.setFileInstructions([this](Interpreter& ip, Op op) { files_.run(ip, op); });
}

RunDriver::~RunDriver() {
    // The handler captures this driver, so it must be gone before the driver is. The downloader
    // falls back to its silent display.
    ip_.setFileInstructions({});
    web_.setDisplay(nullptr);
}

QString RunDriver::pageFile(const char* name) const { return ip_.pagePath(QString::fromLatin1(name)); }

void RunDriver::pump() { host_.pumpEvents(); }

bool RunDriver::EXECUTE_SECTION(const SectionMarkers& markers) { return ip_.executeSection(markers); }

bool RunDriver::downloadMainPage(const QByteArray& address) {
    // Copied at each download because the settings may change between runs while the downloader
    // stays the same.
    web_.showDownloadMonitor = settings_.showDownloadMonitor;
    web_.showEngineProgress = settings_.showEngineProgress;
    // Either way the page ends up in html1.txt: directly from generation 2 on, otherwise by way of
    // html.txt and the splitter. The state's scriptGeneration must therefore be set before this is
    // called. The result tells of the download alone; a failed split is reported as a general
    // error.
    if (ip_.state().scriptGeneration >= 2) return !ip_.downloader().copyUrlToFile(address, pageFile("html1.txt"));
    if (ip_.downloader().copyUrlToFile(address, pageFile("html.txt"))) return false;
    if (!PageSplitter::split(pageFile("html.txt"), pageFile("html1.txt"), [this] { pump(); }))
        ip_.generalError(kFileNotFound, kFileNotFoundText);
    return true;
}

void RunDriver::warnDownloadFailed() {
    // A download the user stopped is no connection problem.
    if (host_.stopRequested()) return;
    ip_.state().msgResult = int(host_.ask({QString::fromLatin1(kDownloadWarning), QStringLiteral("Warning"),
                                           MessageButtons::Ok, MessageIcon::Exclamation}));
}

void RunDriver::endForUser() {
    host_.setStatusBlinking(false);
    host_.setPageProcessing(false);
    pump();
    host_.setStatusVisible(true);
    host_.setActionButtons(true, true, true);
    ip_.closeAllPages();
}

// Going on means moving to the next gathering section; the failed one is not run again. On a false
// result the song has already been ended through endForUser, so the caller just returns.
bool RunDriver::gatheringFailed() {
    if (!host_.ignoreCriticalErrors()) {
        const MessageAnswer answer =
            host_.ask({QString::fromUtf8(kGatheringFailure) + QString::number(ip_.state().scriptPos),
                       ip_.dialect().programTitle, MessageButtons::RetryCancel, MessageIcon::Information});
        ip_.state().msgResult = int(answer);
        if (answer != MessageAnswer::Cancel) return true;
    }
    endForUser();
    return false;
}

void RunDriver::INIZIO_SCRIPT() {
    EngineState& s = ip_.state();
    ip_.beginRun();
    host_.showResultPanel(false);
    if (!ip_.loadScript(settings_.scriptPathFull)) {
        // Reported once by the loader; the song is left for the user to skip.
        host_.setStatusBlinking(false);
        host_.setStatusVisible(false);
        host_.setActionButtons(false, false, true);
        return;
    }

    s.blockStop = false;
    const QueryAddress::Built query =
        QueryAddress::build(s.scriptLines, s.scriptLen, settings_.searchText, settings_.scriptPathFull, ip_.maxText());
    s.spaceReplacement = query.spaceReplacement;
    // Without a query line, the address already in the state gets the same blank replacement
    // instead.
    if (query.slot > 0) {
        s.queryUrl = query.url;
        if (!query.hasHttp) ip_.generalError(kInvalidArgument, kInvalidArgumentText);
    } else {
        s.queryUrl = ScriptFile::finishQueryUrl(s.queryUrl, s.spaceReplacement);
    }
    s.scriptPos = 0;
    // Needed before downloadMainPage, which picks the page file by it. A dialect without header
    // keys counts as generation 2, so its pages are not split.
    s.scriptGeneration =
        ip_.dialect().readsHeaderKeys ? ScriptFile::readScriptGeneration(settings_.scriptPathFull).toInt() : 2;
    const QString queryText = ScriptText::decode(s.queryUrl);

    // Check-only mode stops here, before a page is downloaded; the browser option below shows the
    // address and lets the run continue.
    if (settings_.checkOnlyMode) {
        openOrReport(queryText);
        ip_.closeAllPages();
        return;
    }
    if (host_.openQueryInBrowser()) openOrReport(queryText);

    if (!downloadMainPage(s.queryUrl)) {
        warnDownloadFailed();
        host_.setStatusBlinking(false);
        host_.setPageProcessing(false);
        pump();
        host_.setStatusVisible(false);
        host_.setActionButtons(false, false, true);
        return;
    }
    host_.setStatusBlinking(false);
    host_.setStatusVisible(false);

    // Cleared before the section runs, so that a result of an earlier song cannot decide this one.
    s.rightPageFound = false;
    if (!EXECUTE_SECTION(ip_.dialect().rightPageSection)) ip_.generalError(kFileNotFound, kFileNotFoundText);
    if (ip_.aborted()) {
        endForUser();
        return;
    }
    if (s.rightPageFound) {
        host_.setFieldText(QStringLiteral("TxtRightPage"), QString::fromLatin1(kPageFound));
        host_.setFieldText(QStringLiteral("TxtWebLink"), queryText);
        PRENDI_FILM();
        return;
    }
    host_.setFieldText(QStringLiteral("TxtRightPage"), QString::fromLatin1(kNoDirectPage));
    // The pages are closed before the batch moves on, as this song is finished with them.
    if (host_.skipWithoutDirectPage()) {
        host_.listAsNotImported();
        ip_.closeAllPages();
        host_.importNextSong();
        return;
    }
    CREATE_TITLE_LIST();
}

// Reached from a direct page, from the quick import and from the user's choice in the list, so it
// relies only on the main page being in place.
void RunDriver::PRENDI_FILM() {
    host_.setActionButtons(false, false, false);
    host_.showResultPanel(true);
    pump();
    pump();
    for (const SectionMarkers& section : ip_.dialect().gatheringSections) {
        bool opened = false;
        // An exception from a section counts like a section that could not be opened, and both end
        // in the same question to the user. The abort test follows separately, because a section
        // may open and still be aborted.
        try {
            opened = EXECUTE_SECTION(section);
        } catch (const std::exception&) {
            opened = false;
        }
        if (!opened && !gatheringFailed()) return;
        if (ip_.aborted()) {
            endForUser();
            return;
        }
    }
    host_.setStatusBlinking(false);
    host_.setPageProcessing(false);
    pump();
    host_.setStatusVisible(true);
    ip_.closeAllPages();
    // With autosave the host saves and carries on with the batch, so the caption and buttons for
    // the user are left alone.
    if (settings_.autosaveMode) {
        host_.saveSong();
        return;
    }
    host_.setStatusCaption(QString::fromLatin1(kImportComplete), true);
    if (settings_.showDownloadMonitor) host_.setMonitorStatus(QString::fromLatin1(kImportComplete));
    host_.setActionButtons(true, true, true);
}

void RunDriver::CREATE_TITLE_LIST() {
    host_.clearCandidates();
    if (!EXECUTE_SECTION(ip_.dialect().candidateSection)) ip_.generalError(kFileNotFound, kFileNotFoundText);
    if (ip_.aborted()) {
        endForUser();
        return;
    }
    host_.setStatusBlinking(false);
    host_.setPageProcessing(false);
    host_.setStatusVisible(false);
    host_.setStatusCaption(QString::fromLatin1(kChooseTitle), false);
    host_.setStatusVisible(true);
    host_.setActionButtons(true, true, true);

    if (host_.quickImport()) {
        host_.setCandidateListEnabled(false);
        host_.setStatusCaption(QString::fromLatin1(kQuickImport), false);
        pump();
        pump();
        host_.clearResults();
        // Entries without the marker are passed over and the first candidate settles the matter:
        // it is imported, or the loop breaks. With "Results", "page1 |--->Song" and "page2
        // |--->Other", page1 is fetched and page2 is not tried even if page1 fails.
        for (const QString& entry : host_.candidateLines()) {
            if (!CandidateLine::isCandidate(entry)) continue;
            const auto address = CandidateLine::address(entry);
            if (!address) {
                ip_.generalError(kInvalidArgument, kInvalidArgumentText);
                break;
            }
            // This overwrites html1.txt, so PRENDI_FILM gathers from the candidate's page and no
            // longer from the list page.
            if (!downloadMainPage(ScriptText::encode(*address))) {
                warnDownloadFailed();
                break;
            }
            host_.setStatusBlinking(false);
            host_.setStatusVisible(false);
            host_.setFieldText(QStringLiteral("TxtRightPage"), QString::fromLatin1(kPageFound));
            host_.setFieldText(QStringLiteral("TxtWebLink"), *address);
            host_.setMarker(RunHost::kWebLinkMarker);
            PRENDI_FILM();
            return;
        }
    }
    // Reached when the quick import is off, finds no candidate or breaks off. Only Skip stays
    // enabled, as no values have been gathered to save.
    services().playSound(settings_.soundFile());
    host_.setActionButtons(false, false, true);
    if (settings_.showDownloadMonitor) host_.setMonitorStatus(QString::fromLatin1(kSelectMovie));
}

}  // namespace sv
