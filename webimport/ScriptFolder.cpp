/*
 * Lists, reads and moves the script files of one folder. Names are tested by isPlainName, and
 * scriptPath adds the check on disk that read and moveTo rely on. The tree and the list both walk
 * scriptNames and read each file afresh for ScriptHeader, so nothing is cached and a later call
 * sees the folder as it then is.
 */
#include "webimport/ScriptFolder.h"

#include "webimport/ScriptHeader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace sv {

namespace {

// A script larger than this is no script a person wrote: it is passed over.
constexpr qint64 kMaxScriptBytes = qint64(64) << 20;

}  // namespace

// Trailing slashes go so that joining a name adds just one: "/a/scripts//" becomes "/a/scripts".
// The size test keeps the root "/" from becoming empty.
ScriptFolder::ScriptFolder(QString path) : path_(std::move(path)) {
    while (path_.size() > 1 && path_.endsWith(QLatin1Char('/'))) path_.chop(1);
}

QString ScriptFolder::folderName(int scriptFolderMode) {
    switch (scriptFolderMode) {
    case 1: return QStringLiteral("scripts");
    case 2: return QStringLiteral("chains");
    case 3: return QStringLiteral("scriptsactors");
    default: return {};
    }
}

bool ScriptFolder::exists() const { return QFileInfo(path_).isDir(); }

// The NUL test matters because moveTo hands the name to C calls, which would stop there and act on
// a shorter name.
bool ScriptFolder::isPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0)) &&
           name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

QStringList ScriptFolder::scriptNames() const {
    QDir dir(path_);
    QStringList out;
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files)
        if (isPlainName(f.fileName())) out << f.fileName();
    return out;
}

std::optional<QString> ScriptFolder::scriptPath(const QString& name) const {
    if (!isPlainName(name)) return std::nullopt;
    const QString full = path_ + QLatin1Char('/') + name;
    const QFileInfo info(full);
    // isFile follows a link to its target, so links need their own test.
    if (!info.isFile() || info.isSymLink()) return std::nullopt;
    return full;
}

std::optional<QByteArray> ScriptFolder::read(const QString& name) const {
    const auto full = scriptPath(name);
    if (!full) return std::nullopt;
    QFile file(*full);
    if (file.size() > kMaxScriptBytes || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

std::vector<ScriptFolder::TreeSite> ScriptFolder::scriptTree() const {
    std::vector<TreeSite> sites;
    for (const QString& name : scriptNames()) {
        const auto data = read(name);
        if (!data) continue;
        const ScriptHeader::TreeInfo info = ScriptHeader::forTree(*data);
        auto site = std::find_if(sites.begin(), sites.end(), [&](const TreeSite& s) { return s.site == info.site; });
        // The site is added before the quality is looked at, so a site whose scripts are all
        // unlisted still gets a node, with no scripts.
        if (site == sites.end()) site = sites.insert(sites.end(), TreeSite{info.site, {}});
        if (info.listed()) site->scripts.push_back({name, info.imageKey()});
    }
    return sites;
}

std::vector<ScriptFolder::ListRow> ScriptFolder::listRows() const {
    std::vector<ListRow> rows;
    for (const QString& name : scriptNames()) {
        const auto data = read(name);
        // Unlike in the tree, an unreadable script keeps its row here, with the header's default
        // values.
        const ScriptHeader::ListInfo info = ScriptHeader::forList(data.value_or(QByteArray()));
        // Four is the length of ".txt" in any letter case: "Abc.TXT" gives "Abc".
        rows.push_back({name, name.left(name.size() - 4), info.imageKey()});
    }
    return rows;
}

ScriptFolder::MoveResult ScriptFolder::moveTo(const QString& name, const ScriptFolder& target) const {
    const auto from = scriptPath(name);
    if (!from) return MoveResult::NotAScript;
    const QString to = target.path() + QLatin1Char('/') + name;
    // A plain rename would replace a script of the same name in the target.
    const QByteArray a = QFile::encodeName(*from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return MoveResult::Moved;
    // A move into the same folder ends here too, as the name already exists.
    if (errno == EEXIST) return MoveResult::TargetExists;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace rename: a hard link never replaces either.
        if (::link(a.constData(), b.constData()) == 0) {
            ::unlink(a.constData());
            return MoveResult::Moved;
        }
        if (errno == EEXIST) return MoveResult::TargetExists;
    }
    // A target on another file system ends here, among others: neither call crosses one, and no
    // copy is tried.
    return MoveResult::Failed;
}

}  // namespace sv
