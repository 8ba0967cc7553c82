#pragma once
// The debugger's run control: the flags the dispatcher consults before every script line
// (step mode, pause, breakpoint pause, stop), the breakpoints, and which commands the menus
// and the toolbar offer in each state. Window-free: the editor window runs the commands and
// shows the states, and the run's host calls beforeLine() before each line.
//
// A run is never started inside another: while one is under way, Execute Script resumes it
// and Execute Step By Step makes it go on one line at a time. Stop only sets flags; the run
// sees them before its next line and unwinds by itself.

#include "quillpad/Breakpoints.h"

#include <functional>

namespace sv {

class RunControl {
public:
    enum class Mode { Idle, Running, Stepping, Paused };

    // Enabled states of the Debug menu items and the toolbar keys.
    struct Commands {
        bool executeScript = true, executeStepBy = true, stopScript = false,
             nextInstruction = false;
        bool play = true, stepby = true, next = false, stop = false;
        bool operator==(const Commands&) const = default;
    };

    // What a run command asks of the window.
    enum class Decision { StartRun, Resumed, SteppedOn };

    Breakpoints& breakpoints() { return breakpoints_; }
    const Breakpoints& breakpoints() const { return breakpoints_; }

    Mode mode() const { return mode_; }
    Commands commands() const { return commands_; }
    // True from the start of a run until it is stopped or ends (also while it waits for the
    // user to choose a candidate).
    bool runUnderWay() const { return mode_ != Mode::Idle; }

    bool stepMode() const { return stepMode_; }
    bool runPaused() const { return runPaused_; }
    bool breakpointPause() const { return breakpointPause_; }
    bool runStopped() const { return runStopped_; }
    bool sectionStop() const { return sectionStop_; }

    // Execute Script: resumes a run under way (without stepping), otherwise asks for a new
    // run; the window then checks the script and the title and calls beginRun(false).
    Decision executeScript();
    // Execute Step By Step: a run under way goes on in step mode (one line); otherwise asks
    // for a new run, which the window starts with beginRun(true).
    Decision executeStepBy();
    void beginRun(bool stepping);
    // Next Instruction: one step.
    void next();
    // Stop Execution: the run ends before its next line; the commands go to their idle row.
    void stop();

    // The dispatcher's prelude for the line in `slot`: pauses in step mode and at a
    // breakpoint (line slot + 1), and waits, running `pump` (which lets window events run),
    // while paused. `paused` is told when the wait starts and ends. Returns false when the
    // line must not run (the run was stopped).
    bool beforeLine(int slot, const std::function<void()>& pump,
                    const std::function<void(bool)>& paused = {});

private:
    void pauseAtBreakpoint();

    Breakpoints breakpoints_;
    Mode mode_ = Mode::Idle;
    Commands commands_;
    bool stepMode_ = false;
    bool runPaused_ = false;
    bool breakpointPause_ = false;
    bool runStopped_ = false;
    bool sectionStop_ = false;
};

}  // namespace sv
