#pragma once
// Reading and changing a test's library file behind the program's back, through a connection
// of its own.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace svtest {

// One field of one song (an integer column as qlonglong, text as QString, Null as invalid).
inline QVariant storedField(const QString& library, qint64 id, const char* field) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(library.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("select [%1] from MP3 where ID = %2").arg(field).arg(id).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QVariant out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) == SQLITE_INTEGER)
            out = qlonglong(sqlite3_column_int64(st, 0));
        else if (sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Every column of each song the condition picks (all songs without one), in ID order, as
// "name type value", the value's bytes as stored (line ends, Null, integer or text kept
// apart), to tell rows left exactly as they were.
inline QList<QStringList> storedRows(const QString& library, const QString& condition = {}) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(library.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        (QStringLiteral("select * from MP3 ") + (condition.isEmpty() ? QString() : QStringLiteral("where ") + condition) +
         QStringLiteral(" order by ID"))
            .toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QList<QStringList> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList out;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const QByteArray bytes(reinterpret_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
            out << QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(sqlite3_column_name(st, c)))
                       .arg(sqlite3_column_type(st, c))
                       .arg(QString::fromUtf8(bytes.toPercentEncoding(" ")));
        }
        rows << out;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The columns of one song (storedRows()); none when there is no such song.
inline QStringList storedRow(const QString& library, qint64 id) {
    const QList<QStringList> rows = storedRows(library, QStringLiteral("ID = %1").arg(id));
    return rows.isEmpty() ? QStringList() : rows.constFirst();
}

// The rows of a lookup table (Genre, Mood, ...) in the table's own row order, each "ID|Data".
inline QStringList storedLookup(const QString& library, const QString& table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(library.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("select ID, Data from [%1] order by rowid").arg(table).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QStringList rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows << QString::number(sqlite3_column_int64(st, 0)) + QLatin1Char('|') +
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

inline void execSql(const QString& library, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(library.toUtf8().constData(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace svtest
