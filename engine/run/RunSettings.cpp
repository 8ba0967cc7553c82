/*
 * Copies the program-wide values into a settings object of its own for one run.
 */
#include "engine/run/RunSettings.h"

#include "core/Globale.h"

namespace sv {

RunSettings RunSettings::fromGlobale() {
    const Globale& g = globale();
    RunSettings s;
    s.appFolder = g.appFolder;
    s.coverFolder = g.coverFolder;
    s.useImageConverter = g.useImageConverter;
    // Blanks around it aside, just "1" turns the monitor on; "true" or empty text leaves it off.
    s.showDownloadMonitor = g.showDownloadMonitor.trimmed() == QStringLiteral("1");
    s.showEngineProgress = g.showEngineProgress;
    s.scriptPathFull = g.scriptPathFull;
    s.searchText = g.searchText;
    s.autosaveMode = g.autosaveMode;
    s.checkOnlyMode = g.checkOnlyMode;
    return s;
}

}  // namespace sv
