#pragma once
// One song of the batch import window's song tree: key "ZZZ" followed by the song's ID, text
// title, " / ", artist, and whether it is ticked for the batch.

#include "core/SongId.h"

#include <QString>

namespace sv {

struct SongNode {
    static constexpr const char* kKeyPrefix = "ZZZ";

    QString key;
    QString text;
    bool checked = false;

    static QString keyFor(SongId id) { return QLatin1String(kKeyPrefix) + QString::number(id); }
    // The text of a song's node: its title, " / ", its artist.
    static QString textFor(const QString& title, const QString& artist) {
        return title + QStringLiteral(" / ") + artist;
    }
    // The ID the key holds from its fourth character on (its leading number, whole; 0 when
    // none or when it is too large to be an ID).
    static SongId idOf(const QString& key);
};

}  // namespace sv
