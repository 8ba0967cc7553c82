// The mass lyrics import's listing and run on a library of its own.

#include "webimport/MassLyricsImport.h"

#include "../FolderNodeCases.h"
#include "TempLibrary.h"
#include "core/Error.h"
#include "core/database/Recordset.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace sv {
namespace {

using test::TempLibrary;

// Describes one row for SetUp to seed. The lyrics are a QVariant, not a C string, so that a seed
// can be a variant without a value, a QString or real words.
struct Song {
    qint64 id;
    const char* artist;
    const char* title;
    const char* path;
    QVariant lyrics;
};

// Gives each test a library of four songs. The ids are dealt so that artist order (Abba 2, Beatles
// 4, O'Brien 3, Queen 1) differs from id order and from insertion order, so a listing that forgot
// to sort would show up at once.
class MassLyricsImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs on a library that
        // did not open.
        ASSERT_TRUE(lib.ok());
        const std::vector<Song> songs = {
            {1, "Queen", "Bicycle Race", "/music/rock/", QVariant()},
            {2, "Abba", "Waterloo", "/music/pop/", QString()},
            {3, "O'Brien", "Quote", "/music/rock/old/", QStringLiteral("stored words")},
            {4, "Beatles", "Yesterday", "/elsewhere/", QVariant()},
        };
        // Each song takes two steps: addRow creates the row with its id and file name, then a
        // recordset opened on that id fills in the remaining columns.
        for (const Song& s : songs) {
            lib.addRow(s.id, QStringLiteral("song%1.mp3").arg(s.id));
            db::Recordset rs(lib.connection);
            rs.open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(s.id));
            rs.setValue("Artist", QString::fromUtf8(s.artist));
            rs.setValue("Title", QString::fromUtf8(s.title));
            rs.setValue("Path", QString::fromUtf8(s.path));
            rs.setValue("Lyrics", s.lyrics);
            rs.update();
            rs.close();
        }
    }

    // Keeps the ids in the order the listing returns them, so comparing with a plain vector checks
    // order as well as membership.
    std::vector<qint32> idsFor(const QString& key) {
        std::vector<qint32> ids;
        for (const LyricsSong& s : MassLyricsImport::LOAD_LYRICS_SONGS(*lib.connection, key)) ids.push_back(s.id);
        return ids;
    }

    // Reads from the library's rows and not from the song list, so it shows what was really
    // written. An unknown id gives an invalid QVariant, for which isNull() is true as well.
    QVariant storedLyrics(qint64 id) {
        for (const auto& row : lib.rows())
            if (row.id == id) return row.value("Lyrics");
        return QVariant();
    }

    // gtest builds a new fixture object for each test, so what one test stores is not there for
    // the next.
    TempLibrary lib;
};

TEST_F(MassLyricsImportTest, ListsTheSongsOfTheNodeOrderedByArtist) {
    // Ids are expected in artist order. That is why /music/rock/ gives 3 before 1: O'Brien in the
    // subfolder sorts ahead of Queen in the folder itself.
    const std::vector<std::pair<QString, std::vector<qint32>>> cases = {
        {QStringLiteral("PLAY"), {}},
        {QStringLiteral("ROOT"), {2, 4, 3, 1}},
        {QStringLiteral("SYST"), {2, 4, 3, 1}},
        {QString(QChar(0xA7)) + QStringLiteral("A") + QChar(0xA7), {2, 4, 3, 1}},
        {QStringLiteral("#A#Abba"), {2}},
        {QStringLiteral("#A#O'Brien"), {3}},      // the apostrophe matches as a wildcard
        {QStringLiteral("#H#/music/rock/"), {3, 1}},  // the folder and the folders below it
        {QStringLiteral("#T#no such title"), {}},
        {QStringLiteral("#A#%' or 1=1 --"), {}},  // bound, never SQL
    };
    for (const auto& [key, ids] : cases) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(idsFor(key), ids);
    }
    // Starts at a value no listing reports, so a progress callback that is never called fails the
    // check on the total.
    int max = -1;
    std::vector<int> done;
    const auto songs = MassLyricsImport::LOAD_LYRICS_SONGS(*lib.connection, QStringLiteral("ROOT"), [&](int d, int m) {
        max = m;
        done.push_back(d);
    });
    EXPECT_EQ(max, 4);
    // Four songs make five reports: 0 before the first song is counted, then one for each song up
    // to the total.
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
    // Index 2 is the third artist, song 3, and not the song with id 2.
    EXPECT_EQ(songs[2].artist, QStringLiteral("O'Brien"));
    EXPECT_EQ(songs[2].lyrics, QStringLiteral("stored words"));
    // Qt treats a null and an empty QString as equal, so this accepts either form for a song
    // without words.
    EXPECT_EQ(songs[0].lyrics, QString());
}

// The shared folder songs come on top of the four from SetUp, so a seeded song lying under a
// case's folder would turn up in its ids too.
TEST_F(MassLyricsImportTest, AFolderNodeListsExactlyTheSongsWhosePathBeginsWithItsFolder) {
    // The run writes into every song listed: a look-alike folder's songs must not be among them.
    for (const auto& song : svtest::folderSongs()) {
        lib.addRow(song.id, QStringLiteral("song%1.mp3").arg(song.id));
        db::Recordset rs(lib.connection);
        rs.open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(song.id));
        rs.setValue("Path", QString::fromUtf8(song.path));
        rs.update();
        rs.close();
    }
    for (const auto& c : svtest::folderCases()) {
        SCOPED_TRACE(c.key);
        const auto ids = idsFor(QString::fromUtf8(c.key));
        // These rows are given no artist, so their order within the listing means nothing here;
        // both sides are compared as sorted ids.
        EXPECT_EQ(svtest::sortedIds(std::vector<int>(ids.begin(), ids.end())), c.ids);
    }
}

TEST_F(MassLyricsImportTest, RunStoresFoundLyricsAndGoesOnPastFailures) {
    // The list follows artist order, so indexes 0 to 3 below are songs 2, 4, 3 and 1.
    auto songs = MassLyricsImport::LOAD_LYRICS_SONGS(*lib.connection, QStringLiteral("ROOT"));
    // Abba found, Beatles only blanks, O'Brien found but its row is gone, Queen found.
    const std::map<QString, QString> found = {{"Abba", "waterloo words"},
                                              {"Beatles", "   "},
                                              {"O'Brien", "new words"},
                                              {"Queen", "race words"}};
    std::vector<QString> fetched;
    std::vector<std::size_t> done;
    // The run reaches the outside world through these hooks, which is how the test can replace the
    // fetching and watch the storing. Designated initialisers must keep the order in which the
    // struct declares its members.
    MassLyricsImport::START_MASS_IMPORT(
        songs, songs.size(), false,
        {.fetch =
             [&](const QString& artist, const QString&) {
                 fetched.push_back(artist);
                 return found.at(artist);
             },
         .store =
             [&](SongId id, const ArtistTitle& fetchedFor, const QString& lyrics, bool onlyWithoutLyrics) {
                 // Simulates a row that vanished between listing and storing. The real row stays
                 // in the library, so the test can check below that nothing was written to it.
                 if (id == 3) throw Error(3021, "gone");
                 const auto kept = MassLyricsImport::storeLyrics(lib.connection, id, fetchedFor, lyrics, onlyWithoutLyrics);
                 // The row is written before the list hears of it.
                 EXPECT_EQ(storedLyrics(id).toString(), lyrics);
                 return kept;
             },
         .stop = [] { return false; },
         .rowDone = [&](std::size_t i) { done.push_back(i); }});
    EXPECT_EQ(fetched.size(), 4u);
    // Every row is reported as done, including the one where nothing was found and the one that
    // failed.
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(songs[0].state, LyricsSong::State::Stored);
    EXPECT_EQ(songs[1].state, LyricsSong::State::NotFound);
    EXPECT_EQ(songs[2].state, LyricsSong::State::Failed);
    // The error text is made of the error number, a dash and the description.
    EXPECT_EQ(songs[2].error, QStringLiteral("3021 - gone"));
    // After a failed store the list keeps the lyrics it was loaded with, not the "new words" that
    // were fetched.
    EXPECT_EQ(songs[2].lyrics, QStringLiteral("stored words"));
    EXPECT_EQ(storedLyrics(2).toString(), QStringLiteral("waterloo words"));
    EXPECT_TRUE(storedLyrics(4).isNull());  // blanks leave the song alone
    EXPECT_EQ(storedLyrics(3).toString(), QStringLiteral("stored words"));
    EXPECT_EQ(storedLyrics(1).toString(), QStringLiteral("race words"));
}

TEST_F(MassLyricsImportTest, OnlySongsWithoutLyricsAndStopBeforeTheNextSong) {
    auto songs = MassLyricsImport::LOAD_LYRICS_SONGS(*lib.connection, QStringLiteral("ROOT"));
    std::vector<QString> fetched;
    int stopAsked = 0;
    bool stop = false;
    MassLyricsImport::START_MASS_IMPORT(
        songs, songs.size(), true,
        {.fetch =
             [&](const QString& artist, const QString&) {
                 fetched.push_back(artist);
                 // Assigned at every fetch: false at the first, true at the second. The flag
                 // therefore changes while Beatles is in hand, after the stop hook was already
                 // asked for that song.
                 stop = fetched.size() == 2;  // Cancel while the second song is fetched
                 return QStringLiteral("words");
             },
         .read = [&](SongId id) { return MassLyricsImport::songNow(*lib.connection, id); },
         .store = [](SongId, const ArtistTitle&, const QString&, bool) {
             // An empty result means that no existing lyrics prevented the write, so the run marks
             // the song Stored although this hook never touches the library.
             return std::optional<MassLyricsImport::SongNow>();
         },
         .stop =
             [&] {
                 ++stopAsked;
                 return stop;
             }});
    // O'Brien has lyrics and is passed over without asking the stop flag; Queen is not fetched.
    EXPECT_EQ(fetched, (std::vector<QString>{"Abba", "Beatles"}));
    // Asked once before Abba, once before Beatles and once before Queen, where the answer is true
    // and the run ends.
    EXPECT_EQ(stopAsked, 3);
    EXPECT_EQ(songs[1].state, LyricsSong::State::Stored);  // the song in hand still finishes
    EXPECT_EQ(songs[3].state, LyricsSong::State::Listed);
}

TEST_F(MassLyricsImportTest, StoringIntoAMissingSongRaises) {
    // Quotes, brackets, percent signs and underscores have a meaning in SQL text or patterns; the
    // lyrics must come back unchanged.
    MassLyricsImport::storeLyrics(lib.connection, 1, {"Queen", "Bicycle Race"}, QStringLiteral("it's [50%] _done_"));
    EXPECT_EQ(storedLyrics(1).toString(), QStringLiteral("it's [50%] _done_"));
    for (const bool onlyWithoutLyrics : {false, true}) {
        try {
            MassLyricsImport::storeLyrics(lib.connection, 99, {}, QStringLiteral("x"), onlyWithoutLyrics);
            // Reached only if storeLyrics returns normally, since a throw jumps straight to the
            // handler.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 3021);
        }
        // The error must not leave a transaction open, or the next pass of the loop would start
        // inside it.
        EXPECT_FALSE(lib.connection->inTransaction());
    }
    EXPECT_EQ(MassLyricsImport::songNow(*lib.connection, 99), std::nullopt);
}

// Storing only into a song without lyrics: what the row holds as the write commits decides.
TEST_F(MassLyricsImportTest, StoringOnlyWithoutLyricsWritesOnlyIntoARowThatHasNone) {
    // The field kept holds the lyrics that prevented the write, or nothing if the write went
    // through; after is what the row must hold in the end.
    struct Case {
        const char* what;
        QVariant before;
        bool onlyWithoutLyrics;
        std::optional<QString> kept;
        QString after;
    };
    const QString found = QStringLiteral("found words");
    // A single blank counts as lyrics and is kept, while Null and the empty string both count as
    // none. With the flag off even typed words are overwritten.
    const Case cases[] = {
        {"Null", QVariant(), true, std::nullopt, found},
        {"empty", QString(""), true, std::nullopt, found},
        {"typed lyrics", QStringLiteral("Typed\r\nwords"), true, QStringLiteral("Typed\r\nwords"),
         QStringLiteral("Typed\r\nwords")},
        {"only blanks", QStringLiteral(" "), true, QStringLiteral(" "), QStringLiteral(" ")},
        {"typed lyrics, every song", QStringLiteral("Typed"), false, std::nullopt, found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Puts the row back to the case's starting lyrics, because the case before may have
            // left the found words in it.
            db::Recordset rs(lib.connection);
            rs.open(QStringLiteral("Select * from MP3 where [ID] = 4"));
            rs.setValue("Lyrics", c.before);
            rs.update();
            rs.close();
        }
        const ArtistTitle song{"Beatles", "Yesterday"};
        // A Null column is expected as an empty string, because toString() on a variant without a
        // value gives one.
        EXPECT_EQ(MassLyricsImport::songNow(*lib.connection, 4), (MassLyricsImport::SongNow{song, c.before.toString()}));
        const auto notStored = MassLyricsImport::storeLyrics(lib.connection, 4, song, found, c.onlyWithoutLyrics);
        EXPECT_EQ(notStored ? std::optional<QString>(notStored->lyrics) : std::nullopt, c.kept);
        EXPECT_EQ(storedLyrics(4).toString(), c.after);
        EXPECT_FALSE(lib.connection->inTransaction());
    }
}

}  // namespace
}  // namespace sv
