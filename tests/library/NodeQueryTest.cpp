#include "library/NodeQuery.h"

#include <gtest/gtest.h>

using sv::NodeQuery;
using Action = NodeQuery::Action;

namespace {

const QString S = QString(QChar(0x00A7));

TEST(NodeQuery, KeysThatQueryNothing) {
    const std::pair<QString, Action> cases[] = {
        {"PLAY", Action::Playlist}, {"ROOT", Action::Nothing},  {"SYST", Action::Nothing},
        {S + "G" + S, Action::Nothing}, {S + "P" + S, Action::Nothing}, {"", Action::Skip},
        {"Play", Action::Skip},     {"root", Action::Skip},     {"#", Action::Skip},
        {"XYZ", Action::Skip},
    };
    for (const auto& [key, action] : cases) {
        SCOPED_TRACE(key.toStdString());
        const NodeQuery q = NodeQuery::fromKey(key);
        EXPECT_EQ(q.action(), action);
        EXPECT_TRUE(q.sql().isEmpty());
    }
}

TEST(NodeQuery, ValueKeysGiveOneLikeQuery) {
    struct Case {
        QString key;
        QString field;
        QString pattern;
        QString text;
    } cases[] = {
        {"#G#Rock'n'Roll", "Genre", "Rock%n%Roll", "Select * from MP3 where Genre like 'Rock%n%Roll' Order By Genre"},
        {"#Y#1999", "Year", "1999", "Select * from MP3 where Year like '1999' Order By Year"},
        {"#B#", "Album", "", "Select * from MP3 where Album like '' Order By Album"},
        {"#B#[Live]", "Album", "%Live%", "Select * from MP3 where Album like '%Live%' Order By Album"},
        {"#A#100% _pure_", "Artist", "100% _pure_", "Select * from MP3 where Artist like '100% _pure_' Order By Artist"},
        {"#Z#x", "Title", "x", "Select * from MP3 where Title like 'x' Order By Title"},
        {"#a#x", "Title", "x", "Select * from MP3 where Title like 'x' Order By Title"},
        {"#P#5 stars", "PersonalRating", "5 stars",
         "Select * from MP3 where PersonalRating like '5 stars' Order By PersonalRating"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const NodeQuery q = NodeQuery::fromKey(c.key);
        ASSERT_EQ(q.action(), Action::Songs);
        EXPECT_EQ(q.field(), c.field);
        EXPECT_EQ(q.parameters(), QVariantList{c.pattern});
        EXPECT_EQ(q.text(), c.text);
        // The pattern never reaches the query text itself.
        EXPECT_EQ(q.sql(), "Select * from MP3 where " + c.field + " like ? Order By " + c.field);
    }
}

TEST(NodeQuery, FolderKeysGiveTheirFolderMatchedByteForByteAtThePathsStart) {
    const std::pair<QString, QString> cases[] = {
        {"#H#D:\\Songs\\", "D:\\Songs\\"},
        {"#H#/home/u/", "/home/u/"},
        {"#H#/", "/"},
        // "'", "[", "%" and "_" are characters of the name, not wildcards.
        {"#H#/it's [live] 100%_/", "/it's [live] 100%_/"},
        // A network path's keys leave out its leading "//".
        {"#H#nas/share/", "//nas/share/"},
        {"#H#//x\\y\\", "//x\\y\\"},
    };
    for (const auto& [key, folder] : cases) {
        SCOPED_TRACE(key.toStdString());
        const NodeQuery q = NodeQuery::fromKey(key);
        ASSERT_EQ(q.action(), Action::Songs);
        EXPECT_EQ(q.field(), "Path");
        // The LIKE only narrows the rows down through the index; the exact test decides.
        EXPECT_EQ(q.parameters(), QVariantList({folder + "%", folder}));
    }
    // As a person reads it, with a quote in the folder doubled and a "?" in it left alone.
    EXPECT_EQ(NodeQuery::fromKey("#H#/Why? It's/").text(),
              "Select * from MP3 where Path like '/Why? It''s/%' and substr(Path, 1, length('/Why? It''s/')) = "
              "'/Why? It''s/' COLLATE BINARY Order By Path");
}

TEST(NodeQuery, AValueTooLongForALikePatternIsFoundByItsExactText) {
    const QString huge = QString(60000, QChar('x')) + "'s";
    const NodeQuery q = NodeQuery::fromKey("#Z#" + huge);
    ASSERT_EQ(q.action(), Action::Songs);
    EXPECT_EQ(q.sql(), "Select * from MP3 where Title = ? Order By Title");
    EXPECT_EQ(q.parameters(), QVariantList{huge});
    // Up to the limit the query stays a LIKE.
    EXPECT_EQ(NodeQuery::fromKey("#Z#" + QString(NodeQuery::kLikePatternLimit, QChar('x'))).sql(),
              "Select * from MP3 where Title like ? Order By Title");
    // A folder that long is found by the exact test alone: its songs and those below it.
    const QString folder = "/" + QString(60000, QChar('f')) + "/";
    const NodeQuery deep = NodeQuery::fromKey("#H#" + folder);
    EXPECT_EQ(deep.sql(), "Select * from MP3 where substr(Path, 1, length(?1)) = ?1 COLLATE BINARY Order By Path");
    EXPECT_EQ(deep.parameters(), QVariantList{folder});
}

}  // namespace
