/*
 * Matches the grid's column keys to the positions of a record's fields: when a name occurs twice
 * the first one counts, and a key without a match keeps -1.
 */
#include "library/SongGridFiller.h"

namespace sv {

SongGridFiller::Fields SongGridFiller::fieldIndexes(const QStringList& names) {
    Fields fields;
    const auto& defs = GridColumns::definitions();
    for (int c = 0; c < GridColumns::kCount; ++c) {
        fields[c] = -1;
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(QLatin1String(defs[c].key), Qt::CaseInsensitive) == 0) {
                fields[c] = i;
                break;
            }
        }
    }
    return fields;
}

}  // namespace sv
