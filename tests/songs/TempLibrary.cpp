/*
 * Builds a throwaway library for a test and reads it back: the constructor sets up the files and
 * the shared connection, addRow writes through that connection, and rows opens the file anew, with
 * rowsText formatting what rows returns.
 */
#include "TempLibrary.h"

#include <QDir>
#include <QFile>

namespace sv::test {

TempLibrary::TempLibrary() : dir_(QDir(qEnvironmentVariable("SV_TEST_TMP", QDir::tempPath())).filePath("songs-XXXXXX")) {
    QDir().mkpath(qEnvironmentVariable("SV_TEST_TMP", QDir::tempPath()));
    if (!dir_.isValid()) return;
    QDir().mkpath(songs());
    if (!QFile::copy(QStringLiteral(SV_APP_DIR "/configuration/empty.mdb"), libraryPath())) return;
    // QFile::copy carries the source's permissions over, so a read-only template would otherwise
    // give a read-only library.
    QFile(libraryPath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connection = std::make_shared<db::Connection>();
    connection->open(libraryPath());
    recordset = std::make_shared<db::Recordset>(connection);
    // Reached only after every step above; an early return leaves connection and recordset null,
    // so check ok() before using them.
    ok_ = true;
}

QVariant TempLibrary::Song::value(const char* field) const {
    for (const auto& [name, v] : fields) {
        if (name.compare(QLatin1StringView(field), Qt::CaseInsensitive) == 0) return v;
    }
    // A marker text rather than an empty QVariant, so a misspelt column cannot pass for a null
    // one.
    return QVariant(QStringLiteral("<no such field>"));
}

std::vector<TempLibrary::Song> TempLibrary::rows() const {
    auto c = std::make_shared<db::Connection>();
    c->open(libraryPath());
    db::Recordset rs(c);
    rs.open("Select * from MP3 order by ID");
    std::vector<Song> out;
    while (!rs.eof()) {
        Song s;
        s.id = rs.value("ID").toLongLong();
        s.file = rs.value("File").toString();
        for (int i = 0; i < rs.fieldCount(); ++i) s.fields.emplace_back(rs.fieldName(i), rs.value(i));
        out.push_back(std::move(s));
        rs.moveNext();
    }
    rs.close();
    return out;
}

std::string TempLibrary::rowsText() const {
    std::string text;
    for (const Song& s : rows()) {
        // Null and empty text stay distinct: a null File gives "File=<null>;", an empty one
        // "File=;".
        for (const auto& [name, value] : s.fields)
            text += (name + QLatin1Char('=') + (value.isNull() ? QStringLiteral("<null>") : value.toString()) +
                     QLatin1Char(';'))
                        .toStdString();
        text += '\n';
    }
    return text;
}

void TempLibrary::addRow(qint64 id, const QString& file) {
    db::Recordset rs(connection);
    // The condition matches no row, so this loads none and serves only to append.
    rs.open("Select * from MP3 where 0");
    rs.addNew();
    rs.setValue("ID", id);
    rs.setValue("File", file);
    rs.update();
    rs.close();
}

}  // namespace sv::test
