#pragma once
// One song of the batch import window's song tree: key "ZZZ" followed by the song's ID, text
// title, " / ", artist, and whether it is ticked for the batch.

#include <QString>

#include <cstdint>

namespace sv {

struct SongNode {
    static constexpr const char* kKeyPrefix = "ZZZ";

    QString key;
    QString text;
    bool checked = false;

    static QString keyFor(std::int32_t id) { return QLatin1String(kKeyPrefix) + QString::number(id); }
    // The ID the key holds from its fourth character on (its leading number; 0 when none).
    static std::int32_t idOf(const QString& key);
};

}  // namespace sv
