#pragma once
// Runs one script for one song: loads it, builds the query address, downloads the query
// page, runs the right-page section and then gathers the song's values or lists candidate
// pages for the user (or, with the quick import, takes the first candidate itself).
//
// The import runner owns one WebDownloader, one Interpreter made with it and with the runner
// as host, and one RunDriver over both. A batch start calls WebDownloader::startBatch() (and
// ReleaseCheck::CHECK_UPDATES when asked); each song fills RunSettings and calls
// INIZIO_SCRIPT(). A double click on a candidate takes CandidateLine::address() trimmed, calls
// Interpreter::beginRun() and downloadMainPage(), then PRENDI_FILM().

#include "engine/Dialect.h"
#include "engine/ScriptFile.h"
#include "engine/run/FileInstructions.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace sv {

class Interpreter;
class RunHost;
class WebDownloader;
struct RunSettings;

class RunDriver {
public:
    // The interpreter must have been made with the same host and downloader; the driver
    // shows downloads in the host and hands the file and cover instructions to the
    // interpreter. `settings` is read at every step, so the caller may change it between runs.
    RunDriver(Interpreter& ip, RunHost& host, WebDownloader& web, const RunSettings& settings);
    ~RunDriver();

    // Runs the script at settings.scriptPathFull for settings.searchText.
    void INIZIO_SCRIPT();
    // Gathers the song's values from the main page already downloaded, then ends the song.
    void PRENDI_FILM();
    // Lists the candidate pages of the main page; with the quick import takes the first.
    void CREATE_TITLE_LIST();
    // Runs one section on the main page. False when the main page could not be opened.
    bool EXECUTE_SECTION(const SectionMarkers& markers);

    // Downloads an address as the main page, cut into lines for first-generation scripts.
    // False when the download failed.
    bool downloadMainPage(const QByteArray& address);

    static constexpr const char* kDownloadWarning =
        "Error reading from Web.  Are you connected? Proxy problems? (configuration)";
    static constexpr const char* kPageFound = "Page Found...Gathering Information";
    static constexpr const char* kNoDirectPage = "No direct page found. Select one from list";
    static constexpr const char* kImportComplete = "Import Complete.";
    static constexpr const char* kChooseTitle = "Double Click On a Title to Choose";
    static constexpr const char* kQuickImport = "QUICK IMPORT Enabled";
    static constexpr const char* kSelectMovie = "Select a Movie";
    static constexpr const char* kGatheringFailure = "General Script failure -> Check Script Line n\u00b0: ";

private:
    QString pageFile(const char* name) const;
    void pump();
    void warnDownloadFailed();
    // The song ends without its values saved: the user may save, skip or go on by hand.
    void endForUser();
    // The gathering failed: reports it unless critical errors are ignored; true to go on.
    bool gatheringFailed();

    Interpreter& ip_;
    RunHost& host_;
    WebDownloader& web_;
    const RunSettings& settings_;
    FileInstructions files_;
};

}  // namespace sv
