// The mass lyrics window driven offscreen on a library of its own, with a scripted fetcher.

#include "webimport/FrmMassLyricsImport.h"

#include "ClippedTexts.h"
#include "TempLibrary.h"
#include "windows/FrmWait.h"
#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/Settings.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/Recordset.h"
#include "webimport/FrmImportLyrics.h"
#include "webimport/LyricsFetcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::TempLibrary;

class FrmMassLyricsImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lib.ok());
        const char* artists[] = {"Cher", "Abba", "Blur", "Dido"};
        for (int id = 1; id <= 4; ++id) {
            lib.addRow(id, QStringLiteral("s%1.mp3").arg(id));
            db::Recordset rs(lib.connection);
            rs.open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(id));
            rs.setValue("Artist", QString::fromLatin1(artists[id - 1]));
            rs.setValue("Title", QStringLiteral("Song %1").arg(id));
            rs.setValue("Lyrics", id == 3 ? QVariant(QStringLiteral("kept")) : QVariant());
            rs.update();
            rs.close();
        }
        globale().databasePath = lib.libraryPath();
        libraryDatabase().open();
        ASSERT_TRUE(libraryDatabase().isOpen());
        globale().libraryNodeKey = QStringLiteral("ROOT");
    }
    void TearDown() override {
        FrmMassLyricsImport::setFetcher({});
        libraryDatabase().release();
    }

    QVariant stored(int id) {
        for (const auto& row : lib.rows())
            if (row.id == id) return row.value("Lyrics");
        return QVariant();
    }
    QString cell(FrmMassLyricsImport& w, int row, int column) { return w.grid()->item(row, column)->text(); }

    TempLibrary lib;
    ServiceRecorder recorder;
    ScopedServices scoped{recorder};
};

TEST_F(FrmMassLyricsImportTest, ListsSongsAndStoresLyricsOnlyForSongsWithout) {
    FrmMassLyricsImport w;
    w.show();
    w.LOAD_LYRICS_SONGS();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mass Lyrics Import"));
    EXPECT_EQ(test::clippedTexts(&w), "");  // the "Lyrics" header among them
    ASSERT_EQ(w.loadedSongCount(), 4);
    EXPECT_EQ(cell(w, 0, 1), QStringLiteral("Abba"));
    EXPECT_EQ(cell(w, 3, 1), QStringLiteral("Dido"));
    EXPECT_EQ(cell(w, 1, 4), QStringLiteral("kept"));
    EXPECT_FALSE(FrmWait::instance().isVisible());

    QStringList asked;
    FrmMassLyricsImport::setFetcher([&](const QString& artist, const QString&) {
        asked << artist;
        if (artist == QLatin1String("Cher")) {
            // The song's row goes while its lyrics are fetched: storing fails, the run goes on.
            db::Recordset rs(lib.connection);
            rs.open(QStringLiteral("Select * from MP3 where [ID] = 1"));
            rs.deleteCurrent();
            rs.close();
        }
        return artist == QLatin1String("Abba") ? QString() : artist + QStringLiteral(" words");
    });
    w.onlyWithoutLyrics()->setChecked(true);
    QTest::mouseClick(w.control(QStringLiteral("xpCommandButton4")), Qt::LeftButton);

    EXPECT_EQ(asked, QStringList({"Abba", "Cher", "Dido"}));
    EXPECT_TRUE(stored(2).isNull());
    EXPECT_EQ(stored(4).toString(), QStringLiteral("Dido words"));
    EXPECT_EQ(stored(3).toString(), QStringLiteral("kept"));
    EXPECT_EQ(cell(w, 3, 4), QStringLiteral("Dido words"));
    EXPECT_EQ(cell(w, 2, 4), QString());  // Cher: not stored, so not shown as stored
    EXPECT_TRUE(w.grid()->item(2, 4)->toolTip().startsWith(QStringLiteral("Not stored: 3021")));
    EXPECT_FALSE(w.isRunning());
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST_F(FrmMassLyricsImportTest, CancelStopsAfterTheSongInHand) {
    FrmMassLyricsImport w;
    w.LOAD_LYRICS_SONGS();
    QStringList asked;
    FrmMassLyricsImport::setFetcher([&](const QString& artist, const QString&) {
        asked << artist;
        if (asked.size() == 2) QTest::mouseClick(w.control(QStringLiteral("xpCommandButton1")), Qt::LeftButton);
        return QStringLiteral("words");
    });
    w.StartClick();
    EXPECT_EQ(asked, QStringList({"Abba", "Blur"}));
    EXPECT_EQ(stored(3).toString(), QStringLiteral("words"));  // the song in hand is stored
    EXPECT_TRUE(stored(1).isNull());
    // A new start clears the stop flag and goes over the list again.
    FrmMassLyricsImport::setFetcher([&](const QString& artist, const QString&) {
        asked << artist;
        return QString();
    });
    w.StartClick();
    EXPECT_EQ(asked.size(), 6);
}

// A lyrics site root of the settings that cannot be used is told, naming the setting and what is
// wrong, by the lyrics button's fetch and once per mass run (not for every song).
TEST_F(FrmMassLyricsImportTest, ALyricsSiteRootThatCannotBeUsedIsToldOnce) {
    {
        QSettings store(Settings::filePath(), QSettings::IniFormat);
        store.beginGroup(QString::fromLatin1(Settings::kSection));
        store.setValue(QString::fromLatin1(LyricsFetcher::kFirstRootKey), QStringLiteral("http://127.0.0.1:"));
        store.setValue(QString::fromLatin1(LyricsFetcher::kSecondRootKey), QStringLiteral("ftp://127.0.0.1/lyrics/"));
    }
    // What the lyrics button's fetch says before it asks for any page.
    EXPECT_TRUE(FrmImportLyrics::tellSiteRootProblems());
    ASSERT_EQ(recorder.messages().size(), 1);
    const QString told = recorder.messages().front();
    EXPECT_TRUE(told.contains(QStringLiteral("FirstLyricsSiteRoot (section [Options] of Sonavelle.ini) is "
                                             "\"http://127.0.0.1:\": the port after \":\" is empty.")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("SecondLyricsSiteRoot (section [Options] of Sonavelle.ini) is "
                                             "\"ftp://127.0.0.1/lyrics/\": it does not begin with http:// or https://.")))
        << told.toStdString();

    recorder.calls.clear();
    FrmMassLyricsImport w;
    w.LOAD_LYRICS_SONGS();
    int fetched = 0;
    FrmMassLyricsImport::setFetcher([&](const QString&, const QString&) {
        ++fetched;
        return QString();
    });
    w.StartClick();
    {
        QSettings store(Settings::filePath(), QSettings::IniFormat);
        store.remove(QString::fromLatin1(Settings::kSection));
    }
    EXPECT_EQ(fetched, 4);
    EXPECT_EQ(recorder.messages(), QStringList{told});
}

// The library open now is no longer the one the list was read from, when a song's lyrics come
// back or when Start is pressed: no lyrics are stored into it, the song shows why, and Start says so.
TEST_F(FrmMassLyricsImportTest, AListReadFromAnotherLibraryStoresNothingIntoTheOneOpen) {
    test::TempLibrary other;
    ASSERT_TRUE(other.ok());
    for (int id = 1; id <= 4; ++id) other.addRow(id, QStringLiteral("other%1.mp3").arg(id));
    const std::string otherBefore = other.rowsText();
    FrmMassLyricsImport w;
    w.LOAD_LYRICS_SONGS();
    ASSERT_EQ(w.loadedSongCount(), 4);
    int fetched = 0;
    FrmMassLyricsImport::setFetcher([&](const QString&, const QString&) {
        // Another library is opened while the first song's lyrics are fetched.
        if (++fetched == 1) {
            globale().databasePath = other.libraryPath();
            libraryDatabase().open();
        }
        return QStringLiteral("words");
    });
    w.StartClick();
    EXPECT_EQ(fetched, 4);
    EXPECT_EQ(other.rowsText(), otherBefore);
    for (int id = 1; id <= 4; ++id) EXPECT_NE(stored(id).toString(), QStringLiteral("words")) << id;
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cell(w, row, 4), row == 1 ? QStringLiteral("kept") : QString()) << row;  // Blur's as listed
        EXPECT_EQ(w.grid()->item(row, 4)->toolTip(), QStringLiteral("Not stored: 3021 - ") +
                                                         QString::fromLatin1(LibraryDatabase::kOtherLibraryText))
            << row;
    }
    EXPECT_TRUE(recorder.messages().isEmpty());

    // Start again on the same list: refused before anything is fetched.
    w.StartClick();
    EXPECT_EQ(fetched, 4);
    EXPECT_EQ(recorder.messages(), QStringList{QString::fromLatin1(LibraryDatabase::kOtherLibraryText)});
    // Listed again, the songs are those of the library open now, and Start stores into it.
    w.LOAD_LYRICS_SONGS();
    w.StartClick();
    EXPECT_EQ(fetched, 8);
    EXPECT_EQ(other.rows().front().value("Lyrics").toString(), QStringLiteral("words"));
}

// Every opening lists the node chosen last: no list kept from an earlier opening is fetched,
// songs added since are there, and a run in hand ends on its own list before the new one shows.
TEST_F(FrmMassLyricsImportTest, EveryOpeningListsTheNodeChosenLast) {
    FrmMassLyricsImport& first = FrmMassLyricsImport::opened();
    EXPECT_EQ(first.loadedSongCount(), 4);
    first.close();
    lib.addRow(5, QStringLiteral("s5.mp3"));
    {
        db::Recordset rs(lib.connection);
        rs.open(QStringLiteral("Select * from MP3 where [ID] = 5"));
        rs.setValue("Artist", QStringLiteral("Abba"));
        rs.setValue("Title", QStringLiteral("Song 5"));
        rs.update();
        rs.close();
    }
    globale().libraryNodeKey = QStringLiteral("#A#Abba");
    FrmMassLyricsImport& again = FrmMassLyricsImport::opened();
    EXPECT_EQ(&again, &first);
    ASSERT_EQ(again.loadedSongCount(), 2);

    QStringList asked;
    FrmMassLyricsImport::setFetcher([&](const QString& artist, const QString& title) {
        asked << artist + "/" + title;
        // Opened on another node while the run is in hand: the run keeps its list.
        if (asked.size() == 1) {
            globale().libraryNodeKey = QStringLiteral("#A#Dido");
            EXPECT_EQ(&FrmMassLyricsImport::opened(), &again);
            EXPECT_EQ(again.loadedSongCount(), 2);
        }
        return QStringLiteral("words");
    });
    again.StartClick();
    EXPECT_EQ(asked, QStringList({"Abba/Song 2", "Abba/Song 5"}));
    for (int id : {1, 3, 4}) EXPECT_NE(stored(id).toString(), QStringLiteral("words")) << id;
    EXPECT_EQ(stored(5).toString(), QStringLiteral("words"));
    // The run over, the window lists the node chosen during it.
    ASSERT_EQ(again.loadedSongCount(), 1);
    EXPECT_EQ(cell(again, 0, 1), QStringLiteral("Dido"));
    delete &again;
}

TEST_F(FrmMassLyricsImportTest, PlaylistNodeListsNothing) {
    globale().libraryNodeKey = QStringLiteral("PLAY");
    FrmMassLyricsImport w;
    w.LOAD_LYRICS_SONGS();
    EXPECT_EQ(w.loadedSongCount(), 0);
    bool fetched = false;
    FrmMassLyricsImport::setFetcher([&](const QString&, const QString&) {
        fetched = true;
        return QString();
    });
    w.StartClick();
    EXPECT_FALSE(fetched);
}

}  // namespace
}  // namespace sv
