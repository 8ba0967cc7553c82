#include "core/ProgramStart.h"

#include "core/InstanceGuard.h"
#include "core/Main.h"
#include "core/mMDIMain.h"
#include "library/FrmGriglia.h"

#include <QApplication>
#include <QPointer>

namespace sv {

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

int ProgramStart::run() {
    InstanceGuard guard;
    if (!Main::start(QCoreApplication::applicationDirPath(), guard)) return 0;
    auto* main = new mMDIMain(links());
    attachLibraryWindow(*main);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    return QApplication::exec();
}

}  // namespace sv
