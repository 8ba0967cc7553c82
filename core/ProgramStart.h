#pragma once
// The whole program with its main window: start-up (state, single instance, settings), the
// main window with the library window inside, the event loop.

namespace sv {

class mMDIMain;
struct MainWindowLinks;

class ProgramStart {
public:
    // Needs a QApplication; returns the exit code.
    static int run();

    // How the main window reaches the library window, and the library window the main
    // window's song menu.
    static MainWindowLinks links();
    // Gives the main window the library window's column menu.
    static void attachLibraryWindow(mMDIMain& main);
};

}  // namespace sv
