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
//
// A song ID names a song only in the library it was read from: a window that keeps a list of
// song IDs keeps libraryId() with it and writes by those IDs only while that library is open.

#include "core/database/Connection.h"
#include "core/database/Recordset.h"

#include <cstdint>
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

    // Which library file the connections were opened on last: a new number whenever open()
    // opens another file than the time before (another file, or another file now under the
    // same name); opening the same file again keeps the number. 0 before the first open().
    std::uint64_t libraryId() const { return libraryId_; }
    // Throws error 3021 (kOtherLibraryText) unless `listed` is libraryId(): a song ID read
    // from another library names another song, or none, in this one.
    void requireLibrary(std::uint64_t listed) const;
    static constexpr const char* kOtherLibraryText =
        "The songs listed here were read from another library: nothing is written into the library open "
        "now. Open this window again to list its songs.";

    std::shared_ptr<db::Connection> connSongs, connImport, connPlaylist, connLists, connBuffer, connWeb;
    std::shared_ptr<db::Recordset> rsSongs, rsImport, rsPlaylist, rsLists, rsBuffer, rsWeb;

private:
    // The file open() opened last: its full path and, while it exists, its device and inode.
    struct FileIdentity {
        QString path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static FileIdentity identityOf(const QString& path);
    FileIdentity opened_;
    std::uint64_t libraryId_ = 0;
};

// The pairs, as the windows name them.
inline LibraryDatabase& libraryDatabase() { return LibraryDatabase::instance(); }

}  // namespace sv
