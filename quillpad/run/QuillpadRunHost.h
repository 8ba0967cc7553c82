#pragma once
// What a Quillpad run needs of the program's windows: the result window "ScriptEngine -
// Importing Movie" (its boxes, markers, candidate list, status label, picture and buttons) and
// the editor's debugger (breakpoints, the paused state of its menus and toolbar, the line being
// run). One object implements it for both windows; tests implement it with a recorder.
//
// The engine's part (EngineHost) is used as it is: fields by their box names ("TxtOriginalTitle",
// "TxtMPAA", ...), markers by their index 0 to 32, the candidate list, the variable box
// (TxtShowVar), the movie box (searchTitle() answers TxtMovieTitle) and the blinking status
// ("Searching Information...": setStatusBlinking(false) stops Timer1 and hides Label5).

#include "engine/EngineHost.h"
#include "engine/net/DownloadDisplay.h"

#include <QImage>
#include <QString>

namespace sv {

class QuillpadRunHost : public EngineHost, public DownloadDisplay {
public:
    // Markers that no field writer ticks.
    static constexpr int kImagesMarker = 13;
    static constexpr int kWebLinkMarker = 14;
    static constexpr int kMarkerCount = 33;

    // Quillpad has no options that silence the engine's reports.
    bool ignoreNormalErrors() const override { return false; }
    bool ignoreCriticalErrors() const override { return false; }
    // Quillpad never cuts a page into lines.
    void setPageProcessing(bool) override {}
    // The run's stop comes from the driver's stopScript(); the windows need not answer it.
    bool stopRequested() override { return false; }
    // One implementation lets window events run for the interpreter and the downloads.
    void pumpEvents() override = 0;

    // The page line shown in TxtShowVar is its head of at most this many bytes: a minified
    // page is one line of a megabyte, which no box need lay out before every script line.
    static constexpr int kShownLineBytes = 8 * 1024;
    // While a run goes on by itself (no stepping, no breakpoint on the line), the line and the
    // page line are shown at most once per this many milliseconds; a run that pauses shows
    // every line it pauses before.
    static constexpr int kDisplayIntervalMs = 50;

    // --- the editor's debugger ---
    // beforeLine(slot, line), inherited from EngineHost, is called before a script line that
    // is about to run (after TxtShowVar got the page line, before the breakpoint test), every
    // line while stepping and at a breakpoint, else at most once per kDisplayIntervalMs:
    // the editor shows the line (TxtInstruction), selects slot `slot` of its line list and
    // shows the cursor (driver.state().webCursor in TxtCursor).

    // True when the 1-based script line `lineNumber` holds a breakpoint.
    virtual bool isBreakpoint(int lineNumber) const = 0;
    // The run stopped at a breakpoint: Execute Script, Execute Step By Step and Stop Execution
    // enabled, toolbar "Step-By", "Stop" and "Break" enabled and "Next" disabled.
    virtual void pauseScript() = 0;
    // "Script Paused !" (LabPausa) shown while the run waits before a line, hidden after.
    virtual void showPauseLabel(bool shown) { (void)shown; }
    // Called again and again while the run waits before a line (stepping or at a breakpoint):
    // lets window events run, sleeping until one arrives or a short while has passed.
    virtual void waitWhilePaused() { pumpEvents(); }
    // The run has ended (finished, failed or stopped): the editor's menus and toolbar go back
    // to the idle state.
    virtual void runEnded() = 0;

    // --- the result window ---
    // Every result box empty (TxtSubGenre, TxtCustom10/11, TxtSeason, TxtAwards, TxtUPC,
    // TxtCover and TxtWebLink included), every marker unticked and black, the picture removed,
    // the candidate list emptied and enabled. Called at the start of every run.
    virtual void clearResults() = 0;
    // Label5 shown with this caption, in green when `green` ("Import Complete !").
    virtual void setStatusCaption(const QString& caption, bool green) = 0;
    // The downloaded poster, shown in ImgCover.
    virtual void showCover(const QImage& picture) = 0;
    virtual void setCandidateListEnabled(bool enabled) = 0;
    // "Save Information" enabled (after a failed candidate download).
    virtual void enableSave() = 0;
};

}  // namespace sv
