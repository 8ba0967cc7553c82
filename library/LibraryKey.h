#pragma once
// The grammar of the library tree's node keys. Roots are plain words, category nodes
// "§" + letter + "§", value nodes "#" + letter + "#" + value, folder nodes "#H#" + the
// cumulative folder path with each segment followed by its separator. The first character
// tells the kind, the second the category letter, and the value starts at the fourth.

#include <QChar>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace sv {

struct LibraryCategory {
    QChar letter;
    const char* field;  // field of table MP3
    const char* text;   // caption of the category node
    int picture;        // picture number in the tree's picture list, from 1
};

class LibraryKey {
public:
    enum class Kind { Playlist, LibraryRoot, FolderRoot, Category, Value, Folder, Unknown };

    static constexpr const char* kPlaylist = "PLAY";
    static constexpr const char* kLibraryRoot = "ROOT";
    static constexpr const char* kFolderRoot = "SYST";
    static constexpr QChar kSection = QChar(0x00A7);
    static constexpr QChar kFolderLetter = QChar('H');

    // Tree pictures (numbers from 1) of the roles the tree and the grid use.
    static constexpr int kPictureNotes = 3;
    static constexpr int kPictureValue = 5;
    static constexpr int kPictureFolder = 7;
    static constexpr int kPictureDrive = 8;
    static constexpr int kPictureSpeaker = 21;

    // The nine categories under the library root, in the order they are added and filled.
    static const std::array<LibraryCategory, 9>& categories();

    // The MP3 field a category letter names; "H" is Path; any other letter gives Title.
    static QString fieldForLetter(QChar letter);

    static Kind kindOf(const QString& key);
    static QChar letterOf(const QString& key);  // second character, or a null QChar
    static QString valueOf(const QString& key); // from the fourth character on

    static QString categoryKey(QChar letter);
    static QString valueKey(QChar letter, const QString& value);

    // The folder nodes of one stored Path value, top segment first. parentKey is empty for a
    // node that hangs under the folder root. A path of no known form gives no node.
    struct FolderNode {
        QString key;
        QString text;
        QString parentKey;
        int picture;
    };
    static std::vector<FolderNode> folderNodes(const QString& path);

    // Where those nodes are in the path, without making their texts: the path's splitting,
    // and each folder segment as its start and length in the path. Node i (after the first
    // node "/" of a native path) has the segment as text, picture firstPicture for the first
    // segment and kPictureFolder after it, and as key the folder letter's value key of the
    // path from keyFrom to the segment's end, followed by the separator.
    struct FolderSpans {
        QChar separator;  // null: the path gives no node
        qsizetype keyFrom = 0;
        bool root = false;  // a native path: a first node "/", key "#H#/"
        int firstPicture = kPictureFolder;
        std::vector<std::pair<qsizetype, qsizetype>> segments;  // up to the first empty one

        bool sameForm(const FolderSpans& o) const {
            return separator == o.separator && keyFrom == o.keyFrom && root == o.root;
        }
        std::size_t nodeCount() const { return separator.isNull() ? 0 : segments.size() + (root ? 1 : 0); }
    };
    static FolderSpans folderSpans(const QString& path);
    // The key of the node for segment i of spans taken from path.
    static QString folderKey(const QString& path, const FolderSpans& spans, std::size_t segment);
    // The folder a folder node's key value stands for, as the stored paths in it begin: the
    // value itself, with the "//" that a network path's keys leave out put back.
    static QString folderOf(const QString& keyValue);
};

}  // namespace sv
