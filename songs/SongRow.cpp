#include "songs/SongRow.h"

namespace sv {

void SongRow::set(const QString& field, const QVariant& value) {
    for (auto& [name, v] : fields_) {
        if (name.compare(field, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    fields_.emplace_back(field, value);
}

bool SongRow::has(const QString& field) const {
    for (const auto& entry : fields_) {
        if (entry.first.compare(field, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QVariant SongRow::value(const QString& field) const {
    for (const auto& [name, v] : fields_) {
        if (name.compare(field, Qt::CaseInsensitive) == 0) return v;
    }
    return {};
}

}  // namespace sv
