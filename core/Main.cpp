/*
 * Fills the fixed values of the shared state, claims the single instance and loads the settings,
 * then shows the main window and runs the event loop.
 */
#include "core/Main.h"

#include "core/Globale.h"
#include "core/InstanceGuard.h"
#include "core/MdiMain.h"
#include "core/Services.h"
#include "core/Settings.h"

#include <QApplication>

namespace sv {

bool Main::start(const QString& appFolder, InstanceGuard& guard) {
    Globale& g = globale();
    g.appFolder = appFolder;
    g.scriptsSubfolder = QStringLiteral("/scripts/");
    g.cardTemplate = QStringLiteral("simple.htm");
    g.releaseNumber = 10;
    g.coverFolder = appFolder + QStringLiteral("/covers");

    // Claimed before the settings are loaded, so a second instance stops here with only its own
    // memory touched.
    if (!guard.acquire()) {
        services().message(QString::fromLatin1(kAlreadyRunning));
        return false;
    }
    Settings::load();
    return true;
}

int Main::run() {
    // Lives in this scope so that it outlasts the event loop.
    InstanceGuard guard;
    if (!start(QCoreApplication::applicationDirPath(), guard)) return 0;
    MdiMain& main = MdiMain::instance();
    main.show();
    return QApplication::exec();
}

}  // namespace sv
