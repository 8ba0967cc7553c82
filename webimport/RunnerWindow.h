#pragma once
// What the import runner's logic needs of its window: the named boxes and the markers, the
// candidate list, the status line and its blinking, the panels, the buttons, the progress
// bar, the cover picture, the download display and the unload. FrmImportEngine implements
// it; tests record it.

#include "engine/net/DownloadDisplay.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace sv {

class RunnerWindow {
public:
    virtual ~RunnerWindow() = default;

    // Lets pending window events run (the buttons stay live while a song is searched).
    virtual void pumpEvents() = 0;

    // Text boxes by name: the result boxes, TxtSongTitle, TxtArtist, TxtScriptName,
    // TxtRightPage, TxtShowVar, TxtChooseMade, TxtScriptGeneration.
    virtual QString fieldText(const QString& box) const = 0;
    virtual void setFieldText(const QString& box, const QString& text) = 0;
    // Marker n: ticked in green (filled by the engine), or unticked in black.
    virtual void setMarker(int index, bool ticked) = 0;
    virtual bool markerTicked(int index) const = 0;
    virtual void showCover(const QImage& picture) = 0;  // a null image removes it

    virtual void addCandidate(const QString& line) = 0;
    virtual void clearCandidates() = 0;
    virtual QStringList candidateLines() const = 0;
    virtual void setCandidateListEnabled(bool enabled) = 0;

    // Status line: the two blinking texts, a fixed caption (green when `done`), visibility.
    virtual void setStatusBlinking(bool on) = 0;
    virtual void setPageProcessing(bool on) = 0;
    virtual void setStatusCaption(const QString& caption, bool done) = 0;
    virtual void setStatusVisible(bool visible) = 0;

    // The result panel, or the candidate panel.
    virtual void showResultPanel(bool results) = 0;
    // Save, Save and Execute, Skip.
    virtual void setActionButtons(bool save, bool saveAndNext, bool skip) = 0;
    virtual void setSaveButtons(bool enabled) = 0;
    virtual void setSearchAgainEnabled(bool enabled) = 0;
    // While a search can still run: the band "Please Wait... Importing Information..." shows
    // and STOP is enabled; when the batch is complete both go.
    virtual void setBatchBusy(bool busy) = 0;
    // A batch has started (true) or ended (false): from its start until the window unloads,
    // a save can still write into the library by song ID.
    virtual void batchRunningChanged(bool running) = 0;
    virtual void advanceProgress() = 0;

    // The download monitor's status caption and what a download shows.
    virtual void setMonitorStatus(const QString& caption) = 0;
    virtual void downloadActivity(bool active) = 0;
    virtual void downloadProgress(const DownloadProgress& progress) = 0;

    // The options window's two error options, read when a report is due.
    virtual bool ignoreNormalErrors() const = 0;
    virtual bool ignoreCriticalErrors() const = 0;

    // Closes the window; its close handling then calls ImportRunner::unloaded().
    virtual void requestUnload() = 0;
};

}  // namespace sv
