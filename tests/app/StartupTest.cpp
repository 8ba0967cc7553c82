// Start-up, the second-instance refusal, the main window's close and the shutdown window.
#include "tests/core/TestSupport.h"

#include "app/InstanceGuard.h"
#include "app/Main.h"
#include "app/mMDIMain.h"
#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/Settings.h"
#include "core/database/LibraryDatabase.h"
#include "windows/FrmExit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSysInfo>

namespace {

// Gives each test its own temporary folder, a fresh copy of the example library and its own lock
// path. Members are destroyed in reverse order, so `scoped` goes before the recorder it refers to,
// and `dir` goes last.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = svtest::makeTempDir();
        // Qt takes the per-user configuration folder from XDG_CONFIG_HOME on Linux, so a settings
        // path built on it falls inside this test's folder. The program state is process-wide, and
        // the reset below keeps one test's values out of the next.
        qputenv("XDG_CONFIG_HOME", (dir->path() + "/config").toUtf8());
        sv::resetGlobale();
        app = dir->path() + "/app";
        example = svtest::copyLibrary("database/example.mdb", app + "/database");
        lock = dir->path() + "/Sonavelle.lock";
    }
    void TearDown() override {
        sv::FrmExit::discard();
        // ShutdownWindowSavesOnceAndEndsAfterOneSecond installs an action that captures a local by
        // reference. That local is gone by now, so the action has to be replaced before another
        // test can reach it.
        sv::FrmExit::setEndAction({});
        sv::libraryDatabase().release();
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString app, example, lock;
    sv::ServiceRecorder recorder;
    sv::ScopedServices scoped{recorder};
};

TEST_F(StartupTest, FillsTheProgramStateAndReadsTheSettings) {
    sv::InstanceGuard guard(lock);
    ASSERT_TRUE(sv::Main::start(app, guard));
    const auto& g = sv::globale();
    EXPECT_EQ(g.appFolder, app);
    EXPECT_EQ(g.scriptsSubfolder, "/scripts/");
    EXPECT_EQ(g.cardTemplate, "simple.htm");
    EXPECT_EQ(g.releaseNumber, 10);
    EXPECT_EQ(g.coverFolder, app + "/covers");
    EXPECT_EQ(g.databasePath, example);
    EXPECT_EQ(g.splitterV, 5000);
    // A one-character string holding NUL, which is not equal to an empty string.
    EXPECT_EQ(g.showDownloadMonitor, QString(QChar(0)));
    EXPECT_TRUE(recorder.calls.empty());
}

// Both guards use the same lock path. The first already holds it, so the start with the second
// must stop before it fills any state or writes a file.
TEST_F(StartupTest, ASecondInstanceIsRefusedAndTouchesNothing) {
    sv::InstanceGuard first(lock);
    ASSERT_TRUE(first.acquire());
    sv::InstanceGuard second(lock);
    EXPECT_FALSE(sv::Main::start(app, second));
    EXPECT_EQ(recorder.messages(), QStringList({"Sonavelle already running"}));
    EXPECT_EQ(recorder.calls[0].title, "Sonavelle");
    EXPECT_EQ(recorder.calls[0].buttons, sv::MsgButtons::Ok);
    EXPECT_TRUE(sv::globale().databasePath.isEmpty());  // no settings read
    EXPECT_FALSE(QFileInfo::exists(sv::Settings::filePath()));
    // The refused start must not release the lock of the instance that is running.
    EXPECT_TRUE(first.held());
}

// The process id 999999999 lies above Linux's limit of 4194304, so no live process can have it.
// The host name is this machine's own, which makes the id one that can be judged here.
TEST_F(StartupTest, ALockLeftByADeadProcessIsTakenOver) {
    // The lock file's form: process id, application name, host name.
    svtest::writeFile(lock, QByteArray("999999999\nSonavelle\n") + QSysInfo::machineHostName().toUtf8() + "\n");
    sv::InstanceGuard guard(lock);
    EXPECT_TRUE(sv::Main::start(app, guard));
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(StartupTest, ShutdownWindowSavesOnceAndEndsAfterOneSecond) {
    sv::InstanceGuard guard(lock);
    ASSERT_TRUE(sv::Main::start(app, guard));
    int ended = 0;
    // Counts the calls, so the test can see that the program would end, and how often, while the
    // test process runs on.
    sv::FrmExit::setEndAction([&] { ++ended; });

    sv::FrmExit& w = sv::FrmExit::showShutdown();
    EXPECT_EQ(w.windowTitle(), "Closing...");
    EXPECT_EQ(w.label1()->text(), "Shutdown Sonavelle... Please Wait");
    EXPECT_EQ(w.timer1()->interval(), 1000);
    EXPECT_TRUE(w.timer1()->isActive());
    EXPECT_TRUE(QFileInfo::exists(sv::Settings::filePath()));
    EXPECT_EQ(QSettings(sv::Settings::filePath(), QSettings::IniFormat).value("Options/DATABASEFILE").toString(), example);

    // Shown again by the main window's unload: the load (and its save) does not run again.
    QFile::remove(sv::Settings::filePath());
    // The settings file was removed just before, so a second save would show up as a new file.
    EXPECT_EQ(&sv::FrmExit::showShutdown(), &w);
    EXPECT_FALSE(QFileInfo::exists(sv::Settings::filePath()));

    // The window's one-second timer ends the program: not before the second (a lower bound no
    // load can break), and the wait for it gives up only after a minute, sixty times the
    // timer, which no load reaches.
    QElapsedTimer clock;
    // The clock starts after the window's timer, so it reads a little less than the timer's full
    // 1000 ms when the action runs. The bound of 900 below leaves room for that.
    clock.start();
    while (!ended && clock.elapsed() < 60000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(ended, 1);
    EXPECT_GE(clock.elapsed(), 900);
}

TEST_F(StartupTest, MainWindowOpensTheLibraryAndItsCloseSavesAndShowsTheShutdown) {
    sv::InstanceGuard guard(lock);
    ASSERT_TRUE(sv::Main::start(app, guard));
    // Closing the main window brings up the shutdown window, so an empty action is set first to
    // keep the test process from being ended.
    sv::FrmExit::setEndAction([] {});
    // Without a library window the main window still opens the library for its commands.
    auto main = std::make_unique<sv::mMDIMain>();
    main->show();
    EXPECT_TRUE(sv::libraryDatabase().isOpen());
    EXPECT_EQ(sv::libraryDatabase().connSongs->path(), example);
    EXPECT_EQ(main->objectName(), "mMDIMain");

    // Changed after the start, so finding "2|1|" in the file proves that the close wrote the
    // current state.
    sv::globale().gridColumnOrder = "2|1|";
    EXPECT_TRUE(main->close());
    EXPECT_EQ(QSettings(sv::Settings::filePath(), QSettings::IniFormat).value("Options/LABELGRIGLIA").toString(), "2|1|");
    ASSERT_NE(sv::FrmExit::existing(), nullptr);
    EXPECT_TRUE(sv::FrmExit::existing()->isVisible());
}

// The factory passed in the links counts its calls. Hiding and showing the main window again
// delivers a second show event, which must not make a second library window.
TEST_F(StartupTest, TheLibraryWindowIsMadeOnceAtTheMainWindowsLoadAndShownInside) {
    sv::InstanceGuard guard(lock);
    ASSERT_TRUE(sv::Main::start(app, guard));
    int made = 0;
    sv::MainWindowLinks links;
    links.createLibraryWindow = [&](QWidget* parent) -> QWidget* {
        ++made;
        auto* w = new QLabel("library", parent);
        w->setObjectName("FrmGriglia");
        return w;
    };
    sv::mMDIMain main(links);
    main.show();
    main.hide();
    main.show();
    EXPECT_EQ(made, 1);
    ASSERT_NE(main.libraryWindow(), nullptr);
    EXPECT_EQ(main.libraryWindow()->objectName(), "FrmGriglia");
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    // The MDI area wraps the window in a subwindow, so the comparison is with the subwindow's
    // inner widget.
    EXPECT_EQ(main.mdiArea()->subWindowList()[0]->widget(), main.libraryWindow());
    EXPECT_TRUE(main.mdiArea()->subWindowList()[0]->isMaximized());
}

}  // namespace

int main(int argc, char** argv) {
    // Listing the tests at build time runs this too, without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt allows widgets only while a QApplication exists, so it is built before the tests run and
    // outlives them all.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Sonavelle");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
