/*
 * Lists places, folders and files for the browser straight from the file system and does the path
 * arithmetic around them. The class keeps no state: each listing reads the disk anew, and
 * placeOf() works on the list of places the caller hands back. Names and places go through one
 * shared sort, so the lists order alike.
 */
#include "quillpad/BrowserModel.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace sv {

namespace {

void sortNames(QStringList& names) {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Runs of digits compare as numbers: "part2" comes before "part10".
    c.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
}

}  // namespace

QStringList BrowserModel::places() {
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        const QString root = v.rootPath();
        // Pseudo file systems hold nothing a user keeps scripts in.
        const QByteArray type = v.fileSystemType();
        // A tmpfs is kept only when it is mounted at /tmp.
        if (type == "proc" || type == "sysfs" || type == "devpts" || type == "cgroup" ||
            type == "cgroup2" || type == "overlay" || (type == "tmpfs" && root != QLatin1String("/tmp")))
            continue;
        if (!roots.contains(root)) roots << root;
    }
    if (!roots.contains(QStringLiteral("/"))) roots << QStringLiteral("/");
    sortNames(roots);
    // After sorting, "/" is moved to the front and then home before it. Removing first avoids a
    // double when home is itself a mounted root or "/".
    roots.removeAll(QStringLiteral("/"));
    roots.prepend(QStringLiteral("/"));
    const QString home = QDir::homePath();
    roots.removeAll(home);
    roots.prepend(home);
    return roots;
}

QString BrowserModel::placeOf(const QString& folder, const QStringList& places) {
    QString best;
    const QString f = QDir::cleanPath(folder);
    for (const QString& p : places) {
        const QString root = QDir::cleanPath(p);
        // The added slash makes the match end at a folder name: "/data" holds "/data/x" but not
        // "/database".
        const bool holds = f == root || root == QLatin1String("/") ||
                           f.startsWith(root + QLatin1Char('/'));
        // With places "/" and "/home", the folder "/home/x" first matches "/" (length 1), then
        // "/home" (length 5), which wins. Without a match the result stays empty.
        if (holds && root.size() > best.size()) best = p;
    }
    return best;
}

QStringList BrowserModel::folders(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    sortNames(names);
    return names;
}

QStringList BrowserModel::files(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    sortNames(names);
    return names;
}

QString BrowserModel::parentFolder(const QString& folder) {
    QDir d(folder);
    // cdUp() also fails when the parent does not exist; the folder is then returned cleaned.
    if (!d.cdUp()) return QDir::cleanPath(folder);
    return d.absolutePath();
}

QString BrowserModel::join(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

std::optional<QString> BrowserModel::nameProblem(const QString& name) {
    if (name.isEmpty()) return QString::fromLatin1(kNoName);
    // Only the exact names "." and ".." are refused, so ".profile" passes.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("A file name cannot hold \"/\" or be \".\" or \"..\": choose the "
                              "folder in the list and write the name alone.");
    return std::nullopt;
}

QString BrowserModel::overwriteQuestion(const QString& path) {
    return path + QStringLiteral(" already exists.\nDo you want to replace it?");
}

}  // namespace sv
