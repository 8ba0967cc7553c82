#include "webimport/PartFileSweep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sv {

int PartFileSweep::removeStale(const QString& folder, std::chrono::seconds age, const QDateTime& now) {
    if (folder.isEmpty()) return 0;
    const QDateTime limit = now.addSecs(-qint64(age.count()));
    int removed = 0;
    const QFileInfoList parts =
        QDir(folder).entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& part : parts) {
        if (part.lastModified() >= limit) continue;
        if (QFile::remove(part.absoluteFilePath())) ++removed;
    }
    return removed;
}

std::chrono::seconds PartFileSweep::longestDownload(long totalTimeoutSeconds) {
    // Without an overall limit a download may run for hours; a day is past any of them.
    if (totalTimeoutSeconds <= 0) return std::chrono::hours(24);
    // With a margin: a download that reached its limit still closes and renames its file.
    return std::chrono::seconds(totalTimeoutSeconds) + std::chrono::minutes(5);
}

}  // namespace sv
