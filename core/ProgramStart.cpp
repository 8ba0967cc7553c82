/*
 * Starts the program and ties the main window to the library window without either calling the
 * other directly. run() goes through the shared start-up, registers the controls, builds the main
 * window with the callbacks from links(), then attaches the column menu and enters the event loop.
 */
#include "core/ProgramStart.h"

#include "controls/host/ControlRegistry.h"
#include "core/Error.h"
#include "core/Globale.h"
#include "core/InstanceGuard.h"
#include "core/Main.h"
#include "core/Services.h"
#include "core/mMDIMain.h"
#include "library/FrmGriglia.h"

#include <QApplication>
#include <QPointer>

namespace sv {

// Besides filling the returned struct, this sets the library window's global song menu hook. The
// callbacks look the main window up when they run, so they do nothing while there is none.
MainWindowLinks ProgramStart::links() {
    MainWindowLinks links;
    links.createLibraryWindow = [](QWidget* parent) -> QWidget* { return new FrmGriglia(parent); };
    links.reloadLibrary = [] {
        auto* main = mMDIMain::instance();
        if (auto* griglia = main ? qobject_cast<FrmGriglia*>(main->libraryWindow()) : nullptr)
            griglia->LOADING_THE_WHOLE_DB();
    };
    // The grid's right button pops up the main window's song menu.
    FrmGriglia::hooks().songMenu = [](const QPoint& globalPos) {
        if (auto* main = mMDIMain::instance()) main->songPopup()->popup(globalPos);
    };
    return links;
}

void ProgramStart::attachLibraryWindow(mMDIMain& main) {
    if (auto* griglia = qobject_cast<FrmGriglia*>(main.libraryWindow()))
        main.attachColumnsMenu(griglia->columnsMenu());
}

bool ProgramStart::registerControls(const QString& appFolder) {
    try {
        ControlRegistry::registerLibrary(appFolder + QStringLiteral("/libvelumkit.so"));
        return true;
    } catch (const Error& e) {
        services().message(QString::number(e.number()) + QString::fromStdString(e.description()));
        // The user has been told; run() ignores this result, so start-up goes on without the
        // control library.
        return false;
    }
}

int ProgramStart::run() {
    InstanceGuard guard;
    if (!Main::start(QCoreApplication::applicationDirPath(), guard)) return 0;
    // Before any window creates a control.
    registerControls(globale().appFolder);
    auto* main = new mMDIMain(links());
    // Needs the finished main window, since it asks that for its library window; one of another
    // type gets no menu.
    attachLibraryWindow(*main);
    // The window deletes itself on close, so it has to be on the heap and must not be deleted
    // here.
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    return QApplication::exec();
}

}  // namespace sv
