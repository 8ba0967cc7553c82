#pragma once
// The songs the batch import window lists for a library tree key. It follows the library
// window's key grammar with its own differences: a category key lists every song ordered by
// the category's field, "ROOT", "SYST" (and a key of no known form) every song ordered by
// Title, "PLAY" nothing. The filter value is bound, never spliced into the query.

#include "webimport/SongNode.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace sv {

namespace db {
class Connection;
}

class SongListing {
public:
    struct Query {
        bool lists = false;     // false: nothing is listed
        QString sql;            // one "?" per parameter
        QVariantList parameters;
    };

    static Query fromKey(const QString& key);

    // The song nodes of the key in query order (unticked). Throws sv::Error when the query
    // cannot run.
    static std::vector<SongNode> load(const db::Connection& connection, const QString& key);
};

}  // namespace sv
