#pragma once
// Main: the program's start-up. start() fills the folder values of the program-wide state,
// refuses to run when another instance of the same user runs ("Sonavelle already running";
// then no settings are read or written and no window is shown) and reads the settings.
// The whole program (start-up, the main window, the event loop) is ProgramStart::run().

#include <QString>

namespace sv {

class InstanceGuard;

class Main {
public:
    // False when the process must end now (another instance runs).
    static bool start(const QString& appFolder, InstanceGuard& guard);

    static constexpr const char* kAlreadyRunning = "Sonavelle already running";
};

}  // namespace sv
