#pragma once
// A song's ID: the value of column ID of its row in table MP3. Libraries written by other
// programs hold any 64-bit whole number there (an SQLite INTEGER is 64 bits), so every window
// and store carries it whole in this one type: cut to fewer bits, an ID names another song.

#include <QString>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <optional>

namespace sv {

using SongId = std::int64_t;

// The ID a stored value or a cell holds: a whole number, or a text of one (blanks around it
// allowed). nullopt for anything else, a fraction among them: rounded, it would name another
// song. An empty value is not read here (callers decide what none means).
inline std::optional<SongId> songIdOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return SongId(v.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(INT64_MAX)) return std::nullopt;
        return SongId(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // 2^63 is the first double beyond the range; every double below it in size is exact.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return SongId(d);
    }
    default: break;
    }
    bool ok = false;
    const SongId id = v.toString().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

// What a window says when a song's ID is not a whole number: it opens and writes nothing.
inline QString songIdNotWholeText(const QString& id) {
    return QStringLiteral("The song ID \"%1\" is not a whole number: the song cannot be told from another, so "
                          "nothing is opened or written.")
        .arg(id);
}

}  // namespace sv
