#pragma once
// Reading a song file's ID3v1 record back with eyeD3, its ID3v2 frames with mutagen, the comment
// ffprobe and TagLib show for it, and the file's bytes before the record, for the tests of the
// tag write-back.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QJsonObject>
#include <QString>

#ifdef SV_TEST_TAGLIB
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#endif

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

// The interpreter that has mutagen (the system's, where another python3 comes first); empty
// when there is none.
inline QString mutagenPython() {
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        QProcess p;
        p.start(QString::fromLatin1(python), {"-c", "import mutagen"});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return QString::fromLatin1(python);
    }
    return {};
}

// Runs a Python script with mutagen at hand and the arguments; its output, or "" on failure.
inline QByteArray runMutagen(const QString& script, const QStringList& args) {
    QProcess p;
    p.start(mutagenPython(), QStringList{"-c", script} + args);
    p.waitForFinished(30000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// A list of texts mutagen makes of the file's ID3v2 tag t (the Python expression given);
// {"failed"} when mutagen could not read the file. Without translate, frames keep the names of
// the tag's version (no version-2.3 date is made a version-2.4 one).
inline QStringList mutagenList(const QString& file, const QString& list, bool translate = true) {
    const QByteArray out = runMutagen(QStringLiteral("import sys, json\n"
                                                     "from mutagen.id3 import ID3\n"
                                                     "t = ID3(sys.argv[1], load_v1=False, translate=%1)\n"
                                                     "print(json.dumps(%2))\n")
                                          .arg(translate ? "True" : "False", list),
                                      {file});
    if (out.isEmpty()) return {"failed"};
    QStringList texts;
    for (const auto& c : QJsonDocument::fromJson(out).array()) texts << c.toString();
    return texts;
}

// The comment frames of the file's ID3v2 tag in tag order as mutagen reads them, each as
// "language|description|text" (several texts of one frame joined with "+").
inline QStringList mutagenComments(const QString& file) {
    return mutagenList(file, "['%s|%s|%s' % (f.lang, f.desc, '+'.join(f.text)) for f in t.getall('COMM')]");
}

// The IDs of the frames of the file's ID3v2 tag in tag order, as the tag's version names them.
inline QStringList mutagenFrameIds(const QString& file) {
    return mutagenList(file, "[f.FrameID for f in t.values()]", false);
}

inline bool ffprobeAvailable() { return !QStandardPaths::findExecutable("ffprobe").isEmpty(); }

// The song's comment as ffprobe shows it; "(none)" when it shows none, "(failed)" when it could
// not read the file.
inline QString ffprobeComment(const QString& file) {
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_entries", "format_tags", file});
    p.waitForFinished(30000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return "(failed)";
    const QJsonObject tags = QJsonDocument::fromJson(p.readAllStandardOutput()).object()["format"].toObject()["tags"].toObject();
    return tags.contains("comment") ? tags["comment"].toString() : QString("(none)");
}

// The comment TagLib gives for the song's ID3v2 tag; "(no TagLib)" where the tests were built
// without it.
inline QString taglibComment(const QString& file) {
#ifdef SV_TEST_TAGLIB
    TagLib::MPEG::File f(QFile::encodeName(file).constData(), false);
    if (!f.isValid() || !f.ID3v2Tag()) return "(failed)";
    return QString::fromStdString(f.ID3v2Tag()->comment().to8Bit(true));
#else
    (void)file;
    return "(no TagLib)";
#endif
}

// Every whole frame (header and body) of that ID in the version-3 or version-4 tag (without
// an extended header) at the file's start.
inline QList<QByteArray> rawFrames(const QString& file, const QByteArray& id) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = f.read(10);
    if (head.size() < 10 || !head.startsWith("ID3") || (head[3] != 3 && head[3] != 4)) return {};
    const auto b = [](const QByteArray& a, int i) { return qint64(static_cast<unsigned char>(a[i])); };
    const qint64 size = (b(head, 6) << 21) | (b(head, 7) << 14) | (b(head, 8) << 7) | b(head, 9);
    const QByteArray tag = f.read(size);
    const int shift = head[3] == 4 ? 7 : 8;  // version 4 gives frame sizes syncsafe
    QList<QByteArray> frames;
    for (qint64 at = 0; at + 10 <= tag.size() && tag[at] != 0;) {
        const qint64 length = 10 + ((b(tag, at + 4) << (3 * shift)) | (b(tag, at + 5) << (2 * shift)) |
                                    (b(tag, at + 6) << shift) | b(tag, at + 7));
        if (tag.mid(at, 4) == id) frames << tag.mid(at, length);
        at += length;
    }
    return frames;
}

// The file without its last 128 bytes when they are an ID3v1 record.
inline QByteArray audioBytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray all = f.readAll();
    if (all.size() >= 128 && all.mid(all.size() - 128, 3) == "TAG") all.chop(128);
    return all;
}

// The song's audio: the file after its ID3v2 tag's region (as its header gives it) and before
// an ID3v1 record.
inline QByteArray audioAfterTag(const QString& file) {
    QByteArray all = audioBytes(file);
    if (all.size() < 10 || !all.startsWith("ID3")) return all;
    const auto b = [&](int i) { return qint64(static_cast<unsigned char>(all[i])); };
    return all.mid(10 + ((b(6) << 21) | (b(7) << 14) | (b(8) << 7) | b(9)));
}

inline int genreByte(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray all = f.readAll();
    if (all.size() < 128 || all.mid(all.size() - 128, 3) != "TAG") return -1;
    return static_cast<unsigned char>(all.at(all.size() - 1));
}

}  // namespace svtest
