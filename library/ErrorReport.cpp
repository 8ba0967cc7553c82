/*
 * Builds the message text for an error and shows it unless the caller expects that number.
 */
#include "library/ErrorReport.h"

#include "core/Services.h"

#include <algorithm>

namespace sv {

QString ErrorReport::text(const Error& e) {
    return QString::number(e.number()) + QString::fromStdString(e.description());
}

// With {94, 35600} passed over, error 94 shows nothing and returns false.
bool ErrorReport::show(const Error& e, std::initializer_list<std::int64_t> passOver, const QString& tag) {
    if (std::find(passOver.begin(), passOver.end(), e.number()) != passOver.end()) return false;
    services().message(tag + text(e));
    return true;
}

}  // namespace sv
