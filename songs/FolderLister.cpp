#include "songs/FolderLister.h"

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>
#include <memory>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

bool endsWithNoCase(const QString& name, QLatin1StringView suffix) {
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

}  // namespace

bool FolderLister::isSongName(const QString& name) {
    // Only "M" lower-cases to "m" and only "P" to "p" ("3" has no case), so the three
    // characters are compared as they are, without a lower-cased copy of every name listed.
    if (name.size() < 3) return false;
    const QChar* last = name.constData() + name.size() - 3;
    return (last[0] == u'm' || last[0] == u'M') && (last[1] == u'p' || last[1] == u'P') && last[2] == u'3';
}

bool FolderLister::isPictureName(const QString& name) {
    return endsWithNoCase(name, QLatin1StringView(".jpg")) ||
           endsWithNoCase(name, QLatin1StringView(".jpeg")) ||
           endsWithNoCase(name, QLatin1StringView(".bmp")) ||
           endsWithNoCase(name, QLatin1StringView(".gif"));
}

bool FolderLister::nameLess(const QString& a, const QString& b) {
    // Most names are ASCII: their letters are folded here, with no call per character; from
    // the first other character on, the comparison without regard to case takes over (an
    // ASCII character before it cannot be half of a pair, so nothing it folds depends on that).
    const qsizetype common = std::min(a.size(), b.size());
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    qsizetype i = 0;
    int c = 0;
    for (; i < common; ++i) {
        char16_t p = x[i].unicode();
        char16_t q = y[i].unicode();
        if (p >= 0x80 || q >= 0x80) break;
        if (p >= u'A' && p <= u'Z') p += 32;
        if (q >= u'A' && q <= u'Z') q += 32;
        if (p != q) {
            c = p < q ? -1 : 1;
            break;
        }
    }
    if (c == 0) {
        if (i < common) c = QStringView(a).mid(i).compare(QStringView(b).mid(i), Qt::CaseInsensitive);
        else c = a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    }
    if (c != 0) return c < 0;
    return a < b;
}

FolderListing FolderLister::list(const QString& folder) {
    FolderListing out;
    QByteArray base = QFile::encodeName(folder);
    if (base.isEmpty()) base = ".";
    // The folder is read with getdents64 on a descriptor of its own: the directory stream of
    // opendir would look at the folder once more than the identity below needs (an album-shaped
    // collection is hundreds of small folders, and each system call counts there).
    const int fd = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.errorCode = errno;
        out.errorText = QString::fromLocal8Bit(std::strerror(out.errorCode));
        return out;
    }
    const FdCloser closer{fd};
    struct stat self {};
    if (fstat(fd, &self) == 0) {
        out.device = self.st_dev;
        out.inode = self.st_ino;
    }

    QStringList pictures;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0) {
            out.errorCode = errno;
            out.errorText = QString::fromLocal8Bit(std::strerror(out.errorCode));
            return out;
        }
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* raw = entry->d_name;
            if (raw[0] == '.') continue;  // ".", ".." and hidden entries
            unsigned char type = entry->d_type;
            bool broken = false;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat st {};
                if (fstatat(fd, raw, &st, 0) == 0) {
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
                } else {
                    broken = true;  // a dangling link: listed as a file, its import reports it
                }
            }
            const QString name = QFile::decodeName(raw);
            // File names are bytes; the program's text is UTF-8 on this side (QFile::encodeName).
            if (!QUtf8StringView(raw).isValidUtf8()) {
                if (type == DT_DIR || ((type == DT_REG || broken) && isSongName(name))) out.badNames << name;
                continue;
            }
            if (type == DT_DIR) {
                out.folders << name;
            } else if (type == DT_REG || broken) {
                // Only plain files: a pipe or a device named *.mp3 would block or never end.
                if (isSongName(name)) out.songs << name;
                else if (!broken && isPictureName(name)) pictures << name;
            }
        }
    }
    std::sort(out.folders.begin(), out.folders.end(), nameLess);
    std::sort(out.songs.begin(), out.songs.end(), nameLess);
    std::sort(out.badNames.begin(), out.badNames.end(), nameLess);
    if (!pictures.isEmpty()) out.firstPicture = *std::min_element(pictures.begin(), pictures.end(), nameLess);
    out.ok = true;
    return out;
}

}  // namespace sv
