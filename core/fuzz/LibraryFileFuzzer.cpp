// A library file comes from the user's disk and may be damaged or made by anyone. This target
// builds a valid example library once, patches the fuzzer's bytes into a copy of its image,
// and runs the queries and writes of the windows on it: every failure must be an sv::Error.

#include "core/Error.h"
#include "core/database/Connection.h"
#include "core/database/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>
#include <memory>

namespace {

QByteArray g_image;
std::unique_ptr<QTemporaryDir> g_dir;

QByteArray readText(const char* path) {
    QFile f(QString::fromUtf8(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void buildImage() {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = g_dir->path() + "/base.mdb";
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    for (const char* sql : {SV_SOURCE_DIR "/core/schema/library.sql", SV_SOURCE_DIR "/core/schema/example-data.sql"})
        sqlite3_exec(db, readText(sql).constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) g_image = f.readAll();
}

void exercise(const QString& path) {
    auto conn = std::make_shared<sv::db::Connection>();
    try {
        conn->open(path);
    } catch (const sv::Error&) {
        return;
    }
    for (const char* sql : {"Select * from MP3 where Path like '/home/%' Order By Path",
                            "Select distinct(Genre) from MP3", "Select count(*) from MP3",
                            "Select * from PlayLists Order By ID", "Select * from Genre Order By [ID] desc"}) {
        sv::db::Recordset rs(conn);
        try {
            rs.open(QString::fromLatin1(sql));
            for (int guard = 0; !rs.eof() && guard < 64; ++guard) {
                for (int i = 0; i < rs.fieldCount(); ++i) {
                    try {
                        (void)rs.text(i);
                    } catch (const sv::Error&) {
                    }
                }
                rs.moveNext();
            }
            rs.close();
            rs.open(QString::fromLatin1(sql));
            if (!rs.eof()) {
                rs.find("[ID] = 3");
                if (!rs.eof()) {
                    rs.setValue(0, 7);
                    rs.update();
                    rs.deleteCurrent();
                }
            }
            rs.addNew();
            rs.setValue(0, 1);
            rs.update();
        } catch (const sv::Error&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (g_image.isEmpty()) buildImage();
    if (g_image.isEmpty()) return 0;
    // Input: patches of three bytes each, offset (two bytes, scaled over the image) and value.
    QByteArray image = g_image;
    for (std::size_t i = 0; i + 2 < size; i += 3) {
        const std::size_t at = (std::size_t(data[i]) << 8 | data[i + 1]) * std::size_t(image.size()) / 65536;
        image[qsizetype(at)] = char(data[i + 2]);
    }
    const QString path = g_dir->path() + "/case.mdb";
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(image);
    f.close();
    exercise(path);
    return 0;
}
