#include "controls/fetchwell/TargetWriter.h"

#include "controls/fetchwell/SpoolFile.h"
#include "core/Utility.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sv::fetchwell {

namespace {

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

std::optional<QString> realPath(const QByteArray& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved)) return std::nullopt;
    return QFile::decodeName(resolved);
}

// What the replaced file had, for the new one: its mode and owner, or a new file's mode.
struct Shape {
    bool existed = false;
    struct stat st {};
};

bool giveShape(int fd, const Shape& shape) {
    if (!shape.existed) return ::fchmod(fd, sv::newFileMode()) == 0;
    // The owner first: changing it may clear the set-ID bits that the mode then restores. A
    // user may not give a file away; the file is then theirs, as any file they write.
    if (::fchown(fd, shape.st.st_uid, shape.st.st_gid) != 0) (void)::fchown(fd, uid_t(-1), shape.st.st_gid);
    return ::fchmod(fd, shape.st.st_mode & 07777) == 0;
}

// A copy of the open file `from` beside `to`, shaped and renamed over it.
bool copyOver(int from, const QString& to, const Shape& shape, QString& error) {
    auto copy = SpoolFile::create(QFileInfo(to).absolutePath(), error);
    if (!copy) return false;
    std::vector<char> buffer(1 << 20);
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (n > 0 && !copy->write(buffer.data(), std::size_t(n)))) {
            error = QStringLiteral("cannot copy the download to %1").arg(to);
            return false;
        }
        if (n == 0) break;
        offset += n;
    }
    if (!giveShape(copy->fd(), shape) ||
        ::rename(QFile::encodeName(copy->path()).constData(), QFile::encodeName(to).constData()) != 0) {
        error = QStringLiteral("cannot replace %1: %2").arg(to, systemError(errno));
        return false;
    }
    return true;
}

}  // namespace

std::optional<QString> TargetWriter::resolve(const QString& path) {
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) return realPath(name);  // a dangling link gives nothing
    if (errno != ENOENT) return std::nullopt;
    const auto folder = realPath(QFile::encodeName(info.absolutePath()));
    if (!folder) return std::nullopt;
    return (*folder == "/" ? QString() : *folder) + "/" + info.fileName();
}

bool TargetWriter::replace(const QString& spoolPath, const QString& target, QString& error) {
    const auto resolved = resolve(target);
    if (!resolved) {
        error = QStringLiteral("%1 leads to no file").arg(target);
        return false;
    }
    const QByteArray to = QFile::encodeName(*resolved);
    Shape shape;
    shape.existed = ::stat(to.constData(), &shape.st) == 0;
    if (shape.existed) {
        if (!S_ISREG(shape.st.st_mode)) {
            error = QStringLiteral("%1 is not a file").arg(*resolved);
            return false;
        }
        // The rights of the user the program runs as, root included: an immutable file or a
        // read-only mount refuses root too.
        if (::faccessat(AT_FDCWD, to.constData(), W_OK, AT_EACCESS) != 0) {
            error = QStringLiteral("cannot write %1: %2").arg(*resolved, systemError(errno));
            return false;
        }
    }
    const QByteArray from = QFile::encodeName(spoolPath);
    const int fd = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("the download's file is gone: %1").arg(systemError(errno));
        return false;
    }
    bool ok = giveShape(fd, shape);
    if (!ok) {
        error = QStringLiteral("cannot set the permissions of the download: %1").arg(systemError(errno));
    } else if (::rename(from.constData(), to.constData()) != 0) {
        // The target moved to another file system during the read: copy, still replacing it whole.
        ok = errno == EXDEV && copyOver(fd, *resolved, shape, error);
        if (!ok && error.isEmpty()) error = QStringLiteral("cannot replace %1: %2").arg(*resolved, systemError(errno));
    }
    ::close(fd);
    return ok;
}

}  // namespace sv::fetchwell
