#pragma once
// Globale: the program-wide state, one instance for the whole process (globale()).
// Start values are those of a fresh process; Main fills the folder values and
// Settings::load() the values of the settings store. Windows read and write the fields
// directly: they are the variables the program's procedures share, each read and set by
// several windows, and an accessor per field would only repeat them.

#include "core/SongId.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace sv {

struct Globale {
    // Folders and fixed names, filled by Main.
    QString appFolder;         // folder of the program file, no trailing "/"
    QString scriptsSubfolder;  // "/scripts/"
    QString cardTemplate;      // "simple.htm"
    std::int16_t releaseNumber = 0;  // 10
    QString coverFolder;       // appFolder + "/covers"; the options holder stores it with a trailing "/"

    // From the settings store.
    QString databasePath;
    std::int32_t splitterV = 0;
    std::int32_t splitterH = 0;
    QString gridColumnOrder;
    QString gridColumnWidths;
    QString gridColumnVisible;

    // Browsing and selection.
    QString libraryNodeKey;
    SongId currentSongID = 0;
    SongId selectedSongID = 0;  // 0: no song selected
    QString selectedRowNoSong;  // with no song selected: why the row chosen names none (the message)
    std::int16_t editMode = 0;        // 2: edit the selected row
    QString bufferTable;              // lookup table the lookup-list editor works on
    bool stopLyricsImport = false;    // the mass lyrics import's stop flag

    // Options (kept in memory only).
    bool showTooltips = false;
    QString showDownloadMonitor = QString(QChar(0));  // one character; "1" shows the monitor
    bool useImageConverter = false;
    QString languageFile;
    QString photoFolder;
    std::array<QString, 11> customFieldLabels{};
    bool proxyEnabled = false;
    std::array<QString, 4> proxySettings{};

    // Scratch values.
    std::int16_t msgAnswer = 0;
    std::int16_t loopIndex = 0;

    // Web-import run state: set by the web-import windows before a run, read by the engine.
    QString scriptPathFull;
    QString searchText;
    std::int16_t scriptGeneration = 0;
    QString spaceReplacement;
    bool autosaveMode = false;
    std::int32_t currentSongIndex = 0;
    bool checkOnlyMode = false;
    bool showEngineProgress = false;
    std::int64_t downloadTotalBytes = 0;
    QTime downloadStartTime;
};

// The one instance of the program-wide state.
Globale& globale();

// Puts every field back to its start value (tests that run start-up more than once).
void resetGlobale();

}  // namespace sv
