/*
 * Runs one read-only SQLite statement and hands out its rows. The constructor prepares the
 * statement, binds the parameters and gives each column a kind from its declared type; next then
 * steps to a row, and raw or value reads one of its fields by position, counted from 0. raw avoids
 * building a QVariant and mostly points into SQLite's own memory, so its cell must be used before
 * the next step, while value returns an independent copy.
 */
#include "library/SongQuery.h"

#include "core/database/DbError.h"
#include "library/SongGridModel.h"

#include <QDateTime>
#include <sqlite3.h>

#include <cstring>
#include <limits>

namespace sv {

namespace {
constexpr const char* kClass = "Recordset";

Error engineError(sqlite3* db, std::int64_t number, const QString& sql) {
    return db::engineFailure(db, number, kClass, sql);
}
}  // namespace

SongQuery::SongQuery(const db::Connection& connection, const QString& sql, const QVariantList& parameters)
    : db_(connection.isOpen() ? connection.handle() : nullptr), sql_(sql) {
    if (!db_) throw db::dbError(db::kErrConnectionInvalid, kClass);
    const QByteArray utf8 = sql.toUtf8();
    // For a text that is empty or only a comment, SQLite reports success with a null statement,
    // hence the second test.
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &statement_, nullptr) != SQLITE_OK || !statement_)
        throw engineError(db_, db::kErrSyntax, sql);
    if (!sqlite3_stmt_readonly(statement_)) {
        // The destructor does not run when a constructor throws, so the statement has to be
        // released here.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        throw db::dbError(db::kErrInvalidArgument, kClass, QStringLiteral("A query opens rows only: %1").arg(sql));
    }
    for (int i = 0; i < parameters.size(); ++i) {
        const QVariant& p = parameters.at(i);
        if (p.isNull()) {
            // SQLite numbers parameters from 1, the list from 0.
            sqlite3_bind_null(statement_, i + 1);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(statement_, i + 1, p.toLongLong());
        } else {
            // The byte array dies at the end of this pass, so SQLITE_TRANSIENT has SQLite copy it.
            // Types not handled above, double among them, are bound as their text.
            const QByteArray t = p.toString().toUtf8();
            sqlite3_bind_text(statement_, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(statement_);
    for (int c = 0; c < columns; ++c) {
        names_ << QString::fromUtf8(sqlite3_column_name(statement_, c));
        // A column computed by an expression has no declared type; the text is then empty and the
        // kind stays Other. "VARCHAR(50)" gives Text and "DATETIME" gives DateTime.
        const QString decl = QString::fromUtf8(sqlite3_column_decltype(statement_, c)).toUpper();
        Kind k = Kind::Other;
        if (decl.contains(QLatin1String("BOOL"))) k = Kind::Boolean;
        else if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME"))) k = Kind::DateTime;
        else if (decl.contains(QLatin1String("INT"))) k = Kind::Integer;
        else if (decl.contains(QLatin1String("TEXT")) || decl.contains(QLatin1String("CHAR"))) k = Kind::Text;
        kinds_.push_back(k);
    }
}

SongQuery::~SongQuery() { sqlite3_finalize(statement_); }

// Also needed to reach the first row. Stop at false: a further sqlite3_step on a finished
// statement starts the query over.
bool SongQuery::next() {
    if (!statement_) return false;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw engineError(db_, db::kErrProvider, sql_);
}

SongGridModel::RawCell SongQuery::raw(int index) const {
    using T = SongGridModel::RawType;
    if (!statement_ || index < 0 || index >= names_.size()) throw db::dbError(db::kErrItemNotFound, kClass);
    SongGridModel::RawCell cell;
    // SQLite keeps a type with each value, so that type decides first and the column's kind only
    // refines it. It is read before sqlite3_column_text, which may convert the value.
    switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_NULL: return cell;
    case SQLITE_INTEGER: cell.type = kinds_[index] == Kind::Boolean ? T::Text : T::Integer; break;
    case SQLITE_FLOAT: cell.type = T::Real; break;
    case SQLITE_BLOB:
        cell.type = T::Blob;
        cell.data = static_cast<const char*>(sqlite3_column_blob(statement_, index));
        cell.size = sqlite3_column_bytes(statement_, index);
        return cell;
    default: cell.type = kinds_[index] == Kind::DateTime ? T::Date : T::Text; break;
    }
    if (cell.type == T::Text && kinds_[index] == Kind::Boolean) {
        // The comparison gives index 0 or 1, so a stored 0 reads "False" and a stored 5 "True".
        // The literals are static, so the pointer stays valid after the return.
        static const char* const kFlags[] = {"False", "True"};
        cell.data = kFlags[sqlite3_column_int64(statement_, index) != 0];
        cell.size = int(std::strlen(cell.data));
        return cell;
    }
    cell.data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    // The size is asked for after the text, since that call may turn a number into text: the
    // integer 1234 then counts 4 bytes.
    cell.size = sqlite3_column_bytes(statement_, index);
    return cell;
}

QVariant SongQuery::value(int index) const {
    if (!statement_ || index < 0 || index >= names_.size()) throw db::dbError(db::kErrItemNotFound, kClass);
    switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(statement_, index);
        if (kinds_[index] == Kind::Boolean) return QVariant(v != 0);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement_, index));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(statement_, index));
        return QVariant(QByteArray(p, sqlite3_column_bytes(statement_, index)));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        const int n = sqlite3_column_bytes(statement_, index);
        if (kinds_[index] == Kind::DateTime) {
            const QDateTime fast = SongGridModel::storedDate(p, n);
            if (fast.isValid()) return fast;
        }
        const QString t = QString::fromUtf8(p, n);
        if (kinds_[index] == Kind::DateTime) {
            // Forms other than the stored one take the slower general parse: "2024-03-05" alone
            // reads as the start of that day. A text that no parse accepts is returned as it is.
            QDateTime d = QDateTime::fromString(t, Qt::ISODate);
            if (!d.isValid()) d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (d.isValid()) return d;
        }
        return t;
    }
    }
}

}  // namespace sv
