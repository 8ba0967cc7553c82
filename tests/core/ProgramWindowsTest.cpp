// The main window as the program starts it: the library window inside, its column menu under
// "Select Grid Columns", the song menu on the grid's right button, and the reload after Open.
#include "MainWindowFixture.h"

#include "core/ProgramStart.h"
#include "core/mMDIMain.h"
#include "library/FrmGriglia.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

class ProgramWindowsTest : public svtest::MainWindowFixture {
protected:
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

}  // namespace
