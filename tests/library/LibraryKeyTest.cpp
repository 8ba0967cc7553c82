/*
 * Pins down the text keys that identify library tree nodes, and how they are built and taken
 * apart. A key yields a kind, a letter and a value, and the letter in turn selects a database
 * field. Folder paths are expanded into a chain of nodes, from the root down, whose keys use the
 * "#H#" form that kindOf reports as a folder.
 */
#include "library/LibraryKey.h"

#include <gtest/gtest.h>

using sv::LibraryKey;
using Kind = LibraryKey::Kind;

namespace {

const QString S = QString(QChar(0x00A7));

// The letter is the key's second character and the value is what follows the third, whatever the
// kind: "PLAY" gives 'L' and "Y", and the unknown "Artist" gives 'r' and "ist". A key too short
// for a letter gives a null QChar. The fixed words match only in capitals, and blanks around a
// value are kept.
TEST(LibraryKey, KindLetterAndValueOfEachKeyForm) {
    struct Case {
        QString key;
        Kind kind;
        QChar letter;
        QString value;
    } cases[] = {
        {"PLAY", Kind::Playlist, 'L', "Y"},
        {"ROOT", Kind::LibraryRoot, 'O', "T"},
        {"SYST", Kind::FolderRoot, 'Y', "T"},
        {"play", Kind::Unknown, 'l', "y"},
        {S + "G" + S, Kind::Category, 'G', ""},
        {"#A#Abba", Kind::Value, 'A', "Abba"},
        {"#G#", Kind::Value, 'G', ""},
        {"#a#x", Kind::Value, 'a', "x"},
        {"#A# lead blank ", Kind::Value, 'A', " lead blank "},
        {"#H#/home/u/", Kind::Folder, 'H', "/home/u/"},
        {"", Kind::Unknown, QChar(), ""},
        {"#", Kind::Unknown, QChar(), ""},
        {"#Ax", Kind::Unknown, 'A', ""},
        {"Artist", Kind::Unknown, 'r', "ist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(LibraryKey::kindOf(c.key), c.kind);
        EXPECT_EQ(LibraryKey::letterOf(c.key), c.letter);
        EXPECT_EQ(LibraryKey::valueOf(c.key), c.value);
    }
}

TEST(LibraryKey, LettersNameTheirFieldsAndAnyOtherLetterIsTitle) {
    // Case matters: 'A' is Artist and 'H' is Path, but 'a' and 'h' fall through to Title.
    const std::pair<char, const char*> cases[] = {
        {'A', "Artist"}, {'B', "Album"},  {'T', "Title"}, {'G', "Genre"},          {'Y', "Year"},
        {'R', "Rating"}, {'E', "Tempo"},  {'M', "Mood"},  {'P', "PersonalRating"}, {'H', "Path"},
        {'Z', "Title"},  {'a', "Title"},  {'h', "Title"}, {'#', "Title"},
    };
    for (const auto& [letter, field] : cases) EXPECT_EQ(LibraryKey::fieldForLetter(QChar(letter)), field) << letter;
}

TEST(LibraryKey, CategoriesInFillOrder) {
    // Joining the letters checks order and content at once. 'H' has a field of its own but is not
    // among these categories.
    QString letters;
    for (const auto& c : LibraryKey::categories()) letters += c.letter;
    EXPECT_EQ(letters, "ABTGYREMP");
    // A category key wraps its letter in two section signs, while a value key puts the letter
    // between two "#" and appends the value unescaped, quotes and brackets included.
    EXPECT_EQ(LibraryKey::categoryKey('A'), S + "A" + S);
    EXPECT_EQ(LibraryKey::valueKey('B', "it's [live]"), "#B#it's [live]");
}

// One path with the nodes expected from it, parents before children. An empty node list means that
// the path yields no folders.
struct FolderCase {
    QString path;
    std::vector<std::tuple<QString, QString, QString, int>> nodes;  // key, text, parent, picture
};

TEST(LibraryKey, FolderNodesOfEachPathForm) {
    // The start of the path and the separators in it decide how it is split. A single leading "/"
    // makes "/" the root, otherwise "\" separates if present, as in "D:\Songs\Rock", whose root
    // key is "#H#D:\". With "//" and no "\", the first name becomes the root, without the slashes
    // in its key and with picture 8 instead of 7.
    const FolderCase cases[] = {
        {"/home/u/Music/",
         {{"#H#/", "/", "", 7},
          {"#H#/home/", "home", "#H#/", 7},
          {"#H#/home/u/", "u", "#H#/home/", 7},
          {"#H#/home/u/Music/", "Music", "#H#/home/u/", 7}}},
        // A path without its final separator still gives keys that end with one.
        {"/srv/a b", {{"#H#/", "/", "", 7}, {"#H#/srv/", "srv", "#H#/", 7}, {"#H#/srv/a b/", "a b", "#H#/srv/", 7}}},
        // An empty segment ends the walk.
        {"/srv//x/", {{"#H#/", "/", "", 7}, {"#H#/srv/", "srv", "#H#/", 7}}},
        {"/", {{"#H#/", "/", "", 7}}},
        // Below a single "/" a "\" is a character of a folder's name.
        {"/m/AC\\DC/", {{"#H#/", "/", "", 7}, {"#H#/m/", "m", "#H#/", 7}, {"#H#/m/AC\\DC/", "AC\\DC", "#H#/m/", 7}}},
        {"/\\x\\", {{"#H#/", "/", "", 7}, {"#H#/\\x\\/", "\\x\\", "#H#/", 7}}},
        {"D:\\Songs\\Rock", {{"#H#D:\\", "D:", "", 7}, {"#H#D:\\Songs\\", "Songs", "#H#D:\\", 7},
                            {"#H#D:\\Songs\\Rock\\", "Rock", "#H#D:\\Songs\\", 7}}},
        {"//nas/share/", {{"#H#nas/", "nas", "", 8}, {"#H#nas/share/", "share", "#H#nas/", 7}}},
        // A path that begins with "//" keeps the other system's rules: "\" wins over "//".
        {"//x\\y\\", {{"#H#//x\\", "//x", "", 7}, {"#H#//x\\y\\", "y", "#H#//x\\", 7}}},
        {"\\\\server\\share\\", {}},
        {"relative/folder/", {}},
        {"NoSeparator", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto nodes = LibraryKey::folderNodes(c.path);
        // The loop below indexes both lists by the same i, so a differing size must stop here.
        // ASSERT_EQ leaves the whole test, so later paths are then not tried.
        ASSERT_EQ(nodes.size(), c.nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i].key, std::get<0>(c.nodes[i]));
            EXPECT_EQ(nodes[i].text, std::get<1>(c.nodes[i]));
            // In each case the parent is the key of the node just before it, and the first node
            // has an empty one.
            EXPECT_EQ(nodes[i].parentKey, std::get<2>(c.nodes[i]));
            EXPECT_EQ(nodes[i].picture, std::get<3>(c.nodes[i]));
        }
    }
}

}  // namespace
