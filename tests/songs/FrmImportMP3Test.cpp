// The folder import window driven offscreen: the folder picker and the message boxes are
// answered by the services recorder, the buttons are clicked with the mouse.

#include "songs/FrmImportMP3.h"

#include "SongFiles.h"
#include "TempLibrary.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/LateBound.h"
#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "core/database/LibraryDatabase.h"
#include "library/FrmGriglia.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using sv::FrmImportMP3;
using sv::MsgAnswer;
using sv::ServiceRecorder;
using sv::test::SongFiles;
using sv::test::TempLibrary;

namespace {

// Fixture that gives each test its own temporary library, a recorder standing in for dialogs, and
// one visible import window. The window works through the program-wide globale() and
// libraryDatabase(), so SetUp points both at the temporary library and TearDown lets go of it
// again.
class FrmImportMP3Test : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip returns from SetUp at once, so the test body doesn't run but TearDown still does,
        // with window null and no hook set. TearDown must therefore cope with a half-built
        // fixture.
        const QStringList missing = SongFiles::missingTools();
        if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
        ASSERT_TRUE(lib.ok());
        sv::globale().databasePath = lib.libraryPath();
        sv::libraryDatabase().open();
        ASSERT_TRUE(sv::libraryDatabase().isOpen());
        // The hook is static, shared by all import windows. It notes the row count at the moment
        // it is called, which lets a test tell rows written before the reload from rows written
        // after it.
        FrmImportMP3::setLibraryReload([this] {
            ++reloads;
            rowsAtReload = lib.rows().size();
        });
        window = std::make_unique<FrmImportMP3>();
        window->show();
    }

    // The hook captures this fixture, so it has to be cleared before the fixture dies, or a later
    // scan would call into a destroyed object. The window goes first, while the database it works
    // on is still open.
    void TearDown() override {
        window.reset();
        FrmImportMP3::setLibraryReload({});
        sv::libraryDatabase().release();
    }

    // The ASSERT leaves only this helper: after a failure the calling test is marked failed but
    // carries on without the file.
    void make(const QString& relative) { ASSERT_TRUE(SongFiles::make(lib.path(relative))); }

    // EXPECT_NE doesn't stop the test, so a wrong name is reported and the null pointer still goes
    // on to the caller.
    QWidget* button(const char* name) {
        QWidget* w = window->control(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    bool enabled(const char* name) { return sv::LateBound::get(button(name), "Enabled").toBool(); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Adds the song tree's root through the picker.
    void addSongsFolder() {
        recorder.folderReplies.push_back(lib.songs());
        click("xpCommandButton2");
    }

    TempLibrary lib;
    ServiceRecorder recorder;
    // Holds a reference to recorder and so must be declared after it: members are destroyed in
    // reverse order, which ends the scope while the recorder still exists.
    sv::ScopedServices scoped{recorder};
    std::unique_ptr<FrmImportMP3> window;
    int reloads = 0;
    std::size_t rowsAtReload = 0;
};

TEST_F(FrmImportMP3Test, AFolderChosenWithThePickerIsScannedIntoTheLibrary) {
    make("a/1.mp3");
    make("2.mp3");
    EXPECT_EQ(window->windowTitle(), "Import MP3 Files...");
    EXPECT_FALSE(enabled("xpCommandButton4"));
    EXPECT_FALSE(button("xpCommandButton1")->isVisible());
    EXPECT_EQ(window->fileLabel()->text(), "No files analized yet...");

    recorder.folderReplies.push_back(std::nullopt);  // cancelled: nothing listed
    click("xpCommandButton2");
    EXPECT_EQ(window->folders(), QStringList{});
    EXPECT_FALSE(enabled("xpCommandButton4"));

    addSongsFolder();
    addSongsFolder();  // the same folder again is not listed twice
    // The picker's reply has no trailing slash; the window lists the folder with one added.
    ASSERT_EQ(window->folders(), QStringList{lib.songs() + "/"});
    // Index 0 is the cancelled pick, the first service call of the test.
    EXPECT_EQ(recorder.calls[0].title, "Choose Folder to import MP3 files from");
    EXPECT_TRUE(enabled("xpCommandButton4"));

    click("xpCommandButton4");
    EXPECT_EQ(recorder.messages(), QStringList{"Import Complete"});
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(rowsAtReload, 2u);  // every row is in the library when the library window reloads
    // The label stays on a file after the scan. Expecting 2.mp3 and not a/1.mp3 pins the order:
    // the subfolder's file comes before the one in the root.
    EXPECT_EQ(window->fileLabel()->text(), lib.path("2.mp3"));
    EXPECT_FALSE(button("xpCommandButton1")->isVisible());
    EXPECT_TRUE(enabled("xpCommandButton4"));
    EXPECT_TRUE(enabled("xpCommandButton2"));

    // A second scan finds only duplicates and still reloads and reports.
    click("xpCommandButton4");
    EXPECT_EQ(lib.rows().size(), 2u);
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(recorder.messages(), (QStringList{"Import Complete", "Import Complete"}));
}

TEST_F(FrmImportMP3Test, CancelAsksAndStopsAfterTheFileInHand) {
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) make(n);
    addSongsFolder();
    bool checked = false;
    // The click on Start returns only when the scan is over, so anything to be done during the
    // scan is queued beforehand. The zero timer fires once the scan lets events through. Capturing
    // locals by reference is fine because the lambda runs before the click returns.
    QTimer::singleShot(0, window.get(), [&] {
        // Inside the scan: the buttons that would start another one are off, Cancel is shown.
        EXPECT_TRUE(window->isScanning());
        EXPECT_FALSE(enabled("xpCommandButton4"));
        EXPECT_FALSE(enabled("xpCommandButton2"));
        EXPECT_TRUE(button("xpCommandButton1")->isVisible());
        checked = true;
        // The reply must be queued before the click, since the question is asked and answered
        // inside it.
        recorder.messageReplies.push_back(MsgAnswer::Ok);
        click("xpCommandButton1");
    });
    click("xpCommandButton4");
    EXPECT_TRUE(checked);
    // One of three: the file being handled when Cancel came is finished, the other two are never
    // started.
    EXPECT_EQ(lib.rows().size(), 1u);
    EXPECT_EQ(recorder.messages(), (QStringList{"Are you sure you want stop import?", "Import Complete"}));
    // Index 0 is the folder pick from addSongsFolder, index 1 the question, index 2 the closing
    // message.
    const auto& question = recorder.calls[1];
    EXPECT_EQ(question.title, "STOP Import?");
    EXPECT_EQ(question.buttons, sv::MsgButtons::OkCancel);
    EXPECT_EQ(question.icon, sv::MsgIcon::Question);
    EXPECT_EQ(reloads, 1);
}

TEST_F(FrmImportMP3Test, NothingStartsAgainWhileAScanRuns) {
    for (const char* n : {"1.mp3", "2.mp3"}) make(n);
    addSongsFolder();
    const std::size_t picks = recorder.count(ServiceRecorder::Kind::PickFolder);
    QTimer::singleShot(0, window.get(), [&] {
        // Called directly because a disabled button ignores mouse clicks; this way the methods
        // themselves have to refuse. A nested scan would show up below as a second reload and a
        // second closing message, a nested pick as a higher count.
        window->StartClick();
        window->AddFolderClick();
        window->importMusic();
    });
    click("xpCommandButton4");
    EXPECT_EQ(recorder.count(ServiceRecorder::Kind::PickFolder), picks);
    EXPECT_EQ(recorder.messages(), QStringList{"Import Complete"});
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(lib.rows().size(), 2u);
}

TEST_F(FrmImportMP3Test, CancelAnsweredWithCancelChangesNothing) {
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) make(n);
    addSongsFolder();
    QTimer::singleShot(0, window.get(), [&] {
        recorder.messageReplies.push_back(MsgAnswer::Cancel);
        click("xpCommandButton1");
    });
    click("xpCommandButton4");
    EXPECT_EQ(lib.rows().size(), 3u);
}

TEST_F(FrmImportMP3Test, ClosingDuringAScanStopsItAndClosesAfterwards) {
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) make(n);
    addSongsFolder();
    QTimer::singleShot(0, window.get(), [&] { window->close(); });
    click("xpCommandButton4");
    EXPECT_EQ(lib.rows().size(), 1u);
    // The fixture still owns the window, so closing may only hide it; deleting it would break this
    // line and TearDown.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(reloads, 1);
}

TEST_F(FrmImportMP3Test, TheProgramsStopEndsTheScanWithoutItsClosingMessages) {
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) make(n);
    addSongsFolder();
    window->stopScan();  // no scan running: nothing to stop, the next scan ends as usual
    QTimer::singleShot(0, window.get(), [&] { window->stopScan(); });
    click("xpCommandButton4");
    EXPECT_EQ(lib.rows().size(), 1u);  // the file in hand is kept
    EXPECT_EQ(recorder.messages(), QStringList{});
    // Stopping silences the closing message only: the row already written still has to reach the
    // library window.
    EXPECT_EQ(reloads, 1);

    // The next scan reports again.
    click("xpCommandButton4");
    // The row kept from the stopped scan is a duplicate now, so this scan adds two: 1 + 2 = 3.
    EXPECT_EQ(lib.rows().size(), 3u);
    EXPECT_EQ(recorder.messages(), QStringList{"Import Complete"});
}

TEST_F(FrmImportMP3Test, FailuresAreReportedOnceWithTheirCount) {
    make("good.mp3");
    // A link to a missing target is listed in its folder under an .mp3 name but can't be opened,
    // which gives a failure that doesn't depend on file permissions.
    ASSERT_EQ(symlink("/nonexistent/a.mp3", lib.path("bad1.mp3").toUtf8().constData()), 0);
    ASSERT_EQ(symlink("/nonexistent/b.mp3", lib.path("bad2.mp3").toUtf8().constData()), 0);
    {
        // The inner scope closes the file, so its text is on disk before the scan reads it.
        QFile f(lib.path("text.mp3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no audio here");
    }
    addSongsFolder();
    click("xpCommandButton4");
    const QStringList messages = recorder.messages();
    // Four files give two messages: one that gathers both broken links, then the closing one. The
    // file without audio isn't a failure; it gets a row and a status bar text.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("2 item(s) could not be imported:\n" + lib.path("bad1.mp3") + ": "))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(lib.path("bad2.mp3")));
    EXPECT_EQ(messages[1], "Import Complete");
    EXPECT_EQ(lib.rows().size(), 2u);  // good.mp3 and the file without audio
    EXPECT_EQ(window->statusBar()->currentMessage(), "Not a MP3 file...");
}

TEST_F(FrmImportMP3Test, ThePictureSearchFollowsTheCheckBox) {
    make("album/song.mp3");
    // Opening and closing leaves an empty file, so the cover is found without any valid picture
    // data in it.
    QFile cover(lib.path("album/cover.jpg"));
    ASSERT_TRUE(cover.open(QIODevice::WriteOnly));
    cover.close();
    addSongsFolder();
    window->pictureCheck()->setChecked(true);
    click("xpCommandButton4");
    const auto rows = lib.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("Cover").toString(), lib.path("album/cover.jpg"));
}

TEST_F(FrmImportMP3Test, WithoutAHookTheLibraryWindowReloadsTheWholeLibrary) {
    // Removes the counting hook from SetUp, so the scan's end takes the default way through the
    // library window created next.
    FrmImportMP3::setLibraryReload({});
    sv::FrmGriglia griglia;
    const auto before = sv::libraryDatabase().connImport;
    make("1.mp3");
    addSongsFolder();
    click("xpCommandButton4");
    // The reload opened the library anew: new connections, and they see the new row.
    EXPECT_NE(sv::libraryDatabase().connImport, before);
    sv::db::Recordset rs(sv::libraryDatabase().connSongs);
    rs.open("Select * from MP3");
    EXPECT_EQ(rs.recordCount(), 1);
    rs.close();
    EXPECT_EQ(recorder.messages(), QStringList{"Import Complete"});
}

// On Linux a "\" is a character of a folder's name: the folder "AC\DC" is one folder node
// below "m", and that node lists its songs in the grid.
TEST_F(FrmImportMP3Test, AFolderWhoseNameHoldsABackslashIsOneFolderNodeListingItsSongs) {
    FrmImportMP3::setLibraryReload({});
    sv::FrmGriglia griglia;
    // The doubled backslash is C++ escaping; the folder on disk is named AC\DC, with one.
    make("m/AC\\DC/1.mp3");
    make("m/AC\\DC/2.mp3");
    addSongsFolder();
    click("xpCommandButton4");
    ASSERT_EQ(lib.rows().size(), 2u);

    const sv::LibraryTreeModel& tree = griglia.treeModel();
    // A folder node's key is "#H#" followed by the full path with its closing slash, while its
    // text is just the last folder name.
    const QString parentKey = "#H#" + lib.path("m/");
    const QString key = "#H#" + lib.path("m/AC\\DC/");
    // Every folder hangs under the one first node "/": no node of a split name beside it.
    EXPECT_EQ(tree.childTexts("SYST").join(" | ").toStdString(), "/");
    EXPECT_EQ(tree.childTexts(parentKey).join(" | ").toStdString(), "AC\\DC");
    ASSERT_TRUE(tree.contains(key));
    EXPECT_EQ(tree.keyOf(tree.indexOfKey(key).parent()), parentKey);

    griglia.nodeClick(key);
    ASSERT_EQ(griglia.gridModel().rowTotal(), 2);
    QStringList names;
    // Grid rows count from 1. Column 2 holds the file name and column 3 the folder. The names are
    // sorted before comparing, so the grid's own order isn't part of this test.
    for (int r = 1; r <= 2; ++r) names << griglia.gridModel().cellValue(r, 2).toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{"1.mp3", "2.mp3"}));
    EXPECT_EQ(griglia.gridModel().cellValue(1, 3).toString(), lib.path("m/AC\\DC/"));
    EXPECT_TRUE(recorder.messages() == QStringList{"Import Complete"}) << recorder.messages().join("\n").toStdString();
}

TEST_F(FrmImportMP3Test, TheLibraryWindowsScanFolderIconOpensTheOneImportWindow) {
    FrmImportMP3::attachToLibraryWindow();
    ASSERT_TRUE(sv::FrmGriglia::hooks().folderImportWindow);
    QWidget* first = sv::FrmGriglia::hooks().folderImportWindow();
    EXPECT_EQ(first, &FrmImportMP3::instance());
    EXPECT_EQ(sv::FrmGriglia::hooks().folderImportWindow(), first);
    // The hooks are static and outlive the test, so this one is cleared before the window it hands
    // out is deleted.
    sv::FrmGriglia::hooks().folderImportWindow = nullptr;
    delete first;
    // The fixture's own window is still alive here, so hasInstance() speaks only of the window
    // made through instance().
    EXPECT_FALSE(FrmImportMP3::hasInstance());
}

}  // namespace
