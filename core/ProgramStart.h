#pragma once
// The whole program with its main window: start-up (state, single instance, settings), the
// main window with the library window inside, the event loop.

namespace sv {

class ProgramStart {
public:
    // Needs a QApplication; returns the exit code.
    static int run();
};

}  // namespace sv
