// The main window as the program starts it: the library window inside, its column menu under
// "Select Grid Columns", the song menu on the grid's right button, and the reload after Open.
#include "MainWindowFixture.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "core/ProgramStart.h"
#include "core/mMDIMain.h"
#include "library/FrmGriglia.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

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

}  // namespace
