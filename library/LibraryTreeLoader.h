#pragma once
// Fills the library tree from the library: the skeleton (three roots, nine categories), the
// song count, one node per distinct value of each category and the folder nodes of every
// distinct Path. Values come in ascending order without regard to case; Null values give no
// node; a value or folder whose node exists already is passed over, so a repeated fill adds
// only what is new.

#include "library/LibraryTreeModel.h"

#include <QString>

namespace sv::db {
class Recordset;
}

namespace sv {

class LibraryTreeLoader {
public:
    static QString distinctQuery(const QString& field);
    // The distinct Path values, in the same order, with paths that differ in case apart.
    static QString folderQuery();

    static void buildSkeleton(LibraryTreeModel& tree);
    // Returns false when the fill stopped early (an empty library). *songCount receives the
    // count caption's number when the count could be read. Errors the fill does not expect
    // are shown; the fill goes on.
    static bool fill(LibraryTreeModel& tree, db::Recordset& songs, QString* songCount);
    static void addFolders(LibraryTreeModel& tree, const QString& path);
};

}  // namespace sv
