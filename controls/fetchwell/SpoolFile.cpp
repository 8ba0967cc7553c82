#include "controls/fetchwell/SpoolFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::fetchwell {

namespace {

bool sameFile(int fd, const QByteArray& path) {
    struct stat byFd {};
    struct stat byName {};
    return ::fstat(fd, &byFd) == 0 && ::lstat(path.constData(), &byName) == 0 && byFd.st_dev == byName.st_dev &&
           byFd.st_ino == byName.st_ino;
}

}  // namespace

std::unique_ptr<SpoolFile> SpoolFile::create(const QString& folder, QString& error) {
    sweep(folder);
    // A sweep in another process can take a new spool for a stale one in the moment between
    // its making and its lock; the name is then gone and another one is made.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QByteArray pattern = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kPrefix) + "XXXXXX" + kSuffix));
        const int fd = ::mkostemps(pattern.data(), int(std::strlen(kSuffix)), O_CLOEXEC);
        if (fd < 0) {
            error = QStringLiteral("cannot create a file in %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return nullptr;
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (sameFile(fd, pattern)) return std::unique_ptr<SpoolFile>(new SpoolFile(QFile::decodeName(pattern), fd));
        ::close(fd);
    }
    error = QStringLiteral("cannot keep a file in %1").arg(folder);
    return nullptr;
}

int SpoolFile::sweep(const QString& folder) {
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList({QString::fromLatin1(kPrefix) + "*" + kSuffix},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A lock taken means no read holds the file. The name is checked again under the lock:
        // it may have been renamed into place, or replaced, since the listing.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path) &&
            ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

SpoolFile::~SpoolFile() {
    const QByteArray path = QFile::encodeName(path_);
    if (sameFile(fd_, path)) ::unlink(path.constData());
    ::close(fd_);
}

bool SpoolFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace sv::fetchwell
