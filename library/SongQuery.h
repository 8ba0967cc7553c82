#pragma once
// A read-only query on a library connection whose data values are bound as parameters (the
// node query's LIKE pattern comes from the library's own values, which come from tags and web
// imports). It walks the rows one by one as the engine delivers them, with the values
// converted as the recordset layer converts them: text, whole numbers, Yes/No, dates.

#include "core/database/Connection.h"
#include "library/SongGridModel.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace sv {

class SongQuery {
public:
    // Prepares sql with parameters on connection; raises the recordset layer's errors
    // (3709 without an open connection, the syntax error for text the engine refuses).
    SongQuery(const db::Connection& connection, const QString& sql, const QVariantList& parameters);
    ~SongQuery();
    SongQuery(const SongQuery&) = delete;
    SongQuery& operator=(const SongQuery&) = delete;

    // Moves to the next row; false past the last.
    bool next();
    const QStringList& fieldNames() const { return names_; }
    QVariant value(int index) const;
    // The field as the engine holds it, valid until next().
    SongGridModel::RawCell raw(int index) const;

private:
    enum class Kind { Text, Integer, Boolean, DateTime, Other };
    sqlite3_stmt* statement_ = nullptr;
    sqlite3* db_ = nullptr;
    QString sql_;
    QStringList names_;
    std::vector<Kind> kinds_;
};

}  // namespace sv
