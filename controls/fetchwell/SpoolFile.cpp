/*
 * Makes the temporary file that a download is written into and clears abandoned ones from the same
 * folder. Naming, locking and writing are left to stale::LockedFile; this code supplies the prefix
 * and suffix and converts between Qt's paths and the file system's bytes.
 */
#include "controls/fetchwell/SpoolFile.h"

#include "core/StaleFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::fetchwell {

std::unique_ptr<SpoolFile> SpoolFile::create(const QString& folder, QString& error) {
    sweep(folder);
    stale::LockedFile file = stale::LockedFile::createRandom(
        QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kPrefix))).toStdString(), kSuffix);
    if (!file.valid()) {
        error = errno == EAGAIN ? QStringLiteral("cannot keep a file in %1").arg(folder)
                                : QStringLiteral("cannot create a file in %1: %2")
                                      .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    // The path is read before file is moved into the new object. The constructor is private, so
    // std::make_unique could not call it.
    QString path = QFile::decodeName(QByteArray::fromStdString(file.path()));
    return std::unique_ptr<SpoolFile>(new SpoolFile(std::move(path), std::move(file)));
}

int SpoolFile::sweep(const QString& folder) {
    return stale::sweep(QFile::encodeName(folder).toStdString(), [](const std::string& name) {
        // Gives back the name when it fits the spool pattern, and an empty string for every other
        // file.
        return stale::isTemporaryName(name, kPrefix, kSuffix) ? name : std::string();
    });
}

bool SpoolFile::write(const char* data, std::size_t size) { return file_.write(data, size); }

}  // namespace sv::fetchwell
