#pragma once
// How the editor runs a script: one interface between the debugger window and the
// interpreter's run driver, so the window does not depend on how a run is put together.
// makeScriptRunner() is the one place that picks the driver.

#include "engine/EngineHost.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace sv {

struct RunRequest {
    QString appFolder;        // "TempDir" (page files), covers
    QString scriptPath;
    QString searchText;       // the title typed in the editor
    bool offline = false;     // work on the pages of the last run instead of downloading
    bool openQueryInBrowser = false;
};

class ScriptRunner {
public:
    enum class Outcome {
        Finished,         // the values were gathered
        ChooseCandidate,  // the candidate list waits for a double click
        DownloadFailed,   // the query page could not be read (the warning was shown)
        Stopped           // the user stopped the run
    };

    virtual ~ScriptRunner() = default;

    // Runs the script for the title: query page, right-page section, then the gathering
    // sections or the candidate list.
    virtual Outcome run(const RunRequest& request) = 0;
    // A candidate was chosen: its page was downloaded as the main page; gathers from it.
    virtual Outcome gather() = 0;
    // Downloads an address into the main page file; false on a web error.
    virtual bool downloadMainPage(const QString& address) = 0;

    // What the debugger shows while a run waits.
    virtual QByteArray variable(int number) const = 0;
    virtual QByteArray webCursor() const = 0;
    // Closes every page file the run holds open.
    virtual void closeAllFiles() = 0;
};

std::unique_ptr<ScriptRunner> makeScriptRunner(EngineHost& host);

}  // namespace sv
