/*
 * Passes an address to the wrapped services if, trimmed and regardless of case, it begins with the
 * http or https scheme; otherwise answers false.
 */
#include "webimport/WebOnlyServices.h"

namespace sv {

bool WebOnlyServices::isWebAddress(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool WebOnlyServices::openWithAssociated(const QString& fileOrAddress) {
    if (!isWebAddress(fileOrAddress)) return false;
    return inner_.openWithAssociated(fileOrAddress);
}

}  // namespace sv
