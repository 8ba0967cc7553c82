#include "songs/ImportStore.h"

#include "core/database/DbError.h"

#include <sqlite3.h>

#include <QUtf8StringView>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace sv {

namespace {

const char* const kClass = "FrmImportMP3";

Error engineError(sqlite3* db, const QString& what) { return db::engineFailure(db, db::kErrProvider, kClass, what); }

}  // namespace

ImportStore::ImportStore(std::shared_ptr<db::Connection> connection) : connection_(std::move(connection)) {
    if (!connection_ || !connection_->isOpen()) throw db::dbError(db::kErrConnectionInvalid, kClass);
    prepare();
}

ImportStore::~ImportStore() {
    try {
        commit();
    } catch (...) {
        // The destructor must not throw; a failed last commit is reported by an explicit
        // commit() before this point in normal use.
    }
    endRead();
    finalize();
}

void ImportStore::prepare() {
    sqlite3* db = connection_->handle();
    // The column compares without regard to case, so its index serves the first term; the
    // second keeps only the row whose path has exactly the same bytes.
    const char* findSql = "select 1 from MP3 where File = ?1 and File = ?1 collate binary limit 1";
    if (sqlite3_prepare_v3(db, findSql, -1, SQLITE_PREPARE_PERSISTENT, &findFile_, nullptr) != SQLITE_OK) {
        const Error e = engineError(db, QStringLiteral("Duplicate test"));
        finalize();
        throw e;
    }
    // Every File under the folder, by the File index (which compares without regard to case,
    // so the exact folder is picked out after); "0" follows "/" in every collation.
    const char* folderSql = "select File from MP3 where File >= ?1 and File < ?2";
    if (sqlite3_prepare_v3(db, folderSql, -1, SQLITE_PREPARE_PERSISTENT, &folderFiles_, nullptr) != SQLITE_OK) {
        const Error e = engineError(db, QStringLiteral("Duplicate test"));
        finalize();
        throw e;
    }
    // Binding Null to a field the row lacks is the same as leaving it out only when the table
    // gives that field no default (as the library's own schema does not).
    sqlite3_stmt* defaults = nullptr;
    allFields_ = sqlite3_prepare_v2(db, "select name from pragma_table_info('MP3') where dflt_value is not null", -1,
                                    &defaults, nullptr) == SQLITE_OK;
    while (allFields_ && sqlite3_step(defaults) == SQLITE_ROW) {
        const char* column = reinterpret_cast<const char*>(sqlite3_column_text(defaults, 0));
        for (int f = 0; f < SongRow::kFieldCount; ++f)
            if (column && sqlite3_stricmp(column, SongRow::name(SongRow::Field(f))) == 0) allFields_ = false;
    }
    sqlite3_finalize(defaults);
    const char* maxSql = "select max(ID) from MP3";
    if (sqlite3_prepare_v3(db, maxSql, -1, SQLITE_PREPARE_PERSISTENT, &maxId_, nullptr) != SQLITE_OK) {
        const Error e = engineError(db, QStringLiteral("New ID"));
        finalize();
        throw e;
    }
}

void ImportStore::finalize() {
    for (const Insert& insert : inserts_) sqlite3_finalize(insert.statement);
    inserts_.clear();
    sqlite3_finalize(findFile_);
    sqlite3_finalize(folderFiles_);
    sqlite3_finalize(maxId_);
    findFile_ = nullptr;
    folderFiles_ = nullptr;
    maxId_ = nullptr;
}

bool ImportStore::contains(const QString& path) {
    if (!connection_->isOpen()) throw db::dbError(db::kErrConnectionInvalid, kClass);
    beginReadIfNeeded();
    const QByteArray utf8 = path.toUtf8();
    sqlite3_reset(findFile_);
    sqlite3_bind_text(findFile_, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(findFile_);
    sqlite3_reset(findFile_);
    sqlite3_clear_bindings(findFile_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw engineError(connection_->handle(), QStringLiteral("Duplicate test"));
}

namespace {

// The names of one folder's rows, as UTF-8 in one buffer with a hash table of their places:
// a folder of thousands of songs costs no allocation per name.
class NameTable {
public:
    void add(std::string_view name) {
        spans_.emplace_back(text_.size(), name.size());
        text_.append(name);
    }
    void index() {
        std::size_t size = 16;
        while (size < spans_.size() * 2) size *= 2;
        slots_.assign(size, kEmpty);
        for (std::uint32_t i = 0; i < spans_.size(); ++i) {
            std::size_t slot = std::hash<std::string_view>()(at(i)) & (size - 1);
            while (slots_[slot] != kEmpty) slot = (slot + 1) & (size - 1);
            slots_[slot] = i;
        }
    }
    bool contains(std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>()(name) & mask; slots_[slot] != kEmpty;
             slot = (slot + 1) & mask)
            if (at(slots_[slot]) == name) return true;
        return false;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    std::string_view at(std::uint32_t i) const { return std::string_view(text_).substr(spans_[i].first, spans_[i].second); }
    std::string text_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    std::vector<std::uint32_t> slots_;
};

}  // namespace

std::vector<char> ImportStore::songsIn(const QString& folder, const QStringList& names) {
    if (!connection_->isOpen()) throw db::dbError(db::kErrConnectionInvalid, kClass);
    beginReadIfNeeded();
    QByteArray from = folder.toUtf8();
    if (!from.endsWith('/')) from += '/';
    QByteArray to = from;
    to[to.size() - 1] = '0';
    sqlite3_reset(folderFiles_);
    sqlite3_bind_text(folderFiles_, 1, from.constData(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(folderFiles_, 2, to.constData(), int(to.size()), SQLITE_STATIC);
    NameTable known;
    int rc;
    while ((rc = sqlite3_step(folderFiles_)) == SQLITE_ROW) {
        const char* file = reinterpret_cast<const char*>(sqlite3_column_text(folderFiles_, 0));
        const int bytes = sqlite3_column_bytes(folderFiles_, 0);
        if (!file || bytes <= from.size() || std::memcmp(file, from.constData(), size_t(from.size())) != 0) continue;
        const std::string_view name(file + from.size(), std::size_t(bytes - from.size()));
        if (name.find('/') != std::string_view::npos) continue;  // in a subfolder
        if (QUtf8StringView(name.data(), qsizetype(name.size())).isValidUtf8()) known.add(name);
        else known.add(QString::fromUtf8(name.data(), qsizetype(name.size())).toUtf8().toStdString());
    }
    sqlite3_reset(folderFiles_);
    sqlite3_clear_bindings(folderFiles_);
    if (rc != SQLITE_DONE) throw engineError(connection_->handle(), QStringLiteral("Duplicate test"));
    known.index();
    std::vector<char> out(std::size_t(names.size()), 0);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray utf8 = names.at(i).toUtf8();
        out[std::size_t(i)] = known.contains(std::string_view(utf8.constData(), std::size_t(utf8.size()))) ? 1 : 0;
    }
    return out;
}

qint64 ImportStore::nextId() {
    if (nextId_ > 0) return nextId_;
    sqlite3_reset(maxId_);
    const int rc = sqlite3_step(maxId_);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(maxId_);
        throw engineError(connection_->handle(), QStringLiteral("New ID"));
    }
    const qint64 largest = sqlite3_column_type(maxId_, 0) == SQLITE_NULL ? 0 : sqlite3_column_int64(maxId_, 0);
    sqlite3_reset(maxId_);
    nextId_ = largest + 1;
    return nextId_;
}

void ImportStore::beginReadIfNeeded() {
    if (reading_ || inBatch_ || connection_->inTransaction()) return;
    // Without the write-ahead log a read held open would hold every other connection's write
    // (the edit window's save, another program's) for the whole walk: each query then takes
    // and drops its own read.
    if (!connection_->writeAheadLog()) return;
    // Deferred: the read lock is taken by the first query, and no writer is kept waiting.
    reading_ = sqlite3_exec(connection_->handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void ImportStore::endRead() {
    if (!reading_) return;
    reading_ = false;
    // A read transaction changed nothing: its end cannot lose anything.
    if (connection_->handle() && connection_->inTransaction() &&
        sqlite3_exec(connection_->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void ImportStore::beginBatchIfNeeded() {
    if (inBatch_) return;
    endRead();
    connection_->beginTrans();
    inBatch_ = true;
    // While the batch holds the write lock no other connection can add or renumber a row,
    // so the IDs of the batch can be counted here.
    nextId_ = 0;
    batchPaths_.clear();
    batchClock_.start();
}

sqlite3_stmt* ImportStore::insertFor(const SongRow& row) {
    const SongRow::Fields fields = allFields_ ? SongRow::Fields().set() : row.fields();
    for (const Insert& insert : inserts_)
        if (insert.fields == fields) return insert.statement;
    QByteArray names = "[ID]";
    QByteArray marks = "?";
    for (int f = 0; f < SongRow::kFieldCount; ++f) {
        if (!fields.test(std::size_t(f))) continue;
        names += QByteArray(",[") + SongRow::name(SongRow::Field(f)) + ']';
        marks += ",?";
    }
    const QByteArray sql = "insert into MP3 (" + names + ") values (" + marks + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(connection_->handle(), sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(st);
        throw engineError(connection_->handle(), QStringLiteral("AddNew"));
    }
    inserts_.push_back({fields, st});
    return st;
}

qint64 ImportStore::append(const SongRow& row) {
    // A library found damaged is not written further.
    if (!connection_->isOpen()) throw db::dbError(db::kErrConnectionInvalid, kClass);
    beginBatchIfNeeded();
    const qint64 id = nextId();
    sqlite3_stmt* st = insertFor(row);
    sqlite3_bind_int64(st, 1, id);
    int index = 2;
    // The row's UTF-8 goes to the engine as it is; it lives until the step, so it is not copied.
    for (int f = 0; f < SongRow::kFieldCount; ++f) {
        const auto field = SongRow::Field(f);
        if (row.has(field)) {
            const std::string& text = row.utf8(field);
            sqlite3_bind_text(st, index++, text.data(), int(text.size()), SQLITE_STATIC);
        } else if (allFields_) {
            sqlite3_bind_null(st, index++);
        }
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
        const Error e = engineError(connection_->handle(), QStringLiteral("Update"));
        if (!connection_->inTransaction()) {
            // The engine gave the whole transaction up: the batch's rows are gone.
            loseBatch(batchPaths_);
            inBatch_ = false;
            nextId_ = 0;
        }
        throw e;
    }
    nextId_ = id + 1;
    batchPaths_.push_back(row.utf8(SongRow::File));
    if (int(batchPaths_.size()) >= batchRows_ || batchClock_.elapsed() >= batchMillis_) commit();
    return id;
}

void ImportStore::loseBatch(std::vector<std::string>& paths) {
    for (const std::string& path : paths) lost_ << QString::fromStdString(path);
    paths.clear();
}

void ImportStore::commit() {
    if (!inBatch_) return;
    inBatch_ = false;
    nextId_ = 0;
    std::vector<std::string> paths = std::move(batchPaths_);
    batchPaths_.clear();
    try {
        connection_->commitTrans();
    } catch (...) {
        if (connection_->inTransaction()) {
            try {
                connection_->rollbackTrans();
            } catch (...) {
            }
        }
        loseBatch(paths);
        throw;
    }
}

namespace {

int pragmaValue(sqlite3* db, const char* sql, int fallback) {
    sqlite3_stmt* st = nullptr;
    int value = fallback;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return value;
}

}  // namespace

void ImportStore::beginRun() {
    if (inRun_ || !connection_->isOpen()) return;
    sqlite3* db = connection_->handle();
    savedCheckpoint_ = pragmaValue(db, "PRAGMA wal_autocheckpoint", 1000);
    // A setting of this connection only.
    sqlite3_wal_autocheckpoint(db, kRunCheckpointPages);
    inRun_ = true;
}

void ImportStore::endRun() {
    endRead();
    if (!inRun_) return;
    inRun_ = false;
    if (!connection_->handle()) return;
    sqlite3* db = connection_->handle();
    sqlite3_wal_autocheckpoint(db, savedCheckpoint_);
    // What the run left in the log goes into the file now, without waiting for any reader.
    if (connection_->isOpen() && !connection_->inTransaction())
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

QStringList ImportStore::takeLostRows() {
    QStringList out = std::move(lost_);
    lost_.clear();
    return out;
}

}  // namespace sv
