#include "library/LibraryTreeLoader.h"

#include "core/database/Recordset.h"
#include "library/ErrorReport.h"
#include "library/LibraryKey.h"

namespace sv {

namespace {
// The numbers the tree fill expects and passes over: Null values (94, 13), node keys that
// exist (35602) or parents that do not (35600), and closing a recordset that is not open.
constexpr std::initializer_list<std::int64_t> kPassOver = {94, 35600, 13, 35602, 3704};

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
    }
    closeQuietly(songs);

    for (const auto& c : LibraryKey::categories()) {
        try {
            songs.open(distinctQuery(QString::fromLatin1(c.field)));
            if (songs.eof()) {
                closeQuietly(songs);
                return false;
            }
            const QString categoryKey = LibraryKey::categoryKey(c.letter);
            for (; !songs.eof(); songs.moveNext()) {
                const QVariant v = songs.value(0);
                if (v.isNull()) continue;
                const QString text = db::Recordset::valueText(v);
                tree.tryAdd(categoryKey, LibraryKey::valueKey(c.letter, text), text, LibraryKey::kPictureValue);
            }
        } catch (const Error& e) {
            ErrorReport::show(e, kPassOver);
        }
        closeQuietly(songs);
    }

    try {
        songs.open(distinctQuery(QStringLiteral("Path")));
        if (songs.eof()) {
            closeQuietly(songs);
            return false;
        }
        for (; !songs.eof(); songs.moveNext()) {
            const QVariant v = songs.value(0);
            if (!v.isNull()) addFolders(tree, db::Recordset::valueText(v));
        }
    } catch (const Error& e) {
        ErrorReport::show(e, kPassOver);
    }
    closeQuietly(songs);
    return true;
}

}  // namespace sv
