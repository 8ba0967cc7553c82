#pragma once
// Runs a script in Quillpad: loads it, builds the query address from the title typed in the
// editor (as Sonavelle's import builds it: QueryAddress), downloads the query page (or, off-line, reads the last one again), runs the
// right-page section and then gathers the movie's values through the 31 gathering sections,
// or lists candidate pages for the user to choose from. Quillpad's dialect runs on the one
// interpreter of the engine; every script is second generation and its variables start empty.
//
// Before every line the debugger's prelude runs: the page line goes to TxtShowVar and the editor
// shows the line (every line when stepping or at a breakpoint, else a few times a second), a
// breakpoint or step mode pauses the run, and while it is paused the driver waits there,
// letting window events run, until Next, Execute Script, Save, Skip or Stop.
//
// Everything runs on the user-interface thread. The editor's commands arrive while a run is on
// the stack (from the waits and the downloads); they only set flags, so nothing is destroyed
// under the running code, and a stop ends the run before its next line.

#include "engine/EngineState.h"
#include "engine/Interpreter.h"
#include "engine/net/HttpClient.h"
#include "quillpad/run/QuillpadRunSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <memory>

namespace sv {

class QuillpadRunHost;
class WebDownloader;

class QuillpadRunDriver {
public:
    static constexpr const char* kPageFound = "Page Found...Gathering Information";
    static constexpr const char* kNoDirectPage = "Not Directly Page Found...Select One From List!";
    static constexpr const char* kImportComplete = "Import Complete !";
    static constexpr const char* kDownloadWarning = "Error reading from web, are you connected?";
    static constexpr const char* kDownloadWarningTitle = "WARNING!";

    explicit QuillpadRunDriver(QuillpadRunHost& host, HttpClient client = HttpClient(),
                               EngineLimits limits = EngineLimits());
    ~QuillpadRunDriver();
    QuillpadRunDriver(const QuillpadRunDriver&) = delete;
    QuillpadRunDriver& operator=(const QuillpadRunDriver&) = delete;

    // Execute Script (stepMode false) and Execute Step By Step (true): a new run of
    // settings.scriptPathFull for settings.searchText. Returns when the run has ended or waits
    // for a candidate choice. False, and nothing happens, while a run is on the stack (use
    // continueRun() for Execute Script at a breakpoint).
    bool INIZIO_SCRIPT(const QuillpadRunSettings& settings, bool stepMode = false);

    // Double click on a candidate line of the result window (after the window cleared its
    // fields): downloads the line's address as the main page and gathers from it. False when
    // the line holds no candidate, a run is on the stack, or the download failed (after the
    // warning; "Save Information" is then enabled and the list stays disabled).
    bool chooseCandidate(const QString& item);

    // --- the debugger's commands ---
    // Next Instruction (F8): the waiting line runs, the run stops again before the next one.
    void nextInstruction();
    // Execute Script while paused at a breakpoint: the run goes on without stepping.
    void continueRun();
    // Save Information and Skip: a run waiting before a line goes on (stepping stays as it is).
    void resume();
    // Stop Execution: the run ends before its next line, every page file is closed, a waiting
    // candidate list is given up.
    void stopScript();
    // STOP!, Skip, Save Information: every page file closed (later page reads of a run fail).
    void closeAllFiles();

    // --- state for the windows ---
    bool running() const { return depth_ > 0; }        // a run is on the stack
    bool waitingForChoice() const { return waitingForChoice_; }
    bool paused() const { return runPaused_; }
    bool stepMode() const { return stepMode_; }
    bool breakpointPause() const { return breakpointPause_; }
    // The interpreter's state: variables for the watch, the cursor, the line being run.
    const EngineState& state() const;
    // The interpreter of the last run; nothing before the first run.
    Interpreter* interpreter();

private:
    class EngineSide;
    friend class EngineSide;

    bool download(const QByteArray& address, const QString& target);
    void makeInterpreter();
    QByteArray queryAddress();
    void fileInstruction(Interpreter& ip, Op op);
    void PRENDI_FILM();
    void CREATE_TITLE_LIST();
    void endRun();
    void prelude(int slot, const QByteArray& line);
    // The page line (and with `withLine` the line that ran last) shown now, whenever they were
    // last shown.
    void showWhereTheRunStands(bool withLine);
    QString pagePath(const char* name) const;

    QuillpadRunHost& host_;
    QuillpadRunSettings settings_;
    std::unique_ptr<EngineSide> side_;
    std::unique_ptr<WebDownloader> web_;
    EngineLimits limits_;
    std::unique_ptr<Interpreter> ip_;
    QByteArray queryUrl_;  // kept for a script without a query line
    QElapsedTimer shown_;  // since the line was last shown
    int lastSlot_ = -1;    // the line that ran last (-1: none yet)
    QByteArray lastLine_;
    int depth_ = 0;
    bool waitingForChoice_ = false;
    bool stepMode_ = false;
    bool runPaused_ = false;
    bool breakpointPause_ = false;
    bool runStopped_ = false;
};

}  // namespace sv
