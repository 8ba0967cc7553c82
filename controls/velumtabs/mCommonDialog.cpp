#include "controls/velumtabs/mCommonDialog.h"

#include "core/Services.h"

namespace sv::velumtabs {

QString mCommonDialog::ShowOpenDialog(const QString& title, const QString& filter, const QString& defaultExtension) {
    Q_UNUSED(defaultExtension);  // an open dialog only returns files that exist, with their own extension
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    return services().openFileName(request);
}

}  // namespace sv::velumtabs
