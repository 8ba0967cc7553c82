#include "songs/FolderLister.h"

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

struct DirCloser {
    void operator()(DIR* d) const {
        if (d) closedir(d);
    }
};

bool endsWithNoCase(const QString& name, QLatin1StringView suffix) {
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

// What a comparison without regard to case compares, unit by unit: each UTF-16 unit case
// folded, the low half of a surrogate pair as the whole character folded.
std::u32string foldedKey(const QString& name) {
    std::u32string key(std::size_t(name.size()), U'\0');
    const auto* units = reinterpret_cast<const char16_t*>(name.utf16());
    char32_t last = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            key[std::size_t(i)] = unit >= u'A' && unit <= u'Z' ? char32_t(unit + 32) : char32_t(unit);
        } else {
            const char32_t whole = QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last)
                                       ? QChar::surrogateToUcs4(char16_t(last), unit)
                                       : char32_t(unit);
            key[std::size_t(i)] = QChar::toCaseFolded(whole);
        }
        last = unit;
    }
    return key;
}

// Sorts names by nameLess, each name folded once instead of at every comparison.
void sortNames(QStringList& names) {
    if (names.size() < 2) return;
    struct Entry {
        std::u32string key;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(names.size()));
    for (QString& name : names) {
        std::u32string key = foldedKey(name);
        entries.push_back({std::move(key), std::move(name)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (std::size_t i = 0; i < entries.size(); ++i) names[qsizetype(i)] = std::move(entries[i].name);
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
    const int c = a.compare(b, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    return a < b;
}

FolderListing FolderLister::list(const QString& folder) {
    FolderListing out;
    QByteArray base = QFile::encodeName(folder);
    if (base.isEmpty()) base = ".";
    std::unique_ptr<DIR, DirCloser> dir(opendir(base.constData()));
    if (!dir) {
        out.errorCode = errno;
        out.errorText = QString::fromLocal8Bit(std::strerror(out.errorCode));
        return out;
    }
    struct stat self {};
    if (fstat(dirfd(dir.get()), &self) == 0) {
        out.device = self.st_dev;
        out.inode = self.st_ino;
    }
    const int fd = dirfd(dir.get());

    QStringList pictures;
    errno = 0;
    while (dirent* entry = readdir(dir.get())) {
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
            errno = 0;
            continue;
        }
        if (type == DT_DIR) {
            out.folders << name;
        } else if (type == DT_REG || broken) {
            // Only plain files: a pipe or a device named *.mp3 would block or never end.
            if (isSongName(name)) out.songs << name;
            else if (!broken && isPictureName(name)) pictures << name;
        }
        errno = 0;
    }
    if (errno != 0) {
        out.errorCode = errno;
        out.errorText = QString::fromLocal8Bit(std::strerror(out.errorCode));
        return out;
    }
    sortNames(out.folders);
    sortNames(out.songs);
    sortNames(out.badNames);
    if (!pictures.isEmpty()) out.firstPicture = *std::min_element(pictures.begin(), pictures.end(), nameLess);
    out.ok = true;
    return out;
}

}  // namespace sv
