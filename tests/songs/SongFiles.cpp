/*
 * Makes small tagged MP3 files for tests by running external encoders and taggers. A request goes
 * through make(), which asks encoded() for a finished file of that kind and copies it to the
 * wanted path. The first request for a kind runs the tools through run(); later ones reuse the
 * result, found in a static map. The raw audio and the finished files share one temporary
 * directory, and tests get only copies, so their edits don't reach the cached files.
 */
#include "SongFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

namespace sv::test {

namespace {

// Created on first use and deleted with its contents when the process ends, so cached paths stay
// valid until then.
QTemporaryDir& cacheDir() {
    static QTemporaryDir dir;
    return dir;
}

// One second of stereo silence as raw 16-bit samples.
QString rawAudio() {
    const QString path = cacheDir().filePath("second.raw");
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // 44100 samples x 2 channels x 2 bytes = 176400 bytes. Raw data has no header, so this
        // layout must match the rate, width and mode passed to lame.
        f.write(QByteArray(44100 * 4, '\0'));
    }
    return path;
}

QString encoded(SongFiles::Kind kind) {
    static std::map<SongFiles::Kind, QString> made;
    auto it = made.find(kind);
    if (it != made.end()) return it->second;
    const QString out = cacheDir().filePath(QString("kind%1.mp3").arg(int(kind)));
    QStringList lame = {"--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "-m", "s", "-b", "128"};
    bool ok = false;
    switch (kind) {
        case SongFiles::Kind::Untagged:
            ok = SongFiles::run("lame", lame + QStringList{rawAudio(), out});
            break;
        case SongFiles::Kind::V1:
            ok = SongFiles::run("lame", lame + QStringList{"--id3v1-only", "--tt", "T1", "--ta", "A1", "--tl",
                                                           "Al1", "--ty", "1999", "--tc", "C1", "--tn", "7",
                                                           "--tg", "Rock", rawAudio(), out});
            break;
        case SongFiles::Kind::V23:
            // The tagger edits lame's output in place, so it runs only if the encode succeeded.
            ok = SongFiles::run("lame", lame + QStringList{rawAudio(), out}) &&
                 SongFiles::run("id3v2", {"-2", "-a", "Art 23", "-t", "Tit 23", "-A", "Alb 23", "-y", "2003",
                                          "-T", "4", "-g", "17", "-c", "Com 23", out});
            break;
        case SongFiles::Kind::V24:
            ok = SongFiles::run("lame", lame + QStringList{rawAudio(), out}) &&
                 SongFiles::run("mid3v2", {"-a", "Art 24", "-t", "Tit 24", "-A", "Alb 24", "-y", "2004", "-T",
                                           "5/9", "-g", "Jazz", "-c", "Com 24", out});
            break;
        case SongFiles::Kind::Both:
            ok = SongFiles::run("lame", lame + QStringList{rawAudio(), out}) &&
                 SongFiles::run("id3v2", {"-a", "Art B", "-t", "Tit B", "-A", "Alb B", "-y", "2005", "-T",
                                          "2", "-g", "8", "-c", "Com B", out});
            break;
        case SongFiles::Kind::Utf16:
            ok = SongFiles::run("lame", lame + QStringList{rawAudio(), out}) &&
                 SongFiles::run("eyeD3", {"--quiet", "--to-v2.3", "--encoding", "utf16", "-a",
                                          QString::fromUtf8("Ärtist É"), "-t", QString::fromUtf8("Tïtle ß"),
                                          "-A", QString::fromUtf8("Ålbum"), "-n", "3", out});
            break;
    }
    // A failure is not remembered, so the next request for this kind runs the tools again.
    if (!ok) return {};
    made[kind] = out;
    return out;
}

}  // namespace

bool SongFiles::run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Also false when the program could not be started. After 60 seconds the wait ends, and
    // destroying p kills a process still running.
    if (!p.waitForFinished(60000)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList SongFiles::missingTools() {
    QStringList missing;
    for (const char* tool : {"lame", "id3v2", "mid3v2", "eyeD3"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
    }
    return missing;
}

bool SongFiles::make(const QString& path, Kind kind) {
    const QString source = encoded(kind);
    if (source.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy doesn't overwrite, so an earlier song at this path has to go first.
    QFile::remove(path);
    return QFile::copy(source, path);
}

}  // namespace sv::test
