// The lookup lists without their window, on a copy of the example library.

#include "songs/LookupList.h"

#include "../library/LibraryWindowFixture.h"
#include "LibrarySql.h"
#include "core/Error.h"
#include "core/database/LibraryDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using sv::LookupList;

namespace {

class LookupListTest : public ::testing::Test {
protected:
    void SetUp() override {
        sv::libraryDatabase().open();
        ASSERT_TRUE(sv::libraryDatabase().isOpen());
    }
    LookupList list(const QString& table) { return LookupList(sv::libraryDatabase().rsBuffer, table); }
    void exec(const QString& sql) { svtest::execSql(folder.database(), sql); }
    static QStringList texts(const std::vector<LookupList::Entry>& entries) {
        QStringList out;
        for (const auto& e : entries) out << QString::number(e.id) + "=" + e.data;
        return out;
    }

    svtest::LibraryFolder folder;
};

TEST_F(LookupListTest, OnlyTheSixListsCanBeOpened) {
    for (const QString& t : LookupList::tables()) EXPECT_NO_THROW(list(t)) << t.toStdString();
    EXPECT_EQ(list("personalrating").table(), "PersonalRating");
    EXPECT_EQ(LookupList::heading("PersonalRating"), "Personal Ratings...");
    EXPECT_EQ(LookupList::heading("Tempo"), "Tempo...");
    for (const char* bad : {"MP3", "PlayLists", "", "Mood; drop table MP3", "Mood ", "[Mood]"}) {
        try {
            list(bad);
            ADD_FAILURE() << bad;
        } catch (const sv::Error& e) {
            EXPECT_EQ(e.number(), 5) << bad;
        }
    }
}

TEST_F(LookupListTest, EntriesComeInDataOrderAndTheNextIdFollowsTheLargest) {
    exec("DELETE FROM Tempo; INSERT INTO Tempo VALUES (0, 'Rock'), (7, 'Blues'), (1, 'Pop')");
    EXPECT_EQ(texts(list("Tempo").entries()), (QStringList{"7=Blues", "1=Pop", "0=Rock"}));
    EXPECT_EQ(list("Tempo").values(), (QStringList{"Blues", "Pop", "Rock"}));
    EXPECT_EQ(list("Tempo").nextId(), 8);
    exec("DELETE FROM Tempo");
    EXPECT_TRUE(list("Tempo").entries().empty());
    EXPECT_EQ(list("Tempo").nextId(), 0);  // an empty list starts at 0
}

TEST_F(LookupListTest, AddChangeAndRemoveStoreValuesExactly) {
    exec("DELETE FROM Mood; INSERT INTO Mood VALUES (0, 'Calm'), (4, 'Sad')");
    LookupList mood = list("Mood");
    const QString odd = "It's [50%] _odd_ \"mood\"";
    EXPECT_EQ(mood.add(odd).id, 5);
    EXPECT_EQ(mood.add("Later").id, 6);  // read afresh: never the same ID twice
    EXPECT_EQ(mood.add("Typed", 40).id, 40);
    ASSERT_TRUE(mood.find(5));
    EXPECT_EQ(mood.find(5)->data, odd);
    const qint64 oddKey = mood.find(5)->key;
    EXPECT_EQ(mood.entry(oddKey)->data, odd);

    EXPECT_TRUE(mood.change(*mood.entry(oddKey), "9", "Odder"));
    EXPECT_FALSE(mood.find(5));
    EXPECT_EQ(mood.find(9)->data, "Odder");
    EXPECT_EQ(mood.find(9)->key, oddKey);
    EXPECT_FALSE(mood.change(LookupList::Entry{78, "none", 7777, "Mood"}, "78", "none"));
    try {
        mood.change(*mood.entry(oddKey), "nine", "x");
        ADD_FAILURE() << "a text that is no number was stored as an ID";
    } catch (const sv::Error& e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(mood.find(9)->data, "Odder");  // a refused change changes nothing

    const LookupList::Entry calm = *mood.find(0);
    EXPECT_TRUE(mood.remove(calm));
    EXPECT_FALSE(mood.remove(calm));
    EXPECT_EQ(texts(mood.entries()), (QStringList{"6=Later", "9=Odder", "4=Sad", "40=Typed"}));
    EXPECT_FALSE(sv::libraryDatabase().rsBuffer->isOpen());
}

// An ID another entry has is refused, whether typed for a change or for a new entry; an
// entry keeps its own ID. Entries that already share an ID (a library any other program
// wrote, without this check) are each changed and deleted on their own.
TEST_F(LookupListTest, AnIdAnotherEntryHasIsRefusedAndEntriesAreAddressedByTheirKey) {
    exec("DELETE FROM Mood; INSERT INTO Mood VALUES (0, 'Happy'), (1, 'Melancholic')");
    LookupList mood = list("Mood");
    const LookupList::Entry happy = *mood.find(0);
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case refused[] = {
        {"change to a taken ID", [&] { mood.change(happy, "1", "Happy"); }},
        {"change to a taken ID with blanks", [&] { mood.change(happy, " 1 ", "Joyful"); }},
        {"add with a taken ID", [&] { mood.add("Other", 1); }},
    };
    for (const Case& c : refused) {
        try {
            c.run();
            ADD_FAILURE() << c.what;
        } catch (const sv::Error& e) {
            EXPECT_EQ(e.number(), LookupList::kIdInUse) << c.what;
            EXPECT_NE(QString::fromStdString(e.description()).indexOf("Melancholic"), -1) << c.what;
        }
        EXPECT_EQ(texts(mood.entries()), (QStringList{"0=Happy", "1=Melancholic"})) << c.what;
        EXPECT_FALSE(sv::libraryDatabase().connBuffer->inTransaction()) << c.what;
    }
    EXPECT_TRUE(mood.change(happy, "0", "Joyful"));  // its own ID is no conflict
    EXPECT_EQ(texts(mood.entries()), (QStringList{"0=Joyful", "1=Melancholic"}));

    exec("INSERT INTO Mood VALUES (1, 'Twin')");
    const std::vector<LookupList::Entry> twins = mood.entries();
    ASSERT_EQ(twins.size(), 3u);
    const LookupList::Entry twin = twins[2];
    EXPECT_EQ(twin.data, "Twin");
    EXPECT_TRUE(mood.change(twin, "7", "Twin"));
    EXPECT_EQ(texts(mood.entries()), (QStringList{"0=Joyful", "1=Melancholic", "7=Twin"}));
    EXPECT_TRUE(mood.remove(*mood.entry(twin.key)));
    EXPECT_EQ(texts(mood.entries()), (QStringList{"0=Joyful", "1=Melancholic"}));
}

// A list changes and deletes only entries read from its own table: an entry of another list is
// refused, also where this table holds a row with the same key, ID and text (deleted and filled
// the same way, the two tables number their rows alike).
TEST_F(LookupListTest, AListChangesAndDeletesOnlyItsOwnEntries) {
    exec("DELETE FROM Genre; INSERT INTO Genre VALUES (1, 'A-First'), (3, 'A-Mine');"
         "DELETE FROM Mood; INSERT INTO Mood VALUES (2, 'Calm'), (3, 'A-Mine')");
    const LookupList::Entry genre = *list("Genre").find(3);
    ASSERT_EQ(genre.table, "Genre");
    LookupList mood = list("Mood");
    ASSERT_EQ(mood.find(3)->key, genre.key);  // the twin: same key, ID and text
    // The entries as one line, so a failure reads plainly.
    const auto line = [](const std::vector<LookupList::Entry>& entries) { return texts(entries).join(", ").toStdString(); };
    LookupList::Entry unlisted = genre;
    unlisted.table.clear();
    struct Case {
        const char* what;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"change a genre in the moods", [&] { return mood.change(genre, "3", "A-Ours"); }},
        {"delete a genre from the moods", [&] { return mood.remove(genre); }},
        {"change an entry of no list", [&] { return mood.change(unlisted, "3", "A-Ours"); }},
        {"delete an entry of no list", [&] { return mood.remove(unlisted); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "done on another list's entry";
        } catch (const sv::Error& e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_NE(QString::fromStdString(e.description()).indexOf("\"A-Mine\" is an entry of "), -1)
                << e.description();
        }
        EXPECT_EQ(line(mood.entries()), "3=A-Mine, 2=Calm");
        EXPECT_EQ(line(list("Genre").entries()), "1=A-First, 3=A-Mine");
        EXPECT_FALSE(sv::libraryDatabase().connBuffer->inTransaction());
    }
    // Its own entry, the twin, is changed as always.
    EXPECT_TRUE(mood.change(*mood.find(3), "3", "A-Ours"));
    EXPECT_EQ(line(mood.entries()), "3=A-Ours, 2=Calm");
    EXPECT_EQ(line(list("Genre").entries()), "1=A-First, 3=A-Mine");
}

TEST_F(LookupListTest, AnAdditionThatFailsLeavesNoTransactionOpen) {
    exec("CREATE TRIGGER no_more BEFORE INSERT ON Rating BEGIN SELECT RAISE(ABORT, 'list is closed'); END");
    LookupList rating = list("Rating");
    EXPECT_THROW(rating.add("*****"), sv::Error);
    EXPECT_FALSE(sv::libraryDatabase().connBuffer->inTransaction());
    exec("DROP TRIGGER no_more");
    EXPECT_EQ(rating.add("******").id, 5);  // after IDs 0 to 4
}

}  // namespace
