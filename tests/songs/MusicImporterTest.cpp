// The folder import without its window, on temporary song trees made by real tools and a
// temporary library.

#include "songs/MusicImporter.h"
#include "core/database/DbError.h"
#include "songs/SongFileReader.h"

#include "SongFiles.h"
#include "TempLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using sv::MusicImporter;
using sv::test::SongFiles;
using sv::test::TempLibrary;
using Kind = sv::test::SongFiles::Kind;

namespace {

class MusicImporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QStringList missing = SongFiles::missingTools();
        if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
        ASSERT_TRUE(lib.ok()) << "no temporary library (is configuration/empty.mdb built?)";
    }

    void make(const QString& relative, Kind kind = Kind::Untagged) {
        ASSERT_TRUE(SongFiles::make(lib.path(relative), kind)) << relative.toStdString();
    }

    void writeFile(const QString& relative, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(lib.path(relative)).absolutePath());
        QFile f(lib.path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QStringList importedNames() {
        QStringList names;
        for (const auto& row : lib.rows()) names << row.file.mid(lib.songs().size() + 1);
        return names;
    }

    TempLibrary lib;
};

TEST_F(MusicImporterTest, FieldsComeFromTheTagTheFileCarries) {
    make("v1.mp3", Kind::V1);
    make("v23.mp3", Kind::V23);
    make("v24.mp3", Kind::V24);
    make("both.mp3", Kind::Both);
    make("utf16.mp3", Kind::Utf16);
    make("none.mp3", Kind::Untagged);

    MusicImporter importer(lib.connection);
    importer.run({lib.songs()});
    EXPECT_TRUE(importer.failures().empty());

    struct Expect {
        const char* name;
        const char* title;
        const char* artist;
        const char* album;
        const char* year;
        const char* comment;
        const char* track;
        const char* genre;
    };
    // Rows are in listing order: both, none, utf16, v1, v23, v24.
    const Expect table[] = {
        {"both.mp3", "Tit B", "Art B", "Alb B", "2005", "Com B", "2", "Jazz"},
        {"none.mp3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"utf16.mp3", "Tïtle ß", "Ärtist É", "Ålbum", "", "", "03", ""},
        {"v1.mp3", "T1", "A1", "Al1", "1999", "C1", "7", "Rock"},
        {"v23.mp3", "Tit 23", "Art 23", "Alb 23", "2003", "Com 23", "4", "Rock"},
        {"v24.mp3", "Tit 24", "Art 24", "Alb 24", "2004", "Com 24", "5/9", "Jazz"},
    };
    const auto rows = lib.rows();
    ASSERT_EQ(rows.size(), std::size(table));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const Expect& e = table[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(row.id, qint64(i + 1));
        EXPECT_EQ(row.value("Name").toString(), QString(e.name));
        EXPECT_EQ(row.value("File").toString(), lib.path(e.name));
        EXPECT_EQ(row.value("Path").toString(), lib.songs() + "/");
        const std::pair<const char*, const char*> tagFields[] = {
            {"Title", e.title}, {"Artist", e.artist}, {"Album", e.album}, {"Year", e.year},
            {"Comment", e.comment}, {"Track", e.track}, {"Genre", e.genre}};
        for (const auto& [field, want] : tagFields) {
            SCOPED_TRACE(field);
            const QVariant got = row.value(field);
            if (want == nullptr) {
                EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
            } else {
                EXPECT_EQ(got.toString(), QString::fromUtf8(want));
            }
        }
        // The MPEG fields of lame's 128 kbit/s stereo encoding, whatever the tag.
        EXPECT_EQ(row.value("Codec").toString(), "MPEG 1.0 layer 3");
        EXPECT_EQ(row.value("BitRate").toString(), "128Kbit");
        EXPECT_EQ(row.value("Sample").toString(), "44100 Hz");
        EXPECT_EQ(row.value("Channels").toString(), " Stereo");
        EXPECT_EQ(row.value("Copyright").toString(), " No");
        EXPECT_EQ(row.value("FileSize").toString(),
                  QString::number(QFileInfo(lib.path(e.name)).size()) + " bytes");
        EXPECT_TRUE(row.value("Time").toString().endsWith(" seconds"));
        EXPECT_EQ(row.value("FileDate").toDateTime().toSecsSinceEpoch(),
                  QFileInfo(lib.path(e.name)).lastModified().toSecsSinceEpoch());
        EXPECT_TRUE(row.value("Rating").isNull());
        EXPECT_TRUE(row.value("Cover").isNull());
    }
    // Only an ID3v2 tag fills the fields that ID3v1 lacks.
    EXPECT_TRUE(rows[3].value("Composer").isNull());
    EXPECT_EQ(rows[4].value("SubGenre").toString(), "Rock");
    EXPECT_EQ(rows[5].value("SubGenre").toString(), "Jazz");
}

TEST_F(MusicImporterTest, SubfoldersComeBeforeTheFilesOfAFolderAndOnlySongNamesCount) {
    make("b.mp3");
    make("A.MP3");
    make("zz/inner/deep.mp3");
    make("sub/one.mp3");
    make("sub/two.mp3");
    make("song.mp3.bak");
    make("xmp3");
    make(".hidden.mp3");
    make(".hiddenfolder/h.mp3");
    writeFile("sub/notes.txt", "x");

    MusicImporter importer(lib.connection);
    QStringList started;
    importer.setFileStarted([&](const QString& p) { started << p.mid(lib.songs().size() + 1); });
    importer.run({lib.songs()});

    const QStringList expected = {"sub/one.mp3", "sub/two.mp3", "zz/inner/deep.mp3", "A.MP3", "b.mp3", "xmp3"};
    EXPECT_EQ(importedNames(), expected);
    EXPECT_EQ(started, expected);
    EXPECT_EQ(importer.added(), 6);
}

TEST_F(MusicImporterTest, ATagWritersLeftoverTemporaryFileIsNeverImported) {
    // A tag write killed while it rebuilt a song leaves ".sv-000000" or ".sv-" and a random
    // part in its folder (older builds left ".<name>.sv-XXXXXX"), a whole or partial copy of
    // the song; the next write there removes it, the import never takes it.
    make("song.mp3", Kind::V23);
    make("sub/other.mp3", Kind::V23);
    ASSERT_TRUE(QFile::copy(lib.path("song.mp3"), lib.path(".sv-000000")));
    ASSERT_TRUE(QFile::copy(lib.path("song.mp3"), lib.path(".song.mp3.sv-Ab12Cd")));
    ASSERT_TRUE(QFile::copy(lib.path("sub/other.mp3"), lib.path("sub/.sv-3f9a0c21d4e7")));

    MusicImporter importer(lib.connection);
    importer.run({lib.songs()});

    EXPECT_EQ(importedNames(), (QStringList{"sub/other.mp3", "song.mp3"}));
    EXPECT_EQ(importer.added(), 2);
}

TEST_F(MusicImporterTest, DuplicatesAreSkippedOnlyForTheExactPath) {
    const QStringList first = {"Rock and roll.mp3", "song.mp3", "axb.mp3", "100 percent.mp3", "abc.mp3"};
    for (const QString& n : first) make(n);
    MusicImporter once(lib.connection);
    once.run({lib.songs()});
    ASSERT_EQ(lib.rows().size(), std::size_t(first.size()));

    // Names that a pattern match or a comparison without case would take for the ones above.
    const QStringList second = {"Rock'n'roll.mp3", "SONG.mp3", "a_b.mp3", "100%.mp3", "[abc].mp3", "a%c.mp3"};
    for (const QString& n : second) make(n);
    MusicImporter again(lib.connection);
    again.run({lib.songs()});
    EXPECT_EQ(again.duplicates(), first.size());
    EXPECT_EQ(again.added(), second.size());

    QStringList names = importedNames();
    for (const QString& n : first + second) EXPECT_EQ(names.count(n), 1) << n.toStdString();

    // The IDs go on from the largest one.
    const auto rows = lib.rows();
    EXPECT_EQ(rows.back().id, qint64(first.size() + second.size()));
}

TEST_F(MusicImporterTest, NewIdsFollowTheLargestIdInTheTable) {
    lib.addRow(41, "/elsewhere/x.mp3");
    lib.addRow(7, "/elsewhere/y.mp3");
    make("a.mp3");
    make("b.mp3");
    MusicImporter importer(lib.connection);
    importer.setBatchLimits(1, 100000);  // a new batch per row: the count restarts from the table
    importer.run({lib.songs()});
    const auto rows = lib.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].id, 42);
    EXPECT_EQ(rows[3].id, 43);
    EXPECT_EQ(rows[3].file, lib.path("b.mp3"));
}

// A walk through known songs while another connection of the program writes (a song saved in
// the edit window, here a row added): the write gets through, and the batch of the first new
// song starts from the library as it is then: its ID follows the row added meanwhile.
// libraryMode runs once the library holds the known songs, before the second walk.
void walkWhileAnotherConnectionWrites(TempLibrary& lib, const std::function<void()>& libraryMode) {
    ASSERT_TRUE(SongFiles::make(lib.path("a/1.mp3"), Kind::Untagged));
    ASSERT_TRUE(SongFiles::make(lib.path("a/2.mp3"), Kind::Untagged));
    MusicImporter(lib.connection).run({lib.songs()});
    ASSERT_EQ(lib.rows().size(), 2u);
    ASSERT_TRUE(SongFiles::make(lib.path("b/3.mp3"), Kind::Untagged));
    libraryMode();
    if (::testing::Test::HasFatalFailure()) return;
    MusicImporter importer(lib.connection);
    bool tried = false, added = false;
    importer.setPump([&] {
        if (tried) return;
        tried = true;
        // Through a connection of its own, as the program's windows write.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(lib.libraryPath()).constData(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 1000);
        added = sqlite3_exec(other, "insert into MP3 (ID, File) values (50, '/elsewhere/saved meanwhile.mp3')",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(other);
    });
    importer.run({lib.songs()});
    ASSERT_TRUE(added);
    EXPECT_EQ(importer.duplicates(), 2);
    const auto rows = lib.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().id, 51);
    EXPECT_EQ(rows.back().file, lib.path("b/3.mp3"));
}

// The machine's own files and locks without the shared memory the write-ahead log needs, as a
// network file system gives them: a library opened meanwhile keeps its old journal.
class NoSharedMemory {
public:
    NoSharedMemory() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
        self_ = this;
        vfs_.zName = "sv-test-no-shm";
        vfs_.xOpen = &NoSharedMemory::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~NoSharedMemory() {
        sqlite3_vfs_register(base_, 1);
        sqlite3_vfs_unregister(&vfs_);
        self_ = nullptr;
    }
    NoSharedMemory(const NoSharedMemory&) = delete;
    NoSharedMemory& operator=(const NoSharedMemory&) = delete;

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        const int rc = self_->base_->xOpen(self_->base_, name, file, flags, outFlags);
        if (file->pMethods) {
            // The file's own methods up to those of version 1: no shared-memory calls.
            sqlite3_io_methods& methods = self_->methods_[file->pMethods];
            methods = *file->pMethods;
            methods.iVersion = 1;
            methods.xShmMap = nullptr;
            methods.xShmLock = nullptr;
            methods.xShmBarrier = nullptr;
            methods.xShmUnmap = nullptr;
            file->pMethods = &methods;
        }
        return rc;
    }

    static inline NoSharedMemory* self_ = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    std::map<const sqlite3_io_methods*, sqlite3_io_methods> methods_;
};

TEST_F(MusicImporterTest, AWalkThroughKnownSongsKeepsNoWriterWaitingAndItsBatchSeesTheirRows) {
    walkWhileAnotherConnectionWrites(lib, [] {});
}

TEST_F(MusicImporterTest, ALibraryThatCannotTakeTheWriteAheadLogKeepsNoWriterWaitingEither) {
    // The old journal lets no one write while a read is open: the walk holds none across its
    // duplicate queries.
    std::unique_ptr<NoSharedMemory> noSharedMemory;
    walkWhileAnotherConnectionWrites(lib, [&] {
        lib.connection->close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(lib.libraryPath()).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        noSharedMemory = std::make_unique<NoSharedMemory>();
        lib.connection->open(lib.libraryPath());
        sqlite3_stmt* mode = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(lib.connection->handle(), "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "delete");
        sqlite3_finalize(mode);
    });
    lib.connection->close();  // before the file system it was opened on goes
}

TEST_F(MusicImporterTest, CoverIsTheFirstPictureOfTheSongsFolderWhenAsked) {
    make("album/song.mp3");
    writeFile("album/cover.jpg", "jpg");
    writeFile("album/Back.JPG", "jpg");
    writeFile("album/notes.png", "png");
    make("plain/song.mp3");
    writeFile("plain/readme.txt", "");
    make("gif/song.mp3");
    writeFile("gif/z.gif", "");
    writeFile("gif/m.jpeg", "");

    {
        MusicImporter importer(lib.connection);
        importer.setSearchPictures(true);
        importer.run({lib.path("album"), lib.path("plain"), lib.path("gif")});
    }
    auto rows = lib.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].value("Cover").toString(), lib.path("album/Back.JPG"));
    EXPECT_TRUE(rows[1].value("Cover").isNull());
    EXPECT_EQ(rows[2].value("Cover").toString(), lib.path("gif/m.jpeg"));

    make("off/song.mp3");
    writeFile("off/cover.jpg", "jpg");
    MusicImporter without(lib.connection);
    without.run({lib.path("off")});
    rows = lib.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[3].value("Cover").isNull());
}

TEST_F(MusicImporterTest, StoppingKeepsTheRowsDoneAndStartsNothingFurther) {
    for (const char* n : {"a/1.mp3", "a/2.mp3", "a/3.mp3", "b/4.mp3", "5.mp3"}) make(n);
    MusicImporter importer(lib.connection);
    int files = 0;
    importer.setPump([&] {
        if (++files == 2) importer.requestStop();
    });
    importer.run({lib.songs(), lib.path("b")});
    EXPECT_EQ(importedNames(), (QStringList{"a/1.mp3", "a/2.mp3"}));
    EXPECT_EQ(files, 2);

    // A new run starts afresh and imports the rest.
    importer.setPump({});
    importer.run({lib.songs()});
    EXPECT_EQ(lib.rows().size(), 5u);
}

TEST_F(MusicImporterTest, RowsAreWrittenInBatchesAndAllCommittedAtTheEnd) {
    for (int i = 0; i < 7; ++i) make(QString("s%1.mp3").arg(i));
    MusicImporter importer(lib.connection);
    importer.setBatchLimits(3, 100000);
    std::vector<std::size_t> visible;
    importer.setPump([&] { visible.push_back(lib.rows().size()); });
    importer.run({lib.songs()});
    // Another connection sees the rows a batch at a time.
    EXPECT_EQ(visible, (std::vector<std::size_t>{0, 0, 3, 3, 3, 6, 6}));
    EXPECT_EQ(lib.rows().size(), 7u);
}

TEST_F(MusicImporterTest, ARunCheckpointsTheLogRarelyAndGivesTheConnectionItsSettingBack) {
    // A run leaves the library file itself alone while its log grows past the engine's 1,000
    // pages (where the engine would copy the log into the file every batch or two); the run's
    // end copies the log in; after the run the connection has its own setting back. A row a
    // batch: 150 songs make well over 1,000 pages of log and well under several thousand.
    constexpr int kSongs = 150;
    for (int i = 0; i < kSongs; ++i) make(QString("s%1.mp3").arg(i));
    const auto pragma = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        int value = -1;
        if (sqlite3_prepare_v2(lib.connection->handle(), sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return value;
    };
    const qint64 frameBytes = pragma("PRAGMA page_size") + 24;  // a page and its frame header
    const auto libraryFile = [&] {
        QFile f(lib.libraryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    sqlite3_wal_autocheckpoint(lib.connection->handle(), 700);
    const QByteArray before = libraryFile();
    MusicImporter importer(lib.connection);
    importer.setBatchLimits(1, 100000);
    qint64 logPages = 0;
    int fileWrites = 0;
    QByteArray seen = before;
    importer.setPump([&] {
        logPages = std::max(logPages, (QFileInfo(lib.libraryPath() + "-wal").size() - 32) / frameBytes);
        const QByteArray now = libraryFile();
        if (now != seen) ++fileWrites;
        seen = now;
    });
    importer.run({lib.songs()});
    ASSERT_GT(logPages, 1000);
    EXPECT_EQ(fileWrites, 0) << logPages << " pages of log";
    EXPECT_NE(libraryFile(), before);
    EXPECT_EQ(pragma("PRAGMA wal_autocheckpoint"), 700);
    EXPECT_EQ(lib.rows().size(), std::size_t(kSongs));
}

TEST_F(MusicImporterTest, LinkLoopsAndRepeatedFoldersAreWalkedOnce) {
    make("top/a.mp3");
    make("top/sub/b.mp3");
    ASSERT_EQ(symlink(lib.path("top").toUtf8().constData(), lib.path("top/sub/loop").toUtf8().constData()), 0);
    ASSERT_EQ(symlink(lib.path("top/sub").toUtf8().constData(), lib.path("top/again").toUtf8().constData()), 0);
    MusicImporter importer(lib.connection);
    importer.run({lib.path("top"), lib.path("top")});
    EXPECT_EQ(importedNames(), (QStringList{"top/again/b.mp3", "top/a.mp3"}));
    EXPECT_TRUE(importer.failures().empty());
}

TEST_F(MusicImporterTest, FailuresAreCollectedAndTheOtherSongsImported) {
    make("good1.mp3");
    ASSERT_EQ(symlink("/nonexistent/target.mp3", lib.path("broken.mp3").toUtf8().constData()), 0);
    make("good2.mp3");
    MusicImporter importer(lib.connection);
    importer.run({lib.songs(), lib.path("missing-folder")});

    EXPECT_EQ(importedNames(), (QStringList{"good1.mp3", "good2.mp3"}));
    ASSERT_EQ(importer.failures().size(), 2u);
    EXPECT_EQ(importer.failures()[0].path, lib.path("broken.mp3"));
    EXPECT_FALSE(importer.failures()[0].description.isEmpty());
    EXPECT_EQ(importer.failures()[1].path, lib.path("missing-folder/"));
    EXPECT_EQ(importer.failures()[1].description, "No such file or directory");
}

TEST_F(MusicImporterTest, ARowTheLibraryRefusesIsReportedAndTheBatchGoesOn) {
    // The library refuses one row; the rows before and after it in the same batch stay.
    ASSERT_EQ(sqlite3_exec(lib.connection->handle(),
                           "create trigger refuse before insert on MP3 when NEW.Name = 'b.mp3' "
                           "begin select raise(abort, 'refused by the library'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3"}) make(n);
    MusicImporter importer(lib.connection);
    importer.run({lib.songs()});
    EXPECT_EQ(importedNames(), (QStringList{"a.mp3", "c.mp3"}));
    ASSERT_EQ(importer.failures().size(), 1u);
    EXPECT_EQ(importer.failures()[0].path, lib.path("b.mp3"));
    EXPECT_TRUE(importer.failures()[0].description.contains("refused by the library"));
    EXPECT_EQ(importer.added(), 2);
    // The refused file is not in the library, so a later scan tries it again.
    const auto rows = lib.rows();
    EXPECT_EQ(rows[1].id, 2);
}

TEST_F(MusicImporterTest, ABatchTheEngineGivesUpReportsEveryPathOfItLost) {
    // The library rolls the whole transaction back at the third row: the two rows before it in
    // the same batch are gone with it and must be reported, never counted as added.
    ASSERT_EQ(sqlite3_exec(lib.connection->handle(),
                           "create trigger giveup before insert on MP3 when NEW.Name = 'c.mp3' "
                           "begin select raise(rollback, 'the library gave the batch up'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) make(n);
    MusicImporter importer(lib.connection);
    importer.setBatchLimits(10, 100000);
    importer.run({lib.songs()});

    EXPECT_EQ(importedNames(), QStringList{"d.mp3"});
    EXPECT_EQ(importer.added(), 1);
    QStringList reported;
    for (const auto& f : importer.failures()) {
        reported << f.path.mid(lib.songs().size() + 1);
        EXPECT_TRUE(f.description.contains("the library gave the batch up")) << f.description.toStdString();
    }
    reported.sort();
    EXPECT_EQ(reported, (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_FALSE(lib.connection->inTransaction());
}

TEST_F(MusicImporterTest, AFileWithoutFrameHeaderGetsOnlyItsFileFields) {
    writeFile("text.mp3", QByteArray("just some text, no audio at all\n").repeated(10));
    writeFile("empty.mp3", "");
    MusicImporter importer(lib.connection);
    int noHeader = 0;
    importer.setNoFrameHeader([&] { ++noHeader; });
    importer.run({lib.songs()});
    EXPECT_EQ(noHeader, 2);
    const auto rows = lib.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value("Name").toString(), "empty.mp3");
    EXPECT_EQ(rows[0].value("FileSize").toString(), "0 bytes");
    EXPECT_EQ(rows[1].value("FileSize").toString(), "320 bytes");
    for (const auto& row : rows) {
        EXPECT_EQ(row.value("Codec").toString(), " ");
        EXPECT_EQ(row.value("BitRate").toString(), "");
        EXPECT_EQ(row.value("Copyright").toString(), "");
        EXPECT_TRUE(row.value("Title").isNull());
    }
}

// A text frame: its ID, its text's bytes and their encoding (0: ISO-8859-1, 1: UTF-16).
struct TextFrame {
    const char* id;
    QByteArray text;
    char encoding = 0;
};

// An ID3v2.3 tag holding the text frames, and no audio after it.
QByteArray id3v23(const std::vector<TextFrame>& frames) {
    QByteArray body;
    for (const auto& [id, text, encoding] : frames) {
        const quint32 size = quint32(text.size() + 1);
        body += id;
        body += char(size >> 24);
        body += char(size >> 16);
        body += char(size >> 8);
        body += char(size);
        body += QByteArray(2, 0);
        body += encoding;
        body += text;
    }
    const quint32 n = quint32(body.size());
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0}) tag += char((n >> shift) & 0x7f);
    return tag + body + QByteArray(512, 0);
}

TEST_F(MusicImporterTest, SingleLineFieldsAreCappedAndLyricsKeptWhole) {
    const QByteArray huge(5 * 1024 * 1024, 'x');
    // 1,000 characters of two UTF-16 units each: the cap counts units, as the program's text
    // does, so 512 of them are stored.
    const QString note = QString::fromUcs4(U"\U0001F3B5");
    QByteArray notes("\xFF\xFE");
    for (int i = 0; i < 1000; ++i)
        for (const QChar unit : note) notes.append(char(unit.unicode() & 0xFF)).append(char(unit.unicode() >> 8));
    writeFile("long.mp3", id3v23({{"TIT2", huge}, {"TPE1", QByteArray(2000, 'a')}, {"TALB", "Short"},
                                  {"USLT", QByteArray("eng\0", 4) + QByteArray(70000, 'l')}, {"TCOM", notes, 1}}));
    MusicImporter importer(lib.connection);
    importer.run({lib.songs()});
    ASSERT_TRUE(importer.failures().empty()) << importer.failures()[0].description.toStdString();
    sqlite3* db = lib.connection->handle();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select length(Title), length(Artist), Album, length(Lyrics), Composer from MP3", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), sv::SongFileReader::kMaxLineField);
    EXPECT_EQ(sqlite3_column_int(st, 1), sv::SongFileReader::kMaxLineField);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "Short");
    EXPECT_EQ(sqlite3_column_int(st, 3), 70000);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))), note.repeated(512));
    sqlite3_finalize(st);
}

TEST_F(MusicImporterTest, FoldersListedAheadReportWhatTheyMeetOnlyWhenTheirTurnComes) {
    // The walk lists the folders that come next while the songs before them are stored: a
    // later folder's failure is still reported after the earlier folder's songs and failures,
    // in walk order, and the rows keep walk order too.
    make("a/01.mp3");
    ASSERT_EQ(symlink("/nonexistent/target.mp3", lib.path("a/02.mp3").toUtf8().constData()), 0);
    make("a/03.mp3");
    make("b/01.mp3");
    make("c/01.mp3");
    const QByteArray latin = QFile::encodeName(lib.path("b")) + "/caf\xe9.mp3";
    struct Remove {
        QByteArray path;
        ~Remove() { ::unlink(path.constData()); }
    } removed{latin};
    FILE* f = std::fopen(latin.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("ID3", f);
    std::fclose(f);

    MusicImporter importer(lib.connection);
    QStringList seen;  // each file as it starts, with the failures reported before it
    importer.setFileStarted([&](const QString& path) {
        seen << path.mid(lib.songs().size() + 1) + " " + QString::number(importer.failures().size());
    });
    importer.run({lib.songs()});
    EXPECT_EQ(seen, (QStringList{"a/01.mp3 0", "a/02.mp3 0", "a/03.mp3 1", "b/01.mp3 2", "c/01.mp3 2"}));
    EXPECT_EQ(importedNames(), (QStringList{"a/01.mp3", "a/03.mp3", "b/01.mp3", "c/01.mp3"}));
    ASSERT_EQ(importer.failures().size(), 2u);
    EXPECT_EQ(importer.failures()[0].path, lib.path("a/02.mp3"));
    EXPECT_EQ(importer.failures()[1].path, lib.path("b") + "/caf\uFFFD.mp3");
}

TEST_F(MusicImporterTest, NamesThatAreNotUtf8AreReportedWithTheirReasonNeverAsMissing) {
    make("good.mp3");
    // Latin-1 names, as an old disc or archive leaves them: "café.mp3" and a folder "Musique é".
    const QByteArray songs = QFile::encodeName(lib.songs());
    // The temporary folder cannot remove names it cannot decode: they go by their bytes.
    struct LatinNames {
        QByteArray songs;
        ~LatinNames() {
            ::unlink((songs + "/caf\xe9.mp3").constData());
            ::unlink((songs + "/Musique \xe9/inside.mp3").constData());
            ::rmdir((songs + "/Musique \xe9").constData());
        }
    } removed{songs};
    for (const QByteArray& name : {QByteArray("caf\xe9.mp3"), QByteArray("Musique \xe9/inside.mp3")}) {
        const QByteArray full = songs + "/" + name;
        ::mkdir((songs + "/Musique \xe9").constData(), 0755);
        FILE* f = std::fopen(full.constData(), "wb");
        ASSERT_NE(f, nullptr) << full.constData();
        std::fputs("ID3", f);
        std::fclose(f);
    }
    MusicImporter importer(lib.connection);
    importer.run({lib.songs()});
    EXPECT_EQ(importedNames(), QStringList{"good.mp3"});
    ASSERT_EQ(importer.failures().size(), 2u);
    for (const auto& f : importer.failures()) {
        EXPECT_EQ(f.description, QString::fromLatin1(MusicImporter::kBadNameText)) << f.path.toStdString();
        EXPECT_FALSE(f.description.contains("No such file"));
    }
    EXPECT_EQ(importer.failures()[0].path, lib.songs() + "/caf\uFFFD.mp3");
    EXPECT_EQ(importer.failures()[1].path, lib.songs() + "/Musique \uFFFD");
}

TEST_F(MusicImporterTest, ALibraryFoundDamagedTakesNoFurtherSongAndIsReportedOnce) {
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) make(n);
    MusicImporter importer(lib.connection);
    // As if a query had just met a malformed page of the file.
    sv::db::Connection::markDamaged(QString::fromUtf8(sqlite3_db_filename(lib.connection->handle(), "main")));
    importer.run({lib.songs()});
    EXPECT_EQ(importer.added(), 0);
    ASSERT_EQ(importer.failures().size(), 1u);
    EXPECT_EQ(importer.failures()[0].number, sv::db::kErrConnectionInvalid);
    EXPECT_FALSE(lib.connection->inTransaction());
}

}  // namespace
