// Listwright (the lookup-list editor) opened from a song's edit window on a copy of the example
// library, with another program changing the list between the listing and the user's Save or
// Delete, or writing an entry longer than the Data box holds.

#include "songs/FrmBuffer.h"

#include "../library/LibraryWindowFixture.h"
#include "LibrarySql.h"
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "core/database/LibraryDatabase.h"
#include "songs/FrmEditMP3.h"

#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

using sv::FrmBuffer;
using sv::FrmEditMP3;

class FrmBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        sv::libraryDatabase().open();
        ASSERT_TRUE(sv::libraryDatabase().isOpen());
        FrmEditMP3::setAfterSave([](std::int32_t) {});
        FrmEditMP3::editSong(1);
        edit = FrmEditMP3::existing();
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override {
        delete FrmBuffer::existing();
        delete FrmEditMP3::existing();
        FrmEditMP3::setAfterSave({});
    }

    // The "..." beside Genre, as the user opens Listwright.
    FrmBuffer* openGenres() {
        QTest::mouseClick(edit->control("CmdGenre"), Qt::LeftButton);
        return FrmBuffer::existing();
    }
    // The "..." beside Mood: the same Listwright, now for the moods.
    FrmBuffer* openMoods() {
        QTest::mouseClick(edit->control("CmdMood"), Qt::LeftButton);
        return FrmBuffer::existing();
    }
    void exec(const QString& sql) { svtest::execSql(folder.database(), sql); }
    // Lists as one line each, so a failure reads plainly.
    static std::string line(const QStringList& texts) { return texts.join("; ").toStdString(); }
    std::string stored(const char* table = "Genre") { return line(svtest::storedLookup(folder.database(), table)); }
    static std::string listTexts(FrmBuffer* b) {
        QStringList out;
        for (int i = 0; i < b->list()->topLevelItemCount(); ++i) out << b->list()->topLevelItem(i)->text(0);
        return line(out);
    }
    static void clickEntry(FrmBuffer* b, const QString& text) {
        for (int i = 0; i < b->list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = b->list()->topLevelItem(i);
            if (item->text(0) != text) continue;
            QTest::mouseClick(b->list()->viewport(), Qt::LeftButton, {}, b->list()->visualItemRect(item).center());
            return;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    // The list as it shows rows "ID|Data": their texts in ascending order.
    static std::string listed(const QStringList& rows) {
        QStringList texts;
        for (const QString& row : rows) texts << row.section('|', 1);
        texts.sort(Qt::CaseInsensitive);
        return line(texts);
    }
    static void click(FrmBuffer* b, const char* button) { QTest::mouseClick(b->control(button), Qt::LeftButton); }
    // The genres A-First (ID 1), A-Second (2) and A-Mine (3), as another program wrote them.
    static constexpr const char* kThree =
        "DELETE FROM Genre; INSERT INTO Genre (ID, Data) VALUES (1, 'A-First'), (2, 'A-Second'), (3, 'A-Mine')";
    // The list holds the three genres, as Refresh lists them.
    void listThree(FrmBuffer* b) {
        exec(kThree);
        click(b, "Command4");
    }
    // What Save ("saved") and Delete ("deleted") say of an entry another program changed.
    static QString changedElsewhere(const QString& quotedText, const char* what) {
        QString text = QString("\"%1\" was changed or deleted by another program since it was shown here: nothing was "
                               "%2. The list now shows the entries as the library holds them.")
                           .arg(quotedText, what);
        if (QString(what) == "saved") text += " The boxes keep what was typed, unsaved.";
        return text;
    }
    // The user comes back to Listwright from the edit window: the window is activated again.
    void comeBack(FrmBuffer* b) {
        edit->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit));
        b->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    }

    svtest::LibraryFolder folder;
    sv::ServiceRecorder recorder;
    sv::ScopedServices scoped{recorder};
    FrmEditMP3* edit = nullptr;
};

// Save and Delete act on the entry the user chose only while its row still holds the ID and
// text shown: when another program changed or deleted it, or put another entry into its row,
// nothing is written, the user is told, and the list shows what the library holds now. An
// addition with an ID another program took meanwhile is refused.
TEST_F(FrmBufferTest, SaveAndDeleteActOnlyOnTheEntryAsItWasShown) {
    const QStringList listed = {"1|A-First", "2|A-Second", "3|A-Mine"};
    const QString notSaved = changedElsewhere("A-Mine", "saved");
    const QString notDeleted = changedElsewhere("A-Mine", "deleted");
    // Deleting the last row and adding one gives the new entry the same row (rowid 3).
    const QString replaced = "DELETE FROM Genre WHERE ID = 3; INSERT INTO Genre (ID, Data) VALUES (9, 'B-Other')";
    enum class Action { Save, Delete, Add };
    struct Case {
        const char* what;
        Action action;
        QString other;  // what the other program does after the user chose the entry
        QStringList after;
        QString message;  // none when empty
        QStringList list;  // the list after the action
    };
    const Case cases[] = {
        {"save, left alone", Action::Save, "", {"1|A-First", "2|A-Second", "3|A-Ours"}, "",
         {"A-First", "A-Ours", "A-Second"}},
        {"save, another entry changed", Action::Save, "UPDATE Genre SET Data = 'A-Premier' WHERE ID = 1",
         {"1|A-Premier", "2|A-Second", "3|A-Ours"}, "", {"A-Ours", "A-Premier", "A-Second"}},
        {"save, deleted and another entry in its row", Action::Save, replaced, {"1|A-First", "2|A-Second", "9|B-Other"},
         notSaved, {"A-First", "A-Second", "B-Other"}},
        {"save, deleted", Action::Save, "DELETE FROM Genre WHERE ID = 3", {"1|A-First", "2|A-Second"}, notSaved,
         {"A-First", "A-Second"}},
        {"save, its text changed in case only", Action::Save, "UPDATE Genre SET Data = 'a-mine' WHERE ID = 3",
         {"1|A-First", "2|A-Second", "3|a-mine"}, notSaved, {"A-First", "a-mine", "A-Second"}},
        {"save, its ID changed", Action::Save, "UPDATE Genre SET ID = 7 WHERE ID = 3",
         {"1|A-First", "2|A-Second", "7|A-Mine"}, notSaved, {"A-First", "A-Mine", "A-Second"}},
        {"delete, left alone", Action::Delete, "", {"1|A-First", "2|A-Second"}, "", {"A-First", "A-Second"}},
        {"delete, deleted and another entry in its row", Action::Delete, replaced,
         {"1|A-First", "2|A-Second", "9|B-Other"}, notDeleted, {"A-First", "A-Second", "B-Other"}},
        {"delete, deleted", Action::Delete, "DELETE FROM Genre WHERE ID = 3", {"1|A-First", "2|A-Second"}, notDeleted,
         {"A-First", "A-Second"}},
        {"add, its ID taken meanwhile", Action::Add, "INSERT INTO Genre (ID, Data) VALUES (8, 'B-Eight')",
         {"1|A-First", "2|A-Second", "3|A-Mine", "8|B-Eight"},
         "3022 The ID 8 is already used by \"B-Eight\": choose another ID.", {"A-First", "A-Mine", "A-Second", "B-Eight"}},
    };
    FrmBuffer* buffer = openGenres();
    ASSERT_NE(buffer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listThree(buffer);
        ASSERT_EQ(stored(), line(listed));
        recorder.calls.clear();
        if (c.action == Action::Add) {
            click(buffer, "Command1");
            buffer->setIdText("8");
            buffer->setDataText("A-New");
        } else {
            clickEntry(buffer, "A-Mine");
            ASSERT_EQ(buffer->dataText(), "A-Mine");
            buffer->setDataText("A-Ours");
        }
        if (!c.other.isEmpty()) exec(c.other);
        click(buffer, c.action == Action::Delete ? "Command2" : "Command5");
        EXPECT_EQ(stored(), line(c.after));
        EXPECT_EQ(line(recorder.messages()), c.message.toStdString());
        EXPECT_EQ(listTexts(buffer), line(c.list));
        if (!c.message.isEmpty()) {
            // Nothing stays chosen that is not the entry shown; a second press writes nothing either.
            EXPECT_TRUE(buffer->list()->selectedItems().isEmpty() || c.action == Action::Add);
            click(buffer, c.action == Action::Delete ? "Command2" : "Command5");
            EXPECT_EQ(stored(), line(c.after));
        } else {
            // Done twice, the same action changes nothing more (a second Delete has nothing
            // chosen any more, and says so).
            click(buffer, c.action == Action::Delete ? "Command2" : "Command5");
            EXPECT_EQ(stored(), line(c.after));
            EXPECT_EQ(line(recorder.messages()), c.action == Action::Delete ? FrmBuffer::kChooseToDelete : "");
        }
    }
}

// The list is read again (Refresh, or the window activated again) while the boxes show an
// entry the user is changing. Save and Delete never end without a word: when another program
// changed or deleted the entry meanwhile they say so and that the typed text stays unsaved in
// the boxes, and a press with no entry chosen (never one, or none since that message or since
// the entry was deleted here) asks for one. Nothing the user did not ask for is written.
TEST_F(FrmBufferTest, SaveAndDeleteAfterTheListIsReadAgainAlwaysSayWhatHappened) {
    enum class Reload { Refresh, Activation };
    struct Case {
        const char* what;
        bool choose;        // the user clicks "A-Mine" and types "A-Ours"; else only types it
        QString other;      // what another program does then
        Reload reload;
        const char* button;  // Command5 Save, Command2 Delete
        QStringList after;
        QString message;       // none when empty
        QString secondPress;   // what a second press of the button says
    };
    const QStringList untouched = {"1|A-First", "2|A-Second", "3|A-Mine"};
    const QString chooseToSave = FrmBuffer::kChooseToSave;
    const QString chooseToDelete = FrmBuffer::kChooseToDelete;
    const Case cases[] = {
        {"save, left alone", true, "", Reload::Refresh, "Command5", {"1|A-First", "2|A-Second", "3|A-Ours"}, "", ""},
        {"save, its text changed", true, "UPDATE Genre SET Data = 'A-Theirs' WHERE ID = 3", Reload::Refresh,
         "Command5", {"1|A-First", "2|A-Second", "3|A-Theirs"}, changedElsewhere("A-Mine", "saved"), chooseToSave},
        {"save, deleted", true, "DELETE FROM Genre WHERE ID = 3", Reload::Activation, "Command5",
         {"1|A-First", "2|A-Second"}, changedElsewhere("A-Mine", "saved"), chooseToSave},
        {"save, nothing chosen", false, "", Reload::Refresh, "Command5", untouched, chooseToSave, chooseToSave},
        {"delete, left alone", true, "", Reload::Activation, "Command2", {"1|A-First", "2|A-Second"}, "",
         chooseToDelete},
        {"delete, its ID changed", true, "UPDATE Genre SET ID = 7 WHERE ID = 3", Reload::Refresh, "Command2",
         {"1|A-First", "2|A-Second", "7|A-Mine"}, changedElsewhere("A-Mine", "deleted"), chooseToDelete},
        {"delete, its text changed", true, "UPDATE Genre SET Data = 'A-Theirs' WHERE ID = 3", Reload::Activation,
         "Command2", {"1|A-First", "2|A-Second", "3|A-Theirs"}, changedElsewhere("A-Mine", "deleted"),
         chooseToDelete},
        {"delete, nothing chosen", false, "", Reload::Refresh, "Command2", untouched, chooseToDelete, chooseToDelete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window each time: nothing chosen in it yet.
        delete FrmBuffer::existing();
        exec(kThree);
        FrmBuffer* buffer = openGenres();
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(stored(), line(untouched));
        if (c.choose) {
            clickEntry(buffer, "A-Mine");
            ASSERT_EQ(buffer->dataText(), "A-Mine");
        }
        buffer->setDataText("A-Ours");
        if (!c.other.isEmpty()) exec(c.other);
        if (c.reload == Reload::Refresh)
            click(buffer, "Command4");
        else
            comeBack(buffer);
        ASSERT_EQ(listTexts(buffer), listed(svtest::storedLookup(folder.database(), "Genre")));  // read again
        recorder.calls.clear();
        click(buffer, c.button);
        EXPECT_EQ(stored(), line(c.after));
        EXPECT_EQ(line(recorder.messages()), c.message.toStdString());
        EXPECT_EQ(buffer->dataText(), "A-Ours");  // the typed text is still there to copy

        recorder.calls.clear();
        click(buffer, c.button);
        EXPECT_EQ(stored(), line(c.after));
        EXPECT_EQ(line(recorder.messages()), c.secondPress.toStdString());
    }
}

// An entry another program wrote longer than the Data box holds (32,767 characters) shows
// cut in the box. Saved as the box shows it, the entry keeps its whole text, and the user is
// told why; a changed ID is still saved; a text the user typed replaces it. An entry exactly
// as long as the box holds is saved as it is, without a word.
TEST_F(FrmBufferTest, SaveNeverWritesATextTheDataBoxCut) {
    constexpr int kBox = 32767;
    const auto text = [](int length) { return QString(length - 4, QChar('x')) + "tail"; };
    // "ID|Data", a long Data by its length and its end, so a failure reads plainly.
    const auto storedShort = [&] {
        QStringList out;
        for (const QString& row : svtest::storedLookup(folder.database(), "Genre")) {
            const qsizetype bar = row.indexOf('|');
            const QString data = row.mid(bar + 1);
            out << (data.size() > 40 ? row.left(bar + 1) + QString("%1 characters ending %2").arg(data.size()).arg(data.right(4))
                                     : row);
        }
        return line(out);
    };
    struct Case {
        const char* what;
        int length;       // of the entry another program wrote
        QString id;       // typed into the ID box; empty: left as shown
        QString data;     // typed into the Data box; empty: left as shown
        QString after;    // the entry's row after Save
        bool told;
    };
    const Case cases[] = {
        {"left as shown", 40000, "", "", "4|40000 characters ending tail", true},
        {"its ID changed", 40000, "44", "", "44|40000 characters ending tail", true},
        {"a text typed", 40000, "", "B-Short", "4|B-Short", false},
        {"as long as the box holds", kBox, "", "", "4|32767 characters ending tail", false},
    };
    FrmBuffer* buffer = openGenres();
    ASSERT_NE(buffer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Genre; INSERT INTO Genre (ID, Data) VALUES (1, 'A-First'), (4, '" + text(c.length) + "')");
        click(buffer, "Command4");
        clickEntry(buffer, text(c.length));
        ASSERT_EQ(buffer->dataText().size(), std::min(c.length, kBox));
        if (!c.id.isEmpty()) buffer->setIdText(c.id);
        if (!c.data.isEmpty()) buffer->setDataText(c.data);
        recorder.calls.clear();
        const QString told = "\"" + QString(60, QChar('x')) + "...\" is longer than the box holds (32767 characters): "
                             "its text was left as it is. A text typed into the box replaces it.";
        for (int press = 1; press <= 2; ++press) {  // done twice, Save changes nothing more
            SCOPED_TRACE(press);
            recorder.calls.clear();
            click(buffer, "Command5");
            EXPECT_EQ(storedShort(), line({"1|A-First", c.after}));
            EXPECT_EQ(line(recorder.messages()), c.told ? told.toStdString() : "");
        }
    }
}

// An entry chosen with the arrow keys is the entry the boxes show, as a click makes it: the
// text typed for the entry shown before is never saved into the line the keys moved to, and
// Delete removes the entry the boxes show.
TEST_F(FrmBufferTest, AnEntryChosenWithTheKeyboardIsTheOneSaveAndDeleteActOn) {
    struct Case {
        const char* what;
        const char* button;  // Command5 Save, Command2 Delete
        QStringList after;
    };
    const Case cases[] = {
        {"save", "Command5", {"1|A-First", "2|A-Second", "3|A-Mine"}},
        {"delete", "Command2", {"1|A-First", "2|A-Second"}},
    };
    FrmBuffer* buffer = openGenres();
    ASSERT_NE(buffer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listThree(buffer);
        clickEntry(buffer, "A-First");
        buffer->setDataText("A-Typed");
        buffer->list()->setFocus();
        QTest::keyClick(buffer->list(), Qt::Key_Down);
        ASSERT_EQ(buffer->list()->currentItem()->text(0), "A-Mine");  // the list is in text order
        EXPECT_EQ(buffer->idText(), "3");
        EXPECT_EQ(buffer->dataText(), "A-Mine");
        recorder.calls.clear();
        click(buffer, c.button);
        EXPECT_EQ(stored(), line(c.after));
        EXPECT_EQ(line(recorder.messages()), "");
    }
}

// Listwright opened with the "..." beside Genre, an entry chosen and its text typed over, then
// opened with the "..." beside Mood: it lists the moods with no entry chosen and empty boxes,
// and Save and Delete act only on a mood the user chooses. The genre typed over is never
// written into the mood list, not even into a mood with the same row, ID and text, and no
// message blames another program.
TEST_F(FrmBufferTest, OpenedForAnotherListSaveAndDeleteActOnlyOnAnEntryOfThatList) {
    const QString moods = "DELETE FROM Mood; INSERT INTO Mood (ID, Data) VALUES (1, 'Calm'), (2, 'Sad')";
    // Filled as the genres are: its third row is "A-Mine" with ID 3, as the genre's row is.
    const QString twin = "DELETE FROM Mood; INSERT INTO Mood (ID, Data) VALUES (1, 'Calm'), (2, 'Sad'), (3, 'A-Mine')";
    struct Case {
        const char* what;
        QString moods;
        const char* button;  // Command5 Save, Command2 Delete
        const char* told;
    };
    const Case cases[] = {
        {"save, no such mood", moods, "Command5", FrmBuffer::kChooseToSave},
        {"save, a mood like the genre", twin, "Command5", FrmBuffer::kChooseToSave},
        {"delete, no such mood", moods, "Command2", FrmBuffer::kChooseToDelete},
        {"delete, a mood like the genre", twin, "Command2", FrmBuffer::kChooseToDelete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(kThree);
        exec(c.moods);
        const std::string genresBefore = stored("Genre");
        const std::string moodsBefore = stored("Mood");
        FrmBuffer* buffer = openGenres();
        ASSERT_NE(buffer, nullptr);
        clickEntry(buffer, "A-Mine");
        ASSERT_EQ(buffer->dataText(), "A-Mine");
        buffer->setDataText("A-Ours");

        ASSERT_EQ(openMoods(), buffer);
        EXPECT_EQ(buffer->heading(), "Moods...");
        EXPECT_EQ(listTexts(buffer), listed(svtest::storedLookup(folder.database(), "Mood")));
        EXPECT_TRUE(buffer->list()->selectedItems().isEmpty());
        EXPECT_EQ(buffer->idText().toStdString(), "");
        EXPECT_EQ(buffer->dataText().toStdString(), "");
        recorder.calls.clear();
        buffer->setDataText("A-Ours");  // typed again, with no entry chosen
        click(buffer, c.button);
        EXPECT_EQ(line(recorder.messages()), c.told);
        EXPECT_EQ(stored("Genre"), genresBefore);
        EXPECT_EQ(stored("Mood"), moodsBefore);

        // A mood chosen in the list is the one Save changes; the genres stay as they were.
        recorder.calls.clear();
        clickEntry(buffer, "Sad");
        EXPECT_EQ(buffer->dataText(), "Sad");
        buffer->setDataText("Blue");
        click(buffer, "Command5");
        EXPECT_EQ(line(recorder.messages()), "");
        EXPECT_EQ(stored("Genre"), genresBefore);
        QString moodsAfter = QString::fromStdString(moodsBefore);
        EXPECT_EQ(stored("Mood"), moodsAfter.replace("2|Sad", "2|Blue").toStdString());
        delete FrmBuffer::existing();
    }
}

// New ends the choice: after the user took the highlight off the entry chosen (a click with
// Ctrl on it), New empties the boxes, and Delete then removes nothing the boxes no longer show;
// it asks for an entry. Without New, Delete removes the entry the boxes show.
TEST_F(FrmBufferTest, AfterNewDeleteRemovesNoEntryTheBoxesNoLongerShow) {
    struct Case {
        const char* what;
        bool pressNew;
        QStringList after;
        QString told;
    };
    const Case cases[] = {
        {"new pressed", true, {"1|A-First", "2|A-Second", "3|A-Mine"}, FrmBuffer::kChooseToDelete},
        {"boxes still showing the entry", false, {"1|A-First", "2|A-Second"}, ""},
    };
    FrmBuffer* buffer = openGenres();
    ASSERT_NE(buffer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listThree(buffer);
        clickEntry(buffer, "A-Mine");
        ASSERT_EQ(buffer->dataText(), "A-Mine");
        QTreeWidgetItem* item = buffer->list()->currentItem();
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(buffer->list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          buffer->list()->visualItemRect(item).center());
        ASSERT_TRUE(buffer->list()->selectedItems().isEmpty());
        EXPECT_EQ(buffer->dataText(), "A-Mine");
        if (c.pressNew) {
            click(buffer, "Command1");
            EXPECT_EQ(buffer->idText(), "4");
            EXPECT_EQ(buffer->dataText(), "");
        }
        recorder.calls.clear();
        click(buffer, "Command2");
        EXPECT_EQ(stored(), line(c.after));
        EXPECT_EQ(line(recorder.messages()), c.told.toStdString());
    }
}

}  // namespace
