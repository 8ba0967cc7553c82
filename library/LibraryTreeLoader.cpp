#include "library/LibraryTreeLoader.h"

#include "core/database/Connection.h"
#include "core/database/DbError.h"
#include "core/database/Recordset.h"
#include "library/ErrorReport.h"
#include "library/LibraryKey.h"

#include <sqlite3.h>

namespace sv {

namespace {
// The numbers the tree fill expects and passes over: Null values (94, 13), node keys that
// exist (35602) or parents that do not (35600), and closing a recordset that is not open.
constexpr std::initializer_list<std::int64_t> kPassOver = {94, 35600, 13, 35602, 3704};

// Adds the folder nodes of paths that come in order. Consecutive paths share most of their
// folders; a node that was tried for the path before is passed over without a lookup, as
// trying it again would change nothing, and its key and text are not even made. Parents are
// followed by number, not by key.
class FolderChain {
public:
    void add(LibraryTreeModel& tree, const QString& path) {
        LibraryKey::FolderSpans spans = LibraryKey::folderSpans(path);
        const std::size_t count = spans.nodeCount();
        const std::size_t root = spans.root ? 1 : 0;
        // A node is the one of the path before when the splitting is the same and so are its
        // segment and every segment before it (its key, text, parent and picture follow).
        std::size_t shared = 0;
        if (count > 0 && spans.sameForm(previousSpans_)) {
            shared = root;
            while (shared < count && shared < previousSpans_.nodeCount() &&
                   segment(path, spans, shared - root) == segment(previous_, previousSpans_, shared - root))
                ++shared;
        }
        ids_.resize(count, -1);
        for (std::size_t i = shared; i < count; ++i) {
            const int parent = i > 0 ? ids_[i - 1] : tree.idOfKey(QString::fromLatin1(LibraryKey::kFolderRoot));
            QString key;
            int id;
            if (i < root) {
                key = LibraryKey::valueKey(LibraryKey::kFolderLetter, QStringLiteral("/"));
                id = tree.tryAddUnder(parent, key, QStringLiteral("/"), LibraryKey::kPictureFolder);
            } else {
                const std::size_t s = i - root;
                key = LibraryKey::folderKey(path, spans, s);
                id = tree.tryAddUnder(parent, key, segment(path, spans, s).toString(),
                                      s == 0 ? spans.firstPicture : LibraryKey::kPictureFolder);
            }
            ids_[i] = id >= 0 ? id : tree.idOfKey(key);
        }
        previous_ = path;
        previousSpans_ = std::move(spans);
    }

private:
    static QStringView segment(const QString& path, const LibraryKey::FolderSpans& spans, std::size_t i) {
        return QStringView(path).mid(spans.segments[i].first, spans.segments[i].second);
    }
    QString previous_;
    LibraryKey::FolderSpans previousSpans_;
    std::vector<int> ids_;  // the node number of each folder of the last path, -1 when it has none
};

// Steps through one query on the recordset's connection, handing each row's first value to
// take as it comes: the rows go straight into the tree instead of being held first. Returns
// false when the query gave no row. A failure raises as the recordset's open would.
template <typename Take>
bool streamRows(db::Recordset& songs, const QString& sql, Take take) {
    const auto& connection = songs.activeConnection();
    if (!connection || !connection->isOpen()) throw db::dbError(db::kErrConnectionInvalid, "Recordset");
    sqlite3* handle = connection->handle();
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw db::engineFailure(handle, db::kErrSyntax, "Recordset", sql);
    }
    struct Finalize {
        sqlite3_stmt* st;
        ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};
    bool any = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        any = true;
        if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;  // Null values give no node
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        take(QString::fromUtf8(utf8, sqlite3_column_bytes(st, 0)));
    }
    if (rc != SQLITE_DONE) throw db::engineFailure(handle, db::kErrProvider, "Recordset", sql);
    return any;
}

void closeQuietly(db::Recordset& rs) {
    try {
        rs.close();
    } catch (const Error& e) {
        ErrorReport::show(e, kPassOver);
    }
}
}  // namespace

QString LibraryTreeLoader::distinctQuery(const QString& field) {
    // The order is the one the values have always appeared in: ascending, without regard to case.
    return QStringLiteral("Select distinct(") + field + QStringLiteral(") from MP3 Order By ") + field;
}

QString LibraryTreeLoader::folderQuery() {
    // Folder names are told apart by case, as the file system tells them: "/m/Rock/" and
    // "/m/rock/" are two folders, which the column's case-blind comparison would make one.
    return QStringLiteral("Select distinct(Path COLLATE BINARY) from MP3 Order By 1 COLLATE NOCASE, 1");
}

void LibraryTreeLoader::buildSkeleton(LibraryTreeModel& tree) {
    tree.clear();
    tree.add(QString(), LibraryKey::kPlaylist, QStringLiteral("MP3 Playlist"), LibraryKey::kPictureSpeaker);
    tree.add(QString(), LibraryKey::kLibraryRoot, QStringLiteral("MP3 Library"), LibraryKey::kPictureNotes);
    tree.add(QString(), LibraryKey::kFolderRoot, QStringLiteral("System"), LibraryKey::kPictureDrive);
    for (const char* root : {LibraryKey::kPlaylist, LibraryKey::kLibraryRoot, LibraryKey::kFolderRoot})
        tree.setBold(QString::fromLatin1(root), true);
    for (const auto& c : LibraryKey::categories())
        tree.add(LibraryKey::kLibraryRoot, LibraryKey::categoryKey(c.letter), QString::fromLatin1(c.text), c.picture);
}

void LibraryTreeLoader::addFolders(LibraryTreeModel& tree, const QString& path) {
    for (const auto& node : LibraryKey::folderNodes(path)) {
        const QString parent = node.parentKey.isEmpty() ? QString::fromLatin1(LibraryKey::kFolderRoot) : node.parentKey;
        tree.tryAdd(parent, node.key, node.text, node.picture);
    }
}

bool LibraryTreeLoader::fill(LibraryTreeModel& tree, db::Recordset& songs, QString* songCount) {
    closeQuietly(songs);
    try {
        songs.open(QStringLiteral("Select count(*) from MP3"));
        if (songs.eof()) {
            closeQuietly(songs);
            return false;
        }
        if (songCount) *songCount = db::Recordset::valueText(songs.value(0));
    } catch (const Error& e) {
        ErrorReport::show(e, kPassOver);
        if (e.number() == db::kErrDamaged) return false;  // said once; the load stops here
    }
    closeQuietly(songs);

    for (const auto& c : LibraryKey::categories()) {
        try {
            const int category = tree.idOfKey(LibraryKey::categoryKey(c.letter));
            // A category without values takes the distinct values, which come sorted and
            // distinct, without a duplicate test; a filled one adds only what is new.
            const bool fresh = category >= 0 && tree.childCountOf(category) == 0;
            const auto add = [&](const QString& text) {
                if (fresh) tree.appendValue(category, c.letter, text, LibraryKey::kPictureValue);
                else tree.tryAddUnder(category, LibraryKey::valueKey(c.letter, text), text, LibraryKey::kPictureValue);
            };
            if (!streamRows(songs, distinctQuery(QString::fromLatin1(c.field)), add)) return false;
        } catch (const Error& e) {
            ErrorReport::show(e, kPassOver);
            if (e.number() == db::kErrDamaged) return false;
        }
    }

    try {
        FolderChain chain;
        if (!streamRows(songs, folderQuery(), [&](const QString& path) { chain.add(tree, path); }))
            return false;
    } catch (const Error& e) {
        ErrorReport::show(e, kPassOver);
        if (e.number() == db::kErrDamaged) return false;  // said once; the load stops here
    }
    return true;
}

}  // namespace sv
