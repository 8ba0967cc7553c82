#pragma once
// Recordset: the rows of one query on a library connection, read whole when it opens, with
// the operations the windows use: open/close, eof, moveNext, field read and write by name
// (without regard to case: "SubGenre" = "Subgenre") or position, addNew, update, cancelUpdate,
// deleteCurrent, find("[ID] = 5") and recordCount.
//
// - Rows are read at open; no statement stays open between calls. A query of the form
//   "Select * from <table> ..." can be written back: each row remembers its rowid, and
//   update() writes the pending values of the current row (or inserts the new row of
//   addNew()) with bound parameters. Other queries (distinct, count) are read-only (3251).
// - Values: text as QString, whole numbers as int (qlonglong when wider), Yes/No fields as
//   bool, date fields as QDateTime, Null as a null QVariant. text() raises 94 on Null.
// - Writing converts to the field's declared type; a value that does not fit raises 13.
// - Errors carry the numbers of DbError.h: 3704 on any operation while closed, 3705 on open
//   while open, 3709 without an open connection, 3021 at EOF or on a deleted row, 3265 for an
//   unknown field; query text refused by the engine raises kErrSyntax.
// - moveNext() and addNew() write a pending change first, as update() would; close() drops
//   a pending change.
// - cursorType/lockType are kept for callers that set them; every recordset behaves as a
//   keyset cursor with optimistic locking.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace sv::db {

class Connection;

class Recordset {
public:
    Recordset() = default;
    explicit Recordset(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

    void setActiveConnection(std::shared_ptr<Connection> connection) { connection_ = std::move(connection); }
    const std::shared_ptr<Connection>& activeConnection() const { return connection_; }
    int cursorType = 1;  // keyset
    int lockType = 3;    // optimistic

    void open(const QString& sql);
    void close();
    bool isOpen() const { return open_; }

    bool eof() const;
    void moveNext();
    int recordCount() const;

    int fieldCount() const;
    QString fieldName(int index) const;
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    QString text(const QString& name) const;
    QString text(int index) const;
    void setValue(const QString& name, const QVariant& value);
    void setValue(int index, const QVariant& value);
    // The current row's own number in its table (the engine's rowid), which no other row of
    // the table shares whatever its fields hold; 0 for a row of a read-only query or a new row
    // not yet written.
    qint64 rowid() const;

    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();
    void find(const QString& criterion);

    // The text of a field value as the windows show it: numbers in decimal, Yes/No as
    // "True"/"False", dates as "yyyy-MM-dd hh:mm:ss". Raises 94 for Null.
    static QString valueText(const QVariant& value);

private:
    enum class Kind { Text, Integer, Boolean, DateTime, Real, Other };
    struct Row {
        qint64 rowid = 0;
        std::vector<QVariant> values;
        bool deleted = false;
        bool isNew = false;  // added by addNew and not yet written
    };

    void requireOpen() const;
    const Row& currentRow() const;
    int fieldIndex(const QString& name) const;
    QVariant convertForField(int index, const QVariant& value) const;
    QVariant readCell(void* stmt, int col, Kind kind) const;
    void rereadRow(Row& row);
    void writePending();

    std::shared_ptr<Connection> connection_;
    bool open_ = false;
    QString table_;  // empty: read-only query
    QStringList names_;
    std::vector<Kind> kinds_;
    std::vector<Row> rows_;
    std::size_t pos_ = 0;
    std::map<int, QVariant> pending_;
};

}  // namespace sv::db
