#include "core/database/LibraryFile.h"

#include "core/Error.h"
#include "core/database/Connection.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace sv::db {

namespace {

constexpr std::int64_t kErrPathFileAccess = 75;

Error placeError(const std::string& target, const std::string& why) {
    return Error(kErrPathFileAccess, "Path/File access error: " + target + ": " + why, errorSource("LibraryFile"));
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool anyCompanion(const std::string& target) {
    for (const char* ending : kCompanionEndings)
        if (exists(target + ending)) return true;
    return false;
}

// The library at a name, open in the engine and held with an exclusive lock; the lock goes
// (nothing was written under it) when the handle is closed.
struct HeldCloser {
    void operator()(sqlite3* db) const {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
};
using HeldLibrary = std::unique_ptr<sqlite3, HeldCloser>;

Error engineRefusal(const std::string& target, sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return placeError(target, "the library there is in use by another program");
    return placeError(target, sqlite3_errmsg(db));
}

// Makes the library at target whole in its main file and holds it so. Its first read rolls a
// hot journal back (the journal of a writer killed part way) or reads its log in; leaving
// the write-ahead mode copies every committed row of the log into the main file and ends the
// log; the exclusive lock then keeps any other writer out until the new file has the name.
// The engine does each of these so that a kill part way leaves the library whole with its
// companions, and it refuses (busy, after its timeout) while another program has the library
// open or is writing it: that program is not cut off, the library is not replaced.
// Null when there is no library to keep: nothing at target, or a file that is no database or
// a damaged one, which the user chose to replace (its companions, whatever they hold, are only
// removed).
HeldLibrary foldIntoMainFile(const std::string& target) {
    if (!exists(target)) return {};
    // The file may be the library this program has open (by another name): only the engine
    // opens it, and nothing runs on it before its first bytes are looked at.
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK) {
        const std::string why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
        sqlite3_close_v2(raw);
        // Nothing beside it could meet the new file.
        if (!anyCompanion(target)) return {};
        throw placeError(target, why);
    }
    // The engine plays a journal beside a file into it before it reads the file's first page;
    // a journal beside a file that is no library is another's, and would overwrite the file.
    if (isNoDatabase(raw)) {
        sqlite3_close_v2(raw);
        return {};
    }
    HeldLibrary db(raw);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, Connection::kBusyTimeoutMs);
    // Whatever file it is, its schema gets no say in what functions run.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    int rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) return {};
    if (rc != SQLITE_OK) throw engineRefusal(target, raw, rc);

    rc = toRollbackJournal(raw);
    if (rc != SQLITE_OK) throw engineRefusal(target, raw, rc);

    rc = sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw engineRefusal(target, raw, rc);
    return db;
}

}  // namespace

bool isCompanionName(const std::string& path) {
    for (const char* ending : kCompanionEndings) {
        const std::size_t n = std::strlen(ending);
        if (path.size() >= n && sqlite3_strnicmp(path.c_str() + path.size() - n, ending, int(n)) == 0) return true;
    }
    return false;
}

bool isNoDatabase(sqlite3* db) {
    static constexpr char kHeader[] = "SQLite format 3";  // sixteen bytes with its final zero
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size <= 0) return false;
    char head[sizeof kHeader] = {};
    // A file shorter than the header reads with the rest zeroed.
    const int rc = file->pMethods->xRead(file, head, int(sizeof head), 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return false;
    return std::memcmp(head, kHeader, sizeof head) != 0;
}

int toRollbackJournal(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        // The mode stays as it was when another connection has the log open.
        rc = sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "delete") == 0 ? SQLITE_OK
                                                                                                          : SQLITE_BUSY;
    sqlite3_finalize(st);
    return rc;
}

bool putLibraryInPlace(const std::string& finished, const std::string& target) {
    // The old file's companions and its main file cannot change in one step. So the old
    // library is first made whole in its main file alone (the engine's own steps keep it whole
    // at a kill); what is left beside it then holds nothing it needs (a zeroed journal, the
    // companions of a file that is no library) and goes before the rename. A kill before the
    // rename leaves the old library whole, a kill after it the new one alone at the name.
    // Renaming first would leave the new file beside a journal or log that the next open
    // plays into it; removing companions before the old library was made whole would lose the
    // rows they held.
    HeldLibrary old = foldIntoMainFile(target);
    for (const char* ending : kCompanionEndings) {
        const std::string companion = target + ending;
        if (::unlink(companion.c_str()) != 0 && errno != ENOENT) {
            const std::string why = std::strerror(errno);
            throw placeError(target, "cannot remove " + companion + ": " + why);
        }
    }
    const bool renamed = ::rename(finished.c_str(), target.c_str()) == 0;
    const int err = errno;
    old.reset();
    errno = err;
    return renamed;
}

}  // namespace sv::db
