#pragma once
// A song's artist and title as they were when the search for it began. What the search finds
// belongs to that song only: it is stored into a row that still has them, compared in the
// store's own write transaction, so a song renamed meanwhile (in the edit window or by another
// program) never takes the lyrics or page values of its old name.

#include "core/database/Recordset.h"

#include <QString>
#include <QVariant>

namespace sv {

struct ArtistTitle {
    QString artist;
    QString title;

    bool operator==(const ArtistTitle&) const = default;

    // The artist and title of the recordset's current row; Null reads as empty.
    static ArtistTitle of(const db::Recordset& rs) {
        const auto text = [&](const char* field) {
            const QVariant v = rs.value(QString::fromLatin1(field));
            return v.isNull() ? QString() : v.toString();
        };
        return {text("Artist"), text("Title")};
    }

    // Why something found was not stored: the row no longer has the artist and title searched for.
    static constexpr const char* kChangedText =
        "Not stored: the song's artist or title was changed in the library after the search for it began.";
};

}  // namespace sv
