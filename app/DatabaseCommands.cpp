#include "app/DatabaseCommands.h"

#include "core/Error.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/StaleFiles.h"
#include "core/Utility.h"
#include "core/database/Connection.h"
#include "core/database/LibraryFile.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

constexpr std::int64_t kErrPathFileAccess = 75;

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

Error copyError(const QString& what) {
    return Error(kErrPathFileAccess, ("Path/File access error: " + what).toStdString(),
                 errorSource("mMDIMain"));
}

// The copy whose lock decides about name (see stale::sweep). A library copy is made as
// kCopyTempPrefix and a random part beside its target; the database engine may give it
// companions of that name (a copy of a library in write-ahead mode is in that mode until it
// is switched back).
std::string copyOf(const std::string& name) {
    if (stale::isTemporaryName(name, kCopyTempPrefix, ""))
        return name;
    for (const char* suffix : db::kCompanionEndings)
        if (stale::isTemporaryName(name, kCopyTempPrefix, suffix))
            return name.substr(0, name.size() - std::strlen(suffix));
    return {};
}

// Puts the finished library of New or Save-as at target with the mode of a new library: a new
// name gets that of any new file; a file replaced keeps what it allowed others, and its owner
// may read and write the library whatever the replaced file allowed its owner (a library
// kept at 000 or 444 could not be opened, or not written once it is). The temporary file
// itself is private to its maker.
bool placeLibrary(const std::string& finished, const std::string& target) {
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? ((old.st_mode & 0077) | 0600) : newFileMode();
    return ::chmod(finished.c_str(), mode) == 0 && db::putLibraryInPlace(finished, target);
}

// Shows kCompanionNameMessage and returns true when named, or the file a link there leads to
// (New's copy and the engine's open both follow it), has a name the engine gives a library's
// journal or log: a library there would be taken for the journal or log of the library named
// without the ending, and played into that library or deleted at its next open.
bool refusedAsCompanion(const QString& named) {
    const QFileInfo info(named);
    for (const QString& name : {named, info.isSymLink() ? info.symLinkTarget() : QString(), info.canonicalFilePath()}) {
        if (!name.isEmpty() && db::isCompanionName(QFile::encodeName(name).toStdString())) {
            services().message(QString::fromLatin1(DatabaseCommands::kCompanionNameMessage).arg(named));
            return true;
        }
    }
    return false;
}

// The temporary file of a copy in the making, locked for as long as the copy lives, so that
// the next copy into the folder knows it from what a killed one left. Dropped with its
// journal unless it was put in its target's place.
class CopyFile {
public:
    explicit CopyFile(const QString& folder)
        : file_(stale::LockedFile::createRandom((QFile::encodeName(folder) + '/' + kCopyTempPrefix).toStdString(), "")) {
        if (!file_.valid()) throw copyError(folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~CopyFile() { file_.drop({db::kCompanionEndings[0], db::kCompanionEndings[1], db::kCompanionEndings[2]}); }
    CopyFile(const CopyFile&) = delete;
    CopyFile& operator=(const CopyFile&) = delete;

    const std::string& path() const { return file_.path(); }
    // Puts the copy in target's place; its lock goes only once it has that name.
    bool placeAt(const QString& target) {
        if (!placeLibrary(file_.path(), QFile::encodeName(target).toStdString())) return false;
        file_.release();
        return true;
    }

private:
    stale::LockedFile file_;
};

}  // namespace

DatabaseCommands::DatabaseCommands(std::function<void()> reloadLibrary)
    : reload_(std::move(reloadLibrary)) {}

FileDialogRequest DatabaseCommands::dialogRequest(const char* title) {
    FileDialogRequest r;
    r.title = QString::fromLatin1(title);
    r.fileName = QString::fromLatin1(kPattern);
    r.filter = QString::fromLatin1(kPattern);
    r.initialFolder = globale().appFolder + QStringLiteral("/database");
    r.defaultSuffix = QStringLiteral("mdb");
    return r;
}

bool DatabaseCommands::isCancel(const QString& chosen) {
    return chosen.isEmpty() || chosen == QLatin1String(kPattern);
}

QString DatabaseCommands::withLibrarySuffix(const QString& chosen, bool existingAsTyped) {
    if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
    // An existing file named without a suffix is opened as named.
    if (existingAsTyped && QFileInfo(chosen).isFile()) return chosen;
    return chosen + QStringLiteral(".mdb");
}

bool DatabaseCommands::mayReplace(const QString& typed, const QString& named, const char* title) {
    // The dialog asked about the name it returned; a file the suffix leads to is asked about
    // here, before anything is replaced.
    if (named == typed || !QFileInfo::exists(named)) return true;
    return services().message(replaceQuestion(named), MsgButtons::YesNo, MsgIcon::Exclamation,
                              QString::fromLatin1(title)) == MsgAnswer::Yes;
}

bool DatabaseCommands::sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists()) return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

void DatabaseCommands::copyLibrary(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile())
        throw Error(53, ("File not found: " + source).toStdString(), errorSource("mMDIMain"));
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(source.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        SqliteHandle guard(raw);
        throw copyError(QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "cannot open"));
    }
    SqliteHandle from(raw);
    sqlite3_busy_timeout(from.get(), 3000);

    // The copy is written beside the target and renamed over it only when it is complete.
    const QString folder = QFileInfo(target).absolutePath();
    removeStaleCopies(folder);
    CopyFile temp(folder);
    raw = nullptr;
    if (sqlite3_open_v2(temp.path().c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        SqliteHandle guard(raw);
        throw copyError(QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "cannot create"));
    }
    SqliteHandle to(raw);
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup) throw copyError(QString::fromUtf8(sqlite3_errmsg(to.get())));
    const int step = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) throw copyError(QString::fromUtf8(sqlite3_errstr(step)));
    // A copy that is no library (the source was some other file) is refused.
    if (sqlite3_exec(to.get(), "select count(*) from MP3", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw copyError(QStringLiteral("the file is not a music library"));
    // Leave the copy in the rollback-journal mode, complete in one file.
    if (const int rc = db::toRollbackJournal(to.get()); rc != SQLITE_OK)
        throw copyError(QString::fromUtf8(sqlite3_errstr(rc)));
    to.reset();
    if (!temp.placeAt(target))
        throw copyError(QStringLiteral("cannot replace ") + target + QStringLiteral(": ") +
                        QString::fromLocal8Bit(std::strerror(errno)));
}

int DatabaseCommands::removeStaleCopies(const QString& folder) {
    return stale::sweep(QFile::encodeName(folder).toStdString(), copyOf);
}

void DatabaseCommands::reportError(const std::exception& e) const {
    // The number and the text apart, so a long negative engine number stays readable.
    if (const auto* err = dynamic_cast<const Error*>(&e))
        services().message(QString::number(err->number()) + QLatin1Char(' ') + QString::fromStdString(err->description()));
    else
        services().message(QString::fromLocal8Bit(e.what()));
}

bool DatabaseCommands::newDatabase() {
    QString chosen = services().saveFileName(dialogRequest(kNewTitle));
    if (isCancel(chosen)) return false;
    const QString typed = chosen;
    chosen = withLibrarySuffix(chosen, false);
    if (refusedAsCompanion(chosen)) return false;
    Globale& g = globale();
    if (sameFile(chosen, g.databasePath)) {
        services().message(QString::fromLatin1(kNewOverOpenMessage));
        return false;
    }
    if (!mayReplace(typed, chosen, kNewTitle)) return false;
    return switchTo(chosen, [&] {
        const QString empty = g.appFolder + QStringLiteral("/configuration/empty.mdb");
        if (!QFileInfo(empty).isFile())
            throw Error(53, ("File not found: " + empty).toStdString(), errorSource("mMDIMain"));
        // The template is copied as it lies, unless it is the library open (a user may open
        // it): a plain read of a file the engine has open would drop the engine's locks on it
        // when it ends, and would miss what the library's log holds; it is copied as Save-as
        // copies the library open.
        if (isSameFile(empty, g.databasePath)) return copyLibrary(empty, chosen);
        removeStaleCopies(QFileInfo(chosen).absolutePath());
        copyFile(empty, chosen, kCopyChunkSize, services(), placeLibrary);
    });
}

bool DatabaseCommands::openDatabase() {
    QString chosen = services().openFileName(dialogRequest(kOpenTitle));
    if (isCancel(chosen)) return false;
    chosen = withLibrarySuffix(chosen, true);
    if (refusedAsCompanion(chosen)) return false;
    // A file that is no library is refused before anything changes: the library that is
    // open stays open, with its header and its setting.
    return switchTo(chosen, [&] {
        db::Connection probe;
        probe.open(chosen);
    });
}

bool DatabaseCommands::saveDatabaseAs() {
    QString chosen = services().saveFileName(dialogRequest(kSaveTitle));
    if (isCancel(chosen)) return false;
    const QString typed = chosen;
    chosen = withLibrarySuffix(chosen, false);
    if (refusedAsCompanion(chosen)) return false;
    Globale& g = globale();
    // Saving the library onto itself: it is already there, nothing to copy.
    if (sameFile(chosen, g.databasePath)) return false;
    if (!mayReplace(typed, chosen, kSaveTitle)) return false;
    return switchTo(chosen, [&] { copyLibrary(g.databasePath, chosen); });
}

bool DatabaseCommands::switchTo(const QString& chosen, const std::function<void()>& prepare) {
    try {
        prepare();
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
    Globale& g = globale();
    g.databasePath = chosen;
    // A song ID or a tree node of the library before names another song or node, or none, in
    // this one: no song and no node is chosen until the user picks one here, so Edit and Play
    // do what they do at start, and the lyrics and batch import windows list what they list
    // at start.
    g.currentSongID = 0;
    g.selectedSongID = 0;
    g.selectedRowNoSong.clear();
    g.libraryNodeKey.clear();
    if (reload_) reload_();
    return true;
}

}  // namespace sv
