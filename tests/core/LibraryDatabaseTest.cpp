// Opening the library: six connection/recordset pairs, and one clear message for a file that
// cannot serve as a library.
#include "ProgramProcess.h"
#include "TestSupport.h"

#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/database/DbError.h"
#include "core/database/LibraryDatabase.h"

#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <functional>

namespace {

class LibraryDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = svtest::makeTempDir();
        sv::resetGlobale();
    }
    void TearDown() override { sv::libraryDatabase().release(); }

    std::unique_ptr<QTemporaryDir> dir;
    sv::ServiceRecorder recorder;
    sv::ScopedServices scoped{recorder};
};

TEST_F(LibraryDatabaseTest, OpensSixIndependentPairsOnTheLibrary) {
    sv::globale().databasePath = svtest::copyLibrary("database/example.mdb", dir->path());
    sv::libraryDatabase().open();
    EXPECT_TRUE(sv::libraryDatabase().isOpen());
    EXPECT_TRUE(recorder.calls.empty());

    auto& lib = sv::libraryDatabase();
    const std::pair<std::shared_ptr<sv::db::Recordset>, std::shared_ptr<sv::db::Connection>> pairs[] = {
        {lib.rsSongs, lib.connSongs}, {lib.rsImport, lib.connImport}, {lib.rsPlaylist, lib.connPlaylist},
        {lib.rsLists, lib.connLists}, {lib.rsBuffer, lib.connBuffer}, {lib.rsWeb, lib.connWeb}};
    for (const auto& [rs, conn] : pairs) {
        ASSERT_TRUE(rs && conn);
        EXPECT_EQ(rs->activeConnection(), conn);
        EXPECT_EQ(rs->cursorType, 1);
        EXPECT_EQ(rs->lockType, 3);
    }
    // Each recordset works on its own: two open at once.
    lib.rsSongs->open("Select * from MP3");
    lib.rsPlaylist->open("Select * from PlayLists Order By ID");
    EXPECT_EQ(lib.rsSongs->recordCount(), 32);
    EXPECT_EQ(lib.rsPlaylist->recordCount(), 7);
}

TEST_F(LibraryDatabaseTest, ReopeningReplacesTheObjectsAndShowsEarlierWrites) {
    sv::globale().databasePath = svtest::copyLibrary("database/example.mdb", dir->path());
    sv::libraryDatabase().open();
    const auto oldSongs = sv::libraryDatabase().rsSongs;
    auto& rsImport = *sv::libraryDatabase().rsImport;
    rsImport.open("Select * from MP3 order by ID desc");
    rsImport.addNew();
    rsImport.setValue("ID", 33);
    rsImport.setValue("Title", "Imported");
    rsImport.update();
    rsImport.close();

    sv::libraryDatabase().open();
    EXPECT_NE(sv::libraryDatabase().rsSongs, oldSongs);
    sv::libraryDatabase().rsSongs->open("Select * from MP3 where [ID] = 33");
    EXPECT_EQ(sv::libraryDatabase().rsSongs->text("Title"), "Imported");
}

// A list of song IDs keeps the library it was read from: opening the same file again (a reload,
// that file reached by another name) keeps the library's number; another file, or another
// file put in place under the same name, gives a new one, and writing by the old list is refused.
TEST_F(LibraryDatabaseTest, TheLibraryNumberChangesExactlyWhenAnotherFileIsOpened) {
    auto& lib = sv::libraryDatabase();
    const QString a = svtest::copyLibrary("database/example.mdb", dir->path(), "a.mdb");
    const QString b = svtest::copyLibrary("database/example.mdb", dir->path(), "b.mdb");
    ASSERT_TRUE(QFile::link(a, dir->path() + "/link.mdb"));
    const struct {
        const char* step;
        QString open;
        std::function<void()> before;
        bool same;  // the same library as the step before
    } steps[] = {
        {"first", a, {}, false},
        {"reload", a, {}, true},
        {"released and opened", a, [&] { lib.release(); }, true},
        {"by another name", dir->path() + "/link.mdb", {}, true},
        {"another file", b, {}, false},
        {"back", a, {}, false},
        {"a copy put in its place", a,
         [&] {
             lib.release();
             const QString copy = svtest::copyLibrary("database/example.mdb", dir->path(), "a-new.mdb");
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(a).constData()), 0);
         },
         false},
    };
    std::uint64_t last = lib.libraryId();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.before) s.before();
        sv::globale().databasePath = s.open;
        lib.open();
        ASSERT_TRUE(lib.isOpen());
        EXPECT_EQ(lib.libraryId() == last, s.same);
        EXPECT_NO_THROW(lib.requireLibrary(lib.libraryId()));
        if (!s.same) {
            try {
                lib.requireLibrary(last);
                ADD_FAILURE() << "a list of the library before was taken";
            } catch (const sv::Error& e) {
                EXPECT_EQ(e.number(), sv::db::kErrNoCurrentRecord);
                EXPECT_EQ(e.description(), sv::LibraryDatabase::kOtherLibraryText);
            }
        }
        last = lib.libraryId();
    }
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(LibraryDatabaseTest, AFileThatIsNoLibraryIsReportedOnce) {
    const QString notes = dir->path() + "/notes.mdb";
    svtest::writeFile(notes, "plain text, no library\n");
    const QString missing = dir->path() + "/gone.mdb";
    for (const QString& path : {notes, missing}) {
        SCOPED_TRACE(path.toStdString());
        recorder.calls.clear();
        sv::globale().databasePath = path;
        sv::libraryDatabase().open();
        EXPECT_FALSE(sv::libraryDatabase().isOpen());
        ASSERT_EQ(recorder.messages().size(), 1);
        // The number followed directly by its description, titled with the program's name.
        EXPECT_TRUE(recorder.messages()[0].startsWith(QString::number(sv::db::kErrProvider) + "The file") ||
                    recorder.messages()[0].startsWith(QString::number(sv::db::kErrProvider) + "Could not find"));
        EXPECT_NE(recorder.messages()[0].indexOf(path), -1);
        EXPECT_EQ(recorder.calls[0].title, "Sonavelle");
        // The pairs exist; queries on them fail in their callers.
        ASSERT_TRUE(sv::libraryDatabase().rsSongs);
        try {
            sv::libraryDatabase().rsSongs->open("Select * from MP3");
            FAIL();
        } catch (const sv::Error& e) {
            EXPECT_EQ(e.number(), sv::db::kErrConnectionInvalid);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(svtest::readFile(notes), "plain text, no library\n");
}

// While the program has its library open as its start opens it, another program opens it,
// reads it and closes it (a database browser, a backup tool, the engine's own shell). It takes
// nothing away: the program's log stays, what the program saves next the other program reads
// at once, and that save survives a kill of the program; another program's committed write
// survives the program's clean end, and the library stays whole.
TEST_F(LibraryDatabaseTest, AnotherProgramThatReadsTheOpenLibraryTakesNothingFromTheProgram) {
    const QString path = dir->path() + "/shared.mdb";
    using svtest::otherProgram;
    const struct {
        const char* name;
        std::function<void(svtest::SteppedProcess&)> end;
        const char* otherRows;  // rows of the other program's after the end
    } endings[] = {
        {"the program killed", [](svtest::SteppedProcess& program) { EXPECT_EQ(program.kill(), 1000 + SIGKILL); }, "0"},
        {"another program's write, then the program's clean end",
         [&](svtest::SteppedProcess& program) {
             EXPECT_EQ(otherProgram(path, "INSERT INTO MP3 (ID, Title) VALUES (4000, 'other program')"), "");
             EXPECT_TRUE(program.run(2));
             EXPECT_EQ(program.letGo(), 0);
         },
         "1"},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        for (const char* ending : {"", "-wal", "-shm"}) QFile::remove(path + ending);
        svtest::copyLibrary("database/example.mdb", dir->path(), "shared.mdb");
        svtest::SteppedProcess program(svtest::programStart(path),
                                       {svtest::programSaves(1, "saved before"), svtest::programSaves(2, "saved after"),
                                        svtest::programEnds});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.run(0));
        ASSERT_TRUE(QFileInfo::exists(path + "-wal"));
        EXPECT_EQ(otherProgram(path, "select Title from MP3 where ID = 1"), "saved before");
        EXPECT_TRUE(QFileInfo::exists(path + "-wal")) << "the program's log was taken away";
        EXPECT_TRUE(QFileInfo::exists(path + "-shm")) << "the program's log index was taken away";

        ASSERT_TRUE(program.run(1));
        EXPECT_EQ(otherProgram(path, "select Title from MP3 where ID = 2"), "saved after");
        e.end(program);
        EXPECT_EQ(otherProgram(path, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(otherProgram(path, "select Title from MP3 where ID = 1"), "saved before");
        EXPECT_EQ(otherProgram(path, "select Title from MP3 where ID = 2"), "saved after");
        EXPECT_EQ(otherProgram(path, "select count(*) from MP3 where Title = 'other program'"), e.otherRows);
    }
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace

