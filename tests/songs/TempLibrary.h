#pragma once
// A library file of its own for one test: a copy of the generated empty library in a
// temporary folder, with an open import connection and recordset, and a song tree beside it.

#include "core/database/Connection.h"
#include "core/database/Recordset.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace sv::test {

class TempLibrary {
public:
    TempLibrary();

    bool ok() const { return ok_; }
    QString libraryPath() const { return dir_.filePath("library.mdb"); }
    // Root of the song tree for the test (ends without "/").
    QString songs() const { return dir_.filePath("songs"); }
    QString path(const QString& relative) const { return songs() + "/" + relative; }

    std::shared_ptr<db::Connection> connection;
    std::shared_ptr<db::Recordset> recordset;

    struct Song {
        qint64 id = 0;
        QString file;
        QVariant value(const char* field) const;
        std::vector<std::pair<QString, QVariant>> fields;
    };
    // Every row of MP3 in ID order, read through a connection of its own (so only committed
    // rows count).
    std::vector<Song> rows() const;
    // Every column of every row of MP3, "name=value" a column, a line a row, for comparing
    // and reading a library's content in a test's message.
    std::string rowsText() const;
    // Adds a row directly (ID and File).
    void addRow(qint64 id, const QString& file);

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

}  // namespace sv::test
