#include "quillpad/RunControl.h"

namespace sv {

RunControl::Decision RunControl::executeScript() {
    if (runUnderWay()) {
        // The waiting run goes on without stepping; the commands stay as they are.
        runStopped_ = false;
        sectionStop_ = false;
        stepMode_ = false;
        runPaused_ = false;
        breakpointPause_ = false;
        if (mode_ == Mode::Paused || mode_ == Mode::Stepping) mode_ = Mode::Running;
        return Decision::Resumed;
    }
    return Decision::StartRun;
}

RunControl::Decision RunControl::executeStepBy() {
    if (runUnderWay()) {
        stepMode_ = true;
        runPaused_ = false;
        breakpointPause_ = false;
        return Decision::SteppedOn;
    }
    return Decision::StartRun;
}

void RunControl::beginRun(bool stepping) {
    runStopped_ = false;
    sectionStop_ = false;
    breakpointPause_ = false;
    runPaused_ = false;
    stepMode_ = stepping;
    mode_ = stepping ? Mode::Stepping : Mode::Running;
    const bool nextMenu = true;  // a run enables Next Instruction, and it stays so
    commands_ = stepping ? Commands{false, false, true, nextMenu, false, false, true, true}
                         : Commands{false, false, true, nextMenu, false, false, false, true};
}

void RunControl::next() { runPaused_ = false; }

void RunControl::stop() {
    sectionStop_ = true;
    runStopped_ = true;
    breakpointPause_ = false;
    stepMode_ = false;
    runPaused_ = false;
    mode_ = Mode::Idle;
    // Next Instruction keeps its state after a stop.
    commands_ = Commands{true, true, false, commands_.nextInstruction, true, true, false, false};
}

void RunControl::pauseAtBreakpoint() {
    commands_.executeScript = true;
    commands_.executeStepBy = true;
    commands_.stopScript = true;
    commands_.play = true;
    commands_.stepby = false;
    commands_.next = true;
    commands_.stop = true;
    breakpointPause_ = true;
    stepMode_ = true;
    runPaused_ = true;
    mode_ = Mode::Paused;
}

bool RunControl::beforeLine(int slot, const std::function<void()>& pump,
                            const std::function<void(bool)>& paused) {
    if (runStopped_) return false;
    if (stepMode_) runPaused_ = true;
    if (breakpoints_.contains(slot + 1)) pauseAtBreakpoint();
    if (runPaused_) {
        if (paused) paused(true);
        while (runPaused_ && !runStopped_) pump();
        if (paused) paused(false);
    }
    return !runStopped_;
}

}  // namespace sv
