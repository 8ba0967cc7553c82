// The batch import window, the import runner window and the script library manager driven
// offscreen against the loopback fixture site; message boxes and program starts are answered
// by the services recorder.

#include "ClippedTexts.h"
#include "LibrarySql.h"
#include "WebImportFixture.h"

#include "controls/host/ControlRegistry.h"
#include "controls/host/LateBound.h"
#include "windows/FrmConfiguration.h"
#include "windows/FrmWait.h"
#include "core/Settings.h"
#include "engine/net/ReleaseCheck.h"
#include "webimport/FrmImportEngine.h"
#include "webimport/FrmScriptManager.h"
#include "webimport/FrmWebImport.h"
#include "webimport/ArtistTitle.h"
#include "webimport/ImportRunner.h"
#include "webimport/QuillpadLauncher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace sv {
namespace {

class WebImportWindowsTest : public test::WebImportFixture {
protected:
    void SetUp() override {
        test::WebImportFixture::SetUp();
        if (HasFatalFailure()) return;
        addSong(3, "Evening Tide", "The Lanterns");
        addSong(7, "Morning Tide", "The Lanterns", {{"Genre", "Old Genre"}});
        addSong(12, "Quiet Song", "Someone Else");
        installShippedScript("Sonavelle Songs - Direct Page.txt", "bytitle.txt", {},
                             {{"/song?title=", "/bytitle?title="}, {"#WEBSITE#=songs.sonavelle.example", "#WEBSITE#=loopback"}});
        installShippedScript("Sonavelle Songs - Search List.txt", "list.txt");
        globale().libraryNodeKey = QStringLiteral("ROOT");
        FrmWebImport::setLibrarySelection([this] { return librarySelection; });
    }
    void TearDown() override {
        window.reset();
        FrmWebImport::setLibrarySelection({});
        test::WebImportFixture::TearDown();
    }

    FrmWebImport& open() {
        window = std::make_unique<FrmWebImport>();
        window->show();
        return *window;
    }
    QTreeWidgetItem* scriptNode(const QString& file) {
        const auto found = window->scriptTree()->findItems(file, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void chooseScript(const QString& file) {
        QTreeWidgetItem* node = scriptNode(file);
        ASSERT_NE(node, nullptr) << file.toStdString();
        window->scriptNodeClicked(node);
    }
    void tick(std::initializer_list<int> rows) {
        for (int row : rows) window->songTree()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    QStringList texts(QTreeWidget* list) const {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
        return out;
    }

    std::vector<SongId> librarySelection;
    std::unique_ptr<FrmWebImport> window;
};

TEST_F(WebImportWindowsTest, LoadsSongsScriptsAndTicksTheLibrarySelectionById) {
    librarySelection = {12, 3};
    FrmWebImport& w = open();
    EXPECT_EQ(w.windowTitle(), FrmWebImport::kCaption);
    ASSERT_EQ(w.tabs()->count(), 3);
    EXPECT_EQ(w.tabs()->tabText(2), " Import Result");
    EXPECT_EQ(texts(w.songTree()),
              (QStringList{"Evening Tide / The Lanterns", "Morning Tide / The Lanterns", "Quiet Song / Someone Else"}));
    EXPECT_EQ(w.song(1).checked, true);
    EXPECT_EQ(w.song(2).checked, false);
    EXPECT_EQ(w.song(3).checked, true);
    EXPECT_EQ(w.song(3).key, "ZZZ12");

    QTreeWidgetItem* root = w.scriptTree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Available Scripts");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "[loopback]");
    EXPECT_EQ(root->child(1)->text(0), "[songs.sonavelle.example]");
    EXPECT_EQ(webImportState().selectedScript, "1");
    EXPECT_FALSE(w.toolbarAction("edit")->isEnabled());

    chooseScript("list.txt");
    EXPECT_EQ(webImportState().selectedScript, "list.txt");
    EXPECT_EQ(globale().scriptGeneration, 1);
    EXPECT_TRUE(w.toolbarAction("edit")->isEnabled());
    w.scriptNodeClicked(root->child(0));  // a site node clears the choice
    EXPECT_EQ(webImportState().selectedScript, "1");
    EXPECT_FALSE(w.toolbarAction("check")->isEnabled());

    w.invertSelection();
    EXPECT_EQ(w.song(2).checked, true);
    EXPECT_EQ(w.song(1).checked, false);
    w.selectAll();
    EXPECT_TRUE(w.song(1).checked && w.song(2).checked && w.song(3).checked);
    w.selectNone();
    EXPECT_FALSE(w.song(1).checked || w.song(2).checked || w.song(3).checked);
}

TEST_F(WebImportWindowsTest, EngineOptionsApplyCancelAndReload) {
    FrmWebImport& w = open();
    w.optionBox(0)->setChecked(true);
    w.optionBox(5)->setChecked(true);
    w.applyOptions();
    EXPECT_EQ(webImportState().engineOptions, "10000100");
    w.optionBox(2)->setChecked(true);
    w.optionBox(0)->setChecked(false);
    w.cancelOptions();
    EXPECT_EQ(w.engineOptions().toString(), "10000100");
    window.reset();
    FrmWebImport& again = open();
    EXPECT_EQ(again.engineOptions().toString(), "10000100");
    again.MODIFY_ENGINE_VARIABLE("1");
    EXPECT_EQ(again.engineOptions().toString(), "10000000");
}

TEST_F(WebImportWindowsTest, StartRefusalsAndDefaultScript) {
    FrmWebImport& w = open();
    w.IMPORT_NORMAL_SCRIPT();
    w.toolbarClick("default");
    w.toolbarClick("edit");
    chooseScript("bytitle.txt");
    w.IMPORT_NORMAL_SCRIPT();
    w.Command1_Click();
    w.defaultScriptBox()->setText("../outside.txt");
    w.Command1_Click();
    EXPECT_EQ(services.messages(),
              (QStringList{FrmWebImport::kSelectScript, FrmWebImport::kSelectScript, FrmWebImport::kSelectScript,
                           FrmWebImport::kSelectSong, FrmWebImport::kNoDefault, FrmWebImport::kDefaultMissing}));
    w.toolbarClick("default");
    EXPECT_EQ(w.defaultScriptBox()->text(), "bytitle.txt");
    EXPECT_EQ(webImportState().defaultScriptName, "bytitle.txt");
    // Quillpad is not in this program folder: it says so.
    services.calls.clear();
    w.toolbarClick("edit");
    EXPECT_EQ(services.messages(), QStringList{QuillpadLauncher::kMissing});
}

TEST_F(WebImportWindowsTest, AutosaveBatchFromTheWindowSavesTheTickedSongs) {
    FrmWebImport& w = open();
    chooseScript("bytitle.txt");
    tick({0, 1});
    w.IMPORT_NORMAL_SCRIPT();
    EXPECT_TRUE(services.messages().isEmpty()) << services.messages().join("|").toStdString();
    EXPECT_EQ(column(3, "Genre").toString(), "Ambient");
    EXPECT_EQ(column(7, "Genre").toString(), "Folk Rock");
    EXPECT_EQ(column(12, "Album"), QVariant());
    EXPECT_EQ(texts(w.importedList()), (QStringList{"Morning Tide / The Lanterns", "Evening Tide / The Lanterns"}));
    ASSERT_TRUE(w.hasRunnerWindow());
    FrmImportEngine& runner = w.runnerWindow();
    EXPECT_FALSE(runner.isVisible());  // autosave: the end closes it
    EXPECT_EQ(runner.buttonCaption("Command1"), "Autosave Active");
    EXPECT_EQ(runner.statusLabel()->text(), "Import Complete.");
    EXPECT_EQ(runner.fieldText("TxtChooseMade"), "MODE : Import ALL fields (ignore existing data)");
    EXPECT_EQ(runner.fieldText("TxtScriptGeneration"), "Detected 2nd Generation Script");
    EXPECT_EQ(w.progressBar()->minimum(), 1);
    EXPECT_EQ(w.progressBar()->maximum(), 3);
    EXPECT_EQ(w.progressBar()->value(), 3);
    EXPECT_TRUE(w.tabs()->isEnabled());
    EXPECT_TRUE(w.songTree()->isEnabled());
}

TEST_F(WebImportWindowsTest, BatchStartChecksForANewReleaseWhenAsked) {
    QDir(site->path()).mkpath("codes");
    QFile release(site->path() + "/codes/release3.txt");
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.write("CODE:011\r\n");
    release.close();
    {
        QSettings store(Settings::filePath(), QSettings::IniFormat);
        store.beginGroup(QString::fromLatin1(Settings::kSection));
        store.setValue(QString::fromLatin1(ReleaseCheck::kReleaseSiteRootKey), siteUrl() + "/");
    }
    FrmConfiguration::instance().ChkUpdatesBox->setChecked(true);
    FrmWebImport& w = open();
    chooseScript("bytitle.txt");
    tick({0});
    w.IMPORT_NORMAL_SCRIPT();
    FrmConfiguration::release();
    ASSERT_EQ(services.messages(), QStringList{QString::fromStdString(ReleaseCheck::newReleaseText())});
    EXPECT_EQ(services.calls[0].title, "New release available!");
    EXPECT_EQ(services.calls[1].kind, ServiceRecorder::Kind::OpenWith);
    EXPECT_EQ(services.calls[1].text, siteUrl() + "/");
    EXPECT_EQ(FrmWait::instance().Label1->text(), "Checking Updates...");
    EXPECT_FALSE(FrmWait::instance().isVisible());
    // The batch then runs, its download total counted from its own start.
    EXPECT_EQ(w.runnerWindow().fieldText("TxtGenre"), "Ambient");
    EXPECT_EQ(globale().downloadTotalBytes, w.runnerWindow().runner().downloader().downloadTotalBytes());
}

TEST_F(WebImportWindowsTest, OneSongWithACandidateListWaitsForTheUser) {
    FrmWebImport& w = open();
    w.optionBox(5)->setChecked(true);  // only empty fields
    chooseScript("list.txt");
    tick({1});
    w.IMPORT_NORMAL_SCRIPT();
    FrmImportEngine& runner = w.runnerWindow();
    ASSERT_TRUE(runner.isVisible());
    EXPECT_EQ(runner.fieldText("TxtChooseMade"), "MODE : Import ONLY empty fields");
    EXPECT_EQ(runner.buttonCaption("Command1"), "Save Information!");
    EXPECT_EQ(runner.buttonCaption("Command3"), "&Skip!");
    ASSERT_EQ(runner.candidateList()->count(), 2);
    EXPECT_TRUE(runner.control("xpFrame3")->isVisible());
    // A second start while the batch waits does not start it again, nor can the window close.
    w.IMPORT_NORMAL_SCRIPT();
    EXPECT_EQ(runner.runner().counters().songsStarted, 1);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(services.messages().isEmpty());
    QListWidgetItem* first = runner.candidateList()->item(0);
    runner.candidateList()->setCurrentItem(first);
    emit runner.candidateList()->itemDoubleClicked(first);
    EXPECT_TRUE(runner.control("Frame1")->isVisible());
    EXPECT_EQ(runner.fieldText("TxtGenre"), "Folk Rock");
    EXPECT_TRUE(runner.marker(6)->isChecked());
    EXPECT_TRUE(runner.buttonEnabled("Command1"));
    click(runner.control("Command1"));
    EXPECT_EQ(column(7, "Genre").toString(), "Old Genre");  // kept: only empty fields
    EXPECT_EQ(column(7, "Album").toString(), "Harbour Lights");
    EXPECT_FALSE(runner.isVisible());
    EXPECT_EQ(texts(w.importedList()), QStringList{"Morning Tide / The Lanterns"});
}

TEST_F(WebImportWindowsTest, StopClosesTheRunnerAndSelectsTheSongsNotImported) {
    FrmWebImport& w = open();
    w.optionBox(6)->setChecked(true);  // select the songs not imported
    chooseScript("list.txt");
    tick({0, 2});
    w.IMPORT_NORMAL_SCRIPT();
    FrmImportEngine& runner = w.runnerWindow();
    ASSERT_TRUE(runner.isVisible());
    click(runner.control("Command3"));  // skip the first song
    EXPECT_EQ(runner.fieldText("TxtSongTitle"), "Quiet Song / Someone Else");
    click(runner.control("Command2"));  // STOP
    EXPECT_FALSE(runner.isVisible());
    EXPECT_TRUE(w.tabs()->isEnabled());
    EXPECT_EQ(texts(w.notImportedList()), QStringList{"Evening Tide / The Lanterns"});
    ASSERT_NE(w.songTree()->currentItem(), nullptr);
    EXPECT_EQ(w.songTree()->currentItem()->text(0), "Evening Tide / The Lanterns");
    EXPECT_TRUE(w.songTree()->currentItem()->isSelected());
}

// Each song of a batch is searched for under the title and artist its row has when its turn
// comes, not as the song tree listed it: a song renamed after the listing gets its new title's
// page. Renamed while its search is in hand (here while the runner waits at its candidate
// list), what was found belongs to its old title: the save writes nothing into its row, lists
// it as not imported and says why.
TEST_F(WebImportWindowsTest, EachSongIsSearchedAndSavedForTheTitleItsRowHasWhenItsTurnComes) {
    // Another program (or the song edit window) renames a song in the library.
    const auto rename = [this](qint64 id, const QString& title) {
        db::Recordset rs(lib.connection);
        rs.open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(id));
        rs.setValue("Title", title);
        rs.update();
        rs.close();
    };
    struct Case {
        const char* what;
        const char* script;
        std::vector<int> rows;                             // the songs ticked (two or more: autosave)
        std::function<void()> beforeStart;                 // after the listing
        std::function<void(FrmImportEngine&)> atTheSong;   // while the runner waits at the song
        qint64 id;
        QVariant genre, album;                             // the song's row after the batch
        QStringList imported, notImported;
        QStringList told;
    };
    const Case cases[] = {
        {"renamed while its candidates wait for the user", "list.txt", {1}, {},
         [&](FrmImportEngine& runner) {
             EXPECT_EQ(runner.fieldText("TxtSongTitle"), "Morning Tide / The Lanterns");
             rename(7, "Evening Tide");
             QListWidgetItem* first = runner.candidateList()->item(0);
             ASSERT_NE(first, nullptr);
             runner.candidateList()->setCurrentItem(first);
             emit runner.candidateList()->itemDoubleClicked(first);
             ASSERT_EQ(runner.fieldText("TxtGenre"), "Folk Rock");
             click(runner.control("Command1"));  // Save
         },
         7, "Old Genre", QVariant(), {}, {"Morning Tide / The Lanterns"}, {ArtistTitle::kChangedText}},
        // The song tree lists songs 3 and 7, both "Evening Tide" now, and 12.
        {"renamed before Start", "bytitle.txt", {0, 1}, [&] { rename(3, "Morning Tide"); }, {}, 3, "Folk Rock",
         "Harbour Lights", {"Evening Tide / The Lanterns", "Morning Tide / The Lanterns"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.calls.clear();
        FrmWebImport& w = open();
        chooseScript(c.script);
        for (int row : c.rows) window->songTree()->topLevelItem(row)->setCheckState(0, Qt::Checked);
        if (c.beforeStart) c.beforeStart();
        w.IMPORT_NORMAL_SCRIPT();
        if (c.atTheSong) {
            ASSERT_TRUE(w.runnerWindow().isVisible());
            c.atTheSong(w.runnerWindow());
        }
        EXPECT_FALSE(w.runnerWindow().isVisible());
        EXPECT_EQ(column(c.id, "Genre"), c.genre);
        EXPECT_EQ(column(c.id, "Album"), c.album);
        QStringList imported = texts(w.importedList());
        imported.sort();
        EXPECT_EQ(imported, c.imported);
        EXPECT_EQ(texts(w.notImportedList()), c.notImported);
        EXPECT_EQ(services.messages(), c.told);
    }
}

// A batch that saves by itself (two songs ticked): another program renames the first song
// while the runner fills in what its page gave, after the search for it began and before its
// store. What was found belongs to the old title: the renamed row keeps what it had, the song
// is listed as not imported and the user is told why; the other song is imported.
TEST_F(WebImportWindowsTest, ASongRenamedByAnotherProgramWhileTheBatchReadsItsPageKeepsItsRow) {
    FrmWebImport& w = open();
    chooseScript("bytitle.txt");
    tick({0, 1});  // songs 3, "Evening Tide", and 7, "Morning Tide"
    bool renamed = false;
    // Once the batch's runner window is up: the first value its page gives song 3 is the moment.
    QTimer::singleShot(0, &w, [&] {
        auto* genre = qobject_cast<QLineEdit*>(w.runnerWindow().control("TxtGenre"));
        ASSERT_NE(genre, nullptr);
        QObject::connect(genre, &QLineEdit::textChanged, genre, [&](const QString& text) {
            if (renamed || text.isEmpty() || w.runnerWindow().fieldText("TxtSongTitle") != "Evening Tide / The Lanterns")
                return;
            renamed = true;
            svtest::execSql(lib.libraryPath(), QStringLiteral("UPDATE MP3 SET Title = 'Renamed Tide' WHERE ID = 3"));
        });
    });
    w.IMPORT_NORMAL_SCRIPT();
    ASSERT_TRUE(renamed) << "the page of song 3 gave no genre";
    EXPECT_FALSE(w.runnerWindow().isVisible());
    EXPECT_EQ(column(3, "Title").toString().toStdString(), "Renamed Tide");
    EXPECT_TRUE(column(3, "Genre").isNull()) << column(3, "Genre").toString().toStdString();
    EXPECT_TRUE(column(3, "Album").isNull()) << column(3, "Album").toString().toStdString();
    EXPECT_EQ(texts(w.importedList()).join("\n").toStdString(), "Morning Tide / The Lanterns");
    EXPECT_EQ(texts(w.notImportedList()).join("\n").toStdString(), "Evening Tide / The Lanterns");
    EXPECT_EQ(services.messages().join("\n").toStdString(), ArtistTitle::kChangedText);
}

// A batch of one song (the window stays at its end) skipped: the runner says only that the
// import is complete; Save, Save and Execute, Skip and STOP are disabled.
TEST_F(WebImportWindowsTest, AtTheEndOfTheBatchTheRunnerSaysOnlyImportComplete) {
    FrmWebImport& w = open();
    chooseScript("list.txt");
    tick({1});
    w.IMPORT_NORMAL_SCRIPT();
    FrmImportEngine& runner = w.runnerWindow();
    ASSERT_TRUE(runner.isVisible());
    auto* band = runner.findChild<QLabel*>("LblPleaseWait");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->text(), FrmImportEngine::kPleaseWait);
    EXPECT_TRUE(band->isVisible());
    EXPECT_TRUE(runner.buttonEnabled("Command2"));
    click(runner.control("Command3"));  // Skip
    ASSERT_TRUE(runner.isVisible());
    EXPECT_EQ(runner.statusLabel()->text(), "Import Complete.");
    EXPECT_TRUE(runner.statusLabel()->isVisible());
    EXPECT_FALSE(band->isVisible());
    for (const char* button : {"Command1", "Command6", "Command3", "Command2"})
        EXPECT_FALSE(runner.buttonEnabled(button)) << button;
    runner.close();
    EXPECT_FALSE(runner.isVisible());
    EXPECT_TRUE(w.tabs()->isEnabled());
}

// The help pages and the scripts site that the desktop cannot open are told to the user, as
// Play and the official website are.
TEST_F(WebImportWindowsTest, APageOrSiteTheDesktopCannotOpenIsTold) {
    FrmWebImport& w = open();
    services.openWithResult = false;
    auto* link = w.findChild<QLabel*>("Label6");
    ASSERT_NE(link, nullptr);
    const struct {
        const char* place;
        std::function<void()> ask;
        QString target;
    } places[] = {
        {"toolbar Help", [&] { w.toolbarAction("help")->trigger(); }, app.path() + "/help/scripts.htm"},
        {"Engine Configuration ?",
         [&] {
             w.tabs()->setCurrentIndex(1);
             click(w.control("Command9"));
         },
         app.path() + "/help/engineoptions.htm"},
        {"scripts link", [&] { emit link->linkActivated("#"); }, QString::fromLatin1(FrmWebImport::kScriptsSite)},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.place);
        services.calls.clear();
        place.ask();
        ASSERT_EQ(services.count(ServiceRecorder::Kind::OpenWith), 1u);
        EXPECT_EQ(services.calls[0].text, place.target);
        EXPECT_EQ(services.messages(), QStringList{openFailedText(place.target)});
    }
}

// Each batch starts from the runner's load state: what the last batch left (the search again
// enabled by an edited title, the candidate frame, the status text) does not carry over.
TEST_F(WebImportWindowsTest, EachBatchStartsFromTheRunnersLoadState) {
    FrmWebImport& w = open();
    chooseScript("list.txt");
    tick({1});
    w.IMPORT_NORMAL_SCRIPT();
    FrmImportEngine* first = &w.runnerWindow();
    ASSERT_TRUE(first->isVisible());
    first->setButton("Command4", true);  // what a key typed into the title does
    click(first->control("Command2"));   // STOP
    ASSERT_FALSE(first->isVisible());

    w.IMPORT_NORMAL_SCRIPT();
    FrmImportEngine& second = w.runnerWindow();
    EXPECT_NE(&second, first);
    EXPECT_TRUE(second.isVisible());
    EXPECT_FALSE(second.buttonEnabled("Command4"));
    EXPECT_EQ(second.candidateList()->count(), 2);
    EXPECT_EQ(second.runner().counters().songsStarted, 1);
    click(second.control("Command2"));
    EXPECT_TRUE(w.tabs()->isEnabled());
}

// Every text the batch window, the runner and the options show reads whole at the default font,
// with the longest texts a batch writes; the toolbar has pictures at the main toolbar's size.
TEST_F(WebImportWindowsTest, EveryTextReadsWholeAndTheToolbarHasPictures) {
    FrmWebImport& w = open();
    EXPECT_EQ(test::clippedTexts(&w), "");
    EXPECT_EQ(w.findChild<QToolBar*>("Toolbar1")->iconSize(), QSize(24, 24));
    for (const char* key : {"edit", "check", "info", "refresh", "manager", "default", "help"}) {
        const QIcon icon = w.toolbarAction(key)->icon();
        ASSERT_FALSE(icon.isNull()) << key;
        // A drawn picture, not a letter on a blank: it covers a good part of its square.
        const QImage picture = icon.pixmap(24, 24).toImage();
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) inked += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(inked, 24 * 24 / 4) << key;
        EXPECT_EQ(picture.size(), QSize(24, 24)) << key;
    }

    w.optionBox(2)->setChecked(true);  // automatic skip: "AutoSkip Active"
    chooseScript("list.txt");
    tick({1});  // one song: the runner stays open at the batch's end
    w.IMPORT_NORMAL_SCRIPT();
    FrmImportEngine& runner = w.runnerWindow();
    ASSERT_TRUE(runner.isVisible());
    EXPECT_EQ(runner.fieldText("TxtChooseMade"), "MODE : Import ALL fields (ignore existing data)");
    runner.setFieldText("TxtScriptGeneration", "Detected 2nd Generation Script");
    runner.setFieldText("TxtRightPage", "No direct page found. Select one from list");
    EXPECT_EQ(runner.buttonCaption("Command3"), "AutoSkip Active");
    EXPECT_EQ(test::clippedTexts(&runner), "");
    // The band that shows while a search can run (the batch here skipped its song and ended).
    runner.setBatchBusy(true);
    const auto labels = runner.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text() == "Please Wait... Importing Information..." && !l->isHidden();
    }));
    EXPECT_EQ(test::clippedTexts(&runner), "");
    click(runner.control("Command2"));
}

TEST_F(WebImportWindowsTest, ScriptManagerMovesAndRefusesToOverwrite) {
    writeScript("list.txt", "#SCRIPTQUALITY#=2\r\n", "scripts/obsolete");
    FrmWebImport& w = open();
    w.toolbarClick("manager");
    ASSERT_TRUE(FrmScriptManager::hasInstance());
    FrmScriptManager& m = FrmScriptManager::instance();
    EXPECT_EQ(m.windowTitle(), FrmScriptManager::kCaption);
    ASSERT_EQ(m.activeList()->count(), 2);
    EXPECT_EQ(m.activeList()->item(0)->text(), "list");  // each row goes in at the top
    EXPECT_EQ(m.activeCount()->text(), "2");
    EXPECT_EQ(m.obsoleteCount()->text(), "1");

    m.activeList()->setCurrentRow(1);  // bytitle, as a click chooses it
    m.moveToObsolete();
    EXPECT_EQ(m.activeCount()->text(), "1");
    EXPECT_EQ(m.obsoleteCount()->text(), "2");
    m.activeList()->setCurrentRow(0);  // list: the obsolete folder has one
    m.moveToObsolete();
    EXPECT_EQ(m.activeCount()->text(), "1");
    EXPECT_TRUE(QFileInfo::exists(app.path() + "/scripts/list.txt"));
    for (int i = 0; i < m.obsoleteList()->count(); ++i)
        m.obsoleteList()->item(i)->setSelected(m.obsoleteList()->item(i)->text() == "bytitle");
    m.moveToActive();
    EXPECT_EQ(m.activeCount()->text(), "2");

    m.activeList()->setCurrentItem(m.activeList()->item(0));
    const QString details = m.showDetails();
    EXPECT_TRUE(details.contains("Quality: 4")) << details.toStdString();
    m.close();
    // Closing refreshes the batch window's tree.
    EXPECT_NE(scriptNode("bytitle.txt"), nullptr);
    delete &m;
}

// Each list opens with its first row both drawn as current and selected: Edit opens that
// script in Quillpad at once, with no click on a row first.
TEST_F(WebImportWindowsTest, ScriptManagerEditOpensTheRowThatLooksSelected) {
    writeScript("old.txt", "#SCRIPTQUALITY#=2\r\n", "scripts/obsolete");
    {
        QFile program(QuillpadLauncher::programPath(app.path()));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }
    FrmWebImport& w = open();
    w.toolbarClick("manager");
    ASSERT_TRUE(FrmScriptManager::hasInstance());
    FrmScriptManager& m = FrmScriptManager::instance();
    m.show();
    const struct {
        QListWidget* list;
        const char* button;
        QString script;
    } cases[] = {{m.activeList(), "Command1", app.path() + "/scripts/list.txt"},
                 {m.obsoleteList(), "Command2", app.path() + "/scripts/obsolete/old.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_GT(c.list->count(), 0);
        services.calls.clear();
        click(m.findChild<QPushButton*>(c.button));
        ASSERT_EQ(services.count(ServiceRecorder::Kind::StartProcess), 1u);
        EXPECT_EQ(services.calls.back().arguments, QStringList{c.script});
        EXPECT_EQ(c.list->currentRow(), 0);
        EXPECT_EQ(c.list->selectedItems(), QList<QListWidgetItem*>{c.list->item(0)});
    }
    m.close();
    delete &m;
}

}  // namespace
}  // namespace sv
