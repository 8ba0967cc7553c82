// Registers the library window with the main window as soon as the application object
// exists: the main window's load then makes it as its maximized MDI child.

#include "core/MdiMain.h"
#include "library/FrmGriglia.h"

#include <QCoreApplication>

namespace {

void registerLibraryWindow() {
    sv::MdiMain::setLibraryWindowFactory([](sv::MdiMain&) -> QWidget* { return new sv::FrmGriglia; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerLibraryWindow)
