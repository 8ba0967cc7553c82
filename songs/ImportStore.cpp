#include "songs/ImportStore.h"

#include "core/database/DbError.h"

#include <sqlite3.h>

namespace sv {

namespace {

const char* const kClass = "FrmImportMP3";

Error engineError(sqlite3* db, const QString& what) {
    return db::dbError(db::kErrProvider, kClass,
                       what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

}  // namespace

ImportStore::ImportStore(std::shared_ptr<db::Connection> connection, db::Recordset& rs)
    : connection_(std::move(connection)), rs_(rs) {
    if (!connection_ || !connection_->isOpen()) throw db::dbError(db::kErrConnectionInvalid, kClass);
    rs_.setActiveConnection(connection_);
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
    const char* maxSql = "select max(ID) from MP3";
    if (sqlite3_prepare_v3(db, maxSql, -1, SQLITE_PREPARE_PERSISTENT, &maxId_, nullptr) != SQLITE_OK) {
        const Error e = engineError(db, QStringLiteral("New ID"));
        finalize();
        throw e;
    }
}

void ImportStore::finalize() {
    sqlite3_finalize(findFile_);
    sqlite3_finalize(maxId_);
    findFile_ = nullptr;
    maxId_ = nullptr;
}

bool ImportStore::contains(const QString& path) {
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

qint64 ImportStore::append(const SongRow& row) {
    beginBatchIfNeeded();
    const qint64 id = nextId();
    try {
        if (rs_.isOpen()) rs_.close();
        rs_.open(QStringLiteral("Select * from MP3 where 0"));
        rs_.addNew();
        rs_.setValue(QStringLiteral("ID"), id);
        for (const auto& [field, value] : row.fields()) {
            if (field.compare(QLatin1StringView("ID"), Qt::CaseInsensitive) != 0) rs_.setValue(field, value);
        }
        rs_.update();
        rs_.close();
    } catch (...) {
        if (rs_.isOpen()) rs_.close();
        if (!connection_->inTransaction()) {
            // The engine gave the whole transaction up: the batch's rows are gone.
            lost_ += batchPaths_;
            batchPaths_.clear();
            inBatch_ = false;
            nextId_ = 0;
        }
        throw;
    }
    nextId_ = id + 1;
    batchPaths_ << row.text(QStringLiteral("File"));
    if (batchPaths_.size() >= batchRows_ || batchClock_.elapsed() >= batchMillis_) {
        commit();
    }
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
