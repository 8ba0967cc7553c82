#pragma once
// What a run of a script needs of the import runner window beyond what the instructions
// write: its panels, status line, buttons, candidate list, the batch's options and the steps
// the window itself owns (saving the song, going on with the next one). The window
// implements it; tests record it.

#include "engine/EngineHost.h"
#include "engine/net/DownloadDisplay.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace sv {

class RunHost : public EngineHost, public DownloadDisplay {
public:
    // Markers of the runner that are not song fields.
    static constexpr int kWebLinkMarker = 1;
    static constexpr int kImagesMarker = 13;

    // One implementation serves the interpreter and the downloads.
    void pumpEvents() override = 0;
    bool stopRequested() override = 0;

    // The result panel (values gathered) or the progress panel (a page is being searched).
    virtual void showResultPanel(bool results) = 0;
    // The status line under the panels: its caption (green when `done`) and visibility.
    virtual void setStatusCaption(const QString& caption, bool done) = 0;
    virtual void setStatusVisible(bool visible) = 0;
    // Save, Save and go on, Skip.
    virtual void setActionButtons(bool save, bool saveAndNext, bool skip) = 0;
    virtual void setCandidateListEnabled(bool enabled) = 0;
    virtual QStringList candidateLines() const = 0;
    // Empties the result area for a new page (the runner's own clearing).
    virtual void clearResults() = 0;

    // Options of the batch import window.
    virtual bool quickImport() const = 0;          // take the first candidate and go on
    virtual bool openQueryInBrowser() const = 0;   // also show the query page in the browser
    virtual bool skipWithoutDirectPage() const = 0;  // pass over songs without their own page

    // Lists the song being searched as not imported.
    virtual void listAsNotImported() = 0;
    // Goes on with the next ticked song of the batch.
    virtual void importNextSong() = 0;
    // Saves the gathered values into the song's row and goes on with the batch.
    virtual void saveSong() = 0;

    // The download monitor's status caption ("Import Complete.", "Select a Movie").
    virtual void setMonitorStatus(const QString& caption) = 0;
    // The downloaded cover picture, shown in the runner.
    virtual void showCover(const QImage& picture) = 0;
};

}  // namespace sv
