/*
 * Passes the caller's title and filter to the program's file dialog service and returns its
 * answer, adjusting only the name of a file to save.
 */
#include "controls/velumtabs/mCommonDialog.h"

#include "core/Services.h"

#include <QFileInfo>

namespace sv::velumtabs {

QString mCommonDialog::ShowOpenDialog(const QString& title, const QString& filter, const QString& defaultExtension) {
    Q_UNUSED(defaultExtension);  // an open dialog only returns files that exist, with their own extension
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    return services().openFileName(request);
}

QString mCommonDialog::ShowSaveDialog(const QString& title, const QString& filter, const QString& defaultExtension) {
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    QString chosen = services().saveFileName(request);
    const QString extension = defaultExtension.startsWith(QLatin1Char('.')) ? defaultExtension.mid(1) : defaultExtension;
    // An empty path means cancel and must stay empty, so nothing is appended to it. With ".bmp" or
    // "bmp" as default, "photo" becomes "photo.bmp" while "photo.png" stays.
    if (!chosen.isEmpty() && !extension.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + extension;
    return chosen;
}

QString mCommonDialog::MakeDialogFilter(const QString& filter) {
    QString record = filter;
    // QString keeps its own length, so NULs inside it don't cut it short.
    record.replace(QLatin1Char('|'), QChar(0));
    return record + QChar(0);
}

}  // namespace sv::velumtabs
