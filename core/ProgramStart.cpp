#include "core/ProgramStart.h"

#include "core/InstanceGuard.h"
#include "core/Main.h"
#include "core/mMDIMain.h"

#include <QApplication>

namespace sv {

int ProgramStart::run() {
    InstanceGuard guard;
    if (!Main::start(QCoreApplication::applicationDirPath(), guard)) return 0;
    MainWindowLinks links;
    auto* main = new mMDIMain(std::move(links));
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    return QApplication::exec();
}

}  // namespace sv
