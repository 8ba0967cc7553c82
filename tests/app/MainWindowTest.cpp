// The main window: menus, toolbar dispatch, PLAY_MP3 and the close sequence.
#include "tests/windows/MainWindowFixture.h"

#include "app/mMDIMain.h"
#include "core/QtServices.h"
#include "core/Settings.h"
#include "core/database/Recordset.h"
#include "windows/FrmAbout.h"

#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>

namespace {

using sv::mMDIMain;
using Kind = sv::ServiceRecorder::Kind;

// What the user is told when the desktop cannot open a song or a web address.
QString openFailedText(const QString& fileOrAddress) {
    return "The desktop could not open\r\n" + fileOrAddress +
           "\r\n\r\nNo program is set up to open it (a music player for songs, a web browser for web addresses).";
}

// The tests drive the window through menuItem(), toolbarClick() and PLAY_MP3(), then read the
// outcome from the fixture's recorder. It keeps the requests for messages, file dialogs and opened
// files in call order, so no real dialog has to be answered.
class MainWindowTest : public svtest::MainWindowFixture {
protected:
    void TearDown() override {
        // The About window outlives the main window that opened it, so it is deleted here to keep
        // it from reaching the next test.
        if (auto* about = sv::FrmAbout::instance()) delete about;
        MainWindowFixture::TearDown();
    }
    // Points song 1 at the given file and returns its ID.
    std::int32_t songWithFile(const QString& file) {
        sv::libraryDatabase().open();
        auto rs = sv::libraryDatabase().rsSongs;
        rs->open("Select * from MP3 where [ID] = 1");
        // The new path reaches the library only with update(); setting the value alone would leave
        // PLAY_MP3 reading the old one.
        rs->setValue("File", file);
        rs->update();
        rs->close();
        return 1;
    }
};

TEST_F(MainWindowTest, MenusCarryTheirCaptionsHelpAndPictures) {
    mMDIMain w;
    EXPECT_EQ(w.windowTitle(), "Sonavelle 0.2 Alpha");
    QStringList titles;
    for (QAction* a : w.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&MP3", "&Tools", "&Grid Options", "&Help"}));

    struct Item { const char* name; const char* text; const char* help; };
    const Item items[] = {
        {"mnuFileNewDatabase", "New Database", "Create a new database"},
        {"mnuFileOpenDatabase", "Open Database", "Open a Music Database"},
        {"mnuFileSaveDatabase", "Save Database as...", "Save Current Database"},
        {"mnuFileImport", "Import...", "Import from others databases"},
        {"mnuFileExport", "Export...", "Export this database in others formats"},
        {"mnuFilePrint", "Print...", ""},
        {"mnuFileDatabaseProperties", "Database Properties", ""},
        {"mnuFileExit", "Exit", "Close Sonavelle"},
        {"mnuEditEditProperties", "Edit Properties", ""},
        {"mnuMP3AddVolume", "Add/Scan Folders", ""},
        {"mnuMP3LocateMovedMissingTracks", "Locate Moved/Missing Tracks", ""},
        {"mnuToolsAutoTagfromFilenames", "Auto-Tag from Filenames...", ""},
        {"mnuToolsAutoRenameFiles", "Auto Rename Files...", ""},
        {"mnuToolsOptions", "Options...", ""},
        {"Menu1", "Select Grid Columns", ""},
        {"mnuHelpHelp", "Help", ""},
        {"mnuHelpOfficialWebsite", "Official Website", ""},
        {"mnuHelpAbout", "About...", ""},
    };
    for (const Item& i : items) {
        QAction* a = w.menuItem(i.name);
        // An assertion rather than an expectation, because the lines below dereference the action.
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), i.text) << i.name;
        EXPECT_EQ(a->statusTip(), i.help) << i.name;
        EXPECT_FALSE(a->icon().isNull()) << i.name;
        // Asks for the picture at twice the pixel density too, since an icon may be present and
        // still yield no pixmap.
        EXPECT_FALSE(a->icon().pixmap(QSize(16, 16), 2.0).isNull()) << i.name;
    }
    for (const char* sep : {"mnuFileSep1", "mnuFileSep2", "mnuFileSep3", "mnuToolsSep1", "mnuHelpSep1"})
        EXPECT_TRUE(w.menuItem(sep)->isSeparator()) << sep;
    // The song menu is a popup, not on the menu bar.
    EXPECT_EQ(w.songPopup()->actions().size(), 2);
    EXPECT_EQ(w.menuItem("mnuNascosto1Play")->text(), "Play");
    EXPECT_EQ(w.menuItem("mnuNascosto1Edit")->text(), "Edit");
    EXPECT_EQ(w.menuItem("mnuNascosto1")->text(), "Nascosto1");
}

TEST_F(MainWindowTest, ToolbarButtonsInOrderWithTheirTips) {
    mMDIMain w;
    struct Button { int index; const char* caption; const char* tip; };
    // The rows stand in the expected order from left to right, which is not the order of the
    // indexes: Edit has index 4 but comes second. The index is what toolbarClick() takes.
    const Button buttons[] = {
        {0, "Open", "Open Database"}, {4, "Edit", "Edit Current MP3"}, {1, "Play", "Play Song"},
        {2, "WWW", "Import MP3 Informations from Internet with Quillscript"},
        {3, "Lyrics", "Import Lyrics from Internet"}, {13, "Help", "Online Help"},
        {14, "Info", "Show Informations..."}, {21, "Exit", "Close Sonavelle"},
    };
    // Starts below zero so that a first button placed at x = 0 still passes the comparison.
    int lastX = -1;
    // The buttons get their final positions from the toolbar's layout, which needs the window
    // shown before x() is read.
    w.show();
    for (const Button& b : buttons) {
        QToolButton* t = w.toolbarButton(b.index);
        ASSERT_NE(t, nullptr) << b.index;
        EXPECT_EQ(t->text(), b.caption);
        EXPECT_EQ(t->toolTip(), b.tip);
        EXPECT_FALSE(t->icon().isNull());
        EXPECT_GT(t->x(), lastX) << b.caption;  // left to right in the order of the table
        lastX = t->x();
    }
    w.hide();
}

TEST_F(MainWindowTest, CommandsWithoutASongOrWithoutWorkDoNothing) {
    mMDIMain w;
    sv::globale().selectedSongID = 0;
    // By the table of the test above these are Edit, Play and Help.
    for (int index : {4, 1, 13}) w.toolbarClick(index);
    for (const char* item : {"mnuToolsAutoTagfromFilenames", "mnuToolsAutoRenameFiles",
                             "mnuToolsOptions", "mnuEditEditProperties", "mnuNascosto1Play",
                             "mnuNascosto1Edit"})
        w.menuItem(item)->trigger();
    // Empty means not only that no window was asked for: no message was shown either, so the
    // commands have to stay silent.
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(MainWindowTest, UnfinishedFeaturesShowTheNotReadyMessage) {
    mMDIMain w;
    for (const char* item : {"mnuFileImport", "mnuFileExport", "mnuFilePrint",
                             "mnuFileDatabaseProperties", "mnuMP3LocateMovedMissingTracks",
                             "mnuHelpHelp"})
        w.menuItem(item)->trigger();
    w.toolbarClick(2);
    // Six menu items and the WWW button give seven messages, one for each command. The main window
    // is made here without the links that ProgramStart supplies.
    ASSERT_EQ(recorder.calls.size(), 7u);
    for (const auto& c : recorder.calls) {
        EXPECT_EQ(c.text, mMDIMain::kNotReady);
        EXPECT_EQ(c.title, "Sonavelle");
        EXPECT_EQ(c.buttons, sv::MsgButtons::Ok);
    }
}

TEST_F(MainWindowTest, ToolbarAndMenuReachTheirWindowsAndDialogs) {
    mMDIMain w;
    w.toolbarClick(0);  // Open: the open dialog, cancelled
    // No file reply was queued in the recorder, so the dialog counts as cancelled and nothing
    // follows it.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].kind, Kind::OpenFile);
    w.toolbarClick(14);
    ASSERT_NE(sv::FrmAbout::instance(), nullptr);
    EXPECT_TRUE(sv::FrmAbout::instance()->isVisible());
    w.menuItem("mnuHelpOfficialWebsite")->trigger();
    EXPECT_EQ(recorder.calls.back().kind, Kind::OpenWith);
    EXPECT_TRUE(recorder.calls.back().text.startsWith("https://"));
}

TEST_F(MainWindowTest, PlayOpensOnlyAnExistingFileOfAnExistingSong) {
    mMDIMain w;
    const QString song = dir->path() + "/song.mp3";
    // The file only has to exist as a regular file; its contents are never played here.
    svtest::writeFile(song, "ID3");
    const std::int32_t id = songWithFile(song);
    sv::globale().selectedSongID = id;
    w.toolbarClick(1);
    // This one request is the baseline for the rest of the test: the count must still be 1 after
    // each refused call below.
    ASSERT_EQ(recorder.count(Kind::OpenWith), 1u);
    EXPECT_EQ(recorder.calls.back().text, song);
    // Playing a song must not leave this shared recordset open.
    EXPECT_FALSE(sv::libraryDatabase().rsWeb->isOpen());

    // A song no longer in the library.
    const std::int32_t gone = 987654;
    w.PLAY_MP3(gone);
    EXPECT_EQ(recorder.messages().back(), mMDIMain::kSongGone);
    EXPECT_EQ(gone, 987654);

    // A stored file text that is no existing regular file is never handed on.
    for (const QString& file : {QString("https://example.invalid/x.mp3"), QString("rm -rf /"),
                                dir->path(), dir->path() + "/missing.mp3"}) {
        // Rewrites the path of the same song on every turn, so the ID stays valid and only the
        // stored text can be the reason for the refusal. The cases are a web address, a command
        // line, a folder and a missing file.
        songWithFile(file);
        w.PLAY_MP3(id);
        EXPECT_EQ(recorder.count(Kind::OpenWith), 1u) << file.toStdString();
        EXPECT_TRUE(recorder.messages().back().contains(file)) << file.toStdString();
    }
}

TEST_F(MainWindowTest, WhenTheDesktopCannotOpenASongOrTheWebsiteTheUserIsTold) {
    mMDIMain w;
    const QString song = dir->path() + "/song.mp3";
    svtest::writeFile(song, "ID3");
    sv::globale().selectedSongID = songWithFile(song);
    // Makes the recorder answer that opening failed, which must lead to one message for the song
    // and one for the website.
    recorder.openWithResult = false;
    w.toolbarClick(1);
    w.menuItem("mnuHelpOfficialWebsite")->trigger();
    ASSERT_EQ(recorder.messages().size(), 2);
    EXPECT_EQ(recorder.messages()[0], openFailedText(song));
    EXPECT_TRUE(recorder.messages()[1].contains(mMDIMain::kWebsite));
    recorder.openWithResult = true;
    // With opening successful again, the message count has to stay at 2.
    w.toolbarClick(1);
    EXPECT_EQ(recorder.messages().size(), 2);
}

TEST_F(MainWindowTest, AnOpenerThatFindsNoProgramIsReportedWhenItEnds) {
    // A desktop opener that finds no program ends with a failure status, some time later.
    const QByteArray path = qgetenv("PATH");
    const auto opener = [&](const char* name, const char* body) {
        const QString bin = dir->path() + "/" + name;
        QDir().mkpath(bin);
        svtest::writeFile(bin + "/xdg-open", QByteArray("#!/bin/sh\n") + body + "\n");
        // Without the execute permission the script could not be started, and the test would not
        // reach the exit status it is about.
        QFile(bin + "/xdg-open").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toUtf8() + ":" + path);
    };
    // The real desktop service is called directly here, while its later failure message still
    // arrives in the fixture's recorder.
    sv::QtServices desktop;
    const QString song = dir->path() + "/song.mp3";
    opener("found", "exit 0");
    EXPECT_TRUE(desktop.openWithAssociated(song));
    opener("none", "echo 'xdg-open: no method available' >&2; exit 3");
    // The result is true although this script exits with 3: it tells that the opener was started,
    // not that it succeeded. The failure follows as a message.
    EXPECT_TRUE(desktop.openWithAssociated(song));
    // A relative path is refused at once through the return value. It adds no message, as the
    // count of 1 below shows.
    EXPECT_FALSE(desktop.openWithAssociated("relative/song.mp3"));
    qputenv("PATH", path);
    // The opener's failure comes back when its process ends; the wait for it gives up only
    // after a minute, which no load on the machine reaches. (A Qt test macro would only
    // return from this function on a miss, which GoogleTest counts as a pass.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.messages().isEmpty(); }, 60000));
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_EQ(recorder.messages()[0], openFailedText(song));
    // Leaves time for a late second message, which would mean that the successful opener or the
    // relative path had been reported as well.
    QTest::qWait(100);
    EXPECT_EQ(recorder.messages().size(), 1);
}

TEST_F(MainWindowTest, PlayWithoutALibraryReportsTheError) {
    mMDIMain w;
    sv::globale().databasePath = dir->path() + "/none.mdb";
    sv::libraryDatabase().open();
    // Drops whatever the failed open recorded, so that the first message examined below comes from
    // PLAY_MP3.
    recorder.calls.clear();
    w.PLAY_MP3(1);
    EXPECT_EQ(recorder.count(Kind::OpenWith), 0u);
    ASSERT_FALSE(recorder.messages().isEmpty());
    EXPECT_TRUE(recorder.messages()[0].startsWith("3709")) << recorder.messages()[0].toStdString();
}

TEST_F(MainWindowTest, ClosingSavesTheSettingsAndShowsTheShutdownWindow) {
    auto* w = new mMDIMain;
    w->show();
    const QString chosen = dir->path() + "/chosen.mdb";
    // Changed only in memory, after the window was made. Finding this path in the settings file
    // therefore proves that closing wrote it.
    sv::globale().databasePath = chosen;
    EXPECT_TRUE(w->close());
    // Opened after the close, on the same file the program uses, so it reads what was stored
    // rather than a value kept by the window.
    QSettings store(sv::Settings::filePath(), QSettings::IniFormat);
    EXPECT_EQ(store.value("Options/DATABASEFILE").toString(), chosen);
    ASSERT_NE(sv::FrmExit::existing(), nullptr);
    EXPECT_TRUE(sv::FrmExit::existing()->isVisible());
    EXPECT_TRUE(sv::menuLibraryActive());
    delete w;
}

TEST_F(MainWindowTest, ColumnItemsComeFromTheLibraryWindowsMenu) {
    mMDIMain w;
    QMenu columns;
    QAction* title = columns.addAction("Title");
    title->setCheckable(true);
    int toggles = 0;
    QObject::connect(title, &QAction::triggered, [&toggles] { ++toggles; });
    w.attachColumnsMenu(&columns);
    EXPECT_EQ(w.menuItem("Menu1")->text(), "Select Grid Columns");
    // The window hands back the very menu it was given, not a copy, so the library window's own
    // handlers stay connected to the items.
    EXPECT_EQ(w.columnsMenu(), &columns);
    // Triggering a checkable action flips its mark and emits the signal: the two calls take it
    // from off to on and back to off, with two toggles counted.
    w.columnsMenu()->actions()[0]->trigger();
    w.columnsMenu()->actions()[0]->trigger();
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(title->isChecked());  // chosen twice: back to the first state
}

}  // namespace
