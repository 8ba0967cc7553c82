#include "webimport/SongNode.h"

#include <cstdint>

namespace sv {

std::int32_t SongNode::idOf(const QString& key) {
    const QString rest = key.mid(3).trimmed();
    qsizetype end = 0;
    if (end < rest.size() && (rest[end] == QLatin1Char('-') || rest[end] == QLatin1Char('+'))) ++end;
    while (end < rest.size() && rest[end].isDigit() && rest[end].unicode() < 128) ++end;
    bool ok = false;
    const qint64 id = rest.left(end).toLongLong(&ok);
    if (!ok || id < INT32_MIN || id > INT32_MAX) return 0;
    return std::int32_t(id);
}

}  // namespace sv
