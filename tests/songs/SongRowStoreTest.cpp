// The song row load and save without the window, on a copy of the example library, and the
// ID3v1 write-back into files made by lame, read back by eyeD3.

#include "songs/SongRowStore.h"

#include "../library/LibraryWindowFixture.h"
#include "LibrarySql.h"
#include "SongFiles.h"
#include "SongHolder.h"
#include "TagReadBack.h"
#include "core/WaitBound.h"
#include "core/database/LibraryDatabase.h"
#include "tags/ReplacementFile.h"
#include "tags/cMP3ID3v2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

using sv::SongRowStore;
using sv::SongValues;
using sv::test::SongFiles;

namespace {

class SongRowStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        sv::libraryDatabase().open();
        ASSERT_TRUE(sv::libraryDatabase().isOpen());
        store_ = std::make_unique<SongRowStore>(sv::libraryDatabase().rsSongs);
    }
    SongRowStore& store() { return *store_; }

    QVariant stored(int id, const char* field) { return svtest::storedField(folder.database(), id, field); }
    void exec(const QString& sql) { svtest::execSql(folder.database(), sql); }
    // A song file made by lame, stored as song 7's file.
    QString songFile(SongFiles::Kind kind) {
        const QString path = folder.app() + "/music/song's [7] 100%.mp3";
        if (!SongFiles::make(path, kind)) return {};
        QString quoted = path;
        exec("UPDATE MP3 SET File = '" + quoted.replace("'", "''") + "' WHERE ID = 7");
        return path;
    }

    // Row updates of MP3 fail from now on (refuse) or go through again.
    void refuseRowUpdates(bool refuse) {
        exec(refuse ? "CREATE TRIGGER keep BEFORE UPDATE ON MP3 BEGIN SELECT RAISE(ABORT, 'rows are kept'); END"
                    : "DROP TRIGGER IF EXISTS keep");
    }
    // A save that wrote no tag and says so in `told`, besides the row's own failure when the
    // row was refused.
    static void expectNoTagAndTold(const SongRowStore::Saved& saved, const QString& told, bool rowRefused) {
        EXPECT_EQ(saved.rowSaved, !rowRefused);
        EXPECT_FALSE(saved.tagWritten);
        EXPECT_FALSE(saved.tagV2Written);
        EXPECT_TRUE(saved.problems.contains(told))
            << "expected: " << told.toStdString() << "\ngot: " << saved.problems.join("\n").toStdString();
        EXPECT_EQ(saved.problems.size(), rowRefused ? 2 : 1) << saved.problems.join("\n").toStdString();
    }

    svtest::LibraryFolder folder;
    std::unique_ptr<SongRowStore> store_;
};

TEST_F(SongRowStoreTest, EveryColumnOfTheTableIsLoadedAndAllButFileSaved) {
    QStringList columns;
    sv::db::Recordset& rs = *sv::libraryDatabase().rsSongs;
    rs.open("Select * from MP3 where [ID] = 1");
    for (int i = 0; i < rs.fieldCount(); ++i) columns << rs.fieldName(i).toLower();
    rs.close();
    QStringList loaded, saved;
    for (const auto& f : SongRowStore::loadOrder()) loaded << QString(f.field).toLower();
    for (const QString& f : SongRowStore::saveOrder()) saved << f.toLower();
    columns.sort();
    loaded.sort();
    EXPECT_EQ(loaded, columns);
    EXPECT_EQ(saved.size(), 38);
    EXPECT_FALSE(saved.contains("file"));
    saved << "file";
    saved.sort();
    EXPECT_EQ(saved, columns);
}

TEST_F(SongRowStoreTest, ALoadGivesTextsNullsAsNothingAndTheFlags) {
    const auto song = store().load(12);
    ASSERT_TRUE(song.found);
    EXPECT_TRUE(song.problems.isEmpty()) << song.problems.join("\n").toStdString();
    EXPECT_EQ(song.values.value("Title"), "Gravel & Dust");
    EXPECT_EQ(song.values.value("Artist"), "Dale O'Rourke");
    EXPECT_EQ(song.values.value("FileDate"), "2022-01-01 12:36:00");
    EXPECT_TRUE(song.values.file.endsWith(".mp3"));
    EXPECT_TRUE(song.values.marked);
    EXPECT_FALSE(song.values.wanted);
    EXPECT_FALSE(song.values.text.contains("UDF1"));  // Null

    const auto gone = store().load(9999);
    EXPECT_FALSE(gone.found);
    EXPECT_TRUE(gone.problems.isEmpty());
}

TEST_F(SongRowStoreTest, ASaveWritesTheLoadedRowExactlyAndNoOther) {
    const QVariant otherTitle = stored(4, "Title");
    SongValues v = store().load(3).values;
    v.text["Title"] = "It's [100%] _snake_ \"quoted\"";
    v.text["Artist"] = "Ünïcode & Co";
    v.text["Lyrics"] = "line one\nline two";
    v.text["UDF1"] = "";  // an empty box stores an empty text
    v.text["FileDate"] = "";  // a song without a file date keeps none
    v.marked = true;
    v.wanted = false;
    const auto saved = store().save(3, v, false);
    EXPECT_TRUE(saved.rowSaved);
    EXPECT_TRUE(saved.problems.isEmpty()) << saved.problems.join("\n").toStdString();
    EXPECT_EQ(stored(3, "Title").toString(), "It's [100%] _snake_ \"quoted\"");
    EXPECT_EQ(stored(3, "Artist").toString(), "Ünïcode & Co");
    EXPECT_EQ(stored(3, "Lyrics").toString(), "line one\nline two");
    EXPECT_EQ(stored(3, "UDF1"), QVariant(QString("")));
    EXPECT_FALSE(stored(3, "FileDate").isValid());
    EXPECT_EQ(stored(3, "Marked").toInt(), 1);
    EXPECT_EQ(stored(3, "ID").toInt(), 3);
    EXPECT_EQ(stored(4, "Title"), otherTitle);

    // Loaded again, the values come back as saved.
    const auto again = store().load(3);
    EXPECT_EQ(again.values.value("Title"), v.value("Title"));
    EXPECT_TRUE(again.values.marked);
}

TEST_F(SongRowStoreTest, ASongThatIsGoneIsDeclinedOnceAndNothingWritten) {
    SongValues v = store().load(5).values;
    exec("DELETE FROM MP3 WHERE ID = 5");
    const auto saved = store().save(5, v, true);
    EXPECT_FALSE(saved.rowFound);
    EXPECT_FALSE(saved.rowSaved);
    EXPECT_EQ(saved.problems, QStringList{SongRowStore::kMissing});
    EXPECT_FALSE(stored(5, "ID").isValid());
}

TEST_F(SongRowStoreTest, GenreNamesGiveTheirNumberWithoutRegardToCase) {
    const struct {
        const char* name;
        int number;
        bool known;
    } cases[] = {{"Rock", 17, true}, {"rock", 17, true}, {" Blues ", 0, true}, {"", 255, false},
                 {"Rock'n'Roll", 255, false}, {"Chillwave", 255, false}};
    for (const auto& c : cases) {
        bool known = true;
        EXPECT_EQ(SongRowStore::genreNumber(c.name, &known), c.number) << c.name;
        EXPECT_EQ(known, c.known) << c.name;
    }
}

TEST_F(SongRowStoreTest, TheTagGoesIntoTheStoredFileKeepingItsTrackAndAudio) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    if (!svtest::tagReaderAvailable()) GTEST_SKIP() << "SKIPPED: eyeD3 missing";
    for (const auto kind : {SongFiles::Kind::V1, SongFiles::Kind::Untagged}) {
        const QString file = songFile(kind);
        ASSERT_FALSE(file.isEmpty());
        const QByteArray before = svtest::audioBytes(file);
        SongValues v = store().load(7).values;
        v.text["Title"] = "Kettle Song";
        v.text["Artist"] = "The Orioles";
        v.text["Album"] = "Tin";
        v.text["Year"] = "1987";
        v.text["Comment"] = "written back";
        v.text["Genre"] = "rock";
        v.text["Name"] = "elsewhere.mp3";  // the tag follows the stored file, not the boxes
        const auto saved = store().save(7, v, true);
        EXPECT_TRUE(saved.tagWritten);
        EXPECT_TRUE(saved.problems.isEmpty()) << saved.problems.join("\n").toStdString();
        const auto tag = svtest::readV1(file);
        EXPECT_EQ(tag.value("title"), "Kettle Song");
        EXPECT_EQ(tag.value("artist"), "The Orioles");
        EXPECT_EQ(tag.value("album"), "Tin");
        EXPECT_EQ(tag.value("genre"), "17");
        if (kind == SongFiles::Kind::V1) {
            EXPECT_EQ(tag.value("track"), "7");  // the file's own track stays
        }
        EXPECT_EQ(svtest::audioBytes(file), before);
        EXPECT_EQ(QFileInfo(file).size(), before.size() + 128);
        EXPECT_FALSE(QFile::exists(folder.app() + "/music/elsewhere.mp3"));
    }
}

TEST_F(SongRowStoreTest, AGenreThatIsNoTagGenreStaysInTheRowAndTheTagGetsNone) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    if (!svtest::tagReaderAvailable()) GTEST_SKIP() << "SKIPPED: eyeD3 missing";
    const QString file = songFile(SongFiles::Kind::V1);
    SongValues v = store().load(7).values;
    v.text["Genre"] = "Chillwave";
    const auto saved = store().save(7, v, true);
    EXPECT_TRUE(saved.tagWritten);
    EXPECT_EQ(saved.tagGenre, 255);
    ASSERT_EQ(saved.notes.size(), 1);
    EXPECT_TRUE(saved.notes[0].contains("Chillwave"));
    EXPECT_EQ(stored(7, "Genre").toString(), "Chillwave");
    EXPECT_EQ(svtest::genreByte(file), 255);
}

// A song whose file is gone: no file is made, and the report says what the save did write
// (the row, or not even that).
TEST_F(SongRowStoreTest, AMissingFileIsReportedNeverMadeWithWhatTheSaveWrote) {
    const QString gone = folder.app() + "/music/gone.mp3";
    const struct {
        const char* name;
        bool rowRefused;
        const char* told;
    } cases[] = {
        {"row saved", false, "(the MP3 tag was not written; the song's row was saved)"},
        {"row refused", true, "(the MP3 tag was not written; the song's row was not saved either)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refuseRowUpdates(false);
        exec("UPDATE MP3 SET Title = 'Before', File = '" + gone + "' WHERE ID = 8");
        SongValues v = store().load(8).values;
        v.text["Title"] = "Saved anyway";
        if (c.rowRefused) refuseRowUpdates(true);
        expectNoTagAndTold(store().save(8, v, true), "53File not found: " + gone + " " + c.told, c.rowRefused);
        EXPECT_EQ(stored(8, "Title").toString(), c.rowRefused ? "Before" : "Saved anyway");
        EXPECT_FALSE(QFile::exists(gone));
    }

    // A folder where the file should be is no song file either.
    refuseRowUpdates(false);
    QDir().mkpath(gone);
    SongValues v = store().load(8).values;
    EXPECT_FALSE(store().save(8, v, true).tagWritten);
}

// The song file was replaced after the row was loaded: no tag is written into what is there
// now, and the report says what the save did write (the row, or not even that) besides.
TEST_F(SongRowStoreTest, AFileChangedSinceTheLoadIsToldWithWhatTheSaveWrote) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    const struct {
        const char* name;
        SongFiles::Kind kind;
        bool rowRefused;
        const char* told;
    } cases[] = {
        {"ID3v1 song, row saved", SongFiles::Kind::V1, false,
         "(the MP3 tag was not written; the song's row was saved)"},
        {"ID3v2 song, row saved", SongFiles::Kind::V23, false,
         "(the MP3 tag was not written; the song's row was saved)"},
        {"ID3v2 song, row refused", SongFiles::Kind::V23, true,
         "(the MP3 tag was not written; the song's row was not saved either)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refuseRowUpdates(false);
        exec("UPDATE MP3 SET Title = 'Before' WHERE ID = 7");
        const QString file = songFile(c.kind);
        ASSERT_FALSE(file.isEmpty());
        SongValues v = store().load(7).values;
        v.text["Title"] = "After";
        // Another song moved over the loaded one.
        const QString other = folder.app() + "/music/other.mp3";
        ASSERT_TRUE(SongFiles::make(other, SongFiles::Kind::Both));
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray there = f.readAll();
        f.close();
        if (c.rowRefused) refuseRowUpdates(true);

        expectNoTagAndTold(store().save(7, v, true),
                           "75Path/File access error: " + file + " changed after the song was loaded " + c.told,
                           c.rowRefused);
        EXPECT_EQ(stored(7, "Title").toString(), c.rowRefused ? "Before" : "After");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == there) << "the file was written";
        f.close();
    }
}

// The song file was replaced after the row was loaded by another write (a copy of the program,
// a tagger), and a third write holds the new file: told as a changed song (75), as without the
// third write, the moment the save sees it, before the song's lock is waited for or at the first
// try after. No message tells of a wait for a file that is no song of the save's. The save's
// waits run on a clock the test drives: each pause moves it on by a second and a half.
TEST_F(SongRowStoreTest, ASongReplacedSinceTheLoadIsToldChangedAtOnceWhateverWriteHoldsTheNewFile) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    const struct {
        const char* name;
        bool duringTheWait;  // replaced while the save waits for the old file's lock
        bool oldLetGo;       // the write that replaced it then lets go of the old file
        int pauses;          // of the save's waits
    } cases[] = {
        {"replaced before the save", false, false, 0},
        {"replaced during the wait, the old file let go", true, true, 1},
        {"replaced during the wait, the old file held", true, false, 1},
    };
    sv::WaitBound::Clock::duration moved{};
    const sv::WaitBound::Clock::time_point start = sv::WaitBound::Clock::now();
    sv::WaitBound::setClock([&] { return start + moved; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE MP3 SET Title = 'Before' WHERE ID = 7");
        const QString file = songFile(SongFiles::Kind::Both);
        ASSERT_FALSE(file.isEmpty());
        SongValues v = store().load(7).values;
        v.text["Title"] = "After";
        // The other write's new file: the song's bytes, under the song's name as a new file.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        std::unique_ptr<sv::test::SongHolder> oldFile, newFile;
        const auto replace = [&] {
            const QString beside = file + ".new";
            QFile n(beside);
            ASSERT_TRUE(n.open(QIODevice::WriteOnly));
            n.write(bytes);
            n.close();
            ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(file).constData()), 0);
            newFile = std::make_unique<sv::test::SongHolder>(file);
            ASSERT_TRUE(newFile->held());
            if (c.oldLetGo) oldFile->letGo();
        };
        if (c.duringTheWait) {
            oldFile = std::make_unique<sv::test::SongHolder>(file);
            ASSERT_TRUE(oldFile->held());
        } else {
            replace();
        }
        int pauses = 0;
        store().setWhileWaiting([&] {
            if (pauses++ == 0 && c.duringTheWait) replace();
            moved += std::chrono::milliseconds(1500);
        });

        const SongRowStore::Saved saved = store().save(7, v, true);
        store().setWhileWaiting({});
        EXPECT_EQ(saved.problems.join("\n").toStdString(),
                  ("75Path/File access error: " + file +
                   " changed after the song was loaded (the MP3 tag was not written; the song's row was saved)")
                      .toStdString());
        EXPECT_EQ(pauses, c.pauses) << "waited for a file that is not the song loaded";
        EXPECT_TRUE(saved.rowSaved);
        EXPECT_FALSE(saved.tagV2Written);
        EXPECT_FALSE(saved.tagWritten);
        EXPECT_EQ(stored(7, "Title").toString(), "After");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == bytes) << "the new file was written";
        f.close();
    }
    sv::WaitBound::setClock({});
}

// "Update MP3 TAG" on a song with an ID3v2 tag writes the fields into that tag too (every
// other frame kept), so players and a new import see the edit; a song without one gets the
// ID3v1 record only. Characters the record cannot hold are told, not silently turned to "?".
TEST_F(SongRowStoreTest, TheId3v2TagGetsTheFieldsTooAndTheUserHearsWhatTheV1RecordCannotHold) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    if (!svtest::tagReaderAvailable()) GTEST_SKIP() << "SKIPPED: eyeD3 missing";
    const QString title = QString::fromUtf8("Stra\u00dfe \u2014 \u6771\u4eac");  // the last two are no Windows-1252
    for (const auto kind : {SongFiles::Kind::V23, SongFiles::Kind::Both, SongFiles::Kind::V1}) {
        const bool hasV2 = kind != SongFiles::Kind::V1;
        SCOPED_TRACE(int(kind));
        const QString file = songFile(kind);
        ASSERT_FALSE(file.isEmpty());
        sv::cMP3ID3v2 old;
        old.setMP3File(QFile::encodeName(file).toStdString());
        const std::string track = old.Track();
        SongValues v = store().load(7).values;
        v.text["Title"] = title;
        v.text["Artist"] = QString::fromUtf8("Zo\u00eb");
        v.text["Album"] = "Tin";
        v.text["Year"] = "1987";
        v.text["Comment"] = "written back";
        v.text["Genre"] = "jazz";
        const auto saved = store().save(7, v, true);
        EXPECT_TRUE(saved.problems.isEmpty()) << saved.problems.join("\n").toStdString();
        EXPECT_TRUE(saved.tagWritten);
        EXPECT_EQ(saved.tagV2Written, hasV2);
        ASSERT_EQ(saved.notes.size(), 1);
        EXPECT_TRUE(saved.notes[0].contains("title")) << saved.notes[0].toStdString();
        EXPECT_FALSE(saved.notes[0].contains("artist")) << saved.notes[0].toStdString();
        EXPECT_EQ(saved.notes[0].contains("ID3v2 tag holds"), hasV2) << saved.notes[0].toStdString();

        const auto v1 = svtest::readV1(file);
        EXPECT_EQ(v1.value("artist"), QString::fromUtf8("Zo\u00eb"));
        EXPECT_EQ(v1.value("genre"), "8");
        sv::cMP3ID3v2 tag;
        tag.setMP3File(QFile::encodeName(file).toStdString());
        EXPECT_EQ(tag.HasID3v2Tag(), hasV2);
        if (!hasV2) continue;
        const auto v2 = svtest::readV2(file);
        EXPECT_EQ(v2.value("title"), title);
        EXPECT_EQ(v2.value("artist"), QString::fromUtf8("Zo\u00eb"));
        EXPECT_EQ(v2.value("album"), "Tin");
        EXPECT_EQ(v2.value("genre"), "8");
        EXPECT_EQ(QString::fromStdString(tag.Year()), "1987");
        EXPECT_EQ(QString::fromStdString(tag.Comment()), "written back");
        EXPECT_FALSE(track.empty());
        EXPECT_EQ(tag.Track(), track);  // a frame the edit does not touch stays
    }
}

}  // namespace
