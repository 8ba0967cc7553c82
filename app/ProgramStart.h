#pragma once
// The whole program with its main window: start-up (state, single instance, settings), the
// control library registration, the main window with the library window inside, the event loop.

#include <QString>

#include <functional>

namespace sv {

class mMDIMain;
struct MainWindowLinks;

class ProgramStart {
public:
    // Needs a QApplication; returns the exit code. The program folder is the one that holds
    // the program file, unless given (a start-up benchmark runs the built program folder).
    static int run();
    static int run(const QString& appFolder);

    static constexpr const char* kStartFailed = "Sonavelle could not start:";
    // Runs body (the start-up and the event loop) and gives its exit code. A failure that
    // escapes it is shown ("Sonavelle could not start:" and the error) and gives exit code 1,
    // where it would otherwise end the program with an abort and no word.
    static int guarded(const std::function<int()>& body);

    // Registers the Velumkit control library of the program folder, so that windows built
    // from its controls can create them. A failure is shown once and the program goes on
    // (those windows then report that they cannot be made). False on failure.
    static bool registerControls(const QString& appFolder);

    // How the main window reaches the library window, and the library window the main
    // window's song menu.
    static MainWindowLinks links();
    // Gives the main window the library window's column menu.
    static void attachLibraryWindow(mMDIMain& main);
    // The folder import window: the library window's "Scan Folder" icon and the main window's
    // "Add/Scan Folders" open its single instance, its scan disables the main window's
    // library-file commands, and its end reloads the library window.
    static void attachFolderImport();
    // The web import: the library window's "Web Import" icon opens the batch window, and
    // each runner window's batch disables the main window's library-file commands.
    static void attachWebImport();
    // The song edit window: the library grid's double click opens it, its Play plays through
    // the main window and its saves refresh the library window's row of the song.
    static void attachSongEdit();
};

}  // namespace sv
