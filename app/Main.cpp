/*
 * Sets the start values of the program-wide state, then tries the instance lock, and loads the
 * settings only when that lock is held; a refused start shows a message and returns false.
 */
#include "app/Main.h"

#include "app/InstanceGuard.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/Settings.h"

namespace sv {

bool Main::start(const QString& appFolder, InstanceGuard& guard) {
    Globale& g = globale();
    g.appFolder = appFolder;
    g.scriptsSubfolder = QStringLiteral("/scripts/");
    g.cardTemplate = QStringLiteral("simple.htm");
    g.releaseNumber = 10;
    g.coverFolder = appFolder + QStringLiteral("/covers");

    if (!guard.acquire()) {
        services().message(QString::fromLatin1(kAlreadyRunning));
        return false;
    }
    Settings::load();
    return true;
}

}  // namespace sv
