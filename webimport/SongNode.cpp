/*
 * Reads the song ID back from a node key: "ZZZ42abc" gives 42, while "ZZZabc" or a number beyond
 * 64 bits gives 0.
 */
#include "webimport/SongNode.h"

namespace sv {

SongId SongNode::idOf(const QString& key) {
    const QString rest = key.mid(3).trimmed();
    qsizetype end = 0;
    if (end < rest.size() && (rest[end] == QLatin1Char('-') || rest[end] == QLatin1Char('+'))) ++end;
    while (end < rest.size() && rest[end].isDigit() && rest[end].unicode() < 128) ++end;
    bool ok = false;
    const SongId id = rest.left(end).toLongLong(&ok);
    return ok ? id : 0;
}

}  // namespace sv
