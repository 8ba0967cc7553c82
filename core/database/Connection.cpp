#include "core/database/Connection.h"

#include "core/WaitBound.h"
#include "core/database/DbError.h"
#include "core/database/LibraryFile.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace sv::db {

namespace {
constexpr const char* kClass = "Connection";

QString engineMessage(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Another program's write of the library is waited for, at most the busy timeout. Inside an
// action that bounds its waits (a song's save) the engine does not wait: the action waits
// between its statements, its window painting, within its bound (the engine may run nothing
// of the program's own inside a statement).
int waitWhileBusy(void*, int count) {
    if (WaitBound::current()) return 0;
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point start;
    if (count == 0) start = Clock::now();
    if (Clock::now() - start >= std::chrono::milliseconds(Connection::kBusyTimeoutMs)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

QMutex g_damagedLock;
QSet<QString>& damagedFiles() {
    static QSet<QString> files;
    return files;
}
}  // namespace

void Connection::markDamaged(const QString& engineFileName) {
    QMutexLocker lock(&g_damagedLock);
    damagedFiles().insert(engineFileName);
}

bool Connection::isDamaged(const QString& engineFileName) {
    QMutexLocker lock(&g_damagedLock);
    return damagedFiles().contains(engineFileName);
}

bool Connection::isOpen() const { return db_ != nullptr && !isDamaged(engineFile_); }

Connection::~Connection() { close(); }

void Connection::open(const QString& path) {
    close();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        throw dbError(kErrProvider, kClass, QStringLiteral("Could not find file '%1'.").arg(path));
    }
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: opening must never make a file. The handle opens the file and
    // reads nothing through its pages yet: no journal beside it is played before the check
    // below.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw dbError(kErrProvider, kClass,
                      QStringLiteral("Could not open file '%1': %2").arg(path, msg));
    }
    // A file that is no database is refused before any statement runs on it: the engine would
    // first play a journal that lies beside it (another library's, renamed or left) into it.
    // Its bytes are read through the engine's own file, never through a descriptor of the
    // program's: closing one would drop the locks the other connections of the process hold
    // on the library, and another program would take itself for the library's last user.
    if (isNoDatabase(db)) {
        sqlite3_close_v2(db);
        throw dbError(kErrProvider, kClass,
                      QStringLiteral("The file '%1' is not a Sonavelle library (%2).")
                          .arg(path, QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB))));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, &waitWhileBusy, nullptr);
    // A library file may come from anyone: its schema gets no say in what functions run.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    // Is it a library? Reading the schema fails on a file that is no database at all; a
    // database without table MP3 is refused too. Nothing is written before this test passes.
    sqlite3_stmt* st = nullptr;
    int found = -1;
    int prc = sqlite3_prepare_v2(
        db, "select count(*) from sqlite_master where type = 'table' and name = 'MP3' collate nocase",
        -1, &st, nullptr);
    if (prc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) found = sqlite3_column_int(st, 0);
    const QString why = found < 0 ? engineMessage(db) : QStringLiteral("it holds no table MP3");
    const bool damaged = found < 0 && (sqlite3_errcode(db) & 0xff) == SQLITE_CORRUPT;
    sqlite3_finalize(st);
    const QString engineFile = QString::fromUtf8(sqlite3_db_filename(db, "main"));
    if (damaged) {
        sqlite3_close_v2(db);
        throw dbError(kErrDamaged, kClass,
                      QStringLiteral("The library file '%1' is damaged (%2).").arg(path, why));
    }
    if (found <= 0) {
        sqlite3_close_v2(db);
        throw dbError(kErrProvider, kClass,
                      QStringLiteral("The file '%1' is not a Sonavelle library (%2).").arg(path, why));
    }
    // WAL lets the six connections read while one writes. The engine answers with the mode
    // the library is in after the switch: a read-only file, or a file system without the
    // log's shared memory (a network share), keeps its old journal, and the library still
    // works in it.
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        wal = sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    // With WAL, NORMAL keeps the file consistent at every commit and spares a sync per row;
    // the old journal needs the engine's full syncs for that.
    if (wal) sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    db_ = db;
    wal_ = wal;
    path_ = path;
    engineFile_ = engineFile;
    // A file opened again is tried afresh (it may have been restored meanwhile).
    QMutexLocker lock(&g_damagedLock);
    damagedFiles().remove(engineFile_);
}

bool Connection::lastFailedBusy() const {
    return db_ && (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY;
}

void Connection::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
    engineFile_.clear();
    wal_ = false;
}

void Connection::exec(const char* sql, const char* what, bool evenIfDamaged) {
    if (!db_ || (!evenIfDamaged && !isOpen())) throw dbError(kErrConnectionInvalid, kClass);
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw engineFailure(db_, kErrProvider, kClass, QString::fromLatin1(what));
}

namespace {
struct OpenBatch {
    const Connection* owner = nullptr;
    std::function<void()> release;
    bool releasing = false;
};
OpenBatch& openBatch() {
    static OpenBatch batch;
    return batch;
}
}  // namespace

void Connection::setOpenBatch(const Connection* owner, std::function<void()> release) {
    openBatch().owner = owner;
    openBatch().release = std::move(release);
}

void Connection::clearOpenBatch(const Connection* owner) {
    if (openBatch().owner == owner) setOpenBatch(nullptr, {});
}

void Connection::releaseOthersBatch() const {
    OpenBatch& b = openBatch();
    if (!b.owner || b.owner == this || !b.release || b.releasing) return;
    b.releasing = true;
    b.release();
    b.releasing = false;
}

void Connection::beginTrans() {
    releaseOthersBatch();
    exec("BEGIN IMMEDIATE", "BeginTrans");
}
void Connection::commitTrans() { exec("COMMIT", "CommitTrans"); }
void Connection::rollbackTrans() { exec("ROLLBACK", "RollbackTrans", true); }

bool Connection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

}  // namespace sv::db
