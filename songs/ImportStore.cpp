#include "songs/ImportStore.h"

#include "core/database/DbError.h"

#include <sqlite3.h>

#include <cstring>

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

QSet<QString> ImportStore::songsIn(const QString& folder) {
    QSet<QString> names;
    if (!connection_->isOpen()) throw db::dbError(db::kErrConnectionInvalid, kClass);
    QByteArray from = folder.toUtf8();
    if (!from.endsWith('/')) from += '/';
    QByteArray to = from;
    to[to.size() - 1] = '0';
    sqlite3_reset(folderFiles_);
    sqlite3_bind_text(folderFiles_, 1, from.constData(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(folderFiles_, 2, to.constData(), int(to.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(folderFiles_)) == SQLITE_ROW) {
        const char* file = reinterpret_cast<const char*>(sqlite3_column_text(folderFiles_, 0));
        const int bytes = sqlite3_column_bytes(folderFiles_, 0);
        if (!file || bytes <= from.size() || std::memcmp(file, from.constData(), size_t(from.size())) != 0) continue;
        const char* name = file + from.size();
        const int nameBytes = bytes - int(from.size());
        if (std::memchr(name, '/', size_t(nameBytes))) continue;  // in a subfolder
        names.insert(QString::fromUtf8(name, nameBytes));
    }
    sqlite3_reset(folderFiles_);
    sqlite3_clear_bindings(folderFiles_);
    if (rc != SQLITE_DONE) throw engineError(connection_->handle(), QStringLiteral("Duplicate test"));
    return names;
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

void ImportStore::beginBatchIfNeeded() {
    if (inBatch_) return;
    connection_->beginTrans();
    inBatch_ = true;
    // While the batch holds the write lock no other connection can add or renumber a row,
    // so the IDs of the batch can be counted here.
    nextId_ = 0;
    batchPaths_.clear();
    batchClock_.start();
}

namespace {

bool isIdField(const QString& field) { return field.compare(QLatin1StringView("ID"), Qt::CaseInsensitive) == 0; }

// True when the row's fields, ID left out, are these (in this order).
bool sameFields(const SongRow& row, const QStringList& fields) {
    qsizetype i = 0;
    for (const auto& entry : row.fields()) {
        if (isIdField(entry.first)) continue;
        if (i >= fields.size() || fields.at(i) != entry.first) return false;
        ++i;
    }
    return i == fields.size();
}

}  // namespace

sqlite3_stmt* ImportStore::insertFor(const SongRow& row) {
    for (const Insert& insert : inserts_)
        if (sameFields(row, insert.fields)) return insert.statement;
    QStringList fields;
    QStringList names{QStringLiteral("[ID]")};
    for (const auto& entry : row.fields()) {
        if (isIdField(entry.first)) continue;
        fields << entry.first;
        names << QLatin1Char('[') + entry.first + QLatin1Char(']');
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("insert into MP3 (%1) values (%2)")
                               .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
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
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_int64(st, 1, id);
    int index = 2;
    // The texts stay alive until the step, so the engine need not copy them.
    bound_.clear();
    bound_.reserve(row.fields().size());
    for (const auto& [field, value] : row.fields()) {
        if (isIdField(field)) continue;
        if (value.isNull()) {
            sqlite3_bind_null(st, index++);
        } else {
            const QByteArray& text = bound_.emplace_back(value.toString().toUtf8());
            sqlite3_bind_text(st, index++, text.constData(), int(text.size()), SQLITE_STATIC);
        }
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
        const Error e = engineError(connection_->handle(), QStringLiteral("Update"));
        if (!connection_->inTransaction()) {
            // The engine gave the whole transaction up: the batch's rows are gone.
            lost_ += batchPaths_;
            batchPaths_.clear();
            inBatch_ = false;
            nextId_ = 0;
        }
        throw e;
    }
    nextId_ = id + 1;
    batchPaths_ << row.text(QStringLiteral("File"));
    if (batchPaths_.size() >= batchRows_ || batchClock_.elapsed() >= batchMillis_) commit();
    return id;
}

void ImportStore::commit() {
    if (!inBatch_) return;
    inBatch_ = false;
    nextId_ = 0;
    QStringList paths = std::move(batchPaths_);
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
        lost_ += paths;
        throw;
    }
}

QStringList ImportStore::takeLostRows() {
    QStringList out = std::move(lost_);
    lost_.clear();
    return out;
}

}  // namespace sv
