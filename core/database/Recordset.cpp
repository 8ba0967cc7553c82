/*
 * Runs one query, holds its whole result in memory and writes edits back one row at a time. open()
 * decides whether the result can be written: a plain "select * from table" is fetched with its
 * rowid, by which later updates and deletes find the row; for other queries table_ stays empty and
 * edits are refused. setValue only collects values in pending_ for the row at pos_. writePending
 * sends them to the file, called by update() or by moveNext(), addNew() and find() before they
 * leave the row. A deleted row stays in rows_ with a flag, so positions do not shift.
 */
#include "core/database/Recordset.h"

#include "core/database/Connection.h"
#include "core/database/DbError.h"

#include <QDateTime>
#include <QRegularExpression>
#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace sv::db {

namespace {
constexpr const char* kClass = "Recordset";
// The form in which valueText shows dates, and the second one tried when parsing; convertForField
// writes the stored form below, with a T between date and time.
constexpr const char* kDateFormat = "yyyy-MM-dd hh:mm:ss";
constexpr const char* kStoredDateFormat = "yyyy-MM-ddThh:mm:ss";

// Doubling an inner quote keeps it part of the name: a"b becomes "a""b".
QString quoteName(const QString& name) {
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

// A statement of this layer: finalized whatever happens.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql, QString* tail = nullptr) {
        const QByteArray utf8 = sql.toUtf8();
        const char* rest = nullptr;
        rc_ = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st_, &rest);
        // rest points into utf8, which ends with this constructor, so the tail is copied out here.
        if (tail && rest) *tail = QString::fromUtf8(rest);
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // The engine returns SQLITE_OK with a null statement for text that is blank or only a comment,
    // hence the second test.
    bool ok() const { return rc_ == SQLITE_OK && st_; }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// index counts from 1, as the engine numbers its parameters.
void bindValue(sqlite3_stmt* st, int index, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_bind_null(st, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(st, index, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        sqlite3_bind_int64(st, index, v.toLongLong());
        break;
    case QMetaType::Double: sqlite3_bind_double(st, index, v.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes the engine take its own copy; b is gone before the statement is
        // stepped. The same holds for t below.
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

sv::Error engineError(sqlite3* db, std::int64_t number, const QString& what) {
    return engineFailure(db, number, kClass, what);
}

// Spaces and further semicolons may follow the statement, but a comment after the semicolon counts
// as more text and is refused.
bool isBlankTail(const QString& tail) {
    for (QChar c : tail)
        if (!c.isSpace() && c != ';') return false;
    return true;
}
}  // namespace

// Raises error 94 on Null, so callers that expect Null must test value() first. Fifteen
// significant digits hide binary rounding: 0.1 + 0.2 reads as 0.3.
QString Recordset::valueText(const QVariant& v) {
    if (v.isNull()) throw dbError(kErrInvalidUseOfNull, kClass);
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: return v.toDateTime().toString(kDateFormat);
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

void Recordset::requireOpen() const {
    if (!open_) throw dbError(kErrObjectClosed, kClass);
}

void Recordset::open(const QString& sql) {
    if (open_) throw dbError(kErrObjectOpen, kClass);
    if (!connection_ || !connection_->isOpen()) throw dbError(kErrConnectionInvalid, kClass);
    sqlite3* db = connection_->handle();

    // "Select * from <table> ..." is fetched with the rowid in front, so rows can be written back.
    static const QRegularExpression writable(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\[[A-Za-z_][A-Za-z0-9_]*\]|[A-Za-z_][A-Za-z0-9_]*)(?=\s|;|$))"),
        QRegularExpression::CaseInsensitiveOption);
    QString table;
    QString fetchSql = sql;
    // "select * from [Songs] where Year = 5" gives the table Songs and is run as "select _rowid_,
    // * from [Songs] where Year = 5". A comma right after the table name does not match, so such a
    // join is read-only from the start.
    const auto m = writable.match(sql);
    if (m.hasMatch()) {
        table = m.captured(1);
        if (table.startsWith('[')) table = table.mid(1, table.size() - 2);
        fetchSql = QStringLiteral("select _rowid_, * from ") + sql.mid(m.capturedStart(1));
    }

    QString tail;
    auto st = std::make_unique<Statement>(db, fetchSql, &tail);
    if (!st->ok() && !table.isEmpty()) {
        // A view or an ambiguous rowid: read it as it stands, read-only.
        table.clear();
        st = std::make_unique<Statement>(db, sql, &tail);
    }
    // If the rewritten text failed for another reason, such as a missing table, the caller's own
    // text has failed as well by now, and the message speaks of that text.
    if (!st->ok()) throw engineError(db, kErrSyntax, sql);
    if (!isBlankTail(tail)) {
        throw dbError(kErrSyntax, kClass, QStringLiteral("Only one statement is allowed: %1").arg(sql));
    }
    // Tested before the first step, so a statement that would write is refused without having run.
    if (!sqlite3_stmt_readonly(st->get())) {
        throw dbError(kErrInvalidArgument, kClass,
                      QStringLiteral("A recordset opens queries only: %1").arg(sql));
    }

    sqlite3_stmt* s = st->get();
    // Skips the added rowid column, so that field 0 is the first column of the caller's query.
    const int first = table.isEmpty() ? 0 : 1;
    const int columns = sqlite3_column_count(s);
    QStringList names;
    std::vector<Kind> kinds;
    for (int c = first; c < columns; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(s, c));
        // An expression column has no declared type; the null pointer becomes an empty string and
        // the kind stays Other. Otherwise the first match wins: "SMALLINT" is Integer through
        // "INT", "VARCHAR(50)" is Text through "CHAR".
        const QString decl = QString::fromUtf8(sqlite3_column_decltype(s, c)).toUpper();
        Kind k = Kind::Other;
        if (decl.contains("BOOL")) k = Kind::Boolean;
        else if (decl.contains("DATE") || decl.contains("TIME")) k = Kind::DateTime;
        else if (decl.contains("INT")) k = Kind::Integer;
        else if (decl.contains("CHAR") || decl.contains("TEXT") || decl.contains("CLOB")) k = Kind::Text;
        else if (decl.contains("REAL") || decl.contains("DOUB") || decl.contains("FLOA")) k = Kind::Real;
        kinds.push_back(k);
    }

    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw engineError(db, kErrProvider, sql);
        Row row;
        if (first) row.rowid = sqlite3_column_int64(s, 0);
        row.values.reserve(std::size_t(columns - first));
        for (int c = first; c < columns; ++c) row.values.push_back(readCell(s, c, kinds[std::size_t(c - first)]));
        rows.push_back(std::move(row));
    }

    // The members are set only after every row has been read, so a query that throws part way
    // leaves the recordset closed and open() can be called again.
    table_ = table;
    names_ = names;
    kinds_ = std::move(kinds);
    rows_ = std::move(rows);
    pos_ = 0;
    pending_.clear();
    open_ = true;
}

// Goes by the type the cell really holds, since the engine lets a column store values of other
// types than the declared one; kind only turns integers into booleans and text into dates.
QVariant Recordset::readCell(void* stmt, int col, Kind kind) const {
    auto* s = static_cast<sqlite3_stmt*>(stmt);
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(s, col);
        if (kind == Kind::Boolean) return QVariant(v != 0);
        // The variant's type depends on the size of the value: 5 comes back as int, 3000000000 as
        // qlonglong.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, col));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(s, col)));
    }
    default: {
        const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                                            sqlite3_column_bytes(s, col));
        // Text in a date column that parses in neither form is returned as plain text instead of
        // being lost.
        if (kind == Kind::DateTime) {
            QDateTime d = QDateTime::fromString(t, Qt::ISODate);
            if (!d.isValid()) d = QDateTime::fromString(t, kDateFormat);
            if (d.isValid()) return d;
        }
        return t;
    }
    }
}

void Recordset::close() {
    requireOpen();
    open_ = false;
    pending_.clear();
    rows_.clear();
    names_.clear();
    kinds_.clear();
    table_.clear();
    pos_ = 0;
}

// A deleted current row is not the end: eof() is false there, although reading a field raises 3021
// until moveNext() steps on.
bool Recordset::eof() const {
    requireOpen();
    return pos_ >= rows_.size();
}

// Counts a row begun with addNew() even before it is saved, and leaves out deleted ones.
int Recordset::recordCount() const {
    requireOpen();
    int n = 0;
    for (const Row& r : rows_) n += r.deleted ? 0 : 1;
    return n;
}

void Recordset::moveNext() {
    requireOpen();
    if (pos_ >= rows_.size()) throw dbError(kErrNoCurrentRecord, kClass);
    // Leaving an edited or new row saves it. If the write throws, pos_ has not moved and the edits
    // are still pending.
    if (!pending_.empty() || rows_[pos_].isNew) writePending();
    ++pos_;
}

const Recordset::Row& Recordset::currentRow() const {
    requireOpen();
    if (pos_ >= rows_.size() || rows_[pos_].deleted) throw dbError(kErrNoCurrentRecord, kClass);
    return rows_[pos_];
}

int Recordset::fieldCount() const {
    requireOpen();
    return int(names_.size());
}

QString Recordset::fieldName(int index) const {
    requireOpen();
    if (index < 0 || index >= names_.size()) throw dbError(kErrItemNotFound, kClass);
    return names_[index];
}

int Recordset::fieldIndex(const QString& name) const {
    requireOpen();
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    throw dbError(kErrItemNotFound, kClass);
}

QVariant Recordset::value(int index) const {
    requireOpen();
    if (index < 0 || index >= names_.size()) throw dbError(kErrItemNotFound, kClass);
    const Row& row = currentRow();
    const auto p = pending_.find(index);
    // An unsaved edit hides the fetched value and reads in its converted form: True set into an
    // Integer field reads back as -1.
    return p != pending_.end() ? p->second : row.values[std::size_t(index)];
}

QVariant Recordset::value(const QString& name) const { return value(fieldIndex(name)); }
qint64 Recordset::rowid() const { return currentRow().rowid; }
QString Recordset::text(const QString& name) const { return valueText(value(name)); }
QString Recordset::text(int index) const { return valueText(value(index)); }

// Gives the value in the form that bindValue will store, or raises error 13 when it does not fit
// the field. Null is accepted for every kind; an empty string is a mismatch for all kinds but Text
// and Other.
QVariant Recordset::convertForField(int index, const QVariant& v) const {
    if (v.isNull() || !v.isValid()) return {};
    const Kind kind = kinds_[std::size_t(index)];
    const auto mismatch = [] { return dbError(kErrTypeMismatch, kClass); };
    switch (kind) {
    case Kind::Integer: {
        if (v.typeId() == QMetaType::Bool) return QVariant(qlonglong(v.toBool() ? -1 : 0));
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            // The limit lies just under 2^63, about 9.22e18, so the cast to qlonglong cannot
            // overflow.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw mismatch();
            // With the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and
            // 3.5 becomes 4.
            return QVariant(qlonglong(std::nearbyint(d)));
        }
        bool ok = false;
        const QString t = v.toString().trimmed();
        // Whole numbers are parsed directly because a double loses digits above 2^53; only text
        // such as "12.5" takes the way through double, and becomes 12.
        qlonglong n = t.toLongLong(&ok);
        if (!ok) {
            const double d = t.toDouble(&ok);
            if (!ok || !std::isfinite(d) || std::fabs(d) > 9.2e18) throw mismatch();
            n = qlonglong(std::nearbyint(d));
        }
        return QVariant(n);
    }
    case Kind::Boolean: {
        if (v.typeId() == QMetaType::Bool) return v;
        const QString t = v.toString().trimmed();
        if (t.compare("True", Qt::CaseInsensitive) == 0 || t.compare("Yes", Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (t.compare("False", Qt::CaseInsensitive) == 0 || t.compare("No", Qt::CaseInsensitive) == 0)
            return QVariant(false);
        bool ok = false;
        // Any number other than zero is true, so both "1" and "-1" are accepted.
        const double d = t.toDouble(&ok);
        if (!ok) throw mismatch();
        return QVariant(d != 0.0);
    }
    case Kind::DateTime: {
        QDateTime d;
        if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate) d = v.toDate().startOfDay();
        else {
            const QString t = v.toString().trimmed();
            d = QDateTime::fromString(t, Qt::ISODate);
            if (!d.isValid()) d = QDateTime::fromString(t, kDateFormat);
            if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate).startOfDay();
        }
        if (!d.isValid()) throw mismatch();
        // The stored form has neither fractions of a second nor a time zone, so both are dropped.
        return QVariant(d.toString(kStoredDateFormat));
    }
    case Kind::Real: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok) throw mismatch();
        return QVariant(d);
    }
    case Kind::Text:
        // valueText gives "True" or "False" here, where QVariant's own conversion would give
        // "true" or "false".
        if (v.typeId() == QMetaType::Bool) return valueText(v);
        if (v.typeId() == QMetaType::QDateTime) return valueText(v);
        return QVariant(v.toString());
    case Kind::Other: return v;
    }
    return v;
}

void Recordset::setValue(int index, const QVariant& v) {
    requireOpen();
    if (index < 0 || index >= names_.size()) throw dbError(kErrItemNotFound, kClass);
    // Called only for its check: it throws at the end of the rows or on a deleted row.
    currentRow();
    if (table_.isEmpty()) throw dbError(kErrNotUpdatable, kClass);
    // The conversion runs before the entry is made, so a value that does not fit leaves pending_
    // as it was.
    pending_[index] = convertForField(index, v);
}

void Recordset::setValue(const QString& name, const QVariant& v) { setValue(fieldIndex(name), v); }

void Recordset::addNew() {
    requireOpen();
    if (table_.isEmpty()) throw dbError(kErrNotUpdatable, kClass);
    // Saves the row being left, which also empties pending_ for the new one; otherwise its edits
    // would be written into the new row.
    if (pos_ < rows_.size() && (!pending_.empty() || rows_[pos_].isNew)) writePending();
    Row row;
    row.isNew = true;
    row.values.assign(std::size_t(names_.size()), QVariant());
    rows_.push_back(std::move(row));
    pos_ = rows_.size() - 1;
}

// On an existing row without edits this writes nothing and only rereads the row from the file.
void Recordset::update() {
    requireOpen();
    currentRow();
    if (table_.isEmpty()) throw dbError(kErrNotUpdatable, kClass);
    writePending();
}

void Recordset::cancelUpdate() {
    requireOpen();
    pending_.clear();
    if (pos_ < rows_.size() && rows_[pos_].isNew) {
        rows_.erase(rows_.begin() + std::ptrdiff_t(pos_));
        // Dropping a new row leaves the recordset at the end, not at the row that was current
        // before addNew().
        pos_ = rows_.size();
    }
}

// Callers make sure that pos_ is on a row. That table_ is set follows from the state: only
// setValue and addNew create something to write, and both refuse without a table.
void Recordset::writePending() {
    if (!connection_ || !connection_->isOpen()) throw dbError(kErrConnectionInvalid, kClass);
    connection_->releaseOthersBatch();
    sqlite3* db = connection_->handle();
    Row& row = rows_[pos_];
    // Only names read from the table itself are spliced into the text; values are bound.
    if (row.isNew) {
        // Only fields that were set are named, so the table's defaults fill the others. pending_
        // does not change between the two loops, so the values are bound in the order of their
        // columns.
        QStringList cols, marks;
        for (const auto& [index, value] : pending_) {
            cols << quoteName(names_[index]);
            marks << QStringLiteral("?");
        }
        const QString sql = cols.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(quoteName(table_))
            : QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(quoteName(table_), cols.join(','), marks.join(','));
        Statement st(db, sql);
        if (!st.ok()) throw engineError(db, kErrProvider, QStringLiteral("Update"));
        int b = 1;
        for (const auto& [index, value] : pending_) bindValue(st.get(), b++, value);
        if (sqlite3_step(st.get()) != SQLITE_DONE) throw engineError(db, kErrProvider, QStringLiteral("Update"));
        // From here on the row has an identity in the file, and a later edit becomes an update
        // instead of a second insert.
        row.rowid = sqlite3_last_insert_rowid(db);
        row.isNew = false;
    } else if (!pending_.empty()) {
        QStringList sets;
        for (const auto& [index, value] : pending_) sets << quoteName(names_[index]) + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("update %1 set %2 where _rowid_ = ?")
                                .arg(quoteName(table_), sets.join(','));
        Statement st(db, sql);
        if (!st.ok()) throw engineError(db, kErrProvider, QStringLiteral("Update"));
        int b = 1;
        for (const auto& [index, value] : pending_) bindValue(st.get(), b++, value);
        // After the loop b is the next free parameter: with two fields set they take 1 and 2, and
        // the rowid takes 3.
        sqlite3_bind_int64(st.get(), b, row.rowid);
        if (sqlite3_step(st.get()) != SQLITE_DONE) throw engineError(db, kErrProvider, QStringLiteral("Update"));
        // The engine counts a matched row even if its values stay the same, so zero means that no
        // row with this rowid is left.
        if (sqlite3_changes(db) == 0) throw dbError(kErrRowChanged, kClass);
    }
    // Reached only after a successful write. A throw above keeps pending_ and isNew, so the caller
    // can correct the value and try again, or cancel.
    pending_.clear();
    rereadRow(row);
}

// Brings in what the engine itself put into the row, such as defaults or a new key. The rowid is
// not selected here, so column c is field c.
void Recordset::rereadRow(Row& row) {
    sqlite3* db = connection_->handle();
    Statement st(db, QStringLiteral("select * from %1 where _rowid_ = ?").arg(quoteName(table_)));
    if (!st.ok()) return;
    sqlite3_bind_int64(st.get(), 1, row.rowid);
    if (sqlite3_step(st.get()) != SQLITE_ROW) return;
    // The table may have gained or lost columns since open(); the smaller count keeps the index
    // inside names_ and kinds_.
    const int columns = std::min<int>(sqlite3_column_count(st.get()), int(names_.size()));
    for (int c = 0; c < columns; ++c) row.values[std::size_t(c)] = readCell(st.get(), c, kinds_[std::size_t(c)]);
}

void Recordset::deleteCurrent() {
    requireOpen();
    Row& row = const_cast<Row&>(currentRow());
    if (table_.isEmpty()) throw dbError(kErrNotUpdatable, kClass);
    pending_.clear();
    // A new row never reached the file, so there is nothing to delete there. Clearing isNew keeps
    // moveNext() from inserting it after all.
    if (row.isNew) {
        row.isNew = false;
        row.deleted = true;
        return;
    }
    sqlite3* db = connection_ && connection_->isOpen() ? connection_->handle() : nullptr;
    if (!db) throw dbError(kErrConnectionInvalid, kClass);
    connection_->releaseOthersBatch();
    Statement st(db, QStringLiteral("delete from %1 where _rowid_ = ?").arg(quoteName(table_)));
    if (!st.ok()) throw engineError(db, kErrProvider, QStringLiteral("Delete"));
    sqlite3_bind_int64(st.get(), 1, row.rowid);
    if (sqlite3_step(st.get()) != SQLITE_DONE) throw engineError(db, kErrProvider, QStringLiteral("Delete"));
    if (sqlite3_changes(db) == 0) throw dbError(kErrRowChanged, kClass);
    // The row is flagged, not erased, so the next moveNext() lands on the row after it instead of
    // skipping one.
    row.deleted = true;
}

// Takes one comparison for equality, such as Year = 5 or [Song Title] = 'It''s'. The search begins
// at the current row itself, so a caller looking for the next match has to call moveNext() first.
// Without a match the recordset ends up at eof().
void Recordset::find(const QString& criterion) {
    requireOpen();
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(?:\[([^\]]+)\]|([A-Za-z_][A-Za-z0-9_]*))\s*=\s*(.*?)\s*$)"));
    const auto m = form.match(criterion);
    if (!m.hasMatch() || m.captured(3).isEmpty()) throw dbError(kErrInvalidArgument, kClass);
    const int index = fieldIndex(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    QString wanted = m.captured(3);
    bool numeric = false;
    const double number = wanted.toDouble(&numeric);
    // Whatever is not a number must stand in single quotes, and a doubled quote inside means one:
    // 'It''s' searches for It's. A quoted '12' is compared as text.
    if (!numeric) {
        if (wanted.size() < 2 || !wanted.startsWith('\'') || !wanted.endsWith('\''))
            throw dbError(kErrInvalidArgument, kClass);
        wanted = wanted.mid(1, wanted.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    if (pos_ >= rows_.size()) throw dbError(kErrNoCurrentRecord, kClass);
    // The loop below compares the saved values and does not look into pending_, so edits have to
    // be written first.
    if (!pending_.empty() || rows_[pos_].isNew) writePending();
    for (std::size_t i = pos_; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        if (row.deleted) continue;
        const QVariant& v = row.values[std::size_t(index)];
        // Null matches nothing, and valueText would throw on it.
        if (v.isNull()) continue;
        bool match = false;
        if (numeric) {
            bool ok = false;
            // Booleans count as -1 and 0: a criterion of -1 finds the true rows, 1 finds none. ok
            // stays false on that path, hence the separate type test below.
            const double d = v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toString().toDouble(&ok);
            match = (ok || v.typeId() == QMetaType::Bool) && d == number;
        } else {
            // Compares the displayed form without regard to case, so a date has to be given as
            // yyyy-MM-dd hh:mm:ss and a boolean as 'True' or 'False'.
            match = valueText(v).compare(wanted, Qt::CaseInsensitive) == 0;
        }
        if (match) {
            pos_ = i;
            return;
        }
    }
    pos_ = rows_.size();
}

}  // namespace sv::db
