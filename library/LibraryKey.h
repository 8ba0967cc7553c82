#pragma once
// The grammar of the library tree's node keys. Roots are plain words, category nodes
// "§" + letter + "§", value nodes "#" + letter + "#" + value, folder nodes "#H#" + the
// cumulative folder path with each segment followed by its separator. The first character
// tells the kind, the second the category letter, and the value starts at the fourth.

#include <QChar>
#include <QString>

#include <array>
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
};

}  // namespace sv
