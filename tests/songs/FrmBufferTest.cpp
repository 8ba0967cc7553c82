// Listwright (the lookup-list editor) opened from a song's edit window on a copy of the example
// library, with another program changing the list between the listing and the user's Save or
// Delete.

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
    void exec(const QString& sql) { svtest::execSql(folder.database(), sql); }
    // Lists as one line each, so a failure reads plainly.
    static std::string line(const QStringList& texts) { return texts.join("; ").toStdString(); }
    std::string stored() { return line(svtest::storedLookup(folder.database(), "Genre")); }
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
    static void click(FrmBuffer* b, const char* button) { QTest::mouseClick(b->control(button), Qt::LeftButton); }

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
    const QString notSaved = "\"A-Mine\" was changed or deleted by another program since it was shown here: nothing "
                             "was saved. The list now shows the entries as the library holds them.";
    const QString notDeleted = QString(notSaved).replace("nothing was saved", "nothing was deleted");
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
        exec("DELETE FROM Genre; INSERT INTO Genre (ID, Data) VALUES (1, 'A-First'), (2, 'A-Second'), (3, 'A-Mine')");
        click(buffer, "Command4");  // Refresh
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
            // Done twice, the same action changes nothing more.
            click(buffer, c.action == Action::Delete ? "Command2" : "Command5");
            EXPECT_EQ(stored(), line(c.after));
            EXPECT_EQ(line(recorder.messages()), "");
        }
    }
}

}  // namespace
