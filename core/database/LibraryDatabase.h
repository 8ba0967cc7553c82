#pragma once
// LibraryDatabase: the six program-wide connection/recordset pairs on the library file.
//
//   connSongs/rsSongs       song queries, tree, grid, card, song edit
//   connImport/rsImport     folder import
//   connPlaylist/rsPlaylist table PlayLists
//   connLists/rsLists       lookup lists of the song edit window
//   connBuffer/rsBuffer     the lookup table being edited
//   connWeb/rsWeb           playing a song and the web-import windows
//
// open() (OPEN_DATABASE) makes six new connections on globale().databasePath and six new
// recordsets bound to them; the previous objects are released as they are replaced. A step
// that fails shows its error number followed directly by its description; the same failure
// is shown once, not once per connection, so a file that is no library gives one clear
// message and the program goes on without a library (isOpen() is false, and every query on
// the recordsets then fails with 3709).

#include "core/database/Connection.h"
#include "core/database/Recordset.h"

#include <memory>

namespace sv {

class LibraryDatabase {
public:
    static LibraryDatabase& instance();

    void open();
    // True when every connection is open.
    bool isOpen() const;
    // Closes and releases all twelve objects (tests, shutdown).
    void release();

    std::shared_ptr<db::Connection> connSongs, connImport, connPlaylist, connLists, connBuffer, connWeb;
    std::shared_ptr<db::Recordset> rsSongs, rsImport, rsPlaylist, rsLists, rsBuffer, rsWeb;
};

// The pairs, as the windows name them.
inline LibraryDatabase& libraryDatabase() { return LibraryDatabase::instance(); }

}  // namespace sv
