/*
 * Splits and tests paths, and copies a file by way of a temporary one. The shorter copyFile
 * overloads hand on to the longest, adding the services and a rename as the placing step. That one
 * checks its arguments, then runs copyOnce up to kCopyAttempts times, each attempt starting from
 * nothing. copyOnce fills a locked temporary file, sets its mode, flushes it and has place put it
 * at the target's name.
 */
#include "core/Utility.h"

#include "core/Error.h"
#include "core/Services.h"
#include "core/StaleFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace sv {

QString getFileName(const QString& path) {
    const qsizetype i = path.lastIndexOf('/');
    return i < 0 ? path : path.mid(i + 1);
}

QString getFolder(const QString& path) {
    const qsizetype i = path.lastIndexOf('/');
    return i < 0 ? QString() : path.left(i);
}

bool fileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // A link is judged by what it leads to, so a broken one gives false.
    return info.exists() && !info.isDir();
}

bool isSameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// One whole attempt. The target is written beside itself and put in place at the end, so a
// failure leaves the old target as it was and never a half-written one, and a kill a locked
// temporary file that the next copy into the folder removes.
bool copyOnce(const QString& source, const QString& target, int chunk, const PlaceCopy& place, std::size_t& pieces,
              QString& why) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        why = in.errorString();
        return false;
    }
    // Reads errno, so it has to be called straight after the call that failed.
    const auto failed = [&why] {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    // A link stays a link: the file it leads to is replaced.
    const QFileInfo info(target);
    const QString real = info.isSymLink() ? info.symLinkTarget() : target;
    const QByteArray realName = QFile::encodeName(real);
    // Made in the target's own folder because a rename cannot cross file systems. On every early
    // return its destructor removes the unfinished file.
    stale::LockedFile out = stale::LockedFile::createRandom(
        (QFile::encodeName(QFileInfo(real).absolutePath()) + '/' + kCopyTempPrefix).toStdString(), "");
    if (!out.valid()) return failed();
    const qint64 length = in.size();
    pieces = 0;
    // With 70000 bytes and a chunk of 32765 the pieces are 32765, 32765 and 4470, so pieces ends
    // at 3. An empty source skips the loop and still puts an empty file in place.
    for (qint64 offset = 0; offset < length; offset += chunk) {
        const qint64 n = std::min<qint64>(chunk, length - offset);
        const QByteArray piece = in.read(n);
        // A source that shrinks while it is read fails the attempt here instead of giving a short
        // copy.
        if (piece.size() != n) {
            why = in.errorString();
            return false;
        }
        if (!out.write(piece.constData(), std::size_t(n))) return failed();
        ++pieces;
    }
    // A file replaced keeps its permissions; a new one gets those of any new file.
    struct stat old {};
    const mode_t mode = ::stat(realName.constData(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    // The order matters: mode and contents are settled before place gives the file its final name.
    if (::fchmod(out.fd(), mode) != 0 || ::fsync(out.fd()) != 0 || !place(out.path(), realName.toStdString()))
        return failed();
    // The temporary name is gone by now, so only the lock is let go.
    out.release();
    return true;
}

}  // namespace

std::size_t copyFile(const QString& source, const QString& target, const int& chunkSize) {
    return copyFile(source, target, chunkSize, services());
}

std::size_t copyFile(const QString& source, const QString& target, const int& chunkSize, Services& svc) {
    return copyFile(source, target, chunkSize, svc, [](const std::string& finished, const std::string& name) {
        return ::rename(finished.c_str(), name.c_str()) == 0;
    });
}

std::size_t copyFile(const QString& source, const QString& target, const int& chunkSize, Services& svc,
                     const PlaceCopy& place) {
    const std::string where = errorSource("Utility");
    if (chunkSize <= 0) throw Error(5, "Invalid procedure call or argument", where);
    if (!QFileInfo(source).isFile())
        throw Error(53, QStringLiteral("File not found: '%1'").arg(source).toStdString(), where);
    // Has to come before any attempt: with two hard links, the rename would part the target from
    // the source.
    if (isSameFile(source, target)) return 0;

    QString why;
    for (int attempt = 1; attempt <= kCopyAttempts; ++attempt) {
        std::size_t pieces = 0;
        // An sv::Error raised by place is not caught here and ends the tries at once.
        if (copyOnce(source, target, chunkSize, place, pieces, why)) return pieces;
        svc.restoreDefaultCursor();
        svc.message(QString::fromUtf8(kCopyFailedMessage));
    }
    throw Error(75, QStringLiteral("Path/File access error: '%1' to '%2': %3").arg(source, target, why).toStdString(),
                where);
}

unsigned newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return 0666u & ~unsigned(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0644;  // no /proc: the usual umask
}

}  // namespace sv
