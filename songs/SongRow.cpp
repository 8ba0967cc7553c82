#include "songs/SongRow.h"

namespace sv {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

void SongRow::set(const QString& field, const QVariant& value) {
    if (fields_.empty()) fields_.reserve(kTypicalFields);
    for (auto& [name, v] : fields_) {
        if (sameName(name, field)) {
            v = value;
            return;
        }
    }
    fields_.emplace_back(field, value);
}

bool SongRow::has(const QString& field) const {
    for (const auto& entry : fields_) {
        if (sameName(entry.first, field)) return true;
    }
    return false;
}

QVariant SongRow::value(const QString& field) const {
    for (const auto& [name, v] : fields_) {
        if (sameName(name, field)) return v;
    }
    return {};
}

}  // namespace sv
