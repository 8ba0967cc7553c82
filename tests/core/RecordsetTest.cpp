// The recordset layer on copies of the generated libraries.
#include "TestSupport.h"

#include "core/database/Connection.h"
#include "core/database/DbError.h"
#include "core/database/Recordset.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

using sv::db::Connection;
using sv::db::Recordset;

namespace {

// Gives each test its own copy of the example library in a temporary folder, with conn open on it
// and rs bound to conn but not yet opened. Tests may therefore add, change and delete rows freely:
// nothing they write reaches the generated file or another test. What a test wrote is checked
// either by opening rs again or through countThroughNewConnection, which looks at the file from
// outside conn.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = svtest::makeTempDir();
        path = svtest::copyLibrary("database/example.mdb", dir->path());
        conn = std::make_shared<Connection>();
        conn->open(path);
        rs = std::make_shared<Recordset>(conn);
    }

    // Opens a fresh connection and counts the rows of a query through it.
    int countThroughNewConnection(const QString& sql) {
        // A connection of its own sees committed rows only, so rows that conn has written in an
        // open transaction are not counted. The transaction test relies on this to tell a rollback
        // from a commit.
        auto other = std::make_shared<Connection>();
        other->open(path);
        Recordset r(other);
        r.open(sql);
        // This is the number of rows the query returns, so callers pass a query that lists rows;
        // "Select count(*) ..." would give 1 whatever the table holds.
        return r.recordCount();
    }

    // Declared before conn and rs because members are destroyed in reverse order: the recordset
    // and the connection go first, and the folder holding their file goes last.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::shared_ptr<Connection> conn;
    std::shared_ptr<Recordset> rs;
};

// Runs f and turns a raised sv::Error into its number, with 0 for a call that went through. An
// exception of another type is not caught here and fails the test in the framework.
std::int64_t errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const sv::Error& e) {
        return e.number();
    }
    return 0;
}

TEST_F(RecordsetTest, OpenMakesFirstRowCurrentAndReadsFieldsByNameWithoutRegardToCase) {
    rs->open("Select * from MP3 where [ID] = 1");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("Title"), "Harbour Lights");
    EXPECT_EQ(rs->text("TITLE"), "Harbour Lights");
    EXPECT_EQ(rs->value("ID").typeId(), QMetaType::Int);
    EXPECT_EQ(rs->value("id").toInt(), 1);
    EXPECT_EQ(rs->value("Marked").typeId(), QMetaType::Bool);
    EXPECT_EQ(rs->value("FileDate").toDateTime(), QDateTime(QDate(2011, 2, 8), QTime(5, 13)));
    // text() puts a space between date and time, while the file stores a "T" there (SchemaTest
    // checks the stored form), so the value is converted and not passed through as stored.
    EXPECT_EQ(rs->text("FileDate"), "2011-02-08 05:13:00");
    // Callers spell these two both ways.
    EXPECT_EQ(rs->value("Subgenre"), rs->value("SubGenre"));
    EXPECT_EQ(rs->text("Encodedby"), rs->text("EncodedBy"));
    EXPECT_EQ(rs->fieldCount(), 39);
    EXPECT_EQ(rs->fieldName(0), "ID");
    // Positions count from 0, so the last of the 39 fields is number 38.
    EXPECT_EQ(rs->fieldName(38), "Wanted");
    // The query gave one row, so a single step already leads past the end. That step is allowed;
    // only a further one from there raises.
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
}

// Every query text the windows use, with the number of rows it gives on the example library.
TEST_F(RecordsetTest, QueryTextsOfTheWindowsRunUnchanged) {
    // The counts depend on details of the patterns. '/home/user/Music/Rock/%' gives 6 rows, but
    // without the last slash it gives 13, because folders such as "Rock Classics" and "Rockabilly"
    // then match too. A "distinct" query counts null as one value of its own, next to the empty
    // string.
    const struct {
        const char* sql;
        int rows;
    } cases[] = {
        {"Select * from MP3", 32},
        {"Select count(*) from MP3", 1},
        {"Select distinct(Artist) from MP3", 9},
        {"Select distinct(Album) from MP3", 12},
        {"Select distinct(Title) from MP3", 32},
        {"Select distinct(Genre) from MP3", 12},
        {"Select distinct(Year) from MP3", 13},
        {"Select distinct(Rating) from MP3", 5},
        {"Select distinct(Tempo) from MP3", 4},
        {"Select distinct(Mood) from MP3", 7},
        {"Select distinct(PersonalRating) from MP3", 5},
        {"Select distinct(Path) from MP3", 12},
        {"Select * from MP3 where Genre like 'Rock%n%Roll' Order By Genre", 2},
        {"Select * from MP3 where Artist like 'marla quennell' Order By Artist", 6},
        {"Select * from MP3 where Album like 'Live %Remastered%' Order By Album", 2},
        {"Select * from MP3 where Title like '100% Pure' Order By Title", 1},
        {"Select * from MP3 where Title like 'snake_case blues' Order By Title", 1},
        {"Select * from MP3 where Artist like 'Dale O%Rourke' Order By Artist", 3},
        {"Select * from MP3 where Path like '/home/user/Music/Rock/%' Order By Path", 6},
        {"Select * from MP3 where Path like '/home/user/Music/Rock%' Order By Path", 13},
        {"Select * from MP3 where Genre like '' Order By Genre", 1},
        {"Select * from MP3 Order By Title", 32},
        {"Select * from PlayLists Order By ID", 7},
        {"Select * from MP3 where [ID] = 4", 1},
        {"Select * from MP3 where [ID] = 999", 0},
        {"Select * from MP3 where [File] like '/home/user/Music/Inbox/00 - Untitled Demo.mp3'", 1},
        {"Select * from MP3 order by ID desc", 32},
        {"Select * from Mood Order By [Data] asc", 6},
        {"Select * from Occasion Order By [Data] asc", 6},
        {"Select * from PersonalRating Order By [Data] asc", 5},
        {"Select * from Rating Order By [Data] asc", 5},
        {"Select * from Tempo Order By [Data] asc", 3},
        {"Select * from Genre Order By [Data] desc", 10},
        {"Select * from Genre Order By [ID] desc", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        rs->open(QString::fromUtf8(c.sql));
        EXPECT_EQ(rs->recordCount(), c.rows);
        // Needed before the next round: opening a recordset that is still open raises
        // kErrObjectOpen.
        rs->close();
    }
}

TEST_F(RecordsetTest, ComputedColumnsAndOrderingGiveWhatCallersRead) {
    rs->open("Select count(*) from MP3");
    // Read by position, since a computed column is no field of the table. The query gives one row,
    // and the 32 is the value in it.
    EXPECT_EQ(rs->value(0).toInt(), 32);
    rs->close();

    rs->open("Select * from MP3 order by ID desc");
    // Descending order puts the highest ID in the first row. Callers that add a song read it there
    // and take the next number.
    EXPECT_EQ(rs->value("ID").toInt(), 32);
    rs->close();

    rs->open("Select * from Rating Order By [Data] asc");
    QStringList ratings;
    // Walks the rows as callers do: eof is tested before each read, so an empty result would leave
    // the list empty without raising.
    for (; !rs->eof(); rs->moveNext()) ratings << rs->text("Data");
    EXPECT_EQ(ratings, QStringList({"*", "**", "***", "****", "*****"}));
    rs->close();

    // Text compares without regard to case, as the grid's sort and the LIKE queries expect.
    rs->open("Select * from Mood where Data = 'HAPPY'");
    EXPECT_EQ(rs->recordCount(), 1);
}

TEST_F(RecordsetTest, NullReadAsTextIsError94AndValueIsNull) {
    rs->open("Select * from MP3 where Title like 'Market Day' Order By Title");
    ASSERT_FALSE(rs->eof());
    // Null has to be looked for through value(), because text() raises on it instead of giving an
    // empty string. A caller that may meet an empty field asks isNull first.
    EXPECT_TRUE(rs->value("Genre").isNull());
    EXPECT_EQ(errorNumber([&] { rs->text("Genre"); }), sv::db::kErrInvalidUseOfNull);
    // The error concerns that one field: the recordset stays open on the same row and other fields
    // can still be read.
    EXPECT_EQ(rs->text("Artist"), "Kofi Lindqvist");
}

TEST_F(RecordsetTest, OperationsOnAClosedRecordsetRaise3704) {
    // rs comes from SetUp without having been opened, so each of these calls meets a closed
    // recordset. close is in the list as well: closing twice is an error, not a call without
    // effect.
    const std::pair<const char*, std::function<void()>> ops[] = {
        {"eof", [&] { rs->eof(); }},
        {"moveNext", [&] { rs->moveNext(); }},
        {"value", [&] { rs->value("Title"); }},
        {"value by position", [&] { rs->value(0); }},
        {"setValue", [&] { rs->setValue("Title", "x"); }},
        {"addNew", [&] { rs->addNew(); }},
        {"update", [&] { rs->update(); }},
        {"delete", [&] { rs->deleteCurrent(); }},
        {"find", [&] { rs->find("[ID] = 1"); }},
        {"close", [&] { rs->close(); }},
        {"recordCount", [&] { rs->recordCount(); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorNumber(op), sv::db::kErrObjectClosed);
    }
    // A failed open leaves the recordset closed too.
    EXPECT_EQ(errorNumber([&] { rs->open("Select * from NoSuchTable"); }), sv::db::kErrSyntax);
    // Had the failed open left the recordset half open, eof would answer here instead of raising.
    EXPECT_EQ(errorNumber([&] { rs->eof(); }), sv::db::kErrObjectClosed);
}

TEST_F(RecordsetTest, MisuseRaisesTheNumbersCallersTest) {
    rs->open("Select * from MP3 where [ID] = 2");
    // A recordset is not reopened implicitly; the caller closes it first. The refused open leaves
    // the first result in place, and the checks below go on using it.
    EXPECT_EQ(errorNumber([&] { rs->open("Select * from MP3"); }), sv::db::kErrObjectOpen);
    EXPECT_EQ(errorNumber([&] { rs->value("NoSuchField"); }), sv::db::kErrItemNotFound);
    // One past the last position, 38.
    EXPECT_EQ(errorNumber([&] { rs->value(39); }), sv::db::kErrItemNotFound);
    // A value that does not fit the field's type is refused when it is set, before any update.
    // Text that does convert is accepted, as "18" is for ID in the test of update below.
    EXPECT_EQ(errorNumber([&] { rs->setValue("ID", "abc"); }), sv::db::kErrTypeMismatch);
    EXPECT_EQ(errorNumber([&] { rs->setValue("Marked", "maybe"); }), sv::db::kErrTypeMismatch);
    EXPECT_EQ(errorNumber([&] { rs->setValue("FileDate", "yesterday"); }), sv::db::kErrTypeMismatch);
    // Moves past the only row. From here reading, moving on and searching all need a current row
    // and raise, whereas eof could still be asked.
    rs->moveNext();
    EXPECT_EQ(errorNumber([&] { rs->value("Title"); }), sv::db::kErrNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs->moveNext(); }), sv::db::kErrNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs->find("[ID] = 1"); }), sv::db::kErrNoCurrentRecord);
    rs->close();

    // A row of a distinct query may stand for several songs, so there is no single table row to
    // write back to. The refusal comes at setValue, not only at update.
    rs->open("Select distinct(Artist) from MP3");
    EXPECT_EQ(errorNumber([&] { rs->setValue("Artist", "x"); }), sv::db::kErrNotUpdatable);
    rs->close();

    // Two ways of having no usable connection, one with none given and one with a connection that
    // was never opened, raise the same number.
    Recordset unbound;
    EXPECT_EQ(errorNumber([&] { unbound.open("Select * from MP3"); }), sv::db::kErrConnectionInvalid);
    auto closed = std::make_shared<Connection>();
    Recordset onClosed(closed);
    EXPECT_EQ(errorNumber([&] { onClosed.open("Select * from MP3"); }), sv::db::kErrConnectionInvalid);
}

TEST_F(RecordsetTest, OnlyOneReadingStatementIsAccepted) {
    // The text is refused as a whole: if its first statement ran and the rest were merely ignored,
    // a caller would not notice. The count of 32 at the end shows that neither delete took effect.
    EXPECT_EQ(errorNumber([&] { rs->open("Select * from MP3; delete from MP3"); }), sv::db::kErrSyntax);
    EXPECT_NE(errorNumber([&] { rs->open("delete from MP3"); }), 0);
    EXPECT_FALSE(rs->isOpen());
    EXPECT_EQ(countThroughNewConnection("Select * from MP3"), 32);
}

TEST_F(RecordsetTest, AddNewAndUpdateAppendARowSeenByLaterQueries) {
    rs->open("Select * from MP3 order by ID desc");
    // With 32 as the highest ID this gives 33. The new row gets its ID from the caller, who sets
    // it like any other field.
    const int next = rs->value("ID").toInt() + 1;
    rs->addNew();
    rs->setValue("ID", next);
    rs->setValue("Title", "Fresh Song");
    // Field names are matched without regard to case when writing too; the value is read back
    // below as "SubGenre".
    rs->setValue("subgenre", "Indie");
    rs->setValue("Marked", true);
    rs->setValue("FileDate", QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3)));
    EXPECT_EQ(rs->text("Title"), "Fresh Song");  // pending, visible in the row
    rs->update();
    EXPECT_EQ(rs->value("Wanted").toBool(), false);  // the file's default came back
    rs->close();

    // The 32 songs of the example and the new one, counted from outside to show that update stored
    // the row.
    EXPECT_EQ(countThroughNewConnection("Select * from MP3"), 33);
    rs->open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(next));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("SubGenre"), "Indie");
    EXPECT_TRUE(rs->value("Marked").toBool());
    EXPECT_EQ(rs->text("FileDate"), "2026-12-17 01:02:03");
}

TEST_F(RecordsetTest, UpdateWritesTheCurrentRowBackAndBindsValues) {
    // If values were pasted into the SQL text, the quote would end the literal and the rest would
    // run as statements. Reading the same text back, with 32 songs still there, shows that it was
    // passed as a value.
    const QString hostile = "x'); drop table MP3; --";
    rs->open("Select * from MP3 where Artist like 'Ilse Varga' Order By Artist");
    // find searches forward from the current row, which is the first one right after open, so it
    // can reach any row of the result.
    rs->find("[ID] = 18");
    ASSERT_FALSE(rs->eof());
    rs->setValue("Title", hostile);
    rs->setValue("ID", "18");  // the edit window writes the ID back from its text box
    // The line break of two characters has to come back unchanged; it is compared exactly below.
    rs->setValue("Lyrics", "line one\r\nline two");
    rs->update();
    rs->close();

    rs->open("Select * from MP3 where [ID] = 18");
    EXPECT_EQ(rs->text("Title"), hostile);
    EXPECT_EQ(rs->text("Lyrics"), "line one\r\nline two");
    EXPECT_EQ(countThroughNewConnection("Select * from MP3"), 32);
}

TEST_F(RecordsetTest, MoveNextWritesAPendingChangeAndCloseDropsIt) {
    rs->open("Select * from Tempo Order By [ID] asc");
    rs->setValue("Data", "Very Slow");
    // Moving on saves the change to the first row without a call of update. The second row's
    // change is still pending when close comes and is lost, so that row reads "Medium" again
    // afterwards.
    rs->moveNext();
    rs->setValue("Data", "Dropped");
    rs->close();
    rs->open("Select * from Tempo Order By [ID] asc");
    EXPECT_EQ(rs->text("Data"), "Very Slow");
    rs->moveNext();
    EXPECT_EQ(rs->text("Data"), "Medium");
}

TEST_F(RecordsetTest, DeleteRemovesTheCurrentRowAndLeavesThePositionOnIt) {
    rs->open("Select * from Genre Order By [ID] asc");
    rs->find("[ID] = 3");
    rs->deleteCurrent();
    // The position stays on the deleted row, which is neither the end nor readable. A loop that
    // deletes therefore still calls moveNext, and gets ID 4 after deleting ID 3 without skipping a
    // row.
    EXPECT_FALSE(rs->eof());
    EXPECT_EQ(errorNumber([&] { rs->value("Data"); }), sv::db::kErrNoCurrentRecord);
    rs->moveNext();
    EXPECT_EQ(rs->value("ID").toInt(), 4);
    rs->close();
    EXPECT_EQ(countThroughNewConnection("Select * from Genre where [ID] = 3"), 0);
    EXPECT_EQ(countThroughNewConnection("Select * from Genre"), 9);
}

TEST_F(RecordsetTest, FindSearchesForwardFromTheCurrentRow) {
    rs->open("Select * from Genre Order By [ID] asc");
    rs->find("[ID] = 5");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("Data"), "Latin");
    rs->find("[ID] = 5");  // the current row itself matches
    EXPECT_EQ(rs->value("ID").toInt(), 5);
    rs->find("[ID] = 2");  // behind the current row: not found
    EXPECT_TRUE(rs->eof());
    rs->close();

    rs->open("Select * from Genre Order By [ID] asc");
    // A quote inside the text is written twice, as in SQL, so the criterion looks for a value with
    // single quotes in it.
    rs->find("Data = 'rock''n''roll'");
    EXPECT_EQ(rs->value("ID").toInt(), 9);
    // In order: no criterion at all, no operator, no value, text without quotes, and a field the
    // table does not have. The test asks only that each raises, not which number.
    for (const char* bad : {"", "[ID]", "[ID] = ", "ID = Rock", "[Nope] = 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(errorNumber([&] { rs->find(QString::fromUtf8(bad)); }), 0);
    }
}

TEST_F(RecordsetTest, ConnectionsSeeEachOthersWritesWithoutBlocking) {
    auto other = std::make_shared<Connection>();
    other->open(path);
    Recordset reader(other);
    reader.open("Select * from Mood Order By [ID] asc");  // open while the other writes

    rs->open("Select * from Mood Order By [ID] desc");
    rs->addNew();
    rs->setValue("ID", 6);
    rs->setValue("Data", "Dreamy");
    rs->update();

    Recordset again(other);
    // Opened after the write, on the same connection as reader, it finds the new row. reader keeps
    // the 6 rows it had read and does not grow to 7.
    again.open("Select * from Mood where Data = 'dreamy'");
    EXPECT_EQ(again.recordCount(), 1);
    EXPECT_EQ(reader.recordCount(), 6);  // rows were read when it opened
}

TEST_F(RecordsetTest, RowDeletedElsewhereIsNotWrittenBackSilently) {
    rs->open("Select * from Occasion Order By [ID] asc");
    auto other = std::make_shared<Connection>();
    other->open(path);
    Recordset killer(other);
    killer.open("Select * from Occasion Order By [ID] asc");
    killer.deleteCurrent();
    // The row is still in this recordset's memory, so setting a value works. Only update finds
    // that the table no longer has the row, and it must report this, or the caller would take the
    // change for saved.
    rs->setValue("Data", "Ghost");
    EXPECT_EQ(errorNumber([&] { rs->update(); }), sv::db::kErrRowChanged);
}

TEST_F(RecordsetTest, TransactionsGroupRowsOfALongWriter) {
    // Adds three rows with the IDs from, from + 1 and from + 2, each by its own update. It opens
    // and closes rs itself, so it can be called once in each transaction.
    const auto addRows = [&](int from) {
        rs->open("Select * from PlayLists Order By ID");
        for (int i = from; i < from + 3; ++i) {
            rs->addNew();
            rs->setValue("ID", i);
            rs->setValue("IDMP3", 1);
            rs->update();
        }
        rs->close();
    };
    conn->beginTrans();
    EXPECT_TRUE(conn->inTransaction());
    addRows(100);
    conn->rollbackTrans();
    // Still the 7 entries of the example: the three updates went through, yet the rollback took
    // them all back. After the commit below it is 7 + 3 = 10.
    EXPECT_EQ(countThroughNewConnection("Select * from PlayLists"), 7);

    conn->beginTrans();
    addRows(200);
    conn->commitTrans();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(countThroughNewConnection("Select * from PlayLists"), 10);
}

TEST_F(RecordsetTest, BeginTransTakesTheWriteLockAndWritesWaitOutAShortOne) {
    auto other = std::make_shared<Connection>();
    other->open(path);

    // A transaction holds the write lock from its start: another connection cannot begin one
    // (asked not to wait, it is refused at once) and begins once the first has ended.
    conn->beginTrans();
    // Without this the refused begin would first wait out the full busy timeout. The normal value
    // is put back below, before the part that tests the waiting.
    sqlite3_busy_timeout(other->handle(), 0);
    EXPECT_NE(errorNumber([&] { other->beginTrans(); }), 0);
    // A refused begin leaves no transaction behind, so the same connection can begin again below
    // without a rollback.
    EXPECT_FALSE(other->inTransaction());
    conn->rollbackTrans();
    EXPECT_EQ(errorNumber([&] { other->beginTrans(); }), 0);
    other->rollbackTrans();
    sqlite3_busy_timeout(other->handle(), Connection::kBusyTimeoutMs);

    // A lock held a moment by another connection is waited out, not reported as a failure.
    // The moment is 300 ms against the 3 s busy timeout: ten times over, a margin no load
    // takes a sleeping thread to.
    other->beginTrans();
    // The lock is taken before the thread starts, so it is held from the outset. Until the join
    // only this thread touches other; the test's own thread works through rs and conn.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->commitTrans();
    });
    rs->open("Select * from Mood Order By [ID] desc");
    rs->addNew();
    rs->setValue("ID", 6);
    rs->setValue("Data", "Patient");
    EXPECT_EQ(errorNumber([&] { rs->update(); }), 0);
    // Has to be reached on every path, since destroying a thread that was not joined ends the
    // whole program. The checks before it are therefore EXPECT, which go on after a failure, and
    // not ASSERT, which would return.
    release.join();
    rs->close();
    EXPECT_EQ(countThroughNewConnection("Select * from Mood where Data = 'Patient'"), 1);
}

TEST(ConnectionTest, OpeningNeverCreatesAFileAndRefusesWhatIsNoLibrary) {
    auto dir = svtest::makeTempDir();
    const QString missing = dir->path() + "/missing.mdb";
    const QString text = dir->path() + "/notes.mdb";
    const QString empty = dir->path() + "/zero.mdb";
    const QString foreign = dir->path() + "/foreign.mdb";
    svtest::writeFile(text, "These are not the songs you are looking for.\n");
    svtest::writeFile(empty, "");
    {
        // A database of another program: no table MP3.
        sqlite3* db = nullptr;
        // sqlite3_open creates the file when there is none, which is wanted here and is just what
        // Connection::open must not do.
        ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "create table Notes (Body text)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QByteArray foreignBytes = svtest::readFile(foreign);
    const QString templ = svtest::copyLibrary("configuration/empty.mdb", dir->path());

    // A missing file, plain text, a file of no bytes, another program's database, a folder and an
    // empty path. All raise the same number and leave the connection closed.
    for (const QString& p : {missing, text, empty, foreign, dir->path(), QString()}) {
        SCOPED_TRACE(p.toStdString());
        Connection c;
        EXPECT_EQ(errorNumber([&] { c.open(p); }), sv::db::kErrProvider);
        EXPECT_FALSE(c.isOpen());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(svtest::readFile(text), "These are not the songs you are looking for.\n");
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    // SQLite takes a file of no bytes for a valid empty database, so this case could be written to
    // by accident. Neither the file may grow nor a log file appear beside it.
    EXPECT_FALSE(QFileInfo::exists(empty + "-wal"));
    EXPECT_EQ(svtest::readFile(foreign), foreignBytes);

    Connection ok;
    ok.open(templ);  // the empty template is a library
    EXPECT_TRUE(ok.isOpen());
}

TEST(ConnectionTest, NotALibraryMessageNamesTheFile) {
    auto dir = svtest::makeTempDir();
    const QString text = dir->path() + "/notes.mdb";
    svtest::writeFile(text, QByteArray(4096, 'x'));
    Connection c;
    try {
        c.open(text);
        // Reached only when open raised nothing; without it the test would pass with no check
        // done.
        FAIL() << "opened";
    } catch (const sv::Error& e) {
        EXPECT_NE(QString::fromStdString(e.description()).indexOf(text), -1);
        EXPECT_EQ(e.source(), "Sonavelle.Connection");
    }
}

}  // namespace

// A long writer's open batch holds the write lock; a write through another connection of the
// process asks the batch to end first instead of waiting out the busy timeout.
TEST_F(RecordsetTest, AWriteEndsAnotherConnectionsOpenBatchFirst) {
    auto batch = std::make_shared<Connection>();
    batch->open(path);
    batch->beginTrans();
    int released = 0;
    // Registers the batch for the whole process, with the function that ends it. The update
    // through rs below calls that function, which commits and frees the write lock, and released
    // counts the calls.
    Connection::setOpenBatch(batch.get(), [&] {
        ++released;
        batch->commitTrans();
    });
    // Takes the registration back however the test is left. Being declared after batch and
    // released, it is destroyed before them, so the function that refers to them cannot be called
    // once they are gone.
    struct Clear {
        Connection* c;
        ~Clear() { Connection::clearOpenBatch(c); }
    } clear{batch.get()};

    rs->open("Select * from MP3 where [ID] = 1");
    rs->setValue("Title", QStringLiteral("Written while a batch was open"));
    EXPECT_EQ(errorNumber([&] { rs->update(); }), 0);
    EXPECT_EQ(released, 1);
    rs->close();
    // The batch's own connection does not end its own batch.
    batch->beginTrans();
    EXPECT_EQ(errorNumber([&] {
        Recordset own(batch);
        own.open("Select * from MP3 where [ID] = 2");
        own.setValue("Title", QStringLiteral("own"));
        own.update();
    }), 0);
    // Still 1: the write came through the batch's own connection, so it joined the open
    // transaction instead of ending it.
    EXPECT_EQ(released, 1);
    batch->commitTrans();
    EXPECT_EQ(countThroughNewConnection("Select * from MP3 where Title = 'Written while a batch was open'"), 1);
}
