#pragma once
// The debugger's side of the editor: the breakpoints, whether a run is under way, and which
// commands the Debug menu and the toolbar offer in each state (at start, in a run started by
// Execute Script or by Execute Step By Step, paused at a breakpoint, after a stop). The run
// driver owns the pause and stop flags; this class only keeps what the editor shows.

#include "quillpad/Breakpoints.h"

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

    Breakpoints& breakpoints() { return breakpoints_; }
    const Breakpoints& breakpoints() const { return breakpoints_; }

    Mode mode() const { return mode_; }
    Commands commands() const { return commands_; }
    // From the start of a run until it ends or is stopped (also while it waits for the user
    // to choose a candidate).
    bool runUnderWay() const { return mode_ != Mode::Idle; }

    // A run starts (Execute Script, or Execute Step By Step with `stepping`).
    void beginRun(bool stepping);
    // The run reached a breakpoint: Execute Script, Execute Step By Step and Stop Execution
    // on; "play", "next" and "stop" on, "stepby" off; Next Instruction as it was.
    void pausedAtBreakpoint();
    // The run ended or was stopped: the commands of the start, Next Instruction as it was.
    void ended();

private:
    Breakpoints breakpoints_;
    Mode mode_ = Mode::Idle;
    Commands commands_;
};

}  // namespace sv
