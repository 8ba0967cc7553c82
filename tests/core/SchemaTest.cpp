// The two generated library files: the eight tables, their fields and types, the empty
// template and the example library's content.
#include "TestSupport.h"

#include <sqlite3.h>

#include <QStringList>

namespace {

// Reads a library file with plain SQLite, not through the program's Connection, so the checks see
// what is really stored. It opens read-only because the tests use the generated files themselves
// and not copies.
struct Db {
    explicit Db(const QString& path) {
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    ~Db() { sqlite3_close(db); }
    // Gives the first column of every row as text. Null becomes "<null>", which keeps it apart
    // from an empty string.
    QStringList column(const QString& sql) const {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sql.toStdString();
        // If the statement could not be prepared, st is null and the first step gives no row, so
        // the result is an empty list beside the failure already recorded.
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
        }
        sqlite3_finalize(st);
        return out;
    }
    // An empty list gives an empty string here and so 0.
    int count(const QString& sql) const { return column(sql).value(0).toInt(); }
    sqlite3* db = nullptr;
};

// In the order SQLite sorts names, by character code: "MP3" comes before "Mood" because a capital
// "P" sorts before a small "o".
const QStringList kTables = {"Genre", "MP3", "Mood", "Occasion", "PersonalRating", "PlayLists", "Rating", "Tempo"};
// In the order of the columns in the file, which also fixes their positions in a recordset: ID is
// 0 and Wanted is 38.
const QStringList kSongFields = {
    "ID", "Name", "Path", "Artist", "Title", "Album", "Genre", "Year", "Comment", "Track",
    "FileSize", "FileDate", "Time", "Sample", "BitRate", "Codec", "Mode", "Rating", "DiskLabel", "Cover",
    "AlbumArtist", "AlbumYear", "AlbumGenre", "UDF1", "UDF2", "SubGenre", "Counter", "Mood", "Tempo", "Occasion",
    "PersonalRating", "Channels", "Lyrics", "Composer", "Copyright", "EncodedBy", "File", "Marked", "Wanted"};

class SchemaTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SchemaTest, HoldsTheEightTablesWithTheirFields) {
    Db db(svtest::generated(GetParam()));
    // The whole list is compared, so an additional table fails the test just as a missing one
    // does.
    EXPECT_EQ(db.column("select name from sqlite_master where type = 'table' order by name"), kTables);
    EXPECT_EQ(db.column("select name from pragma_table_info('MP3') order by cid"), kSongFields);
    EXPECT_EQ(db.column("select name from pragma_table_info('PlayLists') order by cid"), QStringList({"ID", "IDMP3"}));
    for (const char* t : {"Genre", "Mood", "Occasion", "PersonalRating", "Rating", "Tempo"})
        EXPECT_EQ(db.column(QStringLiteral("select name from pragma_table_info('%1') order by cid").arg(t)),
                  QStringList({"ID", "Data"})) << t;

    // Types: ID whole number, FileDate a date, Marked/Wanted Yes/No, every other field text
    // compared without regard to case.
    const QStringList types = db.column("select type from pragma_table_info('MP3') order by cid");
    // Both lists follow the column order, so the same index means the same field: index 11 is
    // FileDate and must be DATETIME.
    for (int i = 0; i < kSongFields.size(); ++i) {
        const QString& f = kSongFields[i];
        const QString expected = f == "ID" ? "INTEGER" : f == "FileDate" ? "DATETIME"
                               : (f == "Marked" || f == "Wanted") ? "BOOLEAN" : "TEXT";
        EXPECT_EQ(types[i], expected) << f.toStdString();
    }
    // The table information gives no collation, so it is looked up in the stored create statement.
    // The match is exact, down to the number of spaces.
    EXPECT_NE(db.column("select sql from sqlite_master where name = 'MP3'").value(0).indexOf("Title          TEXT COLLATE NOCASE"), -1);
    EXPECT_EQ(db.column("select sql from sqlite_master where type = 'index' and tbl_name = 'MP3' and sql like '%(File)%'").size(), 1);
    // The name is quoted because unique is a keyword of SQL.
    EXPECT_EQ(db.column("select \"unique\" from pragma_index_list('MP3') where \"unique\" = 1").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(GeneratedFiles, SchemaTest,
                         ::testing::Values("configuration/empty.mdb", "database/example.mdb"));

TEST(EmptyTemplate, HasNoRows) {
    Db db(svtest::generated("configuration/empty.mdb"));
    // This includes the tables of choices such as Genre and Mood, so a new library starts without
    // any.
    for (const QString& t : kTables) EXPECT_EQ(db.count("select count(*) from " + t), 0) << t.toStdString();
}

TEST(ExampleLibrary, IsSmallButRealAndCarriesTheBrowserEdgeValues) {
    Db db(svtest::generated("database/example.mdb"));
    // Lower bounds leave room for the example to grow, but RecordsetTest expects exact numbers,
    // such as 32 songs, and has to follow any change.
    EXPECT_GE(db.count("select count(*) from MP3"), 24);
    EXPECT_GE(db.count("select count(distinct Artist) from MP3"), 5);
    EXPECT_GE(db.count("select count(distinct Album) from MP3"), 5);
    EXPECT_GE(db.count("select count(distinct Genre) from MP3"), 5);
    EXPECT_GE(db.count("select count(distinct Year) from MP3"), 5);
    EXPECT_GE(db.count("select count(distinct Path) from MP3"), 5);
    for (const char* t : {"Genre", "Mood", "Occasion", "PersonalRating", "Rating", "Tempo"})
        EXPECT_GE(db.count(QStringLiteral("select count(*) from ") + t), 3) << t;
    EXPECT_GE(db.count("select count(*) from PlayLists"), 3);

    // IDs unique, from 1; Path is the folder of File with its trailing "/".
    EXPECT_EQ(db.count("select count(*) from MP3 where ID is null"), 0);
    EXPECT_EQ(db.count("select min(ID) from MP3"), 1);
    // The operator || joins before <> compares, so File must equal Path and Name put together:
    // "/home/user/Music/Inbox/" and "00 - Untitled Demo.mp3", for instance.
    EXPECT_EQ(db.count("select count(*) from MP3 where File <> Path || Name or substr(Path, -1) <> '/'"), 0);

    // The values that exercise the browser.
    EXPECT_GE(db.count("select count(*) from MP3 where Artist like '%''%' or Genre like '%''%'"), 1);
    EXPECT_GE(db.count("select count(*) from MP3 where Album like '%[%' or Title like '%]%'"), 1);
    // instr looks for the character itself; in a like pattern "%" and "_" would match other text
    // too.
    EXPECT_GE(db.count("select count(*) from MP3 where instr(Title, '%') > 0"), 1);
    EXPECT_GE(db.count("select count(*) from MP3 where instr(Title, '_') > 0"), 1);
    // Null and the empty string are separate cases: a comparison with '' does not find null, so
    // each needs its own song.
    EXPECT_GE(db.count("select count(*) from MP3 where Genre is null"), 1);
    EXPECT_GE(db.count("select count(*) from MP3 where Genre = ''"), 1);
    // Folders whose paths share a prefix that is not a folder of its own.
    EXPECT_GE(db.count("select count(*) from MP3 where Path like '/home/user/Music/Rock/%'"), 1);
    EXPECT_GE(db.count("select count(*) from MP3 where Path like '/home/user/Music/Rock Classics/%'"), 1);
    EXPECT_GE(db.count("select count(*) from MP3 where Path like '/home/user/Music/Rockabilly/%'"), 1);
    EXPECT_GE(db.count("select count(*) from MP3 where length(Lyrics) > 0"), 1);
    EXPECT_GE(db.count("select count(*) from MP3 where Lyrics is null"), 1);
    EXPECT_GE(db.count("select count(*) from MP3 where Lyrics = ''"), 1);
    // Entries whose song does not exist. This works because no ID is null, as checked above; a
    // single null in the inner list would keep "not in" from matching anything.
    EXPECT_GE(db.count("select count(*) from PlayLists where IDMP3 not in (select ID from MP3)"), 1);
    EXPECT_GE(db.count("select count(*) from PlayLists where IDMP3 in (select ID from MP3)"), 3);
    // Stored forms: ISO dates, 0/1 flags.
    EXPECT_EQ(db.count("select count(*) from MP3 where FileDate not like '____-__-__T__:__:__'"), 0);
    EXPECT_EQ(db.count("select count(*) from MP3 where Marked not in (0, 1) or Wanted not in (0, 1)"), 0);
}

}  // namespace
