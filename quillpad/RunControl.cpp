/*
 * Switches the mode and the set of enabled commands together at each change in a run's state;
 * nothing here starts, pauses or stops a script.
 */
#include "quillpad/RunControl.h"

namespace sv {

void RunControl::beginRun(bool stepping) {
    mode_ = stepping ? Mode::Stepping : Mode::Running;
    // A run enables Next Instruction, and nothing disables it again.
    commands_ = stepping ? Commands{false, false, true, true, false, false, true, true}
                         : Commands{false, false, true, true, false, false, false, true};
}

void RunControl::pausedAtBreakpoint() {
    mode_ = Mode::Paused;
    commands_.executeScript = true;
    commands_.executeStepBy = true;
    commands_.stopScript = true;
    commands_.play = true;
    commands_.stepby = false;
    commands_.next = true;
    commands_.stop = true;
}

void RunControl::ended() {
    mode_ = Mode::Idle;
    // The old nextInstruction is read before the assignment replaces commands_, so it stays on
    // once a run has enabled it.
    commands_ = Commands{true, true, false, commands_.nextInstruction, true, true, false, false};
}

}  // namespace sv
