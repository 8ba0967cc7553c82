// The mass lyrics window driven offscreen on a library of its own, with a scripted fetcher.

#include "webimport/FrmMassLyricsImport.h"

#include "ClippedTexts.h"
#include "FixtureServer.h"
#include "LibrarySql.h"
#include "TempLibrary.h"
#include "windows/FrmWait.h"
#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/Settings.h"
#include "core/database/Connection.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/Recordset.h"
#include "songs/FrmEditMP3.h"
#include "webimport/FrmImportLyrics.h"
#include "webimport/LyricsFetcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <optional>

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
    // The grid line of song id (-1 when it is not listed).
    int lineOf(FrmMassLyricsImport& w, int id) {
        for (int row = 0; row < w.grid()->rowCount(); ++row)
            if (cell(w, row, 0) == QString::number(id)) return row;
        return -1;
    }
    // A song of its own for one case: artist as given, title "Song", lyrics as given.
    void addSong(int id, const QString& artist, const QVariant& lyrics) {
        lib.addRow(id, QStringLiteral("s%1.mp3").arg(id));
        db::Recordset rs(lib.connection);
        rs.open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(id));
        rs.setValue("Artist", artist);
        rs.setValue("Title", QStringLiteral("Song"));
        rs.setValue("Lyrics", lyrics);
        rs.update();
        rs.close();
    }
    // A song of its own album, so that listing the album lists only it.
    void addSong(SongId id, const ArtistTitle& song, const QString& album) {
        lib.addRow(id, QStringLiteral("s%1.mp3").arg(id));
        db::Recordset rs(lib.connection);
        rs.open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(id));
        rs.setValue("Artist", song.artist);
        rs.setValue("Title", song.title);
        rs.setValue("Album", album);
        rs.update();
        rs.close();
    }
    // The row of song id as another program sees it: its lyrics, nullopt when the song is gone.
    std::optional<QVariant> row(int id) {
        if (svtest::storedRow(lib.libraryPath(), id).isEmpty()) return std::nullopt;
        return svtest::storedField(lib.libraryPath(), id, "Lyrics");
    }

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

// "Download only songs without lyrics" reads each song's row when its turn comes and writes
// only into a row that still has none as the lyrics are stored: lyrics typed in the song edit
// window, or written by another program, after the list was made stay, and the song's line says
// so. A song deleted meanwhile is named as gone, and nothing is written.
TEST_F(FrmMassLyricsImportTest, OnlySongsWithoutLyricsIsDecidedFromEachRowWhenItsTurnComes) {
    const QString typed = QStringLiteral("Typed\nin the edit window");
    const auto typeInEditWindow = [&](int id) {
        FrmEditMP3::editSong(id);
        FrmEditMP3* edit = FrmEditMP3::existing();
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->loadedSongId(), id);
        edit->setFieldText(QStringLiteral("TxtLyrics"), typed);
        QTest::mouseClick(edit->control(QStringLiteral("CmdOK")), Qt::LeftButton);
    };
    const auto otherProgram = [&](const QString& sql) {
        return [this, sql](int id) { svtest::execSql(lib.libraryPath(), sql.arg(id)); };
    };
    const QString gone = QStringLiteral("Not stored: 3021 - The song is no longer in the library.");
    const QString kept = QString::fromLatin1(FrmMassLyricsImport::kKeptText);
    struct Case {
        const char* what;
        QVariant listed;                  // the lyrics the song is listed with
        std::function<void(int)> before;  // after the list was made, before Start
        std::function<void(int)> during;  // while the song's lyrics are fetched
        bool fetched;
        std::optional<QString> after;  // the row's lyrics after the run; nullopt: no row
        QString line;                  // the song's line (the lyrics cell's tool tip)
    };
    const Case cases[] = {
        {"left alone", QVariant(), {}, {}, true, QStringLiteral("Case 0 fetched"), QStringLiteral("Lyrics stored")},
        {"typed in the edit window before Start", QVariant(), typeInEditWindow, {}, false, typed, kept},
        {"typed in the edit window while fetched", QVariant(), {}, typeInEditWindow, true, typed, kept},
        {"written by another program before Start", QVariant(),
         otherProgram(QStringLiteral("UPDATE MP3 SET Lyrics = 'Other program' WHERE ID = %1")), {}, false,
         QStringLiteral("Other program"), kept},
        {"written by another program while fetched", QString(""), {},
         otherProgram(QStringLiteral("UPDATE MP3 SET Lyrics = 'Other program' WHERE ID = %1")), true,
         QStringLiteral("Other program"), kept},
        {"emptied by another program while fetched", QVariant(), {},
         otherProgram(QStringLiteral("UPDATE MP3 SET Lyrics = '' WHERE ID = %1")), true,
         QStringLiteral("Case 5 fetched"), QStringLiteral("Lyrics stored")},
        {"listed with lyrics that another program removed", QStringLiteral("old words"),
         otherProgram(QStringLiteral("UPDATE MP3 SET Lyrics = NULL WHERE ID = %1")), {}, true,
         QStringLiteral("Case 6 fetched"), QStringLiteral("Lyrics stored")},
        {"deleted by another program before Start", QVariant(),
         otherProgram(QStringLiteral("DELETE FROM MP3 WHERE ID = %1")), {}, false, std::nullopt, gone},
        {"deleted by another program while fetched", QVariant(), {},
         otherProgram(QStringLiteral("DELETE FROM MP3 WHERE ID = %1")), true, std::nullopt, gone},
    };
    const int first = 100;
    const int count = int(std::size(cases));
    for (int i = 0; i < count; ++i) addSong(first + i, QStringLiteral("Case %1").arg(i), cases[i].listed);
    FrmEditMP3::setAfterSave([](std::int32_t) {});
    FrmMassLyricsImport w;
    w.show();
    w.LOAD_LYRICS_SONGS();
    ASSERT_EQ(w.loadedSongCount(), 4 + count);

    for (int i = 0; i < count; ++i)
        if (cases[i].before) cases[i].before(first + i);
    QStringList asked;
    FrmMassLyricsImport::setFetcher([&](const QString& artist, const QString&) {
        asked << artist;
        const int i = artist.startsWith(QLatin1String("Case ")) ? artist.mid(5).toInt() : -1;
        if (i >= 0 && cases[i].during) cases[i].during(first + i);
        return artist + QStringLiteral(" fetched");
    });
    w.onlyWithoutLyrics()->setChecked(true);
    QTest::mouseClick(w.control(QStringLiteral("xpCommandButton4")), Qt::LeftButton);
    delete FrmEditMP3::existing();
    FrmEditMP3::setAfterSave({});

    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const QString artist = QStringLiteral("Case %1").arg(i);
        EXPECT_EQ(asked.contains(artist), c.fetched);
        const std::optional<QVariant> now = row(first + i);
        ASSERT_EQ(now.has_value(), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(now->toString().toStdString(), c.after->toStdString());
        }
        const int line = lineOf(w, first + i);
        ASSERT_GE(line, 0);
        EXPECT_EQ(w.grid()->item(line, 4)->toolTip().toStdString(), c.line.toStdString());
        // The list shows the lyrics the song has now.
        if (c.after) {
            EXPECT_EQ(cell(w, line, 4).toStdString(), c.after->toStdString());
        }
    }
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// Without the tick every song is fetched and each text found stored, as before.
TEST_F(FrmMassLyricsImportTest, WithoutTheTickEveryTextFoundIsStored) {
    FrmMassLyricsImport w;
    w.LOAD_LYRICS_SONGS();
    FrmMassLyricsImport::setFetcher([&](const QString& artist, const QString&) {
        if (artist == QLatin1String("Abba"))
            svtest::execSql(lib.libraryPath(), QStringLiteral("UPDATE MP3 SET Lyrics = 'Other program' WHERE ID = 2"));
        return artist + QStringLiteral(" fetched");
    });
    w.StartClick();
    for (const auto& [id, artist] : {std::pair{1, "Cher"}, {2, "Abba"}, {3, "Blur"}, {4, "Dido"}}) {
        EXPECT_EQ(stored(id).toString().toStdString(), std::string(artist) + " fetched");
        EXPECT_EQ(w.grid()->item(lineOf(w, id), 4)->toolTip().toStdString(), "Lyrics stored") << artist;
    }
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
    // The songs after it are not even fetched: each song's row is read before its fetch.
    EXPECT_EQ(fetched, 1);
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
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(recorder.messages(), QStringList{QString::fromLatin1(LibraryDatabase::kOtherLibraryText)});
    // Listed again, the songs are those of the library open now, and Start stores into it.
    w.LOAD_LYRICS_SONGS();
    w.StartClick();
    EXPECT_EQ(fetched, 5);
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

// Each song's lyrics are asked for the artist and title its row has when its turn comes, and its
// line shows them: a song renamed after the list was made (in the song edit window or by another
// program) gets the lyrics of its new name. Renamed while its lyrics are fetched, the lyrics
// found belong to its old name: nothing is stored, and its line says so. The lyrics come from
// the loopback lyrics sites.
TEST_F(FrmMassLyricsImportTest, EachSongIsFetchedForTheArtistAndTitleItsRowHasWhenItsTurnComes) {
    test::FixtureServer site(SV_FIXTURES_DIR "/lyrics");
    {
        QSettings store(Settings::filePath(), QSettings::IniFormat);
        store.beginGroup(QString::fromLatin1(Settings::kSection));
        store.setValue(QString::fromLatin1(LyricsFetcher::kFirstRootKey), QString::fromStdString(site.url("/one/")));
        store.setValue(QString::fromLatin1(LyricsFetcher::kSecondRootKey), QString::fromStdString(site.url("/two/")));
    }
    const auto inEditWindow = [](const ArtistTitle& to) {
        return [to](SongId id) {
            FrmEditMP3::editSong(id);
            FrmEditMP3* edit = FrmEditMP3::existing();
            ASSERT_NE(edit, nullptr);
            ASSERT_EQ(edit->loadedSongId(), id);
            edit->setFieldText(QStringLiteral("TxtArtist"), to.artist);
            edit->setFieldText(QStringLiteral("TxtTitle"), to.title);
            QTest::mouseClick(edit->control(QStringLiteral("CmdOK")), Qt::LeftButton);
        };
    };
    const auto byOtherProgram = [this](const ArtistTitle& to) {
        return [this, to](SongId id) {
            svtest::execSql(lib.libraryPath(), QStringLiteral("UPDATE MP3 SET Artist = '%1', Title = '%2' WHERE ID = %3")
                                                   .arg(to.artist, to.title)
                                                   .arg(id));
        };
    };
    const ArtistTitle waterloo{"ABBA", "Waterloo"}, yesterday{"Beatles", "Yesterday"};
    const QString waterlooWords = QStringLiteral("Waterloo\r\nI was defeated, you won the war");
    const QString yesterdayWords = QStringLiteral("Yesterday, all my troubles seemed so far away");
    const QString stored = QStringLiteral("Lyrics stored");
    const QString changed = QString::fromLatin1(ArtistTitle::kChangedText);
    struct Case {
        const char* what;
        ArtistTitle listed;
        std::function<void(SongId)> before;  // after the list was made, before Start
        std::function<void(SongId)> during;  // while the song's lyrics are fetched
        ArtistTitle asked;
        QString lyrics;  // how the row's lyrics begin after the run (empty: it has none)
        ArtistTitle line;
        QString tip;
    };
    const Case cases[] = {
        {"left alone", waterloo, {}, {}, waterloo, waterlooWords, waterloo, stored},
        {"renamed in the edit window before Start", waterloo, inEditWindow(yesterday), {}, yesterday, yesterdayWords,
         yesterday, stored},
        {"renamed by another program before Start", yesterday, byOtherProgram(waterloo), {}, waterloo, waterlooWords,
         waterloo, stored},
        {"renamed in the edit window while fetched", yesterday, {}, inEditWindow({"Beatles", "Let It Be"}), yesterday,
         QString(), {"Beatles", "Let It Be"}, changed},
        {"renamed by another program while fetched", waterloo, {}, byOtherProgram({"ABBA", "Fernando"}), waterloo,
         QString(), {"ABBA", "Fernando"}, changed},
    };
    FrmEditMP3::setAfterSave([](SongId) {});
    FrmMassLyricsImport w;
    w.show();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const SongId id = 200 + SongId(i);
        const QString album = QStringLiteral("Album %1").arg(i);
        addSong(id, c.listed, album);
        globale().libraryNodeKey = QStringLiteral("#B#") + album;
        w.LOAD_LYRICS_SONGS();
        ASSERT_EQ(w.loadedSongCount(), 1);
        if (c.before) c.before(id);
        QList<ArtistTitle> asked;
        FrmMassLyricsImport::setFetcher([&](const QString& artist, const QString& title) {
            asked << ArtistTitle{artist, title};
            if (c.during) c.during(id);
            return FrmImportLyrics::fetchLyrics(artist, title, false);
        });
        QTest::mouseClick(w.control(QStringLiteral("xpCommandButton4")), Qt::LeftButton);
        delete FrmEditMP3::existing();

        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ((asked[0].artist + " / " + asked[0].title).toStdString(), (c.asked.artist + " / " + c.asked.title).toStdString());
        const QVariant now = row(id).value_or(QVariant());
        if (c.lyrics.isEmpty()) {
            EXPECT_TRUE(now.isNull()) << now.toString().toStdString();
        } else {
            EXPECT_TRUE(now.toString().startsWith(c.lyrics)) << now.toString().toStdString();
        }
        EXPECT_EQ((cell(w, 0, 1) + " / " + cell(w, 0, 2)).toStdString(), (c.line.artist + " / " + c.line.title).toStdString());
        EXPECT_EQ(w.grid()->item(0, 4)->toolTip().toStdString(), c.tip.toStdString());
        EXPECT_EQ(cell(w, 0, 4).toStdString(), now.toString().toStdString());
    }
    FrmEditMP3::setAfterSave({});
    {
        QSettings store(Settings::filePath(), QSettings::IniFormat);
        store.remove(QString::fromLatin1(Settings::kSection));
    }
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// Another program that writes into a listed song's row through a connection of its own: it
// tries its write at every statement the window's connection runs once the store has looked at
// the row (the lyrics found are in hand by then).
struct OtherProgram {
    sqlite3* db = nullptr;
    QByteArray write;
    bool armed = false;
    bool rowLookedAt = false;
    bool committed = false;
    int tries = 0;

    static int onStatement(unsigned, void* context, void*, void* sql) {
        auto* o = static_cast<OtherProgram*>(context);
        if (!o->armed || o->committed) return 0;
        if (o->rowLookedAt) {
            ++o->tries;
            o->committed = sqlite3_exec(o->db, o->write.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        if (QByteArray(static_cast<const char*>(sql)).toLower().contains("from mp3")) o->rowLookedAt = true;
        return 0;
    }
};

// The store decides from the row in the same write transaction in which it writes: whatever
// another program commits into the row after the store looked at it (lyrics, with "only songs
// without lyrics"; a new title) cannot land before the store's write, so it is never written
// over, and the song's line tells why nothing was stored.
TEST_F(FrmMassLyricsImportTest, TheStoreLooksAtTheRowAndWritesItInOneWriteTransaction) {
    const QString found = QStringLiteral("found words");
    struct Case {
        const char* what;
        bool onlyWithoutLyrics;
        const char* write;  // the other program's, %1 the song's ID
        const char* field;  // what it writes
        const char* value;
        const char* tip;  // the line when its write went through
    };
    const Case cases[] = {
        {"lyrics written by another program", true, "UPDATE MP3 SET Lyrics = 'Other program' WHERE ID = %1", "Lyrics",
         "Other program", FrmMassLyricsImport::kKeptText},
        {"renamed by another program", false, "UPDATE MP3 SET Title = 'Renamed' WHERE ID = %1", "Title", "Renamed",
         ArtistTitle::kChangedText},
    };
    FrmMassLyricsImport w;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const SongId id = 300 + SongId(i);
        const QString album = QStringLiteral("Atomic %1").arg(i);
        addSong(id, {"Cher", "Believe"}, album);
        globale().libraryNodeKey = QStringLiteral("#B#") + album;
        w.LOAD_LYRICS_SONGS();
        ASSERT_EQ(w.loadedSongCount(), 1);

        OtherProgram other;
        other.write = QString::fromLatin1(c.write).arg(id).toUtf8();
        ASSERT_EQ(sqlite3_open(lib.libraryPath().toUtf8().constData(), &other.db), SQLITE_OK);
        sqlite3* windows = libraryDatabase().connSongs->handle();
        sqlite3_trace_v2(windows, SQLITE_TRACE_STMT, &OtherProgram::onStatement, &other);
        FrmMassLyricsImport::setFetcher([&](const QString&, const QString&) {
            other.armed = true;
            return found;
        });
        w.onlyWithoutLyrics()->setChecked(c.onlyWithoutLyrics);
        w.StartClick();
        sqlite3_trace_v2(windows, 0, nullptr, nullptr);
        sqlite3_close(other.db);

        ASSERT_TRUE(other.rowLookedAt);
        const QString lyrics = svtest::storedField(lib.libraryPath(), id, "Lyrics").toString();
        if (other.committed) {
            EXPECT_EQ(svtest::storedField(lib.libraryPath(), id, c.field).toString().toStdString(), c.value);
            EXPECT_NE(lyrics.toStdString(), found.toStdString()) << "written over what the other program committed after the check";
            EXPECT_EQ(w.grid()->item(0, 4)->toolTip().toStdString(), c.tip);
        } else {
            // Held off while the store held the row, the other program's write came to nothing.
            EXPECT_GT(other.tries, 0);
            EXPECT_EQ(lyrics.toStdString(), found.toStdString());
            EXPECT_EQ(w.grid()->item(0, 4)->toolTip().toStdString(), "Lyrics stored");
        }
    }
}

}  // namespace
}  // namespace sv
