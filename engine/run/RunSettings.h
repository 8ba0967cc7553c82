#pragma once
// The program-wide values and the run state that a script run reads. The windows that
// start a run fill it; the engine never writes it.

#include <QString>

namespace sv {

struct RunSettings {
    QString appFolder;            // the program folder: "TempDir", "download", "WavFiles"
    QString coverFolder;          // where covers are saved
    bool useImageConverter = true;  // covers are converted to JPEG, else copied as they come
    bool showDownloadMonitor = false;
    bool showEngineProgress = false;

    QString scriptPathFull;       // the script to run
    QString searchText;           // put in place of "#MOVIE#" in the query address
    bool autosaveMode = false;    // the gathering ends by saving the song
    bool checkOnlyMode = false;   // the run only shows the query page in the browser

    // The values as the program-wide state holds them now.
    static RunSettings fromGlobale();

    QString tempDir() const { return appFolder + QStringLiteral("/TempDir"); }
    QString downloadDir() const { return appFolder + QStringLiteral("/download"); }
    QString soundFile() const { return appFolder + QStringLiteral("/WavFiles/Choose_Movie.wav"); }
};

}  // namespace sv
