/*
 * Opens six connections on one library file, binds a recordset to each, and keeps a number that
 * changes when another file is opened. open() settles the number first, then replaces the
 * connections and last the recordsets that need them. Callers save the number beside the song IDs
 * they read and pass it to requireLibrary before writing. release() drops the recordsets before
 * the connections and leaves the number alone.
 */
#include "core/database/LibraryDatabase.h"

#include "core/Error.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/database/DbError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <array>

#include <sys/stat.h>

namespace sv {

LibraryDatabase& LibraryDatabase::instance() {
    static LibraryDatabase db;
    return db;
}

LibraryDatabase::FileIdentity LibraryDatabase::identityOf(const QString& path) {
    FileIdentity id;
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist; the absolute path then stands
    // in, and device and inode stay 0 because stat fails too.
    id.path = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        id.device = std::uint64_t(st.st_dev);
        id.inode = std::uint64_t(st.st_ino);
    }
    return id;
}

void LibraryDatabase::requireLibrary(std::uint64_t listed) const {
    if (listed != libraryId_)
        throw db::dbError(db::kErrNoCurrentRecord, "LibraryDatabase", QString::fromLatin1(kOtherLibraryText));
}

void LibraryDatabase::open() {
    const QString path = globale().databasePath;
    // Every list of song IDs read before stays valid only if this is the same file.
    const FileIdentity identity = identityOf(path);
    // Only the last file is remembered: opening A, A, B, A gives the numbers 1, 1, 2, 3.
    if (libraryId_ == 0 || !(identity == opened_)) {
        opened_ = identity;
        ++libraryId_;
    }
    QSet<QString> shown;
    const auto report = [&](const sv::Error& e) {
        const QString text = QString::number(e.number()) + QString::fromStdString(e.description());
        if (shown.contains(text)) return;
        shown.insert(text);
        services().message(text);
    };

    // Both arrays must list the pairs in the same order, since sets[i] is bound to conns[i] below.
    const std::array<std::shared_ptr<db::Connection>*, 6> conns{&connSongs, &connImport, &connPlaylist,
                                                                 &connLists, &connBuffer, &connWeb};
    const std::array<std::shared_ptr<db::Recordset>*, 6> sets{&rsSongs, &rsImport, &rsPlaylist,
                                                              &rsLists, &rsBuffer, &rsWeb};
    // After a failure the remaining connections are still created, just not opened, so every
    // recordset below is bound to an object.
    bool failed = false;
    for (auto* conn : conns) {
        *conn = std::make_shared<db::Connection>();
        // Once the file has been refused, the other connections would be refused the same way.
        if (failed) continue;
        try {
            (*conn)->open(path);
        } catch (const sv::Error& e) {
            failed = true;
            report(e);
        }
    }
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        *sets[i] = std::make_shared<db::Recordset>(*conns[i]);
        (*sets[i])->cursorType = 1;
        (*sets[i])->lockType = 3;
    }
}

bool LibraryDatabase::isOpen() const {
    for (const auto* c : {&connSongs, &connImport, &connPlaylist, &connLists, &connBuffer, &connWeb})
        if (!*c || !(*c)->isOpen()) return false;
    return true;
}

void LibraryDatabase::release() {
    for (auto* r : {&rsSongs, &rsImport, &rsPlaylist, &rsLists, &rsBuffer, &rsWeb}) r->reset();
    for (auto* c : {&connSongs, &connImport, &connPlaylist, &connLists, &connBuffer, &connWeb}) c->reset();
}

}  // namespace sv
