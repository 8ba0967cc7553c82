// The main window as the program starts it: the library window inside, its column menu under
// "Select Grid Columns", the song menu on the grid's right button, and the reload after Open.
#include "tests/windows/MainWindowFixture.h"
#include "tests/songs/LibrarySql.h"
#include "tests/songs/SongHolder.h"
#include "tests/core/EventLoopDrive.h"

#include "app/ProgramStart.h"
#include "app/mMDIMain.h"
#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "core/Error.h"
#include "core/Settings.h"
#include "core/database/Recordset.h"
#include "FixtureServer.h"
#include "library/CardBrowser.h"
#include "library/FrmGriglia.h"
#include "library/IconBar.h"
#include "library/LibraryTreeModel.h"
#include "songs/FrmBuffer.h"
#include "songs/FrmEditMP3.h"
#include "songs/FrmImportMP3.h"
#include "tags/ReplacementFile.h"
#include "webimport/BatchWindow.h"
#include "webimport/FrmImportEngine.h"
#include "webimport/FrmMassLyricsImport.h"
#include "webimport/FrmWebImport.h"
#include "webimport/ImportRunner.h"
#include "webimport/LyricsFetcher.h"
#include "windows/FrmAbout.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

using Kind = sv::ServiceRecorder::Kind;

class ProgramWindowsTest : public svtest::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Control manifests go into this test's own data folder.
        qputenv("XDG_DATA_HOME", (dir->path() + "/data").toUtf8());
    }
    void TearDown() override {
        sv::FrmGriglia::hooks() = {};
        MainWindowFixture::TearDown();
    }
};

TEST_F(ProgramWindowsTest, LibraryWindowSitsInsideWithItsColumnMenu) {
    auto* main = new sv::mMDIMain(sv::ProgramStart::links());
    sv::ProgramStart::attachLibraryWindow(*main);
    auto* griglia = qobject_cast<sv::FrmGriglia*>(main->libraryWindow());
    ASSERT_NE(griglia, nullptr);
    EXPECT_TRUE(sv::libraryDatabase().isOpen());
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->subWindowList()[0]->widget(), griglia);

    QMenu* columns = main->columnsMenu();
    ASSERT_EQ(columns, griglia->columnsMenu());
    ASSERT_EQ(columns->actions().size(), 36);
    EXPECT_EQ(main->menuItem("Menu1")->text(), "Select Grid Columns");

    // Open switches the library and the library window reloads it.
    const QString other = svtest::copyLibrary("database/example.mdb", dir->path(), "other.mdb");
    recorder.fileReplies.push_back(other);
    main->toolbarClick(0);
    EXPECT_EQ(sv::globale().databasePath, other);
    EXPECT_EQ(sv::libraryDatabase().connSongs->path(), other);

    // Closing the frame closes the library window with it and ends in the shutdown window.
    main->show();
    main->close();
    EXPECT_NE(sv::FrmExit::existing(), nullptr);
    delete main;
}

TEST_F(ProgramWindowsTest, StartUpRegistersTheControlLibraryOfTheProgramFolder) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(QFileInfo::exists(dir->path() + "/data/Sonavelle/controls/Velumkit.xpCommandButton.json"));

    // A registry made afterwards creates the controls the windows declare.
    sv::ControlRegistry registry;
    QWidget parent;
    for (const char* progId : {"Velumkit.xpCommandButton", "Velumkit.xpFrame", "Velumkit.xpTextBox"}) {
        sv::Control* control = registry.create(QString::fromLatin1(progId), &parent);
        EXPECT_NE(control, nullptr) << progId;
    }
}

TEST_F(ProgramWindowsTest, AControlLibraryThatCannotBeRegisteredIsReportedOnceAndStartUpGoesOn) {
    const struct {
        const char* what;
        QByteArray contents;  // empty: no file at all
    } cases[] = {
        {"missing", {}},
        {"not a shared library", "not a library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.calls.clear();
        const QString folder = dir->path() + "/program-" + QString::fromLatin1(c.what).replace(' ', '-');
        QDir().mkpath(folder);
        if (!c.contents.isEmpty()) svtest::writeFile(folder + "/libvelumkit.so", c.contents);

        EXPECT_FALSE(sv::ProgramStart::registerControls(folder));
        ASSERT_EQ(recorder.messages().size(), 1);
        EXPECT_TRUE(recorder.messages()[0].contains(folder + "/libvelumkit.so")) << recorder.messages()[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir->path() + "/data/Sonavelle/controls/Velumkit.xpCommandButton.json"));
    }
}

// The program's main window with the folder import window wired in as start-up does it.
class FolderImportWiringTest : public ProgramWindowsTest {
protected:
    void SetUp() override {
        ProgramWindowsTest::SetUp();
        main = new sv::mMDIMain(sv::ProgramStart::links());
        sv::ProgramStart::attachLibraryWindow(*main);
        sv::ProgramStart::attachFolderImport();
        griglia = qobject_cast<sv::FrmGriglia*>(main->libraryWindow());
        ASSERT_NE(griglia, nullptr);
        songs = dir->path() + "/songs";
        QDir().mkpath(songs);
    }
    void TearDown() override {
        if (sv::FrmImportMP3::hasInstance()) delete &sv::FrmImportMP3::instance();
        sv::FrmImportMP3::setLibraryReload({});
        delete main;
        ProgramWindowsTest::TearDown();
    }

    // Song files the import takes in (it needs no audio in them) and the folder listed in the
    // import window.
    sv::FrmImportMP3& importWindowWithSongs(const QStringList& names) {
        for (const QString& name : names) svtest::writeFile(songs + "/" + name, "not really audio");
        sv::FrmImportMP3& w = sv::FrmImportMP3::instance();
        recorder.folderReplies.push_back(songs);
        w.AddFolderClick();
        EXPECT_EQ(w.folders(), QStringList{songs + "/"});
        return w;
    }
    bool databaseCommandsEnabled() {
        bool enabled = main->toolbarButton(0)->isEnabled();
        for (const char* item : {"mnuFileNewDatabase", "mnuFileOpenDatabase", "mnuFileSaveDatabase"}) {
            EXPECT_EQ(main->menuItem(item)->isEnabled(), enabled) << item;
        }
        return enabled;
    }
    int totalSongs() const { return griglia->labelText("Label5").section(' ', 2).toInt(); }
    // The file song 7's row names, for another process to hold (the save needs no audio in it).
    QString songSevensFile() {
        const QString file = songs + "/held.mp3";
        svtest::writeFile(file, "not really audio");
        svtest::execSql(example, "UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
        return file;
    }
    // Song id's edit window, opened with the toolbar's Edit, its title typed over and "Update
    // MP3 TAG" ticked.
    sv::FrmEditMP3* editWithTag(int id, const QString& title) {
        sv::globale().selectedSongID = id;
        main->toolbarClick(4);
        sv::FrmEditMP3* edit = sv::FrmEditMP3::existing();
        if (!edit) return nullptr;
        edit->setFieldText("TxtTitle", title);
        edit->setCheckValue("ChkSaveTAG", 1);
        return edit;
    }

    sv::mMDIMain* main = nullptr;
    sv::FrmGriglia* griglia = nullptr;
    QString songs;
};

TEST_F(FolderImportWiringTest, ScanFolderIconAndMenuOpenTheOneImportWindow) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    griglia->iconBar()->iconReleased(1);  // "Scan Folder"
    ASSERT_TRUE(sv::FrmImportMP3::hasInstance());
    sv::FrmImportMP3* import = &sv::FrmImportMP3::instance();
    EXPECT_TRUE(import->isVisible());
    EXPECT_EQ(import->windowTitle(), "Import MP3 Files...");

    import->hide();
    main->menuItem("mnuMP3AddVolume")->trigger();  // "Add/Scan Folders"
    EXPECT_EQ(&sv::FrmImportMP3::instance(), import);
    EXPECT_TRUE(import->isVisible());
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) windows += w->objectName() == "FrmImportMP3";
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(FolderImportWiringTest, WindowsOpenCentredOverTheMainWindowOnTheFaceColour) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    main->setGeometry(60, 40, 680, 520);  // inside the offscreen screen (800 x 600)
    main->show();
    const QPoint centre = main->frameGeometry().center();
    const auto expectCentred = [&](QWidget* w, const char* what) {
        ASSERT_NE(w, nullptr) << what;
        EXPECT_TRUE(w->isVisible()) << what;
        // Within a frame's width: before its first showing a window's frame is not known.
        EXPECT_LE((w->frameGeometry().center() - centre).manhattanLength(), 12) << what;
    };
    griglia->iconBar()->iconReleased(1);  // "Scan Folder"
    expectCentred(&sv::FrmImportMP3::instance(), "folder import from the icon");
    sv::FrmImportMP3::instance().hide();
    main->move(20, 20);
    QCoreApplication::processEvents();
    const QPoint moved = main->frameGeometry().center();
    main->menuItem("mnuMP3AddVolume")->trigger();
    EXPECT_LE((sv::FrmImportMP3::instance().frameGeometry().center() - moved).manhattanLength(), 12);
    // A window the user moved while it stays open is not pulled back.
    sv::FrmImportMP3::instance().move(0, 0);
    main->menuItem("mnuMP3AddVolume")->trigger();
    EXPECT_EQ(sv::FrmImportMP3::instance().pos(), QPoint(0, 0));

    main->move(60, 40);
    QCoreApplication::processEvents();
    main->menuItem("mnuHelpAbout")->trigger();
    expectCentred(sv::FrmAbout::instance(), "About");
    delete sv::FrmAbout::instance();

    // Around and between its frames the import window shows the frames' own face colour.
    sv::FrmImportMP3& import = sv::FrmImportMP3::instance();
    const QImage face = import.grab().toImage();
    const QColor frameFace = import.control("xpFrame2")->grab().toImage().pixelColor(40, 40);
    for (QPoint p : {QPoint(2, 60), QPoint(face.width() - 3, 200), QPoint(face.width() / 2, 290), QPoint(20, 380)})
        EXPECT_EQ(face.pixelColor(p), frameFace) << p.x() << "," << p.y();
}

TEST_F(FolderImportWiringTest, AScanHoldsTheDatabaseCommandsAndEndsInTheLibraryWindowsReload) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    main->menuItem("mnuMP3AddVolume")->trigger();
    sv::FrmImportMP3& import = importWindowWithSongs({"1.mp3", "2.mp3"});
    const int before = totalSongs();
    ASSERT_GT(before, 0);
    EXPECT_TRUE(databaseCommandsEnabled());

    bool checked = false;
    QTimer::singleShot(0, &import, [&] {
        // Inside the scan: New, Open and Save-as are off and do nothing when reached anyway.
        EXPECT_TRUE(import.isScanning());
        EXPECT_TRUE(main->libraryBusy());
        EXPECT_FALSE(databaseCommandsEnabled());
        main->toolbarClick(0);
        for (const char* item : {"mnuFileNewDatabase", "mnuFileOpenDatabase", "mnuFileSaveDatabase"})
            main->menuItem(item)->trigger();
        EXPECT_EQ(recorder.count(Kind::OpenFile) + recorder.count(Kind::SaveFile), 0u);
        checked = true;
    });
    import.StartClick();
    EXPECT_TRUE(checked);
    EXPECT_EQ(recorder.messages(), QStringList{"Import Complete"});
    EXPECT_FALSE(main->libraryBusy());
    EXPECT_TRUE(databaseCommandsEnabled());
    EXPECT_EQ(totalSongs(), before + 2);  // the library window shows the new songs

    // The commands work again.
    main->toolbarClick(0);
    EXPECT_EQ(recorder.count(Kind::OpenFile), 1u);
}

TEST_F(FolderImportWiringTest, ClosingTheProgramDuringAScanStopsItQuietlyAndSaves) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    main->show();
    sv::FrmImportMP3& import = importWindowWithSongs({"1.mp3", "2.mp3", "3.mp3"});
    const QString chosen = dir->path() + "/chosen.mdb";
    QTimer::singleShot(0, &import, [&] {
        sv::globale().databasePath = chosen;
        main->close();
    });
    import.StartClick();
    EXPECT_FALSE(import.isScanning());
    EXPECT_TRUE(recorder.messages().isEmpty());  // no "Import Complete" on the way out
    EXPECT_EQ(QSettings(sv::Settings::filePath(), QSettings::IniFormat).value("Options/DATABASEFILE").toString(),
              chosen);
    ASSERT_NE(sv::FrmExit::existing(), nullptr);

    // Only the file in hand when the program closed was imported.
    sv::globale().databasePath = example;
    sv::libraryDatabase().open();
    sv::db::Recordset rs(sv::libraryDatabase().connSongs);
    rs.open("Select * from MP3");
    int imported = 0;
    for (; !rs.eof(); rs.moveNext()) imported += rs.text("File").startsWith(songs + "/");
    rs.close();
    EXPECT_EQ(imported, 1);
}

TEST_F(FolderImportWiringTest, AnImportWindowThatCannotBeMadeIsReportedAndOpensNothing) {
    // No control library registered in this test's data folder.
    for (const char* way : {"icon", "menu"}) {
        SCOPED_TRACE(way);
        recorder.calls.clear();
        if (std::string(way) == "icon")
            griglia->iconBar()->iconReleased(1);
        else
            main->menuItem("mnuMP3AddVolume")->trigger();
        ASSERT_EQ(recorder.messages().size(), 1);
        EXPECT_TRUE(recorder.messages()[0].startsWith("429")) << recorder.messages()[0].toStdString();
        EXPECT_FALSE(sv::FrmImportMP3::hasInstance());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w->objectName() == "FrmImportMP3");
        EXPECT_TRUE(databaseCommandsEnabled());
    }
}

TEST_F(FolderImportWiringTest, TheEditCommandsAndTheGridsDoubleClickOpenTheSongEditWindow) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    sv::ProgramStart::attachSongEdit();
    // Nothing selected: the commands do nothing and say nothing.
    sv::globale().selectedSongID = 0;
    main->menuItem("mnuEditEditProperties")->trigger();
    main->toolbarClick(4);
    EXPECT_EQ(sv::FrmEditMP3::existing(), nullptr);
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();

    const struct {
        const char* way;
        int song;
    } ways[] = {{"menu", 3}, {"popup", 5}, {"toolbar", 9}, {"double click", 0}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const std::string way = w.way;
        int expected = w.song;
        if (way == "menu") {
            sv::globale().selectedSongID = w.song;
            main->menuItem("mnuEditEditProperties")->trigger();
        } else if (way == "popup") {
            sv::globale().selectedSongID = w.song;
            main->menuItem("mnuNascosto1Edit")->trigger();
        } else if (way == "toolbar") {
            sv::globale().selectedSongID = w.song;
            main->toolbarClick(4);
        } else {
            griglia->nodeClick("#H#/");
            expected = griglia->gridModel().cellValue(2, 1).toInt();
            griglia->vbalGrid1_DblClick(2, 1);
        }
        sv::FrmEditMP3* edit = sv::FrmEditMP3::existing();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->loadedSongId(), expected);
    }
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
    delete sv::FrmEditMP3::existing();
}

// A song's save with "Update MP3 TAG" while another process holds the song: the save waits,
// the windows painting, and ends with the message that the tag was not written. A close of the
// edit window asked meanwhile closes it once the save has ended, the grid showing the row as
// saved; a close of the main window (the program) goes on only once the save has ended and its
// message has been seen, the grid refreshed before.
TEST_F(FolderImportWiringTest, ASaveThatWaitsForAHeldSongEndsWithItsMessageWhicheverWindowIsClosed) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    sv::ProgramStart::attachSongEdit();
    main->show();
    // What the windows were doing when each message came: the program's end had not begun.
    struct Watching : sv::ServiceRecorder {
        sv::MsgAnswer message(const QString& text, sv::MsgButtons buttons, sv::MsgIcon icon,
                              const QString& title) override {
            const sv::FrmExit* exit = sv::FrmExit::existing();
            endingAtMessage.push_back(exit && exit->isVisible());
            return ServiceRecorder::message(text, buttons, icon, title);
        }
        std::vector<bool> endingAtMessage;
    } watching;
    sv::ScopedServices scopedWatching(watching);
    bool ended = false;
    sv::FrmExit::setEndAction([&] { ended = true; });
    struct ShortWait {
        ShortWait() { sv::ReplacementFile::setLockWait(2000); }
        ~ShortWait() { sv::ReplacementFile::setLockWait(sv::ReplacementFile::kLockWaitMs); }
    } shortWait;

    const QString file = songSevensFile();
    enum class Closed { EditWindow, MainWindow };
    const struct {
        const char* name;
        Closed closed;
    } cases[] = {
        {"the edit window closed during the wait", Closed::EditWindow},
        // Last: the program's close takes the library window with it.
        {"the main window closed during the wait", Closed::MainWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        watching.calls.clear();
        watching.endingAtMessage.clear();
        griglia->nodeClick("#H#/");
        const auto titleInGrid = [&]() -> QString {
            for (int r = 1; r <= griglia->gridModel().rowTotal(); ++r)
                if (griglia->gridModel().cellValue(r, 1).toInt() == 7) return griglia->gridModel().cellValue(r, 5).toString();
            return {};
        };
        ASSERT_FALSE(titleInGrid().isEmpty());
        const QString title = QString("Saved while held: ") + c.name;
        QPointer<sv::FrmEditMP3> edit = editWithTag(7, title);
        ASSERT_NE(edit, nullptr);
        sv::test::SongHolder holder(file);
        ASSERT_TRUE(holder.held());
        bool waited = false;
        QTimer::singleShot(50, edit, [&] {
            waited = !edit->isEnabled();
            if (c.closed == Closed::EditWindow)
                edit->close();
            else
                main->close();
        });
        edit->ApplyClick();
        EXPECT_TRUE(waited) << "the close came after the save";
        EXPECT_EQ(watching.messages().join("\n").toStdString(),
                  ("57Device I/O error: " + file +
                   ": another write of it holds it and has not let go of it in 2 seconds (the MP3 tag was not "
                   "written; the song's row was saved)")
                      .toStdString());
        EXPECT_EQ(watching.endingAtMessage, std::vector<bool>{false}) << "the program was ending when the message came";
        EXPECT_FALSE(ended);
        EXPECT_EQ(svtest::storedField(example, 7, "Title").toString(), title);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.closed == Closed::EditWindow) {
            EXPECT_TRUE(edit.isNull()) << "the edit window stayed open";
            EXPECT_EQ(titleInGrid().toStdString(), title.toStdString()) << "the grid shows the row as it was before the save";
            EXPECT_FALSE(main->isClosing());
        } else {
            // The program's close went on after the save: the shutdown window ends it.
            EXPECT_TRUE(main->isClosing());
            ASSERT_NE(sv::FrmExit::existing(), nullptr);
            EXPECT_TRUE(sv::FrmExit::existing()->isVisible());
            delete edit;
        }
    }
}

// Every way of ending the program while a save waits for a song another program holds: the
// library window's close, File Exit, the toolbar's Exit, and the shutdown window's second
// passing during a save begun after the main window closed. The save ends and its message is
// seen before the program's end goes on (nor has it begun, unless it had before the save);
// then the end goes on through the shutdown window.
TEST_F(FolderImportWiringTest, EveryWayOfEndingTheProgramWaitsForASaveUnderWayAndItsMessage) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    sv::ProgramStart::attachSongEdit();
    bool ended = false;
    sv::FrmExit::setEndAction([&] { ended = true; });
    // How far the program's end had gone when each message came.
    struct Watching : sv::ServiceRecorder {
        explicit Watching(const bool& ended) : ended(ended) {}
        sv::MsgAnswer message(const QString& text, sv::MsgButtons buttons, sv::MsgIcon icon,
                              const QString& title) override {
            const sv::FrmExit* exit = sv::FrmExit::existing();
            shutdownShown.push_back(exit && exit->isVisible());
            endedAtMessage.push_back(ended);
            return ServiceRecorder::message(text, buttons, icon, title);
        }
        const bool& ended;
        std::vector<bool> shutdownShown, endedAtMessage;
    } watching(ended);
    sv::ScopedServices scopedWatching(watching);

    const QString file = songSevensFile();
    enum class Way { LibraryWindow, FileExit, ToolbarExit, ShutdownWindow };
    const struct {
        const char* name;
        Way way;
    } cases[] = {
        {"the library window closed", Way::LibraryWindow},
        {"File Exit", Way::FileExit},
        {"the toolbar's Exit", Way::ToolbarExit},
        {"the shutdown window's second passed", Way::ShutdownWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way ends the program: the next one starts with a main window of its own.
        if (main->isClosing()) {
            delete main;
            sv::FrmExit::discard();
            main = new sv::mMDIMain(sv::ProgramStart::links());
            sv::ProgramStart::attachLibraryWindow(*main);
            griglia = qobject_cast<sv::FrmGriglia*>(main->libraryWindow());
            ASSERT_NE(griglia, nullptr);
        }
        main->show();
        ended = false;
        watching.calls.clear();
        watching.shutdownShown.clear();
        watching.endedAtMessage.clear();
        const QString title = QString("Saved before the end: ") + c.name;
        QPointer<sv::FrmEditMP3> edit = editWithTag(7, title);
        ASSERT_NE(edit, nullptr);
        const bool endBegunBefore = c.way == Way::ShutdownWindow;
        if (endBegunBefore) {
            ASSERT_TRUE(main->close());
            ASSERT_TRUE(sv::FrmExit::existing() && sv::FrmExit::existing()->isVisible());
            ASSERT_FALSE(ended);
        }
        sv::test::SongHolder holder(file);
        ASSERT_TRUE(holder.held());
        svtest::BusyEventLoop events(std::chrono::milliseconds(500));
        QTimer::singleShot(0, edit, [&] {
            switch (c.way) {
            case Way::LibraryWindow:
                ASSERT_NE(qobject_cast<QMdiSubWindow*>(griglia->parentWidget()), nullptr);
                griglia->parentWidget()->close();
                break;
            case Way::FileExit: main->menuItem("mnuFileExit")->trigger(); break;
            case Way::ToolbarExit: main->toolbarClick(21); break;
            case Way::ShutdownWindow: sv::FrmExit::existing()->timer1()->start(0); break;
            }
        });
        edit->ApplyClick();
        EXPECT_EQ(watching.messages().join("\n").toStdString(),
                  ("57Device I/O error: " + file +
                   ": another write of it holds it and has not let go of it in 5 seconds (the MP3 tag was not "
                   "written; the song's row was saved)")
                      .toStdString());
        EXPECT_EQ(watching.endedAtMessage, std::vector<bool>{false}) << "the program ended before the message";
        EXPECT_EQ(watching.shutdownShown, std::vector<bool>{endBegunBefore})
            << "the program's end began before the message";
        EXPECT_EQ(svtest::storedField(example, 7, "Title").toString(), title);

        // Then the end goes on, through the shutdown window.
        EXPECT_TRUE(main->isClosing());
        ASSERT_NE(sv::FrmExit::existing(), nullptr);
        EXPECT_TRUE(sv::FrmExit::existing()->isVisible());
        sv::FrmExit::existing()->timer1()->start(0);
        for (int i = 0; i < 5 && !ended; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(ended);
        delete edit;
    }
}

// Closing the library window (its own close button, inside the main window) with no save under
// way ends the program as the main window's close does: through the shutdown window, the main
// window closing the library window itself.
TEST_F(FolderImportWiringTest, ClosingTheLibraryWindowEndsTheProgramThroughTheShutdownWindow) {
    bool ended = false;
    sv::FrmExit::setEndAction([&] { ended = true; });
    // As the program makes it: the closed main window goes, and the library window with it.
    main->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<sv::mMDIMain> alive(main);
    main->show();
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(griglia->parentWidget());
    ASSERT_FALSE(sub.isNull());
    sub->close();
    for (int i = 0; i < 5 && alive && alive->isVisible(); ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!alive) main = nullptr;  // nothing left for the fixture to delete
    EXPECT_TRUE(alive.isNull() || (alive->isClosing() && !alive->isVisible()));
    ASSERT_NE(sv::FrmExit::existing(), nullptr);
    EXPECT_TRUE(sv::FrmExit::existing()->isVisible());
    EXPECT_FALSE(ended);
    sv::FrmExit::existing()->timer1()->start(0);
    for (int i = 0; i < 5 && !ended; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
    sv::FrmExit::discard();
    sv::FrmExit::setEndAction({});
}

// New, Open and Save as make another file the library: a song ID of the library before names
// another song, or none, there. The song chosen before is chosen no more, no grid row is the
// selected one and the card is blank; Edit and Play do what they do at start: nothing.
TEST_F(FolderImportWiringTest, ALibrarySwitchForgetsTheSongChosenInTheLibraryBefore) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    sv::ProgramStart::attachSongEdit();
    const QString other = svtest::copyLibrary("database/example.mdb", dir->path(), "other.mdb");
    const struct {
        const char* command;
        const char* item;
        QString file;
    } switches[] = {{"New", "mnuFileNewDatabase", dir->path() + "/new.mdb"},
                    {"Open", "mnuFileOpenDatabase", other},
                    {"Save as", "mnuFileSaveDatabase", dir->path() + "/saved.mdb"}};
    for (const auto& change : switches) {
        SCOPED_TRACE(change.command);
        griglia->nodeClick("#H#/");
        ASSERT_GE(griglia->gridModel().rowTotal(), 2);
        griglia->gridView()->selectRow(1);
        griglia->gridMouseButton(Qt::LeftButton, {});
        ASSERT_EQ(sv::globale().selectedSongID, griglia->gridModel().cellValue(2, 1).toInt());
        ASSERT_EQ(griglia->browser()->address(), app + "/temp.htm");
        main->toolbarClick(4);  // an edit window of the library before is open
        QPointer<sv::FrmEditMP3> edit = sv::FrmEditMP3::existing();
        ASSERT_TRUE(edit && edit->isVisible());

        recorder.fileReplies.push_back(change.file);
        main->menuItem(change.item)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(edit.isNull()) << "the edit window of the library before stayed open";
        ASSERT_EQ(sv::globale().databasePath, change.file);
        EXPECT_EQ(sv::globale().selectedSongID, 0);
        EXPECT_EQ(sv::globale().currentSongID, 0);
        EXPECT_EQ(griglia->selectedGridRow(), 0);
        EXPECT_TRUE(griglia->gridView()->selectionModel()->selectedRows().isEmpty());
        EXPECT_EQ(griglia->browser()->address(), "about:blank");

        main->toolbarClick(4);  // Edit
        main->toolbarClick(1);  // Play
        EXPECT_EQ(sv::FrmEditMP3::existing(), nullptr);
        EXPECT_EQ(recorder.count(Kind::OpenWith), 0u);
        EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
        // Back to a library with songs for the next command.
        recorder.fileReplies.push_back(other);
        main->toolbarClick(0);
    }
}

// The lookup-list editor (Listwright) holds one library's list entries by their rows. In
// library A the user opens a song's edit window, presses "..." beside Genre, chooses A's third
// entry and types a new text without saving; then New, Open or Save as makes another file the
// library. The editor closes with the edit window, as its Exit closes it: nothing typed in A is
// saved over the new library's entry in the same row, and nothing is said. Opened again from a
// song of the new library, it lists that library's entries.
TEST_F(FolderImportWiringTest, ASwitchClosesTheLookupListEditorAndNothingTypedThereReachesTheNewLibrary) {
    ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    sv::ProgramStart::attachSongEdit();
    main->show();
    svtest::execSql(example, "DELETE FROM Genre; INSERT INTO Genre (ID, Data) VALUES (1, 'A-First'), (2, 'A-Second'), "
                             "(3, 'A-Mine');");
    const QString other = svtest::copyLibrary("database/example.mdb", dir->path(), "other.mdb");
    // B's third row is its entry "B-Other", ID 2.
    svtest::execSql(other, "DELETE FROM Genre; INSERT INTO Genre (ID, Data) VALUES (5, 'B-Zero'), (7, 'B-One'), "
                           "(2, 'B-Other');");
    const auto listTexts = [](sv::FrmBuffer* b) {
        QStringList out;
        for (int i = 0; i < b->list()->topLevelItemCount(); ++i) out << b->list()->topLevelItem(i)->text(0);
        return out;
    };
    // A song's edit window, opened from the grid, and its "..." beside Genre.
    const auto openListwright = [&]() -> sv::FrmBuffer* {
        griglia->nodeClick("#H#/");
        EXPECT_GE(griglia->gridModel().rowTotal(), 1);
        griglia->gridView()->selectRow(0);
        griglia->gridMouseButton(Qt::LeftButton, {});
        main->toolbarClick(4);
        sv::FrmEditMP3* edit = sv::FrmEditMP3::existing();
        if (!edit) return nullptr;
        QTest::mouseClick(edit->control("CmdGenre"), Qt::LeftButton);
        return sv::FrmBuffer::existing();
    };
    const struct {
        const char* command;
        const char* item;
        QString file;
    } switches[] = {{"Open", "mnuFileOpenDatabase", other},
                    {"New", "mnuFileNewDatabase", dir->path() + "/new.mdb"},
                    {"Save as", "mnuFileSaveDatabase", dir->path() + "/saved.mdb"}};
    for (const auto& change : switches) {
        SCOPED_TRACE(change.command);
        ASSERT_EQ(sv::globale().databasePath, example);
        recorder.calls.clear();
        QPointer<sv::FrmBuffer> listwright = openListwright();
        ASSERT_FALSE(listwright.isNull());
        QPointer<sv::FrmEditMP3> edit = sv::FrmEditMP3::existing();
        ASSERT_TRUE(listwright->isVisible());
        ASSERT_EQ(listTexts(listwright).join(", ").toStdString(), "A-First, A-Mine, A-Second");
        QTreeWidgetItem* mine = listwright->list()->topLevelItem(1);
        QTest::mouseClick(listwright->list()->viewport(), Qt::LeftButton, {},
                          listwright->list()->visualItemRect(mine).center());
        ASSERT_EQ(listwright->idText(), "3");
        auto* box = listwright->control("Text1")->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, " renamed");
        ASSERT_EQ(listwright->dataText(), "A-Mine renamed");

        recorder.fileReplies.push_back(change.file);
        main->menuItem(change.item)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(sv::globale().databasePath, change.file);
        const std::string genres = svtest::storedLookup(change.file, "Genre").join(", ").toStdString();
        EXPECT_TRUE(edit.isNull()) << "the edit window of the library before stayed open";
        EXPECT_TRUE(listwright.isNull()) << "Listwright of the library before stayed open";
        if (listwright) {
            // What the user can still do there: come back to it and press Save.
            QApplication::setActiveWindow(listwright);
            QCoreApplication::processEvents();
            QTest::mouseClick(listwright->control("Command5"), Qt::LeftButton);
        }
        EXPECT_EQ(svtest::storedLookup(change.file, "Genre").join(", ").toStdString(), genres)
            << "the new library's list was written";
        EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();

        // Opened from a song of the new library, the editor lists that library's entries.
        if (change.file == other) {
            sv::FrmBuffer* again = openListwright();
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(listTexts(again).join(", ").toStdString(), "B-One, B-Other, B-Zero");
        }
        // One window may own the other: each is deleted only while it is there.
        const QPointer<QWidget> left[] = {sv::FrmBuffer::existing(), sv::FrmEditMP3::existing()};
        for (const QPointer<QWidget>& w : left) delete w.data();
        recorder.fileReplies.push_back(example);
        main->toolbarClick(0);
    }
}

// The mass lyrics window and the batch import window list songs of one library by ID. A switch
// to another library (New, Open, Save as) closes them; Start on the list of the library before
// (or the batch with its ticks) writes nothing into the new one, whose rows stay as they were;
// opened again, they list the new library's songs. The songs are fetched from the loopback
// lyrics sites and web site.
class LibrarySwitchWindowsTest : public FolderImportWiringTest {
protected:
    static void SetUpTestSuite() {
        lyricsSite = std::make_unique<sv::test::FixtureServer>(SV_FIXTURES_DIR "/lyrics");
        webSite = std::make_unique<sv::test::FixtureServer>(SV_FIXTURES_DIR "/engine/site");
    }
    static void TearDownTestSuite() {
        lyricsSite.reset();
        webSite.reset();
    }
    void SetUp() override {
        FolderImportWiringTest::SetUp();
        sv::ProgramStart::attachWebImport();
        ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
        sv::globale().scriptsSubfolder = QStringLiteral("/scripts/");
        for (const char* folder : {"TempDir", "covers", "download", "scripts", "scripts/obsolete"})
            QDir(app).mkpath(QString::fromLatin1(folder));
        QSettings store(sv::Settings::filePath(), QSettings::IniFormat);
        store.beginGroup(QString::fromLatin1(sv::Settings::kSection));
        store.setValue(QString::fromLatin1(sv::LyricsFetcher::kFirstRootKey), QString::fromStdString(lyricsSite->url("/one/")));
        store.setValue(QString::fromLatin1(sv::LyricsFetcher::kSecondRootKey), QString::fromStdString(lyricsSite->url("/two/")));
        // The shipped script with the sample site's address turned into the loopback one.
        QByteArray script = svtest::readFile(QStringLiteral(SV_SOURCE_DIR "/runtime/scripts/Sonavelle Songs - Direct Page.txt"));
        ASSERT_FALSE(script.isEmpty());
        script.replace("http://songs.sonavelle.example", QByteArray::fromStdString(webSite->url("")));
        svtest::writeFile(app + "/scripts/direct.txt", script);
        // Library A: two songs the lyrics sites know on one album, two the web site knows on another.
        svtest::execSql(example, "UPDATE MP3 SET Artist = 'Beatles', Title = 'Yesterday', Album = 'Found Lyrics' WHERE ID = 3;"
                                 "UPDATE MP3 SET Artist = 'ABBA', Title = 'Waterloo', Album = 'Found Lyrics' WHERE ID = 4;"
                                 "UPDATE MP3 SET Title = 'Morning Tide', Album = 'Tide Songs' WHERE ID IN (1, 2);");
        if (HasFatalFailure()) return;
        other = svtest::copyLibrary("database/example.mdb", dir->path(), "other.mdb");
    }
    void TearDown() override {
        if (sv::FrmWebImport::hasInstance()) delete &sv::FrmWebImport::instance();
        if (sv::FrmMassLyricsImport::hasInstance()) delete &sv::FrmMassLyricsImport::instance();
        sv::FrmImportEngine::setOnCreated({});
        FolderImportWiringTest::TearDown();
    }

    // Every song of the library file, a line each.
    static QStringList rowsOf(const QString& file) {
        QStringList rows;
        for (const QStringList& row : svtest::storedRows(file)) rows << row.join(QLatin1Char('|'));
        return rows;
    }
    // The rows of the library file that are no longer as in `before`, as they are now.
    static std::string changedRows(const QString& file, const QStringList& before) {
        const QStringList now = rowsOf(file);
        QStringList changed;
        for (const QString& row : now)
            if (!before.contains(row)) changed << row;
        if (now.size() != before.size()) changed << QStringLiteral("%1 songs, %2 before").arg(now.size()).arg(before.size());
        return changed.join('\n').toStdString();
    }

    static inline std::unique_ptr<sv::test::FixtureServer> lyricsSite, webSite;
    QString other;
};

TEST_F(LibrarySwitchWindowsTest, ASwitchClosesTheWindowsThatListedTheLibraryBeforeAndTheyWriteNothingIntoTheNewOne) {
    enum class Window { Lyrics, Batch };
    const struct {
        const char* command;
        const char* item;
        QString file;
    } switches[] = {{"Open", "mnuFileOpenDatabase", other},
                    {"New", "mnuFileNewDatabase", dir->path() + "/new-%1.mdb"},
                    {"Save as", "mnuFileSaveDatabase", dir->path() + "/saved-%1.mdb"}};
    for (const Window window : {Window::Lyrics, Window::Batch}) {
        const bool lyrics = window == Window::Lyrics;
        const QString album = lyrics ? "Found Lyrics" : "Tide Songs";
        for (const auto& change : switches) {
            SCOPED_TRACE(std::string(lyrics ? "mass lyrics, " : "web import batch, ") + change.command);
            ASSERT_EQ(sv::globale().databasePath.toStdString(), example.toStdString());
            recorder.calls.clear();
            // On library A: the album's songs listed, in the batch window ticked and a script chosen.
            griglia->nodeClick("#B#" + album);
            QPointer<sv::FrmMassLyricsImport> lyricsWindow;
            QPointer<sv::FrmWebImport> batchWindow;
            if (lyrics) {
                main->toolbarClick(3);
                lyricsWindow = &sv::FrmMassLyricsImport::instance();
                ASSERT_TRUE(lyricsWindow->isVisible());
                ASSERT_EQ(lyricsWindow->loadedSongCount(), 2);
            } else {
                main->toolbarClick(2);
                batchWindow = &sv::FrmWebImport::instance();
                ASSERT_TRUE(batchWindow->isVisible());
                ASSERT_EQ(batchWindow->songCount(), 2);
                batchWindow->selectAll();
                const auto found = batchWindow->scriptTree()->findItems("direct.txt", Qt::MatchExactly | Qt::MatchRecursive);
                ASSERT_EQ(found.size(), 1);
                batchWindow->scriptNodeClicked(found.first());
            }

            // A file of its own for each window where the switch makes one.
            const QString library = change.file == other ? other : QString(change.file).arg(lyrics ? "lyrics" : "batch");
            recorder.fileReplies.push_back(library);
            main->menuItem(change.item)->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(sv::globale().databasePath.toStdString(), library.toStdString());
            const QStringList before = rowsOf(library);
            EXPECT_EQ(before.size(), change.file == other || change.command == std::string("Save as") ? 32 : 0);

            // What the user can still reach of the window acts: Start, or the batch.
            if (lyrics) {
                ASSERT_FALSE(lyricsWindow.isNull());
                EXPECT_FALSE(lyricsWindow->isVisible()) << "the lyrics window of the library before stayed open";
                if (lyricsWindow->isVisible())
                    QTest::mouseClick(lyricsWindow->control("xpCommandButton4"), Qt::LeftButton);
                // A Start that reaches the window anyway is refused.
                lyricsWindow->StartClick();
                EXPECT_FALSE(lyricsWindow->isRunning());
            } else {
                EXPECT_TRUE(batchWindow.isNull()) << "the batch window of the library before stayed open";
                if (batchWindow) QTest::mouseClick(batchWindow->control("CmdNormal1"), Qt::LeftButton);
                for (QWidget* w : QApplication::topLevelWidgets())
                    EXPECT_FALSE(w->isVisible() && w->objectName() == "FrmImportEngine") << "a runner window is open";
            }
            EXPECT_EQ(changedRows(library, before), "") << "the new library's rows were written";
            const QStringList told = recorder.messages();
            if (lyrics)
                EXPECT_EQ(told.join('\n').toStdString(), sv::LibraryDatabase::kOtherLibraryText);
            else
                EXPECT_EQ(told.join('\n').toStdString(), "");

            // Opened again, the window lists what a first opening lists: the album node chosen in
            // the library before is chosen in none, so every song of the new library is listed.
            if (lyrics) {
                main->toolbarClick(3);
                EXPECT_EQ(sv::FrmMassLyricsImport::instance().loadedSongCount(), before.size());
                sv::FrmMassLyricsImport::instance().close();
            } else {
                main->toolbarClick(2);
                EXPECT_EQ(sv::FrmWebImport::instance().songCount(), before.size());
                sv::FrmWebImport::instance().close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            EXPECT_EQ(changedRows(library, before), "");

            // Back to library A for the next switch, with no batch of this one left to hold it.
            if (sv::FrmWebImport::hasInstance()) delete &sv::FrmWebImport::instance();
            recorder.fileReplies.push_back(example);
            main->toolbarClick(0);
        }
    }
}

// Libraries written by other programs hold song IDs of up to 64 bits. Two songs here have IDs
// beyond 32 bits: 4294967297, whose low 32 bits are song 1's ID, and 2147483648, which does not
// fit a signed 32-bit number. Every window that takes a song ID from the library acts on that
// song and on no other: the grid selection and the card, Play and Edit of the main window, the
// grid's double click, the edit window's save, the batch import window's ticks and its batch,
// and Mass Lyrics. Every other song's row stays exactly as it was.
TEST_F(LibrarySwitchWindowsTest, ASongIdBeyond32BitsIsCarriedWholeThroughEveryWindow) {
    sv::ProgramStart::attachSongEdit();
    constexpr qint64 kBig = 4294967297;   // song 1 in 32 bits
    constexpr qint64 kWide = 2147483648;  // no signed 32-bit number
    const QString bigFile = dir->path() + "/big-yesterday.mp3";
    svtest::writeFile(bigFile, "not really audio");
    svtest::execSql(example,
                    QStringLiteral("INSERT INTO MP3 (ID, Name, Path, Artist, Title, Album, File) VALUES "
                                   "(%1, 'big-yesterday.mp3', '%2/', 'Beatles', 'Yesterday', 'Big IDs', '%3'), "
                                   "(%4, 'wide-waterloo.mp3', '%2/', 'ABBA', 'Waterloo', 'Big IDs', '%2/wide-waterloo.mp3');")
                        .arg(kBig)
                        .arg(dir->path(), bigFile)
                        .arg(kWide));
    const QString others = QStringLiteral("ID <> %1 AND ID <> %2").arg(kBig).arg(kWide);
    // The song card's template.
    QDir().mkpath(app + "/htmlcards");
    QFile::copy(QStringLiteral(SV_SOURCE_DIR "/runtime/htmlcards/simple.htm"), app + "/htmlcards/simple.htm");
    sv::globale().cardTemplate = QStringLiteral("simple.htm");
    const QList<QStringList> othersBefore = svtest::storedRows(example, others);
    const auto field = [&](qint64 id, const char* name) {
        return svtest::storedField(example, id, name).toString().toStdString();
    };
    griglia->nodeClick("#B#Big IDs");
    ASSERT_EQ(griglia->gridModel().rowTotal(), 2);
    const auto gridRowOf = [&](qint64 id) {
        for (int row = 1; row <= griglia->gridModel().rowTotal(); ++row)
            if (griglia->gridModel().cellValue(row, 1).toLongLong() == id) return row;
        return 0;
    };
    const int bigRow = gridRowOf(kBig);
    ASSERT_GT(bigRow, 0);

    // A click on its grid row: the selected song, and the card shows it.
    griglia->gridView()->selectRow(bigRow - 1);
    griglia->gridMouseButton(Qt::LeftButton, {});
    EXPECT_EQ(sv::globale().selectedSongID, kBig);
    EXPECT_EQ(sv::globale().currentSongID, kBig);
    EXPECT_TRUE(svtest::readFile(app + "/temp.htm").contains("Album: <b>Big IDs</b>"));

    // Play and Edit of the main window.
    main->toolbarClick(1);
    ASSERT_EQ(recorder.count(Kind::OpenWith), 1u);
    EXPECT_EQ(recorder.calls.back().text, bigFile);
    main->toolbarClick(4);
    sv::FrmEditMP3* edit = sv::FrmEditMP3::existing();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->loadedSongId(), kBig);
    // The box shows the number with its mask's group separators.
    EXPECT_EQ(edit->fieldText("TxtID").remove(QRegularExpression("[^0-9]")), QString::number(kBig));
    EXPECT_EQ(edit->fieldText("TxtTitle"), "Yesterday");

    // The edit window's save writes its row.
    edit->setFieldText("TxtComments", "Edited as the big one");
    QTest::mouseClick(edit->control("CmdOK"), Qt::LeftButton);
    EXPECT_EQ(field(kBig, "Comment"), "Edited as the big one");

    // The grid's double click on the other one.
    griglia->vbalGrid1_DblClick(gridRowOf(kWide), 1);
    edit = sv::FrmEditMP3::existing();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->loadedSongId(), kWide);
    EXPECT_EQ(edit->fieldText("TxtTitle"), "Waterloo");
    delete edit;

    // Mass Lyrics lists both by their IDs and stores each one's lyrics from the loopback
    // lyrics sites into its own row.
    main->toolbarClick(3);
    sv::FrmMassLyricsImport& lyrics = sv::FrmMassLyricsImport::instance();
    ASSERT_EQ(lyrics.loadedSongCount(), 2);
    QStringList listed;
    for (int r = 0; r < 2; ++r) listed << lyrics.grid()->item(r, 0)->text();
    listed.sort();
    EXPECT_EQ(listed, QStringList({QString::number(kWide), QString::number(kBig)}));
    QTest::mouseClick(lyrics.control("xpCommandButton4"), Qt::LeftButton);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(lyrics.grid()->item(r, 4)->toolTip().toStdString(), "Lyrics stored") << r;
    EXPECT_TRUE(QString::fromStdString(field(kBig, "Lyrics")).startsWith("Yesterday, all my troubles"));
    EXPECT_TRUE(QString::fromStdString(field(kWide, "Lyrics")).startsWith("Waterloo"));
    lyrics.close();

    // The batch import window ticks the song chosen in the grid, and its batch saves both
    // songs' rows from the loopback web site.
    main->toolbarClick(2);
    sv::FrmWebImport& batch = sv::FrmWebImport::instance();
    ASSERT_EQ(batch.songCount(), 2);
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(batch.song(i).checked, sv::SongNode::idOf(batch.song(i).key) == kBig) << batch.song(i).key.toStdString();
    batch.selectAll();
    const auto script = batch.scriptTree()->findItems("direct.txt", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(script.size(), 1);
    batch.scriptNodeClicked(script.first());
    QTest::mouseClick(batch.control("CmdNormal1"), Qt::LeftButton);
    for (const qint64 id : {kBig, kWide}) {
        EXPECT_EQ(field(id, "Genre"), "Folk Rock") << id;
        EXPECT_EQ(field(id, "Album"), "Harbour Lights") << id;
    }
    delete &batch;

    EXPECT_EQ(svtest::storedRows(example, others), othersBefore) << "another song's row was written";
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// A library another program made may hold in column ID values the query by ID never finds,
// though they read as a number: a text ("46", or "12" and a no-break space) or bytes (X'3436'),
// and values no song can be told by: a fraction, 0 (the windows' "no song"). Such a row names no
// song in any window, and none acts on the song it reads as: a click shows no card and says
// why in the strip below it, Play, Edit and the grid's double click open nothing and name the
// row, Mass Lyrics and the batch import window leave it out, and song 46's typed lyrics stay.
// A negative ID is a song like any other; an ID beyond what the edit window's ID box shows is
// carded, played and listed, and refused by the edit window alone, which stays closed.
TEST_F(LibrarySwitchWindowsTest, ARowWhoseIdNamesNoSongIsToldInEveryWindowAndActsOnNoOtherSong) {
    sv::ProgramStart::attachSongEdit();
    constexpr qint64 kBeyondIdBox = 9007199254740993;
    const struct {
        const char* name;    // the row's file name
        const char* stored;  // column ID, as SQL
        const char* shown;   // as the grid shows it
        std::optional<qint64> song;
    } cases[] = {
        {"text", "'46'", "46", {}},
        {"bytes", "X'3436'", "46", {}},
        {"no-break space", "'12' || char(160)", "12\u00a0", {}},
        {"fraction", "2.5", "2.5", {}},
        {"zero", "0", "0", {}},
        {"negative", "-5", "-5", -5},
        {"beyond the ID box", "9007199254740993", "9007199254740993", kBeyondIdBox},
    };
    // Column ID declared without a type, as another program may declare it: the engine keeps
    // a text or bytes stored there as they are (a column of type INTEGER turns "46" into 46).
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(example.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select sql from sqlite_master where name = 'MP3'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        ASSERT_TRUE(table.contains(QRegularExpression("ID +INTEGER UNIQUE")));
        table.replace(QRegularExpression("ID +INTEGER UNIQUE"), "ID UNIQUE");
        svtest::execSql(example, "ALTER TABLE MP3 RENAME TO Before; " + table +
                                     "; INSERT INTO MP3 SELECT * FROM Before; DROP TABLE Before;");
    }
    // Song 46, what the text and the bytes read as, with lyrics typed by hand.
    const QString file46 = dir->path() + "/song46.mp3";
    svtest::writeFile(file46, "not really audio");
    svtest::execSql(example, QStringLiteral("INSERT INTO MP3 (ID, Name, Path, Artist, Title, Album, Lyrics, File) VALUES "
                                            "(46, 'song46.mp3', '%1/', 'Beatles', 'Yesterday', 'Typed', 'Typed by hand', '%2')")
                                 .arg(dir->path(), file46));
    for (const auto& c : cases) {
        const QString file = dir->path() + "/" + c.name + ".mp3";
        svtest::writeFile(file, "not really audio");
        svtest::execSql(example, QStringLiteral("INSERT INTO MP3 (ID, Name, Path, Artist, Title, Album, File) VALUES "
                                                "(%1, '%2.mp3', '%3/', 'Beatles', 'Yesterday', 'Odd IDs', '%4')")
                                     .arg(QString::fromLatin1(c.stored), QString::fromLatin1(c.name), dir->path(), file));
    }
    QDir().mkpath(app + "/htmlcards");
    QFile::copy(QStringLiteral(SV_SOURCE_DIR "/runtime/htmlcards/simple.htm"), app + "/htmlcards/simple.htm");
    sv::globale().cardTemplate = QStringLiteral("simple.htm");
    const QString card = app + "/temp.htm";
    const QString songs = QStringLiteral("ID IN (-5, %1)").arg(kBeyondIdBox);
    const QList<QStringList> othersBefore = svtest::storedRows(example, "NOT (" + songs + ")");
    ASSERT_EQ(svtest::storedRows(example, songs).size(), 2);

    griglia->nodeClick("#B#Odd IDs");
    ASSERT_EQ(griglia->gridModel().rowTotal(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int row = 0;
        for (int r = 1; r <= griglia->gridModel().rowTotal(); ++r)
            if (griglia->gridModel().cellValue(r, 2).toString() == QString::fromLatin1(c.name) + ".mp3") row = r;
        ASSERT_GT(row, 0);
        EXPECT_EQ(griglia->gridModel().data(griglia->gridModel().index(row - 1, 0)).toString(), QString::fromUtf8(c.shown));
        recorder.calls.clear();
        QFile::remove(card);

        // A click: the selected song and its card, or none and why.
        griglia->gridView()->selectRow(row - 1);
        griglia->gridMouseButton(Qt::LeftButton, {});
        EXPECT_EQ(sv::globale().selectedSongID, c.song.value_or(0));
        QString told;
        if (c.song) {
            EXPECT_TRUE(svtest::readFile(card).contains(QByteArray(c.name) + ".mp3")) << svtest::readFile(card).toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(card)) << svtest::readFile(card).toStdString();
            told = griglia->labelText("Label3");
            EXPECT_TRUE(told.startsWith(QStringLiteral("Row %1 (\"Yesterday\") holds ").arg(row))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.shown))) << told.toStdString();
            EXPECT_TRUE(told.contains("names no song")) << told.toStdString();
        }
        EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();

        // Play of the main window: its file, or no file and the same words.
        main->toolbarClick(1);
        EXPECT_EQ(recorder.count(Kind::OpenWith), c.song ? 1u : 0u);
        if (c.song && recorder.count(Kind::OpenWith) == 1) EXPECT_TRUE(recorder.calls.back().text.endsWith(QString::fromLatin1(c.name) + ".mp3"));
        EXPECT_EQ(recorder.messages().join('\n').toStdString(), told.toStdString());

        // Edit of the main window and the grid's double click.
        const std::function<void()> opens[] = {[&] { main->toolbarClick(4); }, [&] { griglia->vbalGrid1_DblClick(row, 1); }};
        for (const auto& open : opens) {
            recorder.calls.clear();
            open();
            sv::FrmEditMP3* edit = sv::FrmEditMP3::existing();
            if (c.song == -5) {
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->loadedSongId(), -5);
                EXPECT_EQ(edit->fieldText("txtMp3File"), dir->path() + "/negative.mp3");
                EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
            } else {
                EXPECT_EQ(edit, nullptr) << "the edit window opened on song " << edit->loadedSongId();
                EXPECT_EQ(recorder.messages().join('\n').toStdString(),
                          (c.song ? QString::fromLatin1(sv::FrmEditMP3::kIdTooLargeText).arg(*c.song) : told).toStdString());
            }
            delete edit;
        }
    }

    // Mass Lyrics lists the songs alone, and stores lyrics into them alone.
    recorder.calls.clear();
    main->toolbarClick(3);
    sv::FrmMassLyricsImport& lyrics = sv::FrmMassLyricsImport::instance();
    QStringList listed;
    for (int r = 0; r < lyrics.grid()->rowCount(); ++r) listed << lyrics.grid()->item(r, 0)->text();
    listed.sort();
    EXPECT_EQ(listed.join(", ").toStdString(), "-5, " + std::to_string(kBeyondIdBox));
    QTest::mouseClick(lyrics.control("xpCommandButton4"), Qt::LeftButton);
    for (const qint64 id : {qint64(-5), kBeyondIdBox})
        EXPECT_TRUE(svtest::storedField(example, id, "Lyrics").toString().startsWith("Yesterday, all my troubles")) << id;
    EXPECT_EQ(svtest::storedField(example, 46, "Lyrics").toString().toStdString(), "Typed by hand");
    lyrics.close();

    // The batch import window lists the songs alone.
    main->toolbarClick(2);
    sv::FrmWebImport& batch = sv::FrmWebImport::instance();
    QList<qint64> batchIds;
    for (int i = 1; i <= batch.songCount(); ++i) batchIds << sv::SongNode::idOf(batch.song(i).key);
    std::sort(batchIds.begin(), batchIds.end());
    EXPECT_EQ(batchIds, QList<qint64>({-5, kBeyondIdBox}));
    delete &batch;

    EXPECT_TRUE(svtest::storedRows(example, "NOT (" + songs + ")") == othersBefore) << "another row was written";
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// The library tree and what acts on its highlighted node: the grid, and the lists of the
// Lyrics and batch import windows. The fixture's albums: "Tide Songs" holds songs 1 and 2,
// "Found Lyrics" songs 3 and 4.
class TreeNodeWindowsTest : public LibrarySwitchWindowsTest {
protected:
    void SetUp() override {
        LibrarySwitchWindowsTest::SetUp();
        if (HasFatalFailure()) return;
        main->resize(900, 700);
        main->show();
        griglia->LOADING_THE_WHOLE_DB();  // the tree shows the albums the fixture made
        tree = griglia->treeView();
        albums = griglia->treeModel().indexOfKey(QString::fromUtf8("\u00a7B\u00a7"));
        tree->expand(albums);
    }
    QModelIndex node(const QString& key) { return griglia->treeModel().indexOfKey(key); }
    void clickNode(const QModelIndex& index, Qt::MouseButton button) {
        tree->scrollTo(index);
        QCoreApplication::processEvents();
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualRect(index).center());
    }
    // The keys of the nodes the tree highlights.
    QStringList highlighted() {
        QStringList keys;
        for (const QModelIndex& i : tree->selectionModel()->selectedIndexes()) keys << griglia->treeModel().keyOf(i);
        return keys;
    }
    QList<int> gridIds() {
        QList<int> ids;
        for (int r = 1; r <= griglia->gridModel().rowTotal(); ++r) ids << griglia->gridModel().cellValue(r, 1).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The song IDs the Lyrics window lists when opened from the toolbar.
    QList<int> lyricsListed() {
        main->toolbarClick(3);  // Lyrics
        sv::FrmMassLyricsImport& lyrics = sv::FrmMassLyricsImport::instance();
        QList<int> listed;
        for (int r = 0; r < lyrics.grid()->rowCount(); ++r) listed << lyrics.grid()->item(r, 0)->text().toInt();
        std::sort(listed.begin(), listed.end());
        lyrics.close();
        return listed;
    }
    // The song node keys the batch import window lists when opened from the toolbar.
    QStringList batchListed() {
        main->toolbarClick(2);  // the batch import window
        sv::FrmWebImport& batch = sv::FrmWebImport::instance();
        QStringList keys;
        for (int i = 1; i <= batch.songCount(); ++i) keys << batch.song(i).key;
        keys.sort();
        batch.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return keys;
    }

    QTreeView* tree = nullptr;
    QModelIndex albums;
};

// The library tree has no menu of its own. A right click (or a middle click) on a node leaves
// the node chosen last highlighted: what the tree highlights is what the grid shows and what
// the Lyrics and batch import windows list.
TEST_F(TreeNodeWindowsTest, AClickOtherThanTheLeftOnATreeNodeLeavesTheChosenNodeHighlightedAndActedOn) {
    sv::LibraryTreeModel& model = griglia->treeModel();
    const QModelIndex tide = node("#B#Tide Songs");
    const QModelIndex found = node("#B#Found Lyrics");
    ASSERT_TRUE(tide.isValid() && found.isValid());
    clickNode(tide, Qt::LeftButton);
    ASSERT_EQ(sv::globale().libraryNodeKey, "#B#Tide Songs");
    ASSERT_EQ(gridIds(), (QList<int>{1, 2}));

    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        clickNode(found, button);
        EXPECT_EQ(model.keyOf(tree->currentIndex()), "#B#Tide Songs");
        EXPECT_EQ(highlighted(), QStringList{"#B#Tide Songs"});
        EXPECT_EQ(sv::globale().libraryNodeKey, "#B#Tide Songs");
        EXPECT_EQ(gridIds(), (QList<int>{1, 2}));
    }
    EXPECT_EQ(lyricsListed(), (QList<int>{1, 2}));
    EXPECT_EQ(batchListed().join(", ").toStdString(), "ZZZ1, ZZZ2");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();

    // A left click chooses the node, as it always does.
    clickNode(found, Qt::LeftButton);
    EXPECT_EQ(model.keyOf(tree->currentIndex()), "#B#Found Lyrics");
    EXPECT_EQ(sv::globale().libraryNodeKey, "#B#Found Lyrics");
    EXPECT_EQ(gridIds(), (QList<int>{3, 4}));
}

// A folder scan ends in the library window's reload, which rebuilds the tree with no node
// highlighted and empties the grid. Then no node is chosen either: Lyrics and the batch import
// window list what they list at start (every song, the new ones too), not the album the user
// chose before the scan, which nothing shows any more.
TEST_F(TreeNodeWindowsTest, AfterAFolderScanNoNodeIsHighlightedNorActedOn) {
    clickNode(node("#B#Tide Songs"), Qt::LeftButton);
    ASSERT_EQ(highlighted(), QStringList{"#B#Tide Songs"});
    ASSERT_EQ(gridIds(), (QList<int>{1, 2}));

    main->menuItem("mnuMP3AddVolume")->trigger();  // "Add/Scan Folders"
    sv::FrmImportMP3& import = importWindowWithSongs({"new one.mp3", "new two.mp3"});
    import.StartClick();
    ASSERT_EQ(recorder.messages(), QStringList{"Import Complete"});
    recorder.calls.clear();
    const QList<QStringList> stored = svtest::storedRows(example);
    ASSERT_GE(stored.size(), 6);
    QList<int> every;
    QStringList everyKey;
    for (const QStringList& row : stored) {
        const QString id = row.filter(QRegularExpression("^ID ")).value(0).section(' ', 2);
        every << id.toInt();
        everyKey << "ZZZ" + id;
    }
    std::sort(every.begin(), every.end());
    everyKey.sort();

    EXPECT_EQ(highlighted(), QStringList());
    EXPECT_EQ(gridIds(), QList<int>());
    EXPECT_EQ(sv::globale().libraryNodeKey.toStdString(), "");
    EXPECT_EQ(lyricsListed(), every);
    EXPECT_EQ(batchListed().join(", ").toStdString(), everyKey.join(", ").toStdString());
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();

    // A node chosen again is acted on as before the scan.
    tree->expand(node(QString::fromUtf8("\u00a7B\u00a7")));
    clickNode(node("#B#Tide Songs"), Qt::LeftButton);
    EXPECT_EQ(highlighted(), QStringList{"#B#Tide Songs"});
    EXPECT_EQ(gridIds(), (QList<int>{1, 2}));
    EXPECT_EQ(lyricsListed(), (QList<int>{1, 2}));
}

// The long tasks that store their results into the library by song ID: the folder scan, the
// mass lyrics import and the web import batches. While any of them runs, New, Open and
// Save-as wait; a switch would send its results into the new library's rows with the same IDs.
class LibraryHoldTest : public FolderImportWiringTest {
protected:
    enum class Source { FolderScan, Lyrics, WebBatch };

    // A batch window with no songs: the runner's batch stays open, as one waiting at a song
    // does, until its window unloads.
    class NoSongsBatch : public sv::BatchWindow {
    public:
        int songCount() const override { return 0; }
        sv::SongNode song(int) const override { return {}; }
        std::uint64_t listedLibrary() const override { return sv::libraryDatabase().libraryId(); }
        void addImported(const sv::SongNode&) override {}
        void addNotImported(const sv::SongNode&) override {}
        void advanceProgress() override {}
        sv::EngineOptions engineOptions() const override { return {}; }
        void batchEnded(bool) override {}
    };

    void SetUp() override {
        FolderImportWiringTest::SetUp();
        sv::ProgramStart::attachWebImport();
        ASSERT_TRUE(sv::ProgramStart::registerControls(QStringLiteral(SV_APP_DIR)));
    }
    void TearDown() override {
        if (sv::FrmMassLyricsImport::hasInstance()) delete &sv::FrmMassLyricsImport::instance();
        sv::FrmMassLyricsImport::setFetcher({});
        sv::FrmImportEngine::setOnCreated({});
        FolderImportWiringTest::TearDown();
    }

    // Runs the source, calls `during` while it runs, and ends it the way `ending` says.
    void run(Source source, const std::string& ending, const std::function<void()>& during) {
        switch (source) {
        case Source::FolderScan: {
            main->menuItem("mnuMP3AddVolume")->trigger();  // the window as the program hands it out
            sv::FrmImportMP3& import =
                sv::FrmImportMP3::instance().folders().isEmpty() ? importWindowWithSongs({"1.mp3", "2.mp3"})
                                                                 : sv::FrmImportMP3::instance();
            QTimer::singleShot(0, &import, [&] {
                during();
                if (ending == "stop") import.stopScan();
            });
            import.StartClick();
            ASSERT_FALSE(import.isScanning());
            break;
        }
        case Source::Lyrics: {
            main->toolbarClick(3);
            sv::FrmMassLyricsImport& lyrics = sv::FrmMassLyricsImport::instance();
            ASSERT_GT(lyrics.loadedSongCount(), 0);
            bool first = true;
            sv::FrmMassLyricsImport::setFetcher([&](const QString&, const QString&) {
                if (!std::exchange(first, false)) return QString();
                // Opened again while it runs: the window is wired once more, and still counts once.
                main->toolbarClick(3);
                during();
                if (ending == "cancel") lyrics.CancelClick();
                if (ending == "close") lyrics.close();
                return QString();
            });
            lyrics.StartClick();
            ASSERT_FALSE(first);
            ASSERT_FALSE(lyrics.isRunning());
            break;
        }
        case Source::WebBatch: {
            NoSongsBatch batch;
            sv::globale().autosaveMode = false;
            QPointer<sv::FrmImportEngine> runner = new sv::FrmImportEngine(batch);
            runner->show();
            runner->runner().startBatch();
            ASSERT_TRUE(runner->runner().batchRunning());
            during();
            if (ending == "stop") runner->runner().stop();
            if (ending == "close") runner->close();
            if (ending == "delete") delete runner.data();
            if (runner) {
                EXPECT_FALSE(runner->runner().batchRunning());
                delete runner.data();
            }
            break;
        }
        }
    }

    // New, Open and Save-as are off and do nothing when reached anyway.
    void expectHeld(const char* where) {
        SCOPED_TRACE(where);
        EXPECT_TRUE(main->libraryBusy());
        EXPECT_FALSE(databaseCommandsEnabled());
        const QString before = sv::globale().databasePath;
        const std::size_t dialogs = recorder.count(Kind::OpenFile) + recorder.count(Kind::SaveFile);
        recorder.fileReplies.push_back(dir->path() + "/elsewhere.mdb");
        main->toolbarClick(0);
        for (const char* item : {"mnuFileNewDatabase", "mnuFileOpenDatabase", "mnuFileSaveDatabase"})
            main->menuItem(item)->trigger();
        EXPECT_EQ(recorder.count(Kind::OpenFile) + recorder.count(Kind::SaveFile), dialogs);
        EXPECT_EQ(sv::globale().databasePath, before);
        recorder.fileReplies.clear();
    }
    // The commands are back and work.
    void expectFree() {
        EXPECT_FALSE(main->libraryBusy());
        EXPECT_TRUE(databaseCommandsEnabled());
        const std::size_t opened = recorder.count(Kind::OpenFile);
        main->toolbarClick(0);  // no file chosen: the library stays
        EXPECT_EQ(recorder.count(Kind::OpenFile), opened + 1);
    }
};

TEST_F(LibraryHoldTest, EachLongTaskHoldsTheLibraryCommandsUntilItEndsHoweverItEnds) {
    const struct {
        const char* name;
        Source source;
        const char* ending;
    } cases[] = {
        {"folder scan to its end", Source::FolderScan, "end"},
        {"folder scan stopped", Source::FolderScan, "stop"},
        {"lyrics import to its end", Source::Lyrics, "end"},
        {"lyrics import cancelled", Source::Lyrics, "cancel"},
        {"lyrics window closed", Source::Lyrics, "close"},
        {"web batch STOP", Source::WebBatch, "stop"},
        {"web runner window closed", Source::WebBatch, "close"},
        {"web runner window destroyed", Source::WebBatch, "delete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        expectFree();
        bool held = false;
        run(c.source, c.ending, [&] {
            expectHeld("while it runs");
            held = true;
        });
        EXPECT_TRUE(held);
        expectFree();
    }
}

// Any two at once (the folder scan beside a lyrics run, several web batches): the commands
// wait until the last has ended, whichever ends first.
TEST_F(LibraryHoldTest, TwoTasksAtOnceHoldTheLibraryCommandsUntilBothHaveEnded) {
    const std::pair<const char*, Source> sources[] = {
        {"folder scan", Source::FolderScan}, {"lyrics import", Source::Lyrics}, {"web batch", Source::WebBatch}};
    const auto endingOf = [](Source s) { return s == Source::FolderScan ? "end" : s == Source::Lyrics ? "cancel" : "stop"; };
    for (const auto& [outerName, outer] : sources) {
        for (const auto& [innerName, inner] : sources) {
            SCOPED_TRACE(std::string(innerName) + " inside " + outerName);
            // A folder scan or a lyrics run runs one at a time; two web batches come from two
            // runner windows.
            if (outer == inner && outer != Source::WebBatch) continue;
            recorder.calls.clear();
            bool innerRan = false;
            run(outer, endingOf(outer), [&] {
                run(inner, endingOf(inner), [&] {
                    expectHeld("both running");
                    innerRan = true;
                });
                expectHeld("the second ended, the first still runs");
            });
            EXPECT_TRUE(innerRan);
            expectFree();
        }
    }

    // The one started second may end last: a web batch started during a lyrics run.
    NoSongsBatch batch;
    sv::globale().autosaveMode = false;
    auto* runner = new sv::FrmImportEngine(batch);
    run(Source::Lyrics, "end", [&] { runner->runner().startBatch(); });
    expectHeld("the lyrics run ended, the batch still runs");
    runner->runner().stop();
    expectFree();
    delete runner;
}

// Mass Lyrics started from the main window while a save waits for a song another program
// holds: the click on Start waits in the window system's queue until the save has ended, so
// that the run, however slow its site, does not go on inside the save's wait. The save ends
// within its bound and says how long it waited; the run starts after it.
TEST_F(LibraryHoldTest, AMassLyricsRunStartedDuringASavesWaitRunsOnlyAfterTheSave) {
    sv::ProgramStart::attachSongEdit();
    main->show();
    const QString file = songSevensFile();
    main->toolbarClick(3);  // Lyrics
    sv::FrmMassLyricsImport& lyrics = sv::FrmMassLyricsImport::instance();
    ASSERT_GT(lyrics.loadedSongCount(), 1);
    QWidget* start = lyrics.control("xpCommandButton4");
    ASSERT_NE(start, nullptr);

    svtest::BusyEventLoop events(std::chrono::milliseconds(500));
    QPointer<sv::FrmEditMP3> edit;
    int fetched = 0, fetchedInSave = 0;
    // A site that answers slowly: every song takes four seconds of the user's time.
    sv::FrmMassLyricsImport::setFetcher([&](const QString&, const QString&) {
        ++fetched;
        if (edit && edit->isSaving()) ++fetchedInSave;
        events.busy += std::chrono::seconds(4);
        return QString();
    });
    edit = editWithTag(7, "Saved beside a lyrics run");
    ASSERT_NE(edit, nullptr);
    sv::test::SongHolder holder(file);
    ASSERT_TRUE(holder.held());
    QTimer::singleShot(0, edit, [&] { svtest::queueClick(start, start->rect().center()); });
    const sv::WaitBound::Clock::time_point clicked = events.now();
    edit->ApplyClick();
    const auto waited = events.now() - clicked;

    EXPECT_EQ(fetchedInSave, 0) << "the lyrics run went on inside the save's wait";
    EXPECT_LE(waited, std::chrono::milliseconds(sv::ReplacementFile::kLockWaitMs * 3 / 2))
        << "the save waited longer than its bound";
    EXPECT_EQ(recorder.messages().join("\n").toStdString(),
              ("57Device I/O error: " + file +
               ": another write of it holds it and has not let go of it in 5 seconds (the MP3 tag was not written; "
               "the song's row was saved)")
                  .toStdString());
    EXPECT_EQ(svtest::storedField(example, 7, "Title").toString(), "Saved beside a lyrics run");
    // The click is acted on once the save has ended.
    for (int i = 0; i < 5 && fetched == 0; ++i) QCoreApplication::processEvents();
    EXPECT_GT(fetched, 0) << "the click on Start was lost";
    delete edit;
}

// A failure that escapes the start-up (a library error, anything the standard library throws)
// is told to the user and ends the program with exit code 1, not with an abort and no word.
TEST_F(ProgramWindowsTest, AFailureThatEscapesTheStartUpIsToldAndEndsTheProgramWithCodeOne) {
    const struct {
        const char* what;
        std::function<int()> body;
        int code;
        const char* told;
    } cases[] = {
        {"library error", [] { throw sv::Error(3049, "The library file 'big.mdb' is damaged", "x"); return 0; }, 1,
         "3049 The library file 'big.mdb' is damaged"},
        {"standard exception", [] { throw std::length_error("vector too long"); return 0; }, 1, "vector too long"},
        {"normal end", [] { return 0; }, 0, nullptr},
    };
    for (const auto& c : cases) {
        recorder.calls.clear();
        EXPECT_EQ(sv::ProgramStart::guarded(c.body), c.code) << c.what;
        if (!c.told) {
            EXPECT_TRUE(recorder.calls.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(recorder.messages().size(), 1) << c.what;
        EXPECT_TRUE(recorder.messages()[0].startsWith(sv::ProgramStart::kStartFailed)) << c.what;
        EXPECT_TRUE(recorder.messages()[0].endsWith(c.told)) << recorder.messages()[0].toStdString();
        EXPECT_EQ(recorder.calls[0].icon, sv::MsgIcon::Critical);
    }
}

}  // namespace
