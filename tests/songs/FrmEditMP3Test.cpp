// The song edit window and the lookup-list editor driven offscreen on a copy of the example
// library: the library window's grid opens the editor, the editor's buttons are clicked with
// the mouse, message boxes and the lyrics fetcher are answered by the tests.

#include "songs/FrmEditMP3.h"

#include "../library/LibraryWindowFixture.h"
#include "tests/core/EventLoopDrive.h"
#include "LibrarySql.h"
#include "SongFiles.h"
#include "SongHolder.h"
#include "TagReadBack.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/LateBound.h"
#include "core/Globale.h"
#include "core/LyricsLookup.h"
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "core/database/LibraryDatabase.h"
#include "library/FrmGriglia.h"
#include "library/LibraryKey.h"
#include "library/SongGridModel.h"
#include "songs/FrmBuffer.h"
#include "songs/FrmImportMP3.h"
#include "songs/SongRowStore.h"
#include "core/StaleFiles.h"
#include "core/WaitBound.h"
#include "tags/ReplacementFile.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <functional>
#include <iostream>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using sv::FrmBuffer;
using sv::FrmEditMP3;
using sv::FrmGriglia;
using sv::LateBound;
using sv::test::SongFiles;
using sv::test::SongHolder;

namespace {

// A ripper's player data (volume normalisation, gapless playback) and a German comment.
const QString kNorm = " 00000A2B 00000B3C 00003F2A 00004A1C 0001A1B4 0001A1B4 00007FFF 00007FFF 0001A1B4 0001A1B4";
const QString kSmpb = " 00000000 00000210 000007B8 00000000001A2B48 00000000 00000000";
const QString kGerman = QString::fromUtf8("Ein sch\u00f6nes Lied");

// Why the tests that read a written comment back cannot run here, "" when they can: the song
// tools, mutagen and, where asked, ffprobe.
QString missingCommentReaders(bool ffprobe) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) return "SKIPPED: song tools missing: " + missing.join(", ");
    if (svtest::mutagenPython().isEmpty()) return "SKIPPED: python3 with mutagen missing";
    if (ffprobe && !svtest::ffprobeAvailable()) return "SKIPPED: ffprobe missing";
    return {};
}

// A song as a ripper leaves it: player data, then a plain English and a plain German comment.
bool makeRipped(const QString& file, const QString& english) {
    return SongFiles::make(file, SongFiles::Kind::Untagged) &&
           SongFiles::run("eyeD3", {"--quiet", "--to-v2.3", "--encoding", "utf16", "-t", "Ripped", "--add-comment",
                                    kNorm + ":iTunNORM:eng", "--add-comment", kSmpb + ":iTunSMPB:eng", "--add-comment",
                                    english + "::eng", "--add-comment", kGerman + "::deu", file});
}

// A song whose tag a Python script (with mutagen at hand) writes into the file, given as its
// argument; the script prints "ok" when done.
bool makeWithPython(const QString& file, const char* script) {
    return SongFiles::make(file, SongFiles::Kind::Untagged) &&
           svtest::runMutagen(QString::fromLatin1(script), {file}).trimmed() == "ok";
}

QByteArray fileBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The titles of a song's two tags, as this program's readers read them.
std::pair<std::string, std::string> tagTitles(const QString& file) {
    sv::cMP3ID3v2 v2;
    v2.setMP3File(QFile::encodeName(file).toStdString());
    sv::cMP3ID3v1 v1;
    v1.setMP3File(QFile::encodeName(file).toStdString());
    return {v2.Title(), v1.Title()};
}

// The lock wait of the tag writes, short or long, the writes that found the song's lock held
// and waited counted ("wait"), and the first try of a lock failing with lockError where given,
// as flock would.
struct LockSteps {
    explicit LockSteps(int waitMs, int lockError = 0) {
        sv::ReplacementFile::setLockWait(waitMs);
        sv::ReplacementFile::setStepHook([this, lockError](const char* step) {
            if (std::strcmp(step, "wait") == 0) ++waits;
            if (std::strcmp(step, "rename") == 0) ++rebuilds;
            return std::strcmp(step, "lock") == 0 ? lockError : 0;
        });
    }
    ~LockSteps() {
        sv::ReplacementFile::setStepHook({});
        sv::ReplacementFile::setLockWait(sv::ReplacementFile::kLockWaitMs);
    }
    int waits = 0;
    int rebuilds = 0;  // tag writes that rebuilt the song
};

// A title and an album too long for the tag of a song made by id3v2: the tag grows, and the
// song is rebuilt.
const QString kGrowing(1000, QLatin1Char('G'));

class FrmEditMP3Test : public ::testing::Test {
protected:
    void SetUp() override {
        FrmGriglia::hooks() = {};
        FrmEditMP3::attachToLibraryWindow();
        FrmEditMP3::setAfterSave({});
        FrmEditMP3::setPlayer({});
        sv::installLyricsFetcher({});
        library = std::make_unique<FrmGriglia>();
        library->resize(1280, 800);
        library->show();
        library->nodeClick("#H#/");
        QCoreApplication::processEvents();
        ASSERT_GT(library->gridModel().rowTotal(), 20);
    }
    void TearDown() override {
        for (QWidget* w : {static_cast<QWidget*>(FrmEditMP3::existing()), static_cast<QWidget*>(FrmBuffer::existing())})
            delete w;
        library.reset();
        FrmGriglia::hooks() = {};
        sv::installLyricsFetcher({});
        sv::FrmImportMP3::setLibraryReload({});
    }

    int rowOf(int id) {
        for (int r = 1; r <= library->gridModel().rowTotal(); ++r)
            if (library->gridModel().cellValue(r, 1).toInt() == id) return r;
        return 0;
    }
    QPoint rowPoint(int row) {
        QTableView* view = library->gridView();
        return QPoint(20, view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2);
    }
    void clickRow(int row) {
        library->gridView()->scrollTo(library->gridView()->model()->index(row - 1, 1));
        QCoreApplication::processEvents();
        QTest::mouseClick(library->gridView()->viewport(), Qt::LeftButton, {}, rowPoint(row));
    }
    // Double-clicks the grid row of song id and gives back the edit window it opened.
    FrmEditMP3* openById(int id) {
        const int row = rowOf(id);
        EXPECT_GT(row, 0) << id;
        clickRow(row);
        QTest::mouseDClick(library->gridView()->viewport(), Qt::LeftButton, {}, rowPoint(row));
        return FrmEditMP3::existing();
    }
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void click(FrmEditMP3* e, const char* name) { click(e->control(name)); }
    // Opens song id's edit window (edit) with "Update MP3 TAG" ticked; gives back its comment
    // box, focused for the keys a test types (none when the window did not open).
    QTextEdit* openForTagEdit(int id, FrmEditMP3*& edit) {
        edit = openById(id);
        if (!edit) return nullptr;
        click(edit, "ChkSaveTAG");
        auto* box = edit->control("TxtComments")->findChild<QTextEdit*>();
        if (box) box->setFocus();
        return box;
    }
    QString gridCell(int id, int column) { return library->gridModel().cellValue(rowOf(id), column).toString(); }

    QVariant stored(qint64 id, const char* field) { return svtest::storedField(folder.database(), id, field); }
    void exec(const QString& sql) { svtest::execSql(folder.database(), sql); }
    // The comment of the song file's ID3v2 tag as the tag class reads it.
    static QString commentOfTag(const QString& file) {
        sv::cMP3ID3v2 read;
        read.setMP3File(QFile::encodeName(file).toStdString());
        return QString::fromStdString(read.Comment());
    }
    // The row of song 7 names file, with the comment its tag gives, as the folder import
    // stores them.
    void storeAsImported(const QString& file) {
        exec("UPDATE MP3 SET File = '" + file + "', Comment = '" + commentOfTag(file) + "' WHERE ID = 7");
    }
    QStringList comboItems(FrmEditMP3* e, const char* name) {
        QWidget* combo = e->control(name);
        QStringList out;
        const int n = LateBound::get(combo, "Listcount").toInt();
        for (int i = 0; i < n; ++i) out << LateBound::call(combo, "List", {i}).toString();
        return out;
    }
    QStringList listTexts(FrmBuffer* b) {
        QStringList out;
        for (int i = 0; i < b->list()->topLevelItemCount(); ++i) out << b->list()->topLevelItem(i)->text(0);
        return out;
    }
    void clickEntry(FrmBuffer* b, const QString& text) {
        for (int i = 0; i < b->list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = b->list()->topLevelItem(i);
            if (item->text(0) != text) continue;
            const QRect r = b->list()->visualItemRect(item);
            QTest::mouseClick(b->list()->viewport(), Qt::LeftButton, {}, r.center());
            return;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    svtest::LibraryFolder folder;
    sv::ServiceRecorder recorder;
    sv::ScopedServices scoped{recorder};
    std::unique_ptr<FrmGriglia> library;
};

TEST_F(FrmEditMP3Test, ADoubleClickedSongIsEditedAppliedAndSavedWithOk) {
    FrmEditMP3* edit = openById(7);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->windowTitle(), "Edit Window");
    EXPECT_EQ(edit->loadedSongId(), 7);
    EXPECT_EQ(edit->fieldText("TxtTitle"), "Iron Kettle");
    EXPECT_EQ(edit->fieldText("TxtArtist"), "The Brass Orioles");
    EXPECT_EQ(edit->fieldText("CmbGenre"), "Rock");
    EXPECT_EQ(edit->fieldText("LabFileDate"), "2017-08-22 11:31:00");
    EXPECT_EQ(edit->checkValue("ChkSaveTAG"), 0);
    ASSERT_EQ(edit->tabs()->count(), 4);
    EXPECT_EQ(edit->tabs()->tabText(2), " Lyrics");

    edit->setFieldText("TxtTitle", "Iron Kettle [Remaster] 100%");
    edit->setFieldText("TxtArtist", "Brass O'Rioles");
    edit->setFieldText("CmbGenre", "Blues");
    edit->setFieldText("TxtLyrics", "Steam rises\nfrom the kettle");
    click(edit, "CmdApply");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
    EXPECT_TRUE(edit->isVisible());  // Apply keeps the window
    EXPECT_EQ(stored(7, "Title").toString(), "Iron Kettle [Remaster] 100%");
    EXPECT_EQ(stored(7, "Artist").toString(), "Brass O'Rioles");
    EXPECT_EQ(stored(7, "Genre").toString(), "Blues");
    EXPECT_EQ(stored(7, "Lyrics").toString(), "Steam rises\nfrom the kettle");
    EXPECT_EQ(gridCell(7, 5), "Iron Kettle [Remaster] 100%");
    EXPECT_EQ(gridCell(7, 4), "Brass O'Rioles");

    edit->setFieldText("TxtTitle", "Iron Kettle");
    click(edit, "CmdOK");
    settle();
    EXPECT_EQ(FrmEditMP3::existing(), nullptr);  // OK closes and unloads
    EXPECT_EQ(stored(7, "Title").toString(), "Iron Kettle");
    EXPECT_EQ(gridCell(7, 5), "Iron Kettle");

    // Opened again, the window starts afresh; Cancel writes nothing.
    edit = openById(7);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->fieldText("TxtArtist"), "Brass O'Rioles");
    edit->setFieldText("TxtArtist", "Not saved");
    click(edit, "xpCommandButton3");
    settle();
    EXPECT_EQ(FrmEditMP3::existing(), nullptr);
    EXPECT_EQ(stored(7, "Artist").toString(), "Brass O'Rioles");
}

TEST_F(FrmEditMP3Test, TheEditorSavesTheSongItLoadedWhateverTheGridSelects) {
    FrmEditMP3* edit = openById(7);
    ASSERT_NE(edit, nullptr);
    const QString otherTitle = stored(13, "Title").toString();
    clickRow(rowOf(13));  // the grid now selects another song
    EXPECT_EQ(sv::globale().selectedSongID, 13);
    edit->setFieldText("TxtTitle", "Only seven");
    click(edit, "CmdApply");
    EXPECT_EQ(stored(7, "Title").toString(), "Only seven");
    EXPECT_EQ(stored(13, "Title").toString(), otherTitle);
    EXPECT_EQ(gridCell(7, 5), "Only seven");
    EXPECT_EQ(gridCell(13, 5), otherTitle);
    EXPECT_EQ(stored(7, "ID").toInt(), 7);

    // The ID box shows the song's number; it never moves the row to another one.
    edit->setFieldText("TxtID", "99");
    click(edit, "CmdApply");
    EXPECT_EQ(stored(7, "Title").toString(), "Only seven");
    EXPECT_EQ(stored(99, "ID"), QVariant());

    // A double click on another song loads that one into the same window.
    FrmEditMP3* again = openById(13);
    EXPECT_EQ(again, edit);
    EXPECT_EQ(edit->loadedSongId(), 13);
    EXPECT_EQ(edit->fieldText("TxtTitle"), otherTitle);
}

// A click on the grid must not bury the edit window: the window it was opened from owns it
// (the window manager keeps an owned window above its owner), and it stays modeless.
TEST_F(FrmEditMP3Test, TheEditWindowStaysAboveTheWindowItWasOpenedFromAndIsModeless) {
    QApplication::setActiveWindow(library.get());
    ASSERT_EQ(QApplication::activeWindow(), library.get());
    FrmEditMP3* edit = openById(7);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isWindow());
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->parentWidget(), library.get());
    EXPECT_EQ(edit->windowModality(), Qt::NonModal);
    // An X11 window manager stacks only dialog-type windows over the window they name as owner.
    EXPECT_EQ(edit->windowType(), Qt::Dialog);
    ASSERT_NE(edit->windowHandle(), nullptr);
    EXPECT_EQ(edit->windowHandle()->transientParent(), library->windowHandle());

    // The grid still takes clicks; the window stays open with its song, and a double click on
    // another song loads it into the same owned window.
    clickRow(rowOf(13));
    EXPECT_EQ(sv::globale().selectedSongID, 13);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->loadedSongId(), 7);
    QApplication::setActiveWindow(library.get());
    EXPECT_EQ(openById(13), edit);
    EXPECT_EQ(edit->parentWidget(), library.get());
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->loadedSongId(), 13);
}

// A window that passes (the lyrics fetch's progress window) may be the active one when a song
// is opened: the edit window must not become its window, or it would go when that window goes.
TEST_F(FrmEditMP3Test, TheEditWindowOutlivesAPassingWindowThatWasActiveWhenASongWasOpened) {
    QMainWindow main;
    main.resize(400, 300);
    main.show();
    QPointer<FrmEditMP3> edit = openById(7);
    ASSERT_FALSE(edit.isNull());
    sv::installLyricsFetcher([&](const QString&, const QString&, bool) {
        QWidget passing;
        passing.show();
        QApplication::setActiveWindow(&passing);
        EXPECT_EQ(openById(13), edit.data());
        return QStringLiteral("Words for seven");
    });
    edit->LyricsClick();  // as its button does; the window may be gone when it returns
    ASSERT_FALSE(edit.isNull());
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->loadedSongId(), 13);
    EXPECT_EQ(edit->parentWidget(), &main);
    sv::installLyricsFetcher({});
}

// A negative ID is a song like any other in the edit window too: Play plays it, and lyrics
// fetched for it and come after another song was loaded name it.
TEST_F(FrmEditMP3Test, ASongWithANegativeIdIsPlayedAndNamedByTheEditWindow) {
    exec("update MP3 set ID = -7 where ID = 7");
    library->nodeClick("#H#/");
    QCoreApplication::processEvents();
    FrmEditMP3* edit = openById(-7);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->loadedSongId(), -7);
    std::vector<sv::SongId> played;
    FrmEditMP3::setPlayer([&](sv::SongId id) { played.push_back(id); });
    click(edit, "CmdPlay");
    EXPECT_EQ(played, std::vector<sv::SongId>{-7});

    sv::installLyricsFetcher([&](const QString&, const QString&, bool) {
        EXPECT_EQ(openById(13), edit);
        return QStringLiteral("Words for minus seven");
    });
    edit->LyricsClick();
    ASSERT_FALSE(recorder.messages().isEmpty());
    const QString told = recorder.messages().last();
    EXPECT_TRUE(told.contains("(song -7)")) << told.toStdString();
    EXPECT_TRUE(told.contains("shows song 13 now")) << told.toStdString();
    sv::installLyricsFetcher({});
}

// 0 is no song; a negative ID is a song like any other, so one the library lacks is missing
// as 9999 is.
TEST_F(FrmEditMP3Test, NoSongNumberOpensNothingAndAMissingSongIsNeverWritten) {
    FrmEditMP3::editSong(0);
    EXPECT_EQ(FrmEditMP3::existing(), nullptr);
    library->vbalGrid1_DblClick(library->gridModel().rowTotal() + 5, 1);  // no such row
    EXPECT_EQ(FrmEditMP3::existing(), nullptr);

    for (const qint64 missing : {9999, -3}) {
        SCOPED_TRACE(missing);
        recorder.calls.clear();
        FrmEditMP3::editSong(missing);
        FrmEditMP3* edit = FrmEditMP3::existing();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(recorder.messages(), QStringList{"Doesn't exist this MP3 in database!"});
        EXPECT_EQ(edit->loadedSongId(), 0);
        edit->setFieldText("TxtTitle", "ghost");
        click(edit, "CmdApply");
        EXPECT_EQ(recorder.messages().size(), 2);
        EXPECT_EQ(stored(missing, "Title"), QVariant());
    }
}

// Song IDs are 64 bits; the window's ID box shows a number exactly up to 2^53 either side of
// 0. A song with a larger ID is not opened (the box would show another number than its own),
// and the user is told which: no window opens, and a window that shows another song keeps it
// with what was typed there, and saves that song. Up to there the box shows the ID and OK
// saves that song's row.
TEST_F(FrmEditMP3Test, ASongIsOpenedOnlyWhenTheIdBoxCanShowItsIdExactly) {
    const struct {
        qint64 id;
        bool opened;
    } cases[] = {{9007199254740992, true},
                 {-9007199254740992, true},
                 {9007199254740993, false},
                 {-9007199254740993, false},
                 {4611686018427387904, false}};
    for (const auto& c : cases) {
        for (const bool showingAnother : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.id).arg(showingAnother ? "over song 4" : "no window").toStdString());
            delete FrmEditMP3::existing();
            FrmEditMP3* before = showingAnother ? openById(4) : nullptr;
            if (showingAnother) {
                ASSERT_NE(before, nullptr);
                before->setFieldText("TxtComments", "Typed over song 4");
            }
            const QString title4 = before ? before->fieldText("TxtTitle") : QString();
            exec(QStringLiteral("UPDATE MP3 SET ID = %1, Title = 'Big' WHERE ID = 7").arg(c.id));
            recorder.calls.clear();
            FrmEditMP3::editSong(c.id);
            FrmEditMP3* edit = FrmEditMP3::existing();
            if (c.opened) {
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->loadedSongId(), c.id);
                EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
                EXPECT_EQ(edit->fieldText("TxtID").remove(QRegularExpression("[^0-9]")), QString::number(c.id).remove('-'));
                EXPECT_EQ(edit->fieldText("TxtTitle"), "Big");
                edit->setFieldText("TxtTitle", "Saved big");
                click(edit, "CmdApply");
                EXPECT_EQ(stored(c.id, "Title").toString(), "Saved big");
            } else {
                EXPECT_EQ(recorder.messages(), QStringList{QString::fromLatin1(FrmEditMP3::kIdTooLargeText).arg(c.id)});
                EXPECT_EQ(edit, before);
                if (edit && showingAnother) {
                    EXPECT_EQ(edit->loadedSongId(), 4);
                    EXPECT_EQ(edit->fieldText("TxtTitle"), title4);
                    EXPECT_EQ(edit->fieldText("TxtComments"), "Typed over song 4");
                    click(edit, "CmdApply");
                    EXPECT_EQ(stored(4, "Comment").toString(), "Typed over song 4");
                }
                EXPECT_EQ(stored(c.id, "Title").toString(), "Big");
            }
            exec(QStringLiteral("UPDATE MP3 SET ID = 7 WHERE ID = %1").arg(c.id));
        }
    }
}

TEST_F(FrmEditMP3Test, ARowTheLibraryRefusesIsShownAndOkKeepsTheWindowOpen) {
    FrmEditMP3* edit = openById(4);
    ASSERT_NE(edit, nullptr);
    exec("CREATE TRIGGER frozen BEFORE UPDATE ON MP3 BEGIN SELECT RAISE(ABORT, 'the library is frozen'); END");
    edit->setFieldText("TxtTitle", "Not stored");
    click(edit, "CmdOK");
    settle();
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.messages()[0].contains("the library is frozen")) << recorder.messages()[0].toStdString();
    ASSERT_EQ(FrmEditMP3::existing(), edit);  // what was typed is still there to save again
    EXPECT_EQ(edit->fieldText("TxtTitle"), "Not stored");
    exec("DROP TRIGGER frozen");
    click(edit, "CmdOK");
    settle();
    EXPECT_EQ(FrmEditMP3::existing(), nullptr);
    EXPECT_EQ(stored(4, "Title").toString(), "Not stored");
}

TEST_F(FrmEditMP3Test, TheLyricsButtonAsksTheFetcherAndKeepsTheLyricsWhenNoneAreFound) {
    QStringList asked;
    QString answer = "Found words";
    sv::installLyricsFetcher([&](const QString& artist, const QString& title, bool messages) {
        asked << artist + "|" + title + "|" + (messages ? "1" : "0");
        return answer;
    });
    FrmEditMP3* edit = openById(1);
    ASSERT_NE(edit, nullptr);
    const QString before = edit->fieldText("TxtLyrics");
    EXPECT_TRUE(before.contains("Harbour Lights"));
    answer = "  \n";
    click(edit, "xpCommandButton5");
    EXPECT_EQ(edit->fieldText("TxtLyrics"), before);
    answer = "Found words";
    edit->setFieldText("TxtArtist", "Someone Else");
    click(edit, "xpCommandButton5");
    EXPECT_EQ(edit->fieldText("TxtLyrics"), "Found words");
    EXPECT_EQ(asked, (QStringList{"Marla Quennell|Harbour Lights|0", "Someone Else|Harbour Lights|0"}));
    EXPECT_EQ(stored(1, "Lyrics").toString().left(14), "Harbour Lights");  // nothing saved yet

    // "Update..." is not ready; Play plays the loaded song.
    std::vector<int> played;
    FrmEditMP3::setPlayer([&](int id) { played.push_back(id); });
    clickRow(rowOf(5));
    click(edit, "CmdPlay");
    EXPECT_EQ(played, std::vector<int>{1});
    click(edit, "CmdUpdate");
    EXPECT_EQ(recorder.messages().last(), FrmEditMP3::kNotReady);
}

TEST_F(FrmEditMP3Test, TheTagCheckboxWritesTheV1TagOfTheSongFile) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    if (!svtest::tagReaderAvailable()) GTEST_SKIP() << "SKIPPED: eyeD3 missing";
    const QString file = folder.app() + "/music/kettle.mp3";
    ASSERT_TRUE(SongFiles::make(file, SongFiles::Kind::V1));
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    const QByteArray audio = svtest::audioBytes(file);

    FrmEditMP3* edit = openById(7);
    ASSERT_NE(edit, nullptr);
    edit->setFieldText("TxtTitle", "Kettle Tag");
    edit->setFieldText("CmbGenre", "jazz");
    click(edit, "ChkSaveTAG");
    EXPECT_EQ(edit->checkValue("ChkSaveTAG"), 1);
    click(edit, "CmdApply");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
    const auto tag = svtest::readV1(file);
    EXPECT_EQ(tag.value("title"), "Kettle Tag");
    EXPECT_EQ(tag.value("artist"), "The Brass Orioles");
    EXPECT_EQ(tag.value("genre"), "8");
    EXPECT_EQ(tag.value("track"), "7");
    EXPECT_EQ(svtest::audioBytes(file), audio);
    EXPECT_EQ(edit->checkValue("ChkSaveTAG"), 1);  // Apply keeps the box

    // A genre that is no tag genre stays in the row and the combo; the tag gets none.
    edit->setFieldText("CmbGenre", "Rock'n'Roll");
    click(edit, "CmdApply");
    EXPECT_EQ(svtest::genreByte(file), 255);
    EXPECT_EQ(edit->fieldText("CmbGenre"), "Rock'n'Roll");
    EXPECT_EQ(stored(7, "Genre").toString(), "Rock'n'Roll");
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.messages()[0].contains("not an ID3v1 genre"));

    // A song whose file is gone: reported, the row saved, no file made.
    QFile::remove(file);
    edit->setFieldText("TxtTitle", "Without file");
    click(edit, "CmdOK");
    settle();
    ASSERT_EQ(recorder.messages().size(), 2);
    EXPECT_TRUE(recorder.messages()[1].startsWith("53")) << recorder.messages()[1].toStdString();
    EXPECT_EQ(stored(7, "Title").toString(), "Without file");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(FrmEditMP3::existing(), nullptr);  // the row was saved, so OK closes
}

// A ripped song's comment frames: player data under a description (volume normalisation,
// gapless playback), a plain English and a plain German comment. The library's Comment (and so
// the box) holds their texts joined; "Update MP3 TAG" writes an edit into the one frame whose
// text changed, and every other comment frame keeps its bytes, whatever else the save writes.
TEST_F(FrmEditMP3Test, AnEditedCommentChangesOnlyItsOwnCommentFrame) {
    if (const QString why = missingCommentReaders(false); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString &norm = kNorm, &smpb = kSmpb, &german = kGerman;
    const QString file = folder.app() + "/music/ripped.mp3";
    ASSERT_TRUE(makeRipped(file, "A fine song"));
    const QList<QByteArray> original = svtest::rawFrames(file, "COMM");
    ASSERT_EQ(original.size(), 4);
    sv::cMP3ID3v2 read;
    read.setMP3File(QFile::encodeName(file).toStdString());
    const QString joined = QString::fromStdString(read.Comment());
    ASSERT_EQ(joined, norm.trimmed() + "\r\n" + smpb.trimmed() + "\r\nA fine song\r\n" + german);
    exec("UPDATE MP3 SET File = '" + file + "', Comment = '" + joined + "' WHERE ID = 7");

    FrmEditMP3* edit = openById(7);
    ASSERT_NE(edit, nullptr);
    click(edit, "ChkSaveTAG");
    const QString normFrame = "eng|iTunNORM|" + norm, smpbFrame = "eng|iTunSMPB|" + smpb;
    const auto comments = [](const QString& song) { return svtest::mutagenComments(song).join("\n").toStdString(); };
    const auto expected = [](const QStringList& frames) { return frames.join("\n").toStdString(); };

    // " edited" added at the end of the box: the German comment.
    edit->setFieldText("TxtComments", edit->fieldText("TxtComments") + " edited");
    click(edit, "CmdApply");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
    EXPECT_EQ(comments(file), expected({normFrame, smpbFrame, "eng||A fine song", "deu||" + german + " edited"}));
    const QList<QByteArray> edited = svtest::rawFrames(file, "COMM");
    ASSERT_EQ(edited.size(), 4);
    EXPECT_EQ(edited.mid(0, 3), original.mid(0, 3));

    // Only the year changed: every comment frame as it was.
    edit->setFieldText("TxtYear", "1999");
    click(edit, "CmdApply");
    EXPECT_EQ(svtest::rawFrames(file, "COMM"), edited);

    // The English line removed: its frame goes, the other frames stay as they were.
    edit->setFieldText("TxtComments", norm.trimmed() + "\n" + smpb.trimmed() + "\n" + german + " edited");
    click(edit, "CmdApply");
    EXPECT_EQ(comments(file), expected({normFrame, smpbFrame, "deu||" + german + " edited"}));
    EXPECT_EQ(svtest::rawFrames(file, "COMM"), (QList<QByteArray>{edited[0], edited[1], edited[3]}));

    // The box cleared: no comment frame is left, player data included (the box showed it).
    edit->setFieldText("TxtComments", "");
    click(edit, "CmdApply");
    EXPECT_EQ(comments(file), "");

    // A song with one plain comment, the box cleared: no comment is left.
    const QString plain = folder.app() + "/music/plain.mp3";
    ASSERT_TRUE(SongFiles::make(plain, SongFiles::Kind::V23));
    exec("UPDATE MP3 SET File = '" + plain + "', Comment = 'Com 23' WHERE ID = 8");
    edit = openById(8);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->fieldText("TxtComments"), "Com 23");
    edit->setFieldText("TxtComments", "");
    edit->setCheckValue("ChkSaveTAG", 1);
    click(edit, "CmdApply");
    EXPECT_EQ(comments(file), "");
    EXPECT_EQ(comments(plain), "");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// Songs as rippers and taggers leave their comment frames (player data before and after the
// plain comment, a comment described "ID3v1 Comment" alone or beside a plain copy, two
// languages, no comment, player data alone), the comment box edited with the keyboard and the
// tag written with "Update MP3 TAG": the tag holds one frame for each language and description,
// the frames the user did not touch keep their bytes, mutagen reads the box's lines back, and
// what ffprobe and TagLib show as the song's comment is the text the user typed.
TEST_F(FrmEditMP3Test, AnEditedCommentLeavesOneFrameForEachLanguageAndDescriptionShownByOtherPrograms) {
    if (const QString why = missingCommentReaders(true); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
#ifndef SV_TEST_TAGLIB
    std::cerr << "NOTE: TagLib missing: the comment is read back by mutagen and ffprobe only\n";
#endif
    const QString &norm = kNorm, &smpb = kSmpb, &german = kGerman;
    const QString normFrame = "eng|iTunNORM|" + norm, smpbFrame = "eng|iTunSMPB|" + smpb;
    enum class Edit { TypeAtEnd, Swap };
    const struct {
        const char* what;
        QStringList comments;  // as eyeD3 adds them: "text:description:language"
        Edit edit;
        QString typed;  // typed at the end of the box ("\n" as Return)
        QStringList after;  // the comment frames mutagen reads then
        QList<QPair<int, int>> kept;  // (frame before, frame after) whose bytes stay
        QString shown;  // the song's comment for ffprobe and TagLib
    } cases[] = {
        {"a line added under player data standing before and after the plain comment",
         {norm + ":iTunNORM:eng", "A fine song::eng", smpb + ":iTunSMPB:eng"}, Edit::TypeAtEnd, "\nLive, too",
         {normFrame, "eng||A fine song\nLive, too", smpbFrame}, {{0, 0}, {2, 2}}, "A fine song\nLive, too"},
        {"the line of a comment described \"ID3v1 Comment\" edited", {"Great track:ID3v1 Comment:eng"},
         Edit::TypeAtEnd, "!", {"eng||Great track!"}, {}, "Great track!"},
        {"the \"ID3v1 Comment\" copy of a plain comment edited",
         {"Great track::eng", "Great track:ID3v1 Comment:eng"}, Edit::TypeAtEnd, "!",
         {"eng||Great track\nGreat track!"}, {}, "Great track\nGreat track!"},
        {"the lines of a two-language comment swapped", {"A fine song::eng", german + "::deu"}, Edit::Swap, "",
         {"deu||" + german, "eng||A fine song"}, {{0, 1}, {1, 0}}, german},
        {"a comment typed into a song without one", {}, Edit::TypeAtEnd, "My own words", {"eng||My own words"}, {},
         "My own words"},
        {"a comment typed under player data alone", {norm + ":iTunNORM:eng", smpb + ":iTunSMPB:eng"},
         Edit::TypeAtEnd, "\nMine", {normFrame, smpbFrame, "eng||Mine"}, {{0, 0}, {1, 1}}, "Mine"},
    };
    const QString file = folder.app() + "/music/tagged.mp3";
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    const auto lf = [](QString s) { return s.replace("\r\n", "\n"); };
    const auto sortedLines = [&](const QString& s) {
        QStringList l = s.isEmpty() ? QStringList() : lf(s).split('\n');
        l.sort();
        return l;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SongFiles::make(file, SongFiles::Kind::Untagged));
        QStringList eyed3{"--quiet", "--to-v2.3", "--encoding", "utf16", "-t", "Tagged"};
        for (const QString& comment : c.comments) eyed3 << "--add-comment" << comment;
        ASSERT_TRUE(SongFiles::run("eyeD3", eyed3 << file));
        const QList<QByteArray> original = svtest::rawFrames(file, "COMM");
        ASSERT_EQ(original.size(), c.comments.size());
        const QByteArray audio = svtest::audioAfterTag(file);
        sv::cMP3ID3v2 read;
        read.setMP3File(QFile::encodeName(file).toStdString());
        exec("UPDATE MP3 SET Comment = '" + QString::fromStdString(read.Comment()) + "' WHERE ID = 7");

        const int shown = recorder.messages().size();
        FrmEditMP3* edit = nullptr;
        QTextEdit* box = openForTagEdit(7, edit);
        ASSERT_NE(box, nullptr);
        if (c.edit == Edit::Swap) {
            const QStringList two = edit->fieldText("TxtComments").split('\n');
            ASSERT_EQ(two.size(), 2);
            edit->setFieldText("TxtComments", two[1] + "\n" + two[0]);
        } else {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
            const QStringList parts = c.typed.split('\n');
            for (int p = 0; p < parts.size(); ++p) {
                if (p > 0) QTest::keyClick(box, Qt::Key_Return);
                QTest::keyClicks(box, parts[p]);
            }
        }
        const QString boxText = edit->fieldText("TxtComments");
        click(edit, "CmdApply");
        EXPECT_EQ(recorder.messages().mid(shown), QStringList());

        QStringList after = svtest::mutagenComments(file);
        for (QString& f : after) f = lf(f);
        EXPECT_EQ(after, c.after);
        const QList<QByteArray> written = svtest::rawFrames(file, "COMM");
        for (const auto& [from, to] : c.kept) EXPECT_EQ(written.value(to), original.value(from)) << from << " " << to;
        EXPECT_EQ(svtest::audioAfterTag(file), audio);
        EXPECT_EQ(lf(svtest::ffprobeComment(file)), c.shown);
#ifdef SV_TEST_TAGLIB
        EXPECT_EQ(lf(svtest::taglibComment(file)), c.shown);
#endif
        // The library and the tag hold the same lines.
        EXPECT_EQ(lf(stored(7, "Comment").toString()), lf(boxText));
        sv::cMP3ID3v2 back;
        back.setMP3File(QFile::encodeName(file).toStdString());
        EXPECT_EQ(sortedLines(QString::fromStdString(back.Comment())), sortedLines(boxText));
        delete edit;
        settle();
    }
}

// A ripped song (player data, a plain English and a plain German comment), a note typed with
// the keyboard between the two lines of player data and applied, then only the title edited and
// applied twice: the comment the user left alone leaves every comment frame with the bytes the
// first Apply gave it, the English comment keeps its line, and TagLib and ffprobe show the
// English comment with the note. That holds also where the row's comment is not the tag's.
TEST_F(FrmEditMP3Test, ApplyingOtherFieldsLeavesTheCommentFramesAsTheLastCommentEditLeftThem) {
    if (const QString why = missingCommentReaders(true); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString &norm = kNorm, &smpb = kSmpb, &german = kGerman;
    const QString file = folder.app() + "/music/ripped.mp3";
    ASSERT_TRUE(makeRipped(file, "English"));
    const QByteArray audio = svtest::audioAfterTag(file);
    storeAsImported(file);

    FrmEditMP3* edit = nullptr;
    QTextEdit* box = openForTagEdit(7, edit);
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "My note");
    ASSERT_EQ(edit->fieldText("TxtComments"), norm.trimmed() + "\nMy note\n" + smpb.trimmed() + "\nEnglish\n" + german);
    click(edit, "CmdApply");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
    const auto lf = [](QString s) { return s.replace("\r\n", "\n"); };
    const auto comments = [&] {
        QStringList after = svtest::mutagenComments(file);
        for (QString& f : after) f = lf(f);
        return after;
    };
    const QStringList expected{"eng|iTunNORM|" + norm, "eng||My note\nEnglish", "eng|iTunSMPB|" + smpb,
                               "deu||" + german};
    EXPECT_EQ(comments(), expected);
    const QList<QByteArray> written = svtest::rawFrames(file, "COMM");

    for (const char* title : {"Ripped again", "Ripped once more"}) {
        SCOPED_TRACE(title);
        edit->setFieldText("TxtTitle", title);
        click(edit, "CmdApply");
        EXPECT_EQ(svtest::readV2(file).value("title"), title);
        EXPECT_EQ(svtest::rawFrames(file, "COMM"), written);
        EXPECT_EQ(comments(), expected);
        EXPECT_EQ(lf(svtest::ffprobeComment(file)), "My note\nEnglish");
#ifdef SV_TEST_TAGLIB
        EXPECT_EQ(lf(svtest::taglibComment(file)), "My note\nEnglish");
#endif
        EXPECT_EQ(svtest::audioAfterTag(file), audio);
    }

    // A song whose row holds another comment than its tag (saved without "Update MP3 TAG"): the
    // title applied with the comment box as loaded writes the row's comment into the frames, so
    // that the ID3v2 tag says what the ID3v1 record says.
    delete edit;
    settle();
    exec("UPDATE MP3 SET Comment = 'Kept in the library only' WHERE ID = 7");
    ASSERT_NE(openForTagEdit(7, edit), nullptr);
    edit->setFieldText("TxtTitle", "Ripped at last");
    click(edit, "CmdApply");
    EXPECT_EQ(svtest::readV2(file).value("title"), "Ripped at last");
    EXPECT_EQ(commentOfTag(file).toStdString(), "Kept in the library only");
    EXPECT_EQ(comments().join(" / ").toStdString(), "eng||Kept in the library only");
    EXPECT_EQ(stored(7, "Comment").toString(), "Kept in the library only");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// The comment frames follow the box whenever the tag is written with a comment they do not
// stand for: a comment saved first without "Update MP3 TAG" reaches the tag at the next save
// with it, and a comment typed back to its first text is written back too.
TEST_F(FrmEditMP3Test, TheTagTakesTheCommentAtTheFirstSaveWithTheTagAndACommentTypedBack) {
    const QString file = folder.app() + "/music/ripped.mp3";
    ASSERT_TRUE(makeRipped(file, "English"));
    const auto tagComment = [&] {
        sv::cMP3ID3v2 read;
        read.setMP3File(QFile::encodeName(file).toStdString());
        return QString::fromStdString(read.Comment()).replace("\r\n", "\n");
    };
    const QString first = tagComment();
    const QList<QByteArray> frames = svtest::rawFrames(file, "COMM");
    exec("UPDATE MP3 SET File = '" + file + "', Comment = '" + first + "' WHERE ID = 7");

    FrmEditMP3* edit = nullptr;
    QTextEdit* box = openForTagEdit(7, edit);
    ASSERT_NE(box, nullptr);
    click(edit, "ChkSaveTAG");  // saved first without the tag
    ASSERT_EQ(edit->checkValue("ChkSaveTAG"), 0);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "My note");
    const QString typed = edit->fieldText("TxtComments");
    click(edit, "CmdApply");
    EXPECT_EQ(stored(7, "Comment").toString().replace("\r\n", "\n"), typed);
    EXPECT_EQ(svtest::rawFrames(file, "COMM"), frames);

    click(edit, "ChkSaveTAG");
    click(edit, "CmdApply");
    EXPECT_EQ(tagComment(), typed) << "the comment saved without the tag never reached it";

    edit->setFieldText("TxtComments", first);
    click(edit, "CmdApply");
    EXPECT_EQ(tagComment(), first) << "the comment typed back stayed out of the tag";
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// Both tags read back after two saves of a song's comment: the first without "Update MP3 TAG"
// (the row takes the comment, the song file nothing), the second with it, in the same opening of
// the window or a later one. The window compares the comment box with the comment the song's
// frames gave at its load, never with the box as loaded: a comment that the frames do not hold
// reaches them, so the ID3v2 tag and the ID3v1 record say the same; a box typed back to the
// frames' comment leaves every comment frame byte for byte.
TEST_F(FrmEditMP3Test, ACommentSavedWithoutTheTagReachesItsFramesAtTheNextSaveWithTheTagInAnyOpening) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    const QString note = "Kept in the library";
    const struct {
        const char* name;
        bool reopened;   // the save with the tag in a new opening of the window
        bool typedBack;  // the box typed back to the frames' comment before it
    } cases[] = {
        {"a later opening, only the title changed", true, false},
        {"the same opening, only the title changed", false, false},
        {"a later opening, the comment typed back to the tag's", true, true},
    };
    const QString file = folder.app() + "/music/commented.mp3";
    const auto tagComments = [&] {
        sv::cMP3ID3v2 v2;
        v2.setMP3File(QFile::encodeName(file).toStdString());
        sv::cMP3ID3v1 v1;
        v1.setMP3File(QFile::encodeName(file).toStdString());
        return std::make_pair(v2.Comment(), v1.Comment());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SongFiles::make(file, SongFiles::Kind::Both));
        storeAsImported(file);
        const QString tagged = commentOfTag(file);
        ASSERT_FALSE(tagged.isEmpty());
        const QList<QByteArray> frames = svtest::rawFrames(file, "COMM");
        const int shown = recorder.messages().size();

        QPointer<FrmEditMP3> edit = openById(7);
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->checkValue("ChkSaveTAG"), 0);
        edit->setFieldText("TxtComments", note);
        click(edit, "CmdApply");
        ASSERT_EQ(stored(7, "Comment").toString(), note);
        ASSERT_EQ(svtest::rawFrames(file, "COMM"), frames);
        if (c.reopened) {
            delete edit;
            settle();
            edit = openById(7);
            ASSERT_NE(edit, nullptr);
            ASSERT_EQ(edit->fieldText("TxtComments"), note);
        }
        click(edit, "ChkSaveTAG");
        if (c.typedBack) edit->setFieldText("TxtComments", tagged);
        edit->setFieldText("TxtTitle", "Saved with the tag");
        click(edit, "CmdApply");
        EXPECT_EQ(recorder.messages().mid(shown).join("\n").toStdString(), "");
        EXPECT_EQ(tagTitles(file), std::make_pair(std::string("Saved with the tag"), std::string("Saved with the tag")));
        const std::string expected = (c.typedBack ? tagged : note).toStdString();
        EXPECT_EQ(tagComments(), std::make_pair(expected, expected)) << "the two tags disagree";
        if (c.typedBack) EXPECT_EQ(svtest::rawFrames(file, "COMM"), frames);
        delete edit;
        settle();
    }
}

// A tag whose first plain comment frame is empty (before a German one; mutagen writes no empty
// frame, so the tag is put together byte by byte): the empty frame adds no line to the box,
// and ffprobe and TagLib show it as the song's comment. A
// comment typed over the box is what mutagen, ffprobe and TagLib then read as the comment; the
// box cleared leaves no comment frame.
TEST_F(FrmEditMP3Test, ACommentTypedOverAnEmptyFirstCommentIsTheCommentOtherProgramsShow) {
    if (const QString why = missingCommentReaders(true); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const struct {
        const char* what;
        QString typed;  // typed over the whole box
        QStringList after;  // the comment frames mutagen reads then
        QString shown;  // the comment ffprobe shows
    } cases[] = {
        {"a comment typed", "My own words", {"deu||My own words"}, "My own words"},
        {"the box cleared", "", {}, "(none)"},
    };
    const QString file = folder.app() + "/music/emptyfirst.mp3";
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(makeWithPython(file, "import sys, struct\n"
                                         "def frame(id, body):\n"
                                         "    return id + struct.pack('>IH', len(body), 0) + body\n"
                                         "frames = (frame(b'TIT2', b'\\0Empty first') + frame(b'COMM', b'\\0eng\\0')\n"
                                         "          + frame(b'COMM', b'\\0deu\\0Deutsch'))\n"
                                         "size = bytes((len(frames) >> s) & 0x7F for s in (21, 14, 7, 0))\n"
                                         "audio = open(sys.argv[1], 'rb').read()\n"
                                         "open(sys.argv[1], 'wb').write(b'ID3\\3\\0\\0' + size + frames + audio)\n"
                                         "print('ok')\n"));
        // mutagen passes over the empty frame; ffprobe and TagLib show it.
        ASSERT_EQ(svtest::rawFrames(file, "COMM").size(), 2);
        ASSERT_EQ(svtest::mutagenComments(file), QStringList{"deu||Deutsch"});
        ASSERT_EQ(svtest::ffprobeComment(file), "");
#ifdef SV_TEST_TAGLIB
        ASSERT_EQ(svtest::taglibComment(file), "");
#endif
        const QByteArray audio = svtest::audioAfterTag(file);
        sv::cMP3ID3v2 read;
        read.setMP3File(QFile::encodeName(file).toStdString());
        ASSERT_EQ(read.Comment(), "Deutsch");
        exec("UPDATE MP3 SET Comment = 'Deutsch' WHERE ID = 7");

        const int shown = recorder.messages().size();
        FrmEditMP3* edit = nullptr;
        QTextEdit* box = openForTagEdit(7, edit);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, c.typed);
        ASSERT_EQ(edit->fieldText("TxtComments"), c.typed);
        click(edit, "CmdApply");
        EXPECT_EQ(recorder.messages().mid(shown), QStringList());

        EXPECT_EQ(svtest::mutagenComments(file), c.after);
        EXPECT_EQ(svtest::rawFrames(file, "COMM").size(), c.after.size());
        EXPECT_EQ(svtest::ffprobeComment(file), c.shown);
#ifdef SV_TEST_TAGLIB
        EXPECT_EQ(svtest::taglibComment(file), c.typed);
#endif
        EXPECT_EQ(svtest::audioAfterTag(file), audio);
        delete edit;
        settle();
    }
}

// A comment frame holding two values, as mutagen writes a list into a version-2.4 tag: the box
// shows each value on a line; an Apply of the title alone leaves the frame's values as they
// were; a line typed under them is written as a third value.
TEST_F(FrmEditMP3Test, ACommentOfSeveralValuesIsEditedLineByLine) {
    if (const QString why = missingCommentReaders(false); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString file = folder.app() + "/music/listed.mp3";
    ASSERT_TRUE(makeWithPython(file, "import sys\n"
                                     "from mutagen.id3 import ID3, TIT2, COMM\n"
                                     "t = ID3()\n"
                                     "t.add(TIT2(encoding=3, text='Listed'))\n"
                                     "t.add(COMM(encoding=3, lang='eng', desc='', text=['Live', 'Remastered']))\n"
                                     "t.save(sys.argv[1], v2_version=4)\n"
                                     "print('ok')\n"));
    ASSERT_EQ(svtest::mutagenComments(file), QStringList{"eng||Live+Remastered"});
    const QByteArray audio = svtest::audioAfterTag(file);
    sv::cMP3ID3v2 read;
    read.setMP3File(QFile::encodeName(file).toStdString());
    EXPECT_EQ(read.Comment(), "Live\r\nRemastered");
    exec("UPDATE MP3 SET File = '" + file + "', Comment = '" + QString::fromStdString(read.Comment()) + "' WHERE ID = 7");

    FrmEditMP3* edit = nullptr;
    QTextEdit* box = openForTagEdit(7, edit);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(edit->fieldText("TxtComments"), "Live\nRemastered");
    edit->setFieldText("TxtTitle", "Listed again");
    click(edit, "CmdApply");
    EXPECT_EQ(svtest::readV2(file).value("title"), "Listed again");
    EXPECT_EQ(svtest::mutagenComments(file), QStringList{"eng||Live+Remastered"});

    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "Mono");
    click(edit, "CmdApply");
    EXPECT_EQ(svtest::mutagenComments(file), QStringList{"eng||Live+Remastered+Mono"});
    EXPECT_EQ(svtest::audioAfterTag(file), audio);
    sv::cMP3ID3v2 back;
    back.setMP3File(QFile::encodeName(file).toStdString());
    EXPECT_EQ(back.Comment(), "Live\r\nRemastered\r\nMono");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// A song whose version-2.4 tag mutagen writes: the title "Listed" and a comment frame of the
// values given (a Python list) in that encoding, each value closed by its terminator.
bool makeListed(const QString& file, int encoding, const char* values) {
    const QByteArray script = QStringLiteral("import sys\n"
                                             "from mutagen.id3 import ID3, TIT2, COMM\n"
                                             "t = ID3()\n"
                                             "t.add(TIT2(encoding=3, text='Listed'))\n"
                                             "t.add(COMM(encoding=%1, lang='eng', desc='', text=%2))\n"
                                             "t.save(sys.argv[1], v2_version=4)\n"
                                             "print('ok')\n")
                                  .arg(encoding)
                                  .arg(QString::fromLatin1(values))
                                  .toLatin1();
    return makeWithPython(file, script.constData());
}

// Comment frames of several values with empty ones among them, as mutagen writes a list into a
// version-2.4 tag (every value closed by its terminator), and frames whose text ends with a
// closing terminator alone: the box shows every value on a line of its own, an empty one as an
// empty line (the last one too), and a closing terminator adds no line. An Apply of the title
// alone leaves the values mutagen reads and the frame's bytes, but for what the version-2.3 tag
// written needs: an encoding version 2.4 alone has, and an empty last value, which readers of
// version 2.3 (mutagen) take for padding unless it is in UTF-16 (its byte-order mark). The same
// Apply again changes no byte of the song.
TEST_F(FrmEditMP3Test, EveryValueOfACommentFrameIsALineOfTheBoxAndAnApplyOfTheTitleKeepsThem) {
    if (const QString why = missingCommentReaders(true); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QByteArray z(1, '\0'), zz(2, '\0');
    // English comment bodies without a description, every string closed by its terminator.
    const auto latin1 = [&](const QList<QByteArray>& values, char encoding = 0) {
        QByteArray body = QByteArray(1, encoding) + "eng" + z;
        for (const QByteArray& v : values) body += v + z;
        return body;
    };
    const auto utf16 = [&](const QList<QByteArray>& values) {
        QByteArray body = QByteArray(1, '\1') + "eng";
        for (const QByteArray& v : QList<QByteArray>{""} + values) {
            body += "\xFF\xFE";
            for (const char c : v) body += QByteArray(1, c) + z;
            body += zz;
        }
        return body;
    };
    const struct {
        const char* what;
        int encoding;
        const char* values;  // the Python list mutagen writes; none for the body given
        QByteArray body;     // the comment frame's body
        QByteArray written;  // and after the Apply
        QString box;         // the box as loaded
        QString read;        // the values as mutagen reads them, joined with "+"
    } cases[] = {
        {"an empty last value", 0, "['a', '']", latin1({"a", ""}), utf16({"a", ""}), "a\n", "a+"},
        {"an empty first value", 0, "['', 'a']", latin1({"", "a"}), latin1({"", "a"}), "\na", "+a"},
        {"an empty value between two", 0, "['a', '', 'b']", latin1({"a", "", "b"}), latin1({"a", "", "b"}), "a\n\nb",
         "a++b"},
        {"two empty last values", 0, "['a', '', '']", latin1({"a", "", ""}), utf16({"a", "", ""}), "a\n\n", "a++"},
        {"one value closed by its terminator", 0, "['a']", latin1({"a"}), latin1({"a"}), "a", "a"},
        {"one empty value closed by its terminator", 0, nullptr, latin1({""}), utf16({""}), "", ""},
        {"an empty last value in UTF-16", 1, "['a', '']", utf16({"a", ""}), utf16({"a", ""}), "a\n", "a+"},
        {"an empty last value in UTF-8", 3, "['a', '']", latin1({"a", ""}, 3), utf16({"a", ""}), "a\n", "a+"},
        {"a value in UTF-8", 3, "['a', 'b']", latin1({"a", "b"}, 3), latin1({"a", "b"}), "a\nb", "a+b"},
    };
    const QString file = folder.app() + "/music/listed.mp3";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.values) {
            ASSERT_TRUE(makeListed(file, c.encoding, c.values));
        } else {
            // mutagen writes no frame of one empty value: the tag is put together byte by byte.
            ASSERT_TRUE(makeWithPython(file, "import sys\n"
                                             "def frame(id, body):\n"
                                             "    size = bytes((len(body) >> s) & 0x7F for s in (21, 14, 7, 0))\n"
                                             "    return id + size + bytes(2) + body\n"
                                             "frames = frame(b'TIT2', b'\\0Listed') + frame(b'COMM', b'\\0eng\\0\\0')\n"
                                             "size = bytes((len(frames) >> s) & 0x7F for s in (21, 14, 7, 0))\n"
                                             "audio = open(sys.argv[1], 'rb').read()\n"
                                             "open(sys.argv[1], 'wb').write(b'ID3\\4\\0\\0' + size + frames + audio)\n"
                                             "print('ok')\n"));
        }
        const QList<QByteArray> original = svtest::rawFrames(file, "COMM");
        ASSERT_EQ(original.size(), 1);
        ASSERT_EQ(original[0].mid(10), c.body);
        ASSERT_EQ(svtest::mutagenComments(file), QStringList{"eng||" + c.read});
        const QString ffprobe = svtest::ffprobeComment(file);
#ifdef SV_TEST_TAGLIB
        const QString taglib = svtest::taglibComment(file);
#endif
        const QByteArray audio = svtest::audioAfterTag(file);
        storeAsImported(file);

        FrmEditMP3* edit = nullptr;
        ASSERT_NE(openForTagEdit(7, edit), nullptr);
        EXPECT_EQ(edit->fieldText("TxtComments"), c.box);
        edit->setFieldText("TxtTitle", "Listed again");
        click(edit, "CmdApply");
        EXPECT_EQ(svtest::readV2(file).value("title"), "Listed again");
        const QList<QByteArray> written = svtest::rawFrames(file, "COMM");
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(written[0].mid(10), c.written);
        EXPECT_EQ(svtest::mutagenComments(file), QStringList{"eng||" + c.read});
        EXPECT_EQ(svtest::ffprobeComment(file), ffprobe);
#ifdef SV_TEST_TAGLIB
        EXPECT_EQ(svtest::taglibComment(file), taglib);
#endif
        EXPECT_EQ(svtest::audioAfterTag(file), audio);

        const QByteArray once = fileBytes(file);
        click(edit, "CmdApply");
        EXPECT_EQ(fileBytes(file), once) << "the same box saved again changed the song";
        EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
        delete edit;
        settle();
    }
}

// The empty last value of a comment frame edited as the box's empty last line: a text typed on
// it becomes the value, and a Return at the end adds an empty value, which mutagen and the
// tag's own reader read back, and the row keeps for the box of the next load.
TEST_F(FrmEditMP3Test, TheEmptyLastLineOfTheCommentBoxIsAValueOfTheCommentFrame) {
    if (const QString why = missingCommentReaders(false); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString file = folder.app() + "/music/listed.mp3";
    ASSERT_TRUE(makeListed(file, 0, "['a', '']"));
    storeAsImported(file);

    FrmEditMP3* edit = nullptr;
    QTextEdit* box = openForTagEdit(7, edit);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(edit->fieldText("TxtComments"), "a\n");
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, "b");
    click(edit, "CmdApply");
    EXPECT_EQ(svtest::mutagenComments(file), QStringList{"eng||a+b"});

    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(edit->fieldText("TxtComments"), "a\nb\n");
    click(edit, "CmdApply");
    EXPECT_EQ(svtest::mutagenComments(file), QStringList{"eng||a+b+"});
    const QByteArray once = fileBytes(file);
    click(edit, "CmdApply");
    EXPECT_EQ(fileBytes(file), once);
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
    delete edit;
    settle();

    ASSERT_NE(openForTagEdit(7, edit), nullptr);
    EXPECT_EQ(edit->fieldText("TxtComments"), "a\nb\n");
    EXPECT_EQ(commentOfTag(file), "a\r\nb\r\n");
}

// Any tag field but the comment emptied in the window with "Update MP3 TAG" ticked: its frame
// goes from the song's ID3v2 tag (a version-2.4 date frame too), every other frame stays.
TEST_F(FrmEditMP3Test, AnEmptiedFieldTakesItsFrameFromTheTag) {
    if (const QString why = missingCommentReaders(false); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const struct {
        const char* control;
        SongFiles::Kind kind;
        QStringList gone;  // the frames mutagen no longer finds
    } cases[] = {
        {"TxtTitle", SongFiles::Kind::V23, {"TIT2"}},     {"TxtArtist", SongFiles::Kind::V23, {"TPE1"}},
        {"TxtAlbum", SongFiles::Kind::V23, {"TALB"}},     {"TxtYear", SongFiles::Kind::V23, {"TYER"}},
        {"CmbGenre", SongFiles::Kind::V23, {"TCON"}},     {"TxtAlbum", SongFiles::Kind::V24, {"TALB"}},
        {"TxtYear", SongFiles::Kind::V24, {"TDRC", "TYER", "TDAT", "TIME"}},
    };
    const QString file = folder.app() + "/music/emptied.mp3";
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.kind == SongFiles::Kind::V24 ? " (version 2.4)" : ""));
        ASSERT_TRUE(SongFiles::make(file, c.kind));
        sv::cMP3ID3v2 read;
        read.setMP3File(QFile::encodeName(file).toStdString());
        exec(QString("UPDATE MP3 SET Title = '%1', Artist = '%2', Album = '%3', Year = '%4', Genre = '%5', Comment = '%6' "
                     "WHERE ID = 7")
                 .arg(QString::fromStdString(read.Title()), QString::fromStdString(read.Artist()),
                      QString::fromStdString(read.Album()), QString::fromStdString(read.Year()),
                      QString::fromStdString(read.OtherGenreName()), QString::fromStdString(read.Comment())));
        const QStringList before = svtest::mutagenFrameIds(file);
        ASSERT_TRUE(before.contains(c.gone.front())) << before.join(" ").toStdString();

        const int shown = recorder.messages().size();
        FrmEditMP3* edit = openById(7);
        ASSERT_NE(edit, nullptr);
        ASSERT_FALSE(edit->fieldText(c.control).isEmpty());
        edit->setFieldText(c.control, "");
        click(edit, "ChkSaveTAG");
        click(edit, "CmdApply");
        EXPECT_EQ(recorder.messages().mid(shown), QStringList());

        // The tag is written as version 2.3: a version-2.4 date becomes its year frame.
        QStringList expected = before;
        expected.replaceInStrings(QRegularExpression("^TDRC$"), "TYER");
        for (const QString& id : c.gone) expected.removeAll(id);
        QStringList after = svtest::mutagenFrameIds(file);
        for (const QString& id : c.gone) EXPECT_FALSE(after.contains(id)) << id.toStdString();
        after.sort();
        expected.sort();
        EXPECT_EQ(after, expected);
        delete edit;
        settle();
    }
}

// The window loaded the song; then, outside, its file is replaced or changed. Apply with the
// tag box ticked saves the row but writes no tag into what is there now.
TEST_F(FrmEditMP3Test, TheTagIsNotWrittenIntoAFileReplacedOrChangedSinceTheWindowLoadedIt) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    const QString file = folder.app() + "/music/kettle.mp3";
    const QString other = folder.app() + "/music/other.mp3";
    const struct {
        const char* name;
        SongFiles::Kind kind;
        std::function<void()> change;
    } cases[] = {
        {"another song moved over it", SongFiles::Kind::V1,
         [&] {
             ASSERT_TRUE(SongFiles::make(other, SongFiles::Kind::Both));
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
         }},
        {"its tag changed in place by a tagger that put the file's time back", SongFiles::Kind::V23,
         [&] {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qsizetype at = f.readAll().indexOf("Tit 23");
             ASSERT_GT(at, 0);
             ASSERT_TRUE(f.seek(at));
             ASSERT_EQ(f.write("Out 23"), 6);
             f.close();
             const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
         }},
    };
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SongFiles::make(file, c.kind));
        const int shown = recorder.messages().size();
        FrmEditMP3* edit = openById(7);
        ASSERT_NE(edit, nullptr);
        c.change();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray there = f.readAll();
        f.close();
        edit->setFieldText("TxtYear", "1977");
        edit->setFieldText("TxtTitle", "Row title");
        if (edit->checkValue("ChkSaveTAG") != 1) click(edit, "ChkSaveTAG");
        click(edit, "CmdApply");
        const QStringList messages = recorder.messages().mid(shown);
        EXPECT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
        // The message says what the Apply did: the row took the edit, the file did not.
        EXPECT_EQ(messages.value(0).toStdString(),
                  ("75Path/File access error: " + file +
                   " changed after the song was loaded (the MP3 tag was not written; the song's row was saved)")
                      .toStdString());
        f.open(QIODevice::ReadOnly);
        EXPECT_TRUE(f.readAll() == there) << "the file was written";
        f.close();
        EXPECT_EQ(stored(7, "Year").toString(), "1977");  // the row is saved all the same
        delete edit;
        settle();
    }
}

// Another process holds the song's lock (another write of the song) when the window saves with
// "Update MP3 TAG": the save waits for it once, and meanwhile the window takes events, disabled
// and with the busy pointer; a second OK and a close asked meanwhile wait for the save's end.
// Held to the end, the song file stays as it was and one message says that the row was saved
// and the tag not; let go during the wait, both tags are written. A title that fits the tag
// (written in place) and one that grows it (the file rebuilt, then the ID3v1 record written).
TEST_F(FrmEditMP3Test, ASaveOfASongAnotherProcessHoldsWaitsOnceAndWritesBothTagsOrNeither) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    enum class During { Nothing, OkAgain, Close };
    const struct {
        const char* name;
        QString title;
        bool letGo;  // the other process ends during the wait
        const char* button;
        During during;
    } cases[] = {
        {"held to the end, OK clicked meanwhile", "Held", false, "CmdApply", During::OkAgain},
        {"held to the end, a grown tag, the window closed meanwhile", kGrowing, false, "CmdApply", During::Close},
        {"let go during the wait, saved with OK", "Let go", true, "CmdOK", During::Nothing},
        {"let go during the wait, a grown tag", kGrowing, true, "CmdApply", During::Nothing},
    };
    const QString file = folder.app() + "/music/held.mp3";
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SongFiles::make(file, SongFiles::Kind::Both));
        const QByteArray before = fileBytes(file);
        const int shown = recorder.messages().size();
        QPointer<FrmEditMP3> edit = openById(7);
        ASSERT_NE(edit, nullptr);
        edit->setFieldText("TxtTitle", c.title);
        if (c.title == kGrowing) edit->setFieldText("TxtAlbum", c.title);
        if (edit->checkValue("ChkSaveTAG") != 1) click(edit, "ChkSaveTAG");
        SongHolder holder(file);
        ASSERT_TRUE(holder.held());
        // Held to the end: a short wait, long enough for the timer on a busy machine. Let go: a
        // wait that only the other process's end ends.
        LockSteps steps(c.letGo ? 60000 : 2000);
        bool pumped = false, disabled = false, busyPointer = false;
        QTimer::singleShot(50, edit, [&] {
            pumped = true;
            disabled = !edit->isEnabled();
            busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            if (c.during == During::OkAgain) edit->OKClick();
            if (c.during == During::Close) edit->close();
            if (c.letGo) holder.letGo();
        });
        click(edit, c.button);
        EXPECT_TRUE(pumped) << "the window took no events while the save waited";
        EXPECT_TRUE(disabled);
        EXPECT_TRUE(busyPointer);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(steps.waits, 1);
        EXPECT_EQ(stored(7, "Title").toString(), c.title);
        const QStringList messages = recorder.messages().mid(shown);
        const std::pair<std::string, std::string> written{c.title.toStdString(), c.title.left(30).toStdString()};
        if (c.letGo) {
            EXPECT_EQ(messages.join("\n").toStdString(), "");
            EXPECT_EQ(tagTitles(file), written);
            EXPECT_EQ(steps.rebuilds, c.title == kGrowing ? 1 : 0);
        } else {
            EXPECT_EQ(messages.join("\n").toStdString(),
                      ("57Device I/O error: " + file +
                       ": another write of it holds it and has not let go of it in 2 seconds (the MP3 tag was not "
                       "written; the song's row was saved)")
                          .toStdString());
            EXPECT_TRUE(fileBytes(file) == before) << "the song was written";
        }
        if (c.during == During::OkAgain) {
            // The window is as it was before the wait; once the other write has ended, its next
            // Apply writes both tags, without a wait.
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isVisible());
            EXPECT_TRUE(edit->isEnabled());
            holder.letGo();
            click(edit, "CmdApply");
            EXPECT_EQ(recorder.messages().mid(shown).join("\n").toStdString(), messages.join("\n").toStdString());
            EXPECT_EQ(tagTitles(file), written);
            EXPECT_EQ(steps.waits, 1);
        }
        settle();
        // OK and a close asked during the wait close the window; Apply keeps it.
        const bool closes = std::strcmp(c.button, "CmdOK") == 0 || c.during == During::Close;
        EXPECT_EQ(FrmEditMP3::existing() == nullptr, closes);
        delete FrmEditMP3::existing();
        settle();
    }
}

using svtest::BusyEventLoop;

// Everything a save with "Update MP3 TAG" waits for: another program's write of the library
// (the row), of the song, of the song's folder's list of temporary files (a grown tag beside
// another song's rebuild). The window paints from the first moment of any wait (a timer fires
// then, with the window disabled), and all waits together last at most the one bound, however
// long each round of the window's events takes. A song replaced during the wait by a write that
// keeps the old file's lock is told as a changed song (75). What the save could not write is
// told with what it did write (the row, the tag) and with how long it waited, by the clock the
// bound reads: a round of events that took longer than the bound is told as it was.
TEST_F(FrmEditMP3Test, EverythingASaveWaitsForStaysWithinOneBoundWithTheWindowPainting) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    enum class Held { Library, LibraryAndSong, Song, List, SongReplaced };
    const QString file = folder.app() + "/music/waited.mp3";
    const QString notWritten = " (the MP3 tag was not written; the song's row was saved)";
    const QString libraryHeld =
        "-2147467259Update: database is locked: another program holds the library and has not let go of it in 5 "
        "seconds (the song's row was not saved; ";
    using std::chrono::milliseconds;
    const struct {
        const char* name;
        Held held;
        bool letGo;    // the other write ends at the first round of events
        QString told;  // the messages; empty: none
        bool rowSaved;
        bool tagWritten;
        milliseconds round = milliseconds(500);  // how long each round of events takes
        milliseconds first = milliseconds(0);    // and the first one besides
    } cases[] = {
        {"the library, let go during the wait", Held::Library, true, {}, true, true},
        {"the library to the end", Held::Library, false, libraryHeld + "the MP3 tag was written)", false, true},
        {"the library and the song to the end", Held::LibraryAndSong, false,
         libraryHeld + "the MP3 tag was not written)\n57Device I/O error: " + file +
             ": another write of it holds it and has not let go of it in 5 seconds (the MP3 tag was not written; the "
             "song's row was not saved either)",
         false, false},
        {"the song to the end", Held::Song, false,
         "57Device I/O error: " + file + ": another write of it holds it and has not let go of it in 5 seconds" +
             notWritten,
         true, false},
        {"the song to the end, the first round of events longer than the bound", Held::Song, false,
         "57Device I/O error: " + file + ": another write of it holds it and has not let go of it in 6 seconds" +
             notWritten,
         true, false, milliseconds(0), milliseconds(6500)},
        {"the folder's list, let go during the wait", Held::List, true, {}, true, true},
        {"the song, replaced during the wait", Held::SongReplaced, false,
         "75Path/File access error: " + file + " changed after the song was loaded" + notWritten, true, false},
    };
    const std::string music = QFile::encodeName(folder.app() + "/music").toStdString();
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SongFiles::make(file, SongFiles::Kind::Both));
        const QByteArray before = fileBytes(file);
        const QString oldTitle = stored(7, "Title").toString();
        const int shown = recorder.messages().size();
        QPointer<FrmEditMP3> edit = openById(7);
        ASSERT_NE(edit, nullptr);
        // A grown tag is written through a new file beside the song, listed beside another's.
        const QString title = c.held == Held::List ? kGrowing : QString("Waited: ") + c.name;
        edit->setFieldText("TxtTitle", title);
        if (c.held == Held::List) edit->setFieldText("TxtAlbum", kGrowing);
        edit->setCheckValue("ChkSaveTAG", 1);

        sqlite3* other = nullptr;
        const bool holdsLibrary = c.held == Held::Library || c.held == Held::LibraryAndSong;
        if (holdsLibrary) {
            ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.database()).constData(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        std::unique_ptr<SongHolder> holder;
        if (c.held == Held::LibraryAndSong || c.held == Held::Song || c.held == Held::SongReplaced) {
            holder = std::make_unique<SongHolder>(file);
            ASSERT_TRUE(holder->held());
        }
        // Another song's rebuild holds the folder's first name, a second one is listed, and a
        // third write holds the list.
        sv::stale::LockedFile first;
        std::unique_ptr<sv::ReplacementFile> listed;
        int list = -1;
        if (c.held == Held::List) {
            first = sv::stale::LockedFile::create(music + "/" + sv::ReplacementFile::firstName());
            ASSERT_TRUE(first.valid());
            QFile song(folder.app() + "/music/other.mp3");
            ASSERT_TRUE(song.open(QIODevice::WriteOnly));
            song.write("another song");
            song.close();
            listed = std::make_unique<sv::ReplacementFile>(music + "/other.mp3", "test");
            list = ::open((music + "/.sv-more").c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(list, 0);
            ASSERT_EQ(::flock(list, LOCK_EX | LOCK_NB), 0);
        }
        const auto letGo = [&] {
            if (other) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            if (list >= 0) ::close(list);
            list = -1;
        };

        BusyEventLoop events(c.round);
        bool painted = false;
        QTimer::singleShot(0, edit, [&] {
            painted = edit->isSaving() && !edit->isEnabled();
            events.busy += c.first;
            if (c.letGo) letGo();
            if (c.held == Held::SongReplaced) {
                const QString replacement = folder.app() + "/music/replacement.mp3";
                ASSERT_TRUE(SongFiles::make(replacement, SongFiles::Kind::Both));
                ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(file).constData()), 0);
            }
        });
        const sv::WaitBound::Clock::time_point clicked = events.now();
        click(edit, "CmdApply");
        const auto waited = events.now() - clicked;
        letGo();
        if (other) sqlite3_close(other);
        holder.reset();
        listed.reset();
        first.drop();

        EXPECT_TRUE(painted) << "the window did not paint from the first moment of the wait";
        EXPECT_LE(waited, std::chrono::milliseconds(sv::ReplacementFile::kLockWaitMs * 3 / 2))
            << "the save waited longer than its bound";
        EXPECT_EQ(recorder.messages().mid(shown).join("\n").toStdString(), c.told.toStdString());
        EXPECT_EQ(stored(7, "Title").toString().toStdString(), (c.rowSaved ? title : oldTitle).toStdString());
        if (c.tagWritten)
            EXPECT_EQ(tagTitles(file), std::make_pair(title.toStdString(), title.left(30).toStdString()));
        else if (c.held != Held::SongReplaced)
            EXPECT_TRUE(fileBytes(file) == before) << "the song was written";
        delete edit;
        settle();
    }
}

// What the user does in the library window while a save waits for another program's write of
// the library: a click on a grid row, on a tree node, on the playlist node. A click the window
// system queues waits there until the save has ended (the windows paint meanwhile), so that
// what it starts does not run inside the wait; one that reaches the window at once (as an
// accessibility tool's press does) runs its query beside the save, without touching the row
// the save waits to write. Either way the row is saved once the other program lets go, nothing
// is said, and the click is acted on.
TEST_F(FrmEditMP3Test, AClickInTheLibraryWindowDuringASavesWaitNeitherBreaksItNorRunsInsideIt) {
    enum class Target { GridRow, TreeNode, PlaylistNode };
    const struct {
        const char* name;
        Target target;
        bool queued;  // through the window system's queue; otherwise delivered at once
    } cases[] = {
        {"a grid row, queued", Target::GridRow, true},
        {"a tree node, queued", Target::TreeNode, true},
        {"the playlist node, queued", Target::PlaylistNode, true},
        {"a grid row, at once", Target::GridRow, false},
        {"a tree node, at once", Target::TreeNode, false},
        {"the playlist node, at once", Target::PlaylistNode, false},
    };
    exec("DELETE FROM PlayLists; INSERT INTO PlayLists (ID, IDMP3) VALUES (1, 3), (2, 4)");
    library->LOADING_THE_WHOLE_DB();
    QTreeView* tree = library->treeView();
    const QModelIndex albums = library->treeModel().indexOfKey(QString::fromUtf8("\u00a7B\u00a7"));
    ASSERT_TRUE(albums.isValid());
    tree->expand(albums);
    const QString album = library->treeModel().keyOf(library->treeModel().index(0, 0, albums));
    ASSERT_TRUE(album.startsWith("#B#")) << album.toStdString();
    // What a click on each target chooses, as the program remembers it.
    const auto chosen = [](Target t) {
        return t == Target::GridRow ? QString::number(sv::globale().selectedSongID) : sv::globale().libraryNodeKey;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library->nodeClick("#H#/");
        settle();
        const int shown = recorder.messages().size();
        QPointer<FrmEditMP3> edit = openById(7);
        ASSERT_NE(edit, nullptr);
        const QString title = QString("Saved beside a click: ") + c.name;
        edit->setFieldText("TxtTitle", title);
        const QString before = chosen(c.target);

        // Where the click goes, and what it chooses.
        QWidget* viewport = nullptr;
        QPoint point;
        QString choice;
        if (c.target == Target::GridRow) {
            // The row the grid shows first, or the one after when that is the song saved.
            QTableView* grid = library->gridView();
            int row = grid->rowAt(2) + 1;
            if (library->gridModel().cellValue(row, 1).toInt() == 7) ++row;
            ASSERT_GT(row, 0);
            viewport = grid->viewport();
            point = rowPoint(row);
            choice = library->gridModel().cellValue(row, 1).toString();
        } else {
            choice = c.target == Target::TreeNode ? album : QString(sv::LibraryKey::kPlaylist);
            const QModelIndex node = library->treeModel().indexOfKey(choice);
            ASSERT_TRUE(node.isValid());
            tree->scrollTo(node);
            settle();
            viewport = tree->viewport();
            point = tree->visualRect(node).center();
        }
        ASSERT_TRUE(viewport->rect().contains(point));
        ASSERT_NE(before, choice);

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.database()).constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // The click in one round of the wait's events, the other program's end two rounds later:
        // a click let through would have run by then.
        QTimer::singleShot(0, edit, [&] {
            if (c.queued)
                svtest::queueClick(viewport, point);
            else
                QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
            QTimer::singleShot(0, edit, [&] {
                QTimer::singleShot(0, edit, [&] { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); });
            });
        });
        QString atSaveEnd;
        FrmEditMP3::setWhenSaveEnded([&] { atSaveEnd = chosen(c.target); });
        click(edit, "CmdApply");
        FrmEditMP3::setWhenSaveEnded({});
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        EXPECT_EQ(recorder.messages().mid(shown).join("\n").toStdString(), "");
        EXPECT_EQ(stored(7, "Title").toString().toStdString(), title.toStdString());
        EXPECT_EQ(atSaveEnd.toStdString(), (c.queued ? before : choice).toStdString())
            << (c.queued ? "the click ran inside the save's wait" : "the click was not acted on");
        settle();
        EXPECT_EQ(chosen(c.target).toStdString(), choice.toStdString()) << "the click was lost";
        delete edit;
        settle();
    }
}

// A file system that keeps no locks (flock fails with ENOLCK, EOPNOTSUPP or ENOSYS): the save
// writes both tags as it did before there were locks, in place and grown, and still refuses a
// song changed since its load. Any other failure of the lock is told with the system's reason,
// and nothing of the file is written.
TEST_F(FrmEditMP3Test, WhereTheFileSystemKeepsNoLocksTheSaveWritesBothTagsAndOtherLockFailuresSayWhy) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    const QString file = folder.app() + "/music/unlocked.mp3";
    const QString other = folder.app() + "/music/other.mp3";
    const QString saved = " (the MP3 tag was not written; the song's row was saved)";
    const struct {
        const char* name;
        int err;
        QString title;
        bool moved;  // another song moved over it after the load
        QString told;
    } cases[] = {
        {"ENOLCK, in place", ENOLCK, "No locks", false, {}},
        {"EOPNOTSUPP, a grown tag", EOPNOTSUPP, kGrowing, false, {}},
        {"ENOSYS, in place", ENOSYS, "No flock", false, {}},
        {"ENOLCK, another song moved over it", ENOLCK, "Moved", true,
         "75Path/File access error: " + file + " changed after the song was loaded" + saved},
        {"EIO", EIO, "Not locked", false,
         "57Device I/O error: " + file + ": cannot lock it against another write (" + std::strerror(EIO) + ")" + saved},
    };
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SongFiles::make(file, SongFiles::Kind::Both));
        const int shown = recorder.messages().size();
        FrmEditMP3* edit = openById(7);
        ASSERT_NE(edit, nullptr);
        if (c.moved) {
            ASSERT_TRUE(SongFiles::make(other, SongFiles::Kind::Both));
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
        }
        const QByteArray before = fileBytes(file);
        edit->setFieldText("TxtTitle", c.title);
        if (c.title == kGrowing) edit->setFieldText("TxtAlbum", c.title);
        if (edit->checkValue("ChkSaveTAG") != 1) click(edit, "ChkSaveTAG");
        LockSteps steps(300, c.err);
        click(edit, "CmdApply");
        EXPECT_EQ(stored(7, "Title").toString(), c.title);
        EXPECT_EQ(steps.waits, 0);
        EXPECT_EQ(recorder.messages().mid(shown).join("\n").toStdString(), c.told.toStdString());
        if (c.told.isEmpty()) {
            EXPECT_EQ(tagTitles(file), std::make_pair(c.title.toStdString(), c.title.left(30).toStdString()));
            EXPECT_EQ(steps.rebuilds, c.title == kGrowing ? 1 : 0);
        } else {
            EXPECT_TRUE(fileBytes(file) == before) << "the song was written";
        }
        delete edit;
        settle();
    }
}

// Another program changes one of the song's tags in place (the ID3v2 tag, or the ID3v1 record
// with or without one), to the same size, within one step of the file system's clock (two
// seconds on FAT), so that the file's identity is the one the window loaded: the tags as the
// load saw them tell the change, and the Apply is refused with 75
// as other changes are, the row saved. After the window's own write it remembers the file as
// that write left it: a second Apply goes through and changes no byte.
TEST_F(FrmEditMP3Test, ATagChangedInPlaceWithinOneStepOfTheFileSystemsClockIsNotWrittenOver) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    // A clock whose step is longer than any time here: no change moves the file's times.
    struct CoarseClock {
        CoarseClock() { sv::FileIdentity::setClockStep(std::int64_t(4) * 1000 * 1000 * 1000 * 1000 * 1000 * 1000); }
        ~CoarseClock() { sv::FileIdentity::setClockStep(0); }
    } coarse;
    const struct {
        const char* name;
        SongFiles::Kind kind;
        bool record;  // the other program changes the ID3v1 record's title (else the ID3v2 tag's)
        std::pair<std::string, std::string> ownTitles;  // the titles after the window's own write
    } cases[] = {
        {"the ID3v2 tag", SongFiles::Kind::Both, false, {"Own write", "Own write"}},
        {"the ID3v1 record beside an ID3v2 tag", SongFiles::Kind::Both, true, {"Own write", "Own write"}},
        {"the ID3v1 record of a song without an ID3v2 tag", SongFiles::Kind::V1, true, {"", "Own write"}},
    };
    const QString file = folder.app() + "/music/kettle.mp3";
    const std::string path = QFile::encodeName(file).toStdString();
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        ASSERT_TRUE(SongFiles::make(file, c.kind));
        int shown = recorder.messages().size();
        FrmEditMP3* edit = openById(7);
        ASSERT_NE(edit, nullptr);
        const sv::FileIdentity loaded = sv::FileIdentity::atPath(path);
        QByteArray there = fileBytes(file);
        // The title field of the record, or the ID3v2 tag's title text.
        const qsizetype at = c.record ? there.size() - 128 + 3 : there.indexOf("Tit B");
        ASSERT_GE(at, 0);
        there.replace(at, 3, "Out");
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(at));
            ASSERT_EQ(f.write("Out"), 3);
        }
        ASSERT_EQ(sv::FileIdentity::atPath(path), loaded);
        edit->setFieldText("TxtYear", "1977");
        click(edit, "ChkSaveTAG");
        click(edit, "CmdApply");
        EXPECT_EQ(recorder.messages().mid(shown).join("\n").toStdString(),
                  ("75Path/File access error: " + file +
                   " changed after the song was loaded (the MP3 tag was not written; the song's row was saved)")
                      .toStdString());
        EXPECT_TRUE(fileBytes(file) == there) << "the other program's change was written over";
        EXPECT_EQ(stored(7, "Year").toString(), "1977");

        // Loaded again, the window writes the tags; a second Apply finds the file as that left it.
        delete edit;
        settle();
        shown = recorder.messages().size();
        edit = openById(7);
        ASSERT_NE(edit, nullptr);
        edit->setFieldText("TxtTitle", "Own write");
        click(edit, "ChkSaveTAG");
        click(edit, "CmdApply");
        EXPECT_EQ(tagTitles(file), c.ownTitles);
        const QByteArray written = fileBytes(file);
        click(edit, "CmdApply");
        EXPECT_EQ(recorder.messages().mid(shown).join("\n").toStdString(), "");
        EXPECT_TRUE(fileBytes(file) == written);
        delete edit;
        settle();
    }
}

// A tag write that fails for another reason: the one message says what the save wrote. The
// ID3v2 tag failing (its rebuild cannot be flushed to disk) leaves the ID3v1 record as it was
// too; the ID3v1 record failing after the ID3v2 tag was written (the song may grow no more) is
// told as that.
TEST_F(FrmEditMP3Test, ATagWriteThatFailsIsToldWithWhatTheSaveWrote) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    const QString file = folder.app() + "/music/failing.mp3";
    exec("UPDATE MP3 SET File = '" + file + "' WHERE ID = 7");
    // The song may grow no more from the moment its tags are written (the row is saved by then).
    struct NoGrowth {
        explicit NoGrowth(const QString& song) : size(QFileInfo(song).size()) {
            ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &before);
        }
        ~NoGrowth() { ::setrlimit(RLIMIT_FSIZE, &before); }
        void now() {
            const rlimit limit{rlim_t(size), before.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        qint64 size;
        rlimit before{};
    };
    const struct {
        const char* name;
        SongFiles::Kind kind;
        QString title;
        const char* failingStep;  // the step that fails; "lock" (which goes on) for the song's growth
        std::pair<const char*, const char*> told;  // the message's start (after the path) and end
        std::pair<bool, bool> written;  // the ID3v2 tag, the ID3v1 record
    } cases[] = {
        {"the ID3v2 rebuild is not flushed", SongFiles::Kind::Both, kGrowing, "fsync",
         {"57Device I/O error: ", ": cannot flush the new file "},
         {false, false}},
        {"the ID3v1 record cannot be added", SongFiles::Kind::V23, "Grows", "lock",
         {"57Device I/O error (File too large): ", ""},
         {true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SongFiles::make(file, c.kind));
        const QByteArray before = fileBytes(file);
        const int shown = recorder.messages().size();
        FrmEditMP3* edit = openById(7);
        ASSERT_NE(edit, nullptr);
        edit->setFieldText("TxtTitle", c.title);
        if (c.title == kGrowing) edit->setFieldText("TxtAlbum", c.title);
        click(edit, "ChkSaveTAG");
        {
            NoGrowth growth(file);
            sv::ReplacementFile::setStepHook([&](const char* step) {
                if (std::strcmp(step, c.failingStep) != 0) return 0;
                if (std::strcmp(step, "lock") != 0) return EIO;
                growth.now();
                return 0;
            });
            click(edit, "CmdApply");
            sv::ReplacementFile::setStepHook({});
        }
        EXPECT_EQ(stored(7, "Title").toString(), c.title);
        const QStringList messages = recorder.messages().mid(shown);
        ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
        const QString end = c.written.first ? " (its ID3v2 tag was written, its ID3v1 tag was not; the song's row was saved)"
                                            : " (the MP3 tag was not written; the song's row was saved)";
        EXPECT_TRUE(messages[0].startsWith(c.told.first + file + c.told.second)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(end)) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("nothing was written")) << messages[0].toStdString();
        const auto [v2, v1] = tagTitles(file);
        EXPECT_EQ(v2 == c.title.toStdString(), c.written.first) << v2;
        EXPECT_EQ(v1 == c.title.left(30).toStdString(), c.written.second) << v1;
        if (!c.written.first) {
            EXPECT_TRUE(fileBytes(file) == before) << "the song was written";
        }
        delete edit;
        settle();
    }
}

TEST_F(FrmEditMP3Test, CombosHoldTheGenresAndTheLookupListsAndKeepTheirText) {
    FrmEditMP3* edit = openById(1);
    ASSERT_NE(edit, nullptr);
    for (const char* combo : {"CmbGenre", "CmbAlbumGenre", "CmbSubGenre"}) {
        const QStringList items = comboItems(edit, combo);
        ASSERT_EQ(items.size(), 148) << combo;  // the empty entry and 147 named genres
        EXPECT_EQ(items[0], "");
        EXPECT_EQ(LateBound::call(edit->control(combo), "ItemData", {0}).toInt(), 255);
        EXPECT_EQ(items[18], "Rock");
        EXPECT_EQ(LateBound::call(edit->control(combo), "ItemData", {18}).toInt(), 17);
    }
    EXPECT_EQ(comboItems(edit, "CmbMood"), (QStringList{"Angry", "Calm", "Energetic", "Happy", "Romantic", "Sad"}));
    EXPECT_EQ(comboItems(edit, "CmbRating").size(), 5);
    EXPECT_EQ(edit->fieldText("CmbMood"), "Happy");
    exec("DELETE FROM Tempo");
    edit->CARICA_COMBOBOX();
    edit->CARICA_COMBOBOX();
    EXPECT_TRUE(comboItems(edit, "CmbTempo").isEmpty());
    EXPECT_EQ(edit->fieldText("CmbTempo"), "Medium");
    EXPECT_EQ(comboItems(edit, "CmbGenre").size(), 148);
    EXPECT_EQ(edit->fieldText("CmbMood"), "Happy");
}

TEST_F(FrmEditMP3Test, TheLookupEditorAddsChangesAndDeletesAndTheCombosFollow) {
    FrmEditMP3* edit = openById(1);
    ASSERT_NE(edit, nullptr);
    click(edit, "CmdMood");
    FrmBuffer* buffer = FrmBuffer::existing();
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->isVisible());
    EXPECT_EQ(buffer->windowTitle(), "Listwright");
    EXPECT_EQ(buffer->heading(), "Moods...");
    EXPECT_EQ(sv::globale().bufferTable, "Mood");
    EXPECT_EQ(listTexts(buffer), (QStringList{"Angry", "Calm", "Energetic", "Happy", "Romantic", "Sad"}));

    // New proposes the next ID; Save adds the entry and ends adding.
    click(buffer->control("Command1"));
    EXPECT_EQ(buffer->idText(), "6");
    EXPECT_TRUE(buffer->adding());
    click(buffer->control("Command5"));  // an empty Data saves nothing
    EXPECT_EQ(listTexts(buffer).size(), 6);
    buffer->setDataText("Dreamy 'n' [50%]");
    click(buffer->control("Command5"));
    EXPECT_FALSE(buffer->adding());
    EXPECT_EQ(listTexts(buffer), (QStringList{"Angry", "Calm", "Dreamy 'n' [50%]", "Energetic", "Happy", "Romantic", "Sad"}));
    // A second Save changes that entry instead of adding it again.
    buffer->setDataText("Dreamy");
    click(buffer->control("Command5"));
    EXPECT_EQ(listTexts(buffer), (QStringList{"Angry", "Calm", "Dreamy", "Energetic", "Happy", "Romantic", "Sad"}));

    // Choosing an entry and saving changes it; Delete removes the chosen one.
    clickEntry(buffer, "Sad");
    EXPECT_EQ(buffer->idText(), "5");
    EXPECT_EQ(buffer->dataText(), "Sad");
    buffer->setDataText("Blue");
    click(buffer->control("Command5"));
    clickEntry(buffer, "Angry");
    click(buffer->control("Command2"));
    EXPECT_EQ(buffer->dataText(), "Angry");  // the fields keep the deleted entry
    EXPECT_EQ(listTexts(buffer), (QStringList{"Blue", "Calm", "Dreamy", "Energetic", "Happy", "Romantic"}));
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();

    // Closing the editor refreshes the edit window's lists; the combo keeps its text.
    click(buffer->control("Command3"));
    settle();
    EXPECT_EQ(FrmBuffer::existing(), nullptr);
    EXPECT_EQ(comboItems(edit, "CmbMood"), (QStringList{"Blue", "Calm", "Dreamy", "Energetic", "Happy", "Romantic"}));
    EXPECT_EQ(edit->fieldText("CmbMood"), "Happy");
}

TEST_F(FrmEditMP3Test, LookupEditorFailuresAreShownAndItsClosingOutlivesTheEditWindow) {
    FrmEditMP3* edit = openById(1);
    ASSERT_NE(edit, nullptr);
    click(edit, "CmdRating");
    FrmBuffer* buffer = FrmBuffer::existing();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->heading(), "Ratings...");
    exec("CREATE TRIGGER keep BEFORE DELETE ON Rating BEGIN SELECT RAISE(ABORT, 'ratings are kept'); END");
    const QStringList before = listTexts(buffer);
    clickEntry(buffer, before.first());
    click(buffer->control("Command2"));
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.messages()[0].contains("ratings are kept")) << recorder.messages()[0].toStdString();
    EXPECT_EQ(listTexts(buffer), before);

    // An ID that is no number is refused with a message and stores nothing.
    clickEntry(buffer, before.first());
    buffer->setIdText("one");
    click(buffer->control("Command5"));
    EXPECT_EQ(recorder.messages().size(), 2);
    EXPECT_EQ(listTexts(buffer), before);

    // A table name that is no lookup list shows nothing.
    sv::globale().bufferTable = "MP3";
    buffer->LOAD_DB_BUFFER();
    EXPECT_EQ(buffer->list()->topLevelItemCount(), 0);

    // The edit window goes first; the editor then closes without it.
    click(edit, "xpCommandButton3");
    settle();
    ASSERT_EQ(FrmEditMP3::existing(), nullptr);
    buffer->close();
    settle();
    EXPECT_EQ(FrmBuffer::existing(), nullptr);
}

TEST_F(FrmEditMP3Test, ASaveDuringAFolderScanGoesThroughAndTheScanCarriesOn) {
    const QStringList missing = SongFiles::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "SKIPPED: song tools missing: " << missing.join(", ").toStdString();
    const QString songs = folder.app() + "/scan";
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(SongFiles::make(QString("%1/s%2.mp3").arg(songs).arg(i)));
    sv::FrmImportMP3::setLibraryReload([] {});
    sv::FrmImportMP3 scan;
    recorder.folderReplies.push_back(songs);
    scan.AddFolderClick();

    FrmEditMP3* edit = openById(7);
    ASSERT_NE(edit, nullptr);
    edit->setFieldText("TxtTitle", "Saved mid-scan");
    // A write that waited for the scan's lock would call the engine's busy handler: here the
    // handler counts the call and gives up at once instead of waiting out the busy timeout.
    int lockWaits = 0;
    const auto countWait = [](void* waits, int) {
        ++*static_cast<int*>(waits);
        return 0;
    };
    sv::LibraryDatabase& lib = sv::libraryDatabase();
    const std::vector<sqlite3*> others = {lib.connSongs->handle(), lib.connPlaylist->handle(), lib.connLists->handle(),
                                          lib.connBuffer->handle(), lib.connWeb->handle()};
    for (sqlite3* db : others) sqlite3_busy_handler(db, countWait, &lockWaits);
    bool scanning = false;
    // The click arrives while the scan lets window events through, its batch open.
    QTimer::singleShot(0, edit, [&] {
        scanning = scan.isScanning();
        QTest::mouseClick(edit->control("CmdApply"), Qt::LeftButton);
    });
    scan.StartClick();
    for (sqlite3* db : others) sqlite3_busy_timeout(db, sv::db::Connection::kBusyTimeoutMs);
    EXPECT_TRUE(scanning);
    EXPECT_EQ(lockWaits, 0);  // no wait for the other connection's lock
    EXPECT_EQ(recorder.messages(), QStringList{"Import Complete"});
    EXPECT_EQ(stored(7, "Title").toString(), "Saved mid-scan");
    for (int id = 33; id <= 38; ++id) EXPECT_TRUE(stored(id, "File").toString().startsWith(songs + "/")) << id;
}

// Song B loaded into the window that shows song A: every box shows B (empty where B is Null),
// and an Apply without changes leaves B's row exactly as it was.
TEST_F(FrmEditMP3Test, ASecondSongLoadedIntoTheOpenWindowShowsOnlyItsOwnValues) {
    // A has a composer and a comment; B has neither (Null).
    ASSERT_EQ(stored(18, "Composer").toString(), "Ilse Varga");
    ASSERT_FALSE(stored(18, "Comment").toString().isEmpty());
    ASSERT_FALSE(stored(1, "Composer").isValid());
    ASSERT_FALSE(stored(1, "Comment").isValid());
    FrmEditMP3* edit = openById(18);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->fieldText("TxtComposer"), "Ilse Varga");
    const QStringList before = svtest::storedRow(folder.database(), 1);

    ASSERT_EQ(openById(1), edit);
    EXPECT_EQ(edit->loadedSongId(), 1);
    const sv::SongRowStore::Loaded b = sv::SongRowStore(sv::libraryDatabase().rsSongs).load(1);
    ASSERT_TRUE(b.found);
    for (const auto& f : sv::SongRowStore::loadOrder()) {
        const QString field = f.field;
        if (field == "Marked" || field == "Wanted")
            EXPECT_EQ(edit->checkValue(f.control), (field == "Marked" ? b.values.marked : b.values.wanted) ? 1 : 0) << f.field;
        else if (field == "File")
            EXPECT_EQ(edit->fieldText(f.control), b.values.file);
        else if (field == "ID")
            EXPECT_EQ(edit->fieldText(f.control), "1");
        else
            EXPECT_EQ(edit->fieldText(f.control), b.values.value(field)) << f.field;
    }
    EXPECT_EQ(edit->fieldText("TxtComposer"), "");
    EXPECT_EQ(edit->fieldText("TxtComments"), "");

    click(edit, "CmdApply");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
    EXPECT_EQ(svtest::storedRow(folder.database(), 1), before);
}

// Every box shows the start of a long value when the song is loaded, the tag boxes as the
// file's name and folder do.
TEST_F(FrmEditMP3Test, EveryBoxShowsTheStartOfALongValueWhenTheSongIsLoaded) {
    const QString tail = " Somewhere Along The Line In The Grid And Further Along Still";
    exec("UPDATE MP3 SET Name = 'Name" + tail + ".mp3', Path = '/music/Location" + tail + "/', Title = 'Title" +
         tail + "', Artist = 'Artist" + tail + "', Album = 'Album" + tail + "' WHERE ID = 1");
    FrmEditMP3* edit = openById(1);
    ASSERT_NE(edit, nullptr);
    for (const char* name : {"TxtName", "TxtLocation", "TxtTitle", "TxtArtist", "TxtAlbum"}) {
        SCOPED_TRACE(name);
        QWidget* box = edit->control(name);
        ASSERT_NE(box, nullptr);
        auto* line = qobject_cast<QLineEdit*>(box);
        if (!line) line = box->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->text().endsWith(tail) || line->text().endsWith(tail + ".mp3") || line->text().endsWith(tail + "/"))
            << line->text().toStdString();
        EXPECT_EQ(line->cursorPosition(), 0);
    }
}

// What the user did not change is saved exactly as stored: lyrics and comments keep their CR LF
// line breaks through an Apply. Lyrics from the lyrics button are stored as the fetcher gave
// them (CR LF), as the mass lyrics import stores them.
TEST_F(FrmEditMP3Test, MultiLineTextKeepsItsStoredLineBreaksAndFetchedLyricsTheFetchersForm) {
    exec("UPDATE MP3 SET Lyrics = 'Line one\r\nLine two\r\n', Comment = 'First\r\nSecond' WHERE ID = 4");
    const QStringList before = svtest::storedRow(folder.database(), 4);
    FrmEditMP3* edit = openById(4);
    ASSERT_NE(edit, nullptr);
    click(edit, "CmdApply");
    EXPECT_EQ(svtest::storedRow(folder.database(), 4), before);

    edit->setFieldText("TxtTitle", "Retitled");
    click(edit, "CmdApply");
    EXPECT_EQ(stored(4, "Title").toString(), "Retitled");
    EXPECT_EQ(stored(4, "Lyrics").toString(), "Line one\r\nLine two\r\n");
    EXPECT_EQ(stored(4, "Comment").toString(), "First\r\nSecond");

    sv::installLyricsFetcher([](const QString&, const QString&, bool) { return QString("Fetched one\r\nFetched two"); });
    click(edit, "xpCommandButton5");
    click(edit, "CmdApply");
    EXPECT_EQ(stored(4, "Lyrics").toString(), "Fetched one\r\nFetched two");
    // Typed over, the box's own text is what is saved.
    edit->setFieldText("TxtLyrics", "Typed");
    click(edit, "CmdApply");
    EXPECT_EQ(stored(4, "Lyrics").toString(), "Typed");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// The edit window stores single-line fields as the folder import does: at most 1,024
// characters; lyrics and comments whole.
TEST_F(FrmEditMP3Test, SingleLineFieldsAreCutToTheImportCapAndLyricsAndCommentsKeptWhole) {
    FrmEditMP3* edit = openById(5);
    ASSERT_NE(edit, nullptr);
    const struct {
        const char* control;
        const char* field;
        int stored;
    } cases[] = {{"TxtTitle", "Title", 1024},  {"TxtArtist", "Artist", 1024}, {"TxtComposer", "Composer", 1024},
                 {"TxtUDF1", "UDF1", 1024},    {"CmbMood", "Mood", 1024},     {"TxtLyrics", "Lyrics", 5000},
                 {"TxtComments", "Comment", 5000}};
    for (const auto& c : cases) edit->setFieldText(c.control, QString(5000, QLatin1Char(c.field[0])));
    click(edit, "CmdApply");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
    for (const auto& c : cases) {
        EXPECT_EQ(edit->fieldText(c.control).size(), 5000) << c.control;  // the box keeps what was typed
        EXPECT_EQ(stored(5, c.field).toString(), QString(c.stored, QLatin1Char(c.field[0]))) << c.field;
    }
}

// Listwright: an ID another entry has is refused with a message, and an entry is always the
// one clicked, even where two entries already share an ID.
TEST_F(FrmEditMP3Test, ListwrightRefusesAnIdInUseAndChangesOnlyTheEntryClicked) {
    exec("DELETE FROM Mood; INSERT INTO Mood VALUES (0, 'Happy'), (1, 'Melancholic')");
    const auto moods = [&] {
        QStringList out;
        sqlite3* db = nullptr;
        sqlite3_open_v2(folder.database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select ID, Data from Mood order by ID, Data", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString("%1=%2").arg(sqlite3_column_int64(st, 0)).arg(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    };
    FrmEditMP3* edit = openById(1);
    ASSERT_NE(edit, nullptr);
    click(edit, "CmdMood");
    FrmBuffer* buffer = FrmBuffer::existing();
    ASSERT_NE(buffer, nullptr);

    clickEntry(buffer, "Happy");
    buffer->setIdText("1");
    click(buffer->control("Command5"));
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.messages()[0].contains("already used by \"Melancholic\"")) << recorder.messages()[0].toStdString();
    EXPECT_EQ(moods(), (QStringList{"0=Happy", "1=Melancholic"}));
    // A new entry may not take it either.
    click(buffer->control("Command1"));
    buffer->setIdText("0");
    buffer->setDataText("Joyful");
    click(buffer->control("Command5"));
    EXPECT_EQ(recorder.messages().size(), 2);
    EXPECT_EQ(moods(), (QStringList{"0=Happy", "1=Melancholic"}));

    // Entries that already share an ID: each is shown, changed and deleted as itself.
    exec("INSERT INTO Mood VALUES (1, 'Twin')");
    click(buffer->control("Command4"));
    clickEntry(buffer, "Twin");
    EXPECT_EQ(buffer->dataText(), "Twin");
    buffer->setIdText("7");
    click(buffer->control("Command5"));
    EXPECT_EQ(moods(), (QStringList{"0=Happy", "1=Melancholic", "7=Twin"}));
    clickEntry(buffer, "Melancholic");
    EXPECT_EQ(buffer->dataText(), "Melancholic");
    click(buffer->control("Command2"));
    EXPECT_EQ(moods(), (QStringList{"0=Happy", "7=Twin"}));
    EXPECT_EQ(listTexts(buffer), (QStringList{"Happy", "Twin"}));
    EXPECT_EQ(recorder.messages().size(), 2);
}

}  // namespace
