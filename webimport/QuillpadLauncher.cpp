/*
 * Builds the editor's path from the program folder, checks that file, and either shows a message
 * or passes the start on and returns its result.
 */
#include "webimport/QuillpadLauncher.h"

#include "core/Services.h"

#include <QFileInfo>

namespace sv {

QString QuillpadLauncher::programPath(const QString& appFolder) {
    return appFolder + QLatin1Char('/') + QLatin1String(kProgram);
}

bool QuillpadLauncher::open(const QString& appFolder, const QString& scriptPath) {
    const QString program = programPath(appFolder);
    const QFileInfo info(program);
    // A folder of that name is refused too.
    if (!info.isFile() || !info.isExecutable()) {
        services().message(QString::fromLatin1(kMissing), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return services().startProcess(program, {scriptPath}, appFolder);
}

}  // namespace sv
