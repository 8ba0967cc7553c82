// The song edit window's lyrics button with the program's own fetcher, on a copy of the example
// library shown in the library window, the lyrics sites served on 127.0.0.1. The fetch lets
// window events through: the user may load another song into the edit window meanwhile.

#include "songs/FrmEditMP3.h"

#include "../library/LibraryWindowFixture.h"
#include "FixtureServer.h"
#include "LibrarySql.h"
#include "core/Globale.h"
#include "core/LyricsLookup.h"
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "library/FrmGriglia.h"
#include "library/SongGridModel.h"
#include "webimport/FrmImportLyrics.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sv {
namespace {

class EditWindowLyricsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrmGriglia::hooks() = {};
        FrmEditMP3::attachToLibraryWindow();
        FrmEditMP3::setAfterSave({});
        installLyricsFetcher(&FrmImportLyrics::ImportLyrics);
        {
            // The two lyrics sites, as the user names them in the settings.
            QSettings store(Settings::filePath(), QSettings::IniFormat);
            store.beginGroup(QString::fromLatin1(Settings::kSection));
            store.setValue(QStringLiteral("FirstLyricsSiteRoot"), QString::fromStdString(site.url("/one/")));
            store.setValue(QStringLiteral("SecondLyricsSiteRoot"), QString::fromStdString(site.url("/two/")));
        }
        library = std::make_unique<FrmGriglia>();
        library->resize(1280, 800);
        library->show();
        library->nodeClick(QStringLiteral("#H#/"));
        QCoreApplication::processEvents();
        ASSERT_GT(library->gridModel().rowTotal(), 20);
    }
    void TearDown() override {
        delete FrmEditMP3::existing();
        library.reset();
        FrmGriglia::hooks() = {};
        installLyricsFetcher({});
    }

    int rowOf(SongId id) {
        for (int r = 1; r <= library->gridModel().rowTotal(); ++r)
            if (library->gridModel().cellValue(r, 1).toLongLong() == id) return r;
        return 0;
    }
    // Double-clicks the grid row of song id, as the user opens or reloads the edit window.
    void doubleClick(SongId id) {
        const int row = rowOf(id);
        ASSERT_GT(row, 0) << id;
        QTableView* view = library->gridView();
        view->scrollTo(view->model()->index(row - 1, 1));
        QCoreApplication::processEvents();
        const QPoint at(20, view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    QVariant lyrics(SongId id) { return svtest::storedField(folder.database(), id, "Lyrics"); }

    svtest::LibraryFolder folder;
    test::FixtureServer site{SV_FIXTURES_DIR "/lyrics"};
    ServiceRecorder recorder;
    ScopedServices scoped{recorder};
    std::unique_ptr<FrmGriglia> library;
};

// Song 9 asks for "Beatles" - "Yesterday". While the lyrics are fetched, the user loads another
// song into the window (a double click in the grid, or the Edit command for a song the library
// no longer has), or the same song again: the lyrics are not put into the boxes of whatever the
// window shows then, the user is told which song they were found for, and OK stores no lyrics
// into any song. Left alone, the song gets them.
TEST_F(EditWindowLyricsTest, LyricsFetchedForASongGoOnlyIntoThatSong) {
    const QString yesterday = QStringLiteral("Yesterday, all my troubles seemed so far away");
    const QString told = QStringLiteral("Lyrics were found for \"Beatles\" - \"Yesterday\" (song 9), but the edit "
                                        "window %1: they were not put in, and nothing was saved.");
    struct Case {
        const char* what;
        std::function<void()> during;  // while the lyrics are fetched; none: the user waits
        SongId shown;                  // the song the window shows after the fetch (0: none)
        QString message;               // none when empty
    };
    const Case cases[] = {
        {"left alone", {}, 9, QString()},
        {"another song double-clicked", [this] { doubleClick(13); }, 13, told.arg("shows song 13 now")},
        {"the same song double-clicked again", [this] { doubleClick(9); }, 9,
         told.arg("has loaded song 9 again since")},
        {"a song the library no longer has", [] { FrmEditMP3::editSong(9999); }, 0, told.arg("shows no song now")},
    };
    const QVariant lyrics13 = lyrics(13);
    ASSERT_TRUE(lyrics13.toString().startsWith("Long Way Home"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        svtest::execSql(folder.database(),
                        "UPDATE MP3 SET Artist = 'Beatles', Title = 'Yesterday', Lyrics = 'Copper Sky' WHERE ID = 9");
        doubleClick(9);
        FrmEditMP3* edit = FrmEditMP3::existing();
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->loadedSongId(), 9);
        ASSERT_EQ(edit->fieldText("TxtLyrics"), "Copper Sky");
        // At the fetch's first turn of the event loop (its window is up), the user goes to the
        // library window and acts there.
        bool acted = false;
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (acted || !FrmImportLyrics::current()) return;
            acted = true;
            if (!c.during) return;
            library->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(library.get()));
            c.during();
        });
        during.start(0);
        recorder.calls.clear();
        QTest::mouseClick(edit->control("xpCommandButton5"), Qt::LeftButton);
        during.stop();
        ASSERT_TRUE(acted);
        ASSERT_EQ(FrmEditMP3::existing(), edit);
        EXPECT_EQ(edit->loadedSongId(), c.shown);
        EXPECT_EQ(recorder.messages().join("\n").toStdString(),
                  (c.shown == 0 ? QString::fromLatin1(SongRowStore::kMissing) + "\n" : QString()).toStdString() +
                      c.message.toStdString());
        const QString box = edit->fieldText("TxtLyrics");
        if (c.message.isEmpty())
            EXPECT_TRUE(box.startsWith(yesterday)) << box.toStdString();
        else
            EXPECT_EQ(box.toStdString(), (c.shown == 13 ? lyrics13.toString() : c.shown == 9 ? "Copper Sky" : "").toStdString());

        QTest::mouseClick(edit->control("CmdOK"), Qt::LeftButton);
        if (c.message.isEmpty())
            EXPECT_TRUE(lyrics(9).toString().startsWith(yesterday)) << lyrics(9).toString().toStdString();
        else
            EXPECT_EQ(lyrics(9).toString().toStdString(), "Copper Sky");
        EXPECT_EQ(lyrics(13).toString().toStdString(), lyrics13.toString().toStdString());
        delete FrmEditMP3::existing();
    }
}

}  // namespace
}  // namespace sv
