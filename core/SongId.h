#pragma once
// A song's ID: the value of column ID of its row in table MP3. Libraries written by other
// programs hold any 64-bit whole number there (an SQLite INTEGER is 64 bits), so every window
// and store carries it whole in this one type: cut to fewer bits, an ID names another song.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace sv {

using SongId = std::int64_t;

// The song a stored value or a cell names: only a whole number as the library holds it (the
// engine's INTEGER, which arrives as int or long long). Anything else names no song, even
// where it reads as a number: another program may store the ID as text ("46", or "12"
// followed by a no-break space) or as bytes (X'3436'), and the query by ID never finds that
// row, so read as a number it would name another song. A fraction, Null and 0 name none
// either: 0 is what the windows keep for "no song", so a row holding it cannot be told from
// none. A negative whole number is a song like any other.
inline std::optional<SongId> songIdOf(const QVariant& v) {
    if (v.typeId() != QMetaType::Int && v.typeId() != QMetaType::LongLong) return std::nullopt;
    const SongId id = v.toLongLong();
    if (id == 0) return std::nullopt;
    return id;
}

// What a window says of a row whose ID names no song (songIdOf gave none): `row` names the
// row for the user, `shown` is the ID as the row shows it, `stored` as the library holds it.
inline QString songIdRefusedText(const QString& row, const QString& shown, const QVariant& stored) {
    QString why;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        why = QStringLiteral("holds the song ID 0, which this program keeps for \"no song\"");
        break;
    case QMetaType::QString:
        why = QStringLiteral("holds the song ID \"%1\" as text, not as a whole number").arg(shown);
        break;
    case QMetaType::QByteArray:
        why = QStringLiteral("holds the song ID \"%1\" as binary data, not as a whole number").arg(shown);
        break;
    default:
        why = stored.isNull() ? QStringLiteral("holds no song ID")
                              : QStringLiteral("holds the song ID \"%1\", which is not a whole number").arg(shown);
        break;
    }
    return row + QChar(' ') + why + QStringLiteral(": it names no song, so nothing is opened, played or written.");
}

}  // namespace sv
