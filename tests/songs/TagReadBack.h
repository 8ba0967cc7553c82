#pragma once
// Reading a song file's ID3v1 record back with eyeD3, and the file's bytes before the record,
// for the tests of the tag write-back.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

namespace svtest {

inline bool tagReaderAvailable() { return !QStandardPaths::findExecutable("eyeD3").isEmpty(); }

// title, artist, album, track and genre (its number) as eyeD3 reads the tag of that version
// ("-1" the v1 record, "-2" the ID3v2 tag).
inline QHash<QString, QString> readTag(const QString& file, const char* version) {
    QProcess p;
    p.start("eyeD3", {QString::fromLatin1(version), "--no-color", file});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QHash<QString, QString> tag;
    for (const char* key : {"title", "artist", "album", "track"}) {
        const QRegularExpression re(QStringLiteral("^%1: ?([^\\t\\n]*)").arg(key), QRegularExpression::MultilineOption);
        const auto m = re.match(out);
        if (m.hasMatch()) tag.insert(key, m.captured(1).trimmed());
    }
    const auto genre = QRegularExpression("genre: .*\\(id (\\d+)\\)").match(out);
    if (genre.hasMatch()) tag.insert("genre", genre.captured(1));
    return tag;
}

inline QHash<QString, QString> readV1(const QString& file) { return readTag(file, "-1"); }
inline QHash<QString, QString> readV2(const QString& file) { return readTag(file, "-2"); }

// The file without its last 128 bytes when they are an ID3v1 record.
inline QByteArray audioBytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray all = f.readAll();
    if (all.size() >= 128 && all.mid(all.size() - 128, 3) == "TAG") all.chop(128);
    return all;
}

inline int genreByte(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray all = f.readAll();
    if (all.size() < 128 || all.mid(all.size() - 128, 3) != "TAG") return -1;
    return static_cast<unsigned char>(all.at(all.size() - 1));
}

}  // namespace svtest
