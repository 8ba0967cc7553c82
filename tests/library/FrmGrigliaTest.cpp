#include "library/FrmGriglia.h"

#include "../FolderNodeCases.h"
#include "LibraryWindowFixture.h"
#include "core/Error.h"
#include "core/ServiceRecorder.h"
#include "core/Settings.h"
#include "core/database/LibraryDatabase.h"
#include "library/CardBrowser.h"
#include "library/GridColumns.h"
#include "library/IconBar.h"
#include "library/LibraryKey.h"
#include "library/LibraryTreeLoader.h"
#include "library/PaneLayout.h"
#include "library/SplitterBar.h"
#include "windows/FrmExit.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QTextDocument>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QScreen>

#include <algorithm>
#include <functional>
#include <limits>

using sv::FrmGriglia;

namespace {

const QString S = QString(QChar(0x00A7));

class FrmGrigliaTest : public testing::Test {
protected:
    void SetUp() override {
        FrmGriglia::hooks() = {};
        window = std::make_unique<FrmGriglia>();
        window->resize(1280, 800);
    }
    void TearDown() override {
        window.reset();
        FrmGriglia::hooks() = {};
    }

    // Every song of the example library, read without the window.
    struct Song {
        int id;
        QString path, genre, artist, title;
    };
    std::vector<Song> allSongs() {
        auto& rs = *sv::libraryDatabase().rsSongs;
        rs.open("Select * from MP3");
        std::vector<Song> songs;
        for (; !rs.eof(); rs.moveNext()) {
            auto text = [&](const char* f) { return rs.value(f).isNull() ? QString() : rs.value(f).toString(); };
            songs.push_back({rs.value("ID").toInt(), text("Path"), text("Genre"), text("Artist"), text("Title")});
        }
        rs.close();
        return songs;
    }
    std::vector<int> gridIds() {
        std::vector<int> ids;
        for (int r = 1; r <= window->gridModel().rowTotal(); ++r) ids.push_back(window->gridModel().cellValue(r, 1).toInt());
        return ids;
    }
    void exec(const QString& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.database().toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Clicks grid row `row` with the mouse, through the window system as a user's click comes.
    void clickRow(int row, Qt::MouseButton button = Qt::LeftButton) {
        if (!window->isVisible()) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        QTableView* grid = window->gridView();
        const QModelIndex cell = grid->model()->index(row - 1, grid->columnAt(5));
        grid->scrollTo(cell);
        const QPoint at = grid->viewport()->mapTo(window.get(), grid->visualRect(cell).center());
        QTest::mouseClick(window->windowHandle(), button, {}, at);
    }
    // The song ID of grid row `row` (from 1).
    int idOfRow(int row) { return window->gridModel().cellValue(row, 1).toInt(); }
    QString cardFile() { return folder.app() + "/temp.htm"; }
    QString readCard() {
        QFile f(cardFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    svtest::LibraryFolder folder;
    sv::ServiceRecorder recorder;
    sv::ScopedServices scoped{recorder};
    std::unique_ptr<FrmGriglia> window;
};

TEST_F(FrmGrigliaTest, TreeHoldsRootsCategoriesValuesAndFolders) {
    auto& tree = window->treeModel();
    EXPECT_EQ(tree.childTexts(""), QStringList({"MP3 Playlist", "MP3 Library", "System"}));
    EXPECT_EQ(tree.childTexts("ROOT"), QStringList({"Artist", "Album", "Title", "Genre", "Year", "Rating", "Tempo",
                                                    "Mood", "Personal Rating"}));
    EXPECT_EQ(window->labelText("Label5"), QString("Total Songs: %1").arg(allSongs().size()));
    EXPECT_EQ(window->labelText("Label3"), folder.database());
    EXPECT_EQ(window->labelText("Label4"), "Current DB: " + folder.database());

    // Distinct values in ascending order without regard to case; a Null genre gives no node,
    // an empty one a node with the bare key.
    for (const QString& category : {S + "A" + S, S + "G" + S, S + "T" + S}) {
        const QStringList values = tree.childTexts(category);
        QStringList sorted = values;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(values, sorted) << category.toStdString();
        EXPECT_FALSE(values.isEmpty());
    }
    EXPECT_TRUE(tree.contains("#G#"));
    EXPECT_TRUE(tree.contains("#G#Rock'n'Roll"));
    EXPECT_TRUE(tree.contains("#B#Live [Remastered]"));
    // A value node reached through the view (a click) names its full key.
    const QModelIndex genres = tree.indexOfKey(S + "G" + S);
    for (int r = 0; r < tree.rowCount(genres); ++r) {
        const QModelIndex value = tree.index(r, 0, genres);
        EXPECT_EQ(tree.keyOf(value), "#G#" + tree.data(value).toString());
        EXPECT_EQ(tree.indexOfKey(tree.keyOf(value)), value);
    }

    // Folders: "/" first, then one node per segment; folders sharing a prefix stay apart.
    EXPECT_EQ(tree.childTexts("SYST"), QStringList({"/"}));
    EXPECT_TRUE(tree.contains("#H#/home/user/Music/"));
    const QStringList music = tree.childTexts("#H#/home/user/Music/");
    EXPECT_TRUE(music.contains("Rock"));
    EXPECT_TRUE(music.contains("Rock Classics"));
    EXPECT_TRUE(music.contains("Rockabilly"));
    EXPECT_EQ(tree.childCount("#H#/home/user/Music/Rock/"), 1);  // The Brass Orioles
}

// The reload adds the folders of consecutive paths without looking up what the path before
// already tried; the tree must be the one adding every path on its own gives, for every form.
TEST_F(FrmGrigliaTest, FoldersOfEveryPathFormMatchAddingEachPathAlone) {
    exec("INSERT INTO MP3 (ID, Path) VALUES (901, '/srv/a/b/'), (902, '/srv/a/b/c/'), (903, '/srv/a/bc/'), "
         "(904, '/srv/a'), (905, '/srv//x/'), (906, 'C:\\Music\\a\\'), (907, 'C:\\Music\\a\\b\\'), "
         "(908, '//host/share/x/'), (909, '//host/share/y/'), (910, 'relative/path/'), "
         "(911, '/srv/a/b\\c/'), (912, ''), (913, '/srv/a/b/c/d/'), (914, 'C:\\Music\\b\\'), "
         "(915, '//host/share/'), (916, '/'), (917, '/srv/a/B/')");
    window->LOADING_THE_WHOLE_DB();

    sv::LibraryTreeModel alone;
    sv::LibraryTreeLoader::buildSkeleton(alone);
    auto& rs = *sv::libraryDatabase().rsSongs;
    rs.open(sv::LibraryTreeLoader::folderQuery());
    int paths = 0;
    for (; !rs.eof(); rs.moveNext(), ++paths)
        if (!rs.value(0).isNull()) sv::LibraryTreeLoader::addFolders(alone, rs.value(0).toString());
    rs.close();
    ASSERT_GT(paths, 17);

    // Every node below "System" as key, text and depth, in tree order.
    const auto dump = [](const sv::LibraryTreeModel& tree) {
        QStringList out;
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
            for (int r = 0; r < tree.rowCount(parent); ++r) {
                const QModelIndex i = tree.index(r, 0, parent);
                out << QString(depth, ' ') + tree.keyOf(i) + " | " + tree.data(i).toString();
                walk(i, depth + 1);
            }
        };
        walk(tree.indexOfKey("SYST"), 0);
        return out;
    };
    const QStringList reloaded = dump(window->treeModel());
    EXPECT_EQ(reloaded, dump(alone));
    EXPECT_TRUE(reloaded.contains("     #H#/srv/a/b/c/d/ | d"));
    // Folder names that differ only in case are folders of their own.
    EXPECT_TRUE(reloaded.contains("   #H#/srv/a/b/ | b"));
    EXPECT_TRUE(reloaded.contains("   #H#/srv/a/B/ | B"));
    // A "\" in a native path is a character of the folder's name.
    EXPECT_TRUE(reloaded.contains("   #H#/srv/a/b\\c/ | b\\c"));
    EXPECT_TRUE(window->treeModel().contains("#H#C:\\Music\\b\\"));
    EXPECT_TRUE(window->treeModel().contains("#H#host/share/y/"));
}

TEST_F(FrmGrigliaTest, ATreeOfThousandsOfNodesKeepsEveryNodeAcrossAClearAndRefill) {
    // More nodes than the model keeps in one block of its storage, added by every way the
    // loaders add them, then cleared and filled again with more: each node keeps its key,
    // text, parent and row, and the model answers the views consistently.
    sv::LibraryTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Warning);
    const auto fill = [&](int values) {
        sv::LibraryTreeLoader::buildSkeleton(tree);
        const int titles = tree.idOfKey(sv::LibraryKey::categoryKey(QChar('T')));
        ASSERT_GE(titles, 0);
        tree.beginBulk();
        for (int i = 0; i < values; ++i)
            tree.appendValue(titles, QChar('T'), QStringLiteral("Title %1").arg(i, 6, 10, QChar('0')), 5);
        int parent = tree.idOfKey("SYST");
        for (int i = 0; i < values / 2; ++i)
            EXPECT_GE(tree.tryAddUnder(parent, QStringLiteral("#H#/m/%1/").arg(i), QString::number(i), 4), 0);
        tree.endBulk();
        tree.add("#H#/m/7/", "#H#/m/7/x/", "x", 4);
    };
    for (const int values : {9000, 3000, 13000}) {
        SCOPED_TRACE(values);
        fill(values);
        EXPECT_EQ(tree.childCount(sv::LibraryKey::categoryKey(QChar('T'))), values);
        EXPECT_EQ(tree.childCount("SYST"), values / 2);
        for (const int i : {0, 4095, 4096, values - 1}) {
            if (i >= values) continue;
            const QString key = sv::LibraryKey::valueKey(QChar('T'), QStringLiteral("Title %1").arg(i, 6, 10, QChar('0')));
            const QModelIndex index = tree.indexOfKey(key);
            ASSERT_TRUE(index.isValid()) << key.toStdString();
            EXPECT_EQ(index.row(), i);
            EXPECT_EQ(tree.keyOf(index), key);
            EXPECT_EQ(tree.data(index).toString(), key.mid(3));
            EXPECT_EQ(tree.keyOf(tree.parent(index)), sv::LibraryKey::categoryKey(QChar('T')));
        }
        const QModelIndex deep = tree.indexOfKey("#H#/m/7/x/");
        EXPECT_EQ(tree.keyOf(tree.parent(deep)), "#H#/m/7/");
        EXPECT_EQ(tree.nodeCount(), 3 + int(sv::LibraryKey::categories().size()) + values + values / 2 + 1);
    }
}

TEST_F(FrmGrigliaTest, TheChooserRepeatsTheFillAddingOnlyWhatIsNew) {
    auto& tree = window->treeModel();
    const int artists = tree.childCount(S + "A" + S);
    exec("INSERT INTO MP3 (ID, Artist, Path) VALUES (900, 'Zed New', '/srv/new music/')");
    window->chooser()->setCurrentIndex(2);  // "Artist/Album" fills nothing
    window->SMISTA_CARICAMENTO();
    EXPECT_EQ(tree.childCount(S + "A" + S), artists);
    window->chooser()->setCurrentIndex(1);
    window->SMISTA_CARICAMENTO();
    EXPECT_EQ(tree.childCount(S + "A" + S), artists + 1);
    EXPECT_TRUE(tree.contains("#A#Zed New"));
    EXPECT_TRUE(tree.contains("#H#/srv/new music/"));
    // Values no longer in the library stay until the next full reload.
    exec("DELETE FROM MP3 WHERE ID = 900");
    window->SMISTA_CARICAMENTO();
    EXPECT_TRUE(tree.contains("#A#Zed New"));
    window->LOADING_THE_WHOLE_DB();
    EXPECT_FALSE(tree.contains("#A#Zed New"));
    EXPECT_EQ(window->chooser()->currentData().toString(), "Artist");
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

TEST_F(FrmGrigliaTest, ANodeClickFillsTheGridWithItsSongsInOrder) {
    const auto songs = allSongs();
    struct Case {
        QString key;
        std::function<bool(const Song&)> matches;
        std::function<QString(const Song&)> sortKey;
    } cases[] = {
        // A folder holds the songs in it and below it, not those of folders sharing its prefix.
        {"#H#/home/user/Music/Rock/", [](const Song& s) { return s.path.startsWith("/home/user/Music/Rock/"); },
         [](const Song& s) { return s.path; }},
        {"#H#/home/user/Music/", [](const Song& s) { return s.path.startsWith("/home/user/Music/"); },
         [](const Song& s) { return s.path; }},
        // "'" becomes a wildcard, LIKE ignores case.
        {"#G#Rock'n'Roll", [](const Song& s) { return s.genre.compare("Rock'n'Roll", Qt::CaseInsensitive) == 0; },
         [](const Song& s) { return s.genre; }},
        {"#G#rock", [](const Song& s) { return s.genre.compare("Rock", Qt::CaseInsensitive) == 0; },
         [](const Song& s) { return s.genre; }},
        {"#A#Marla Quennell", [](const Song& s) { return s.artist == "Marla Quennell"; }, [](const Song& s) { return s.artist; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        std::vector<Song> expected;
        std::copy_if(songs.begin(), songs.end(), std::back_inserter(expected), c.matches);
        ASSERT_FALSE(expected.empty());
        std::stable_sort(expected.begin(), expected.end(), [&](const Song& a, const Song& b) {
            return c.sortKey(a).compare(c.sortKey(b), Qt::CaseInsensitive) < 0;
        });
        window->nodeClick(c.key);
        EXPECT_EQ(sv::globale().libraryNodeKey, c.key);
        const std::vector<int> ids = gridIds();
        ASSERT_EQ(ids.size(), expected.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            // Songs with equal sort values may come in any order of the engine's.
            EXPECT_EQ(c.sortKey(*std::find_if(songs.begin(), songs.end(), [&](const Song& s) { return s.id == ids[i]; }))
                          .toLower(),
                      c.sortKey(expected[i]).toLower());
        }
        std::vector<int> want;
        for (const Song& s : expected) want.push_back(s.id);
        std::vector<int> got = ids;
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        EXPECT_TRUE(window->gridView()->isVisibleTo(window.get()));
        EXPECT_TRUE(window->gridPainting());
    }
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

TEST_F(FrmGrigliaTest, AFolderNodeListsExactlyTheSongsWhosePathBeginsWithItsFolder) {
    // Folders told apart only by case, or by a character that a LIKE pattern would take as a
    // wildcard, each list their own songs, not those of their look-alikes.
    for (const auto& song : svtest::folderSongs())
        exec(QStringLiteral("INSERT INTO MP3 (ID, Title, Path) VALUES (%1, 'Song %1', '%2')")
                 .arg(song.id)
                 .arg(QString::fromUtf8(song.path).replace("'", "''")));
    for (const auto& c : svtest::folderCases()) {
        SCOPED_TRACE(c.key);
        window->nodeClick(QString::fromUtf8(c.key));
        EXPECT_EQ(svtest::sortedIds(gridIds()), c.ids);
    }
}

// Arrow keys move the tree's current node; the grid follows it as it follows a click.
TEST_F(FrmGrigliaTest, ANodeMadeCurrentByTheKeyboardFillsTheGridAsAClickDoes) {
    window->show();
    QTreeView* tree = window->treeView();
    auto& model = window->treeModel();
    const QModelIndex artists = model.indexOfKey(S + "A" + S);
    ASSERT_GE(model.rowCount(artists), 2);
    tree->expand(artists);
    const QModelIndex first = model.index(0, 0, artists);
    const QModelIndex second = model.index(1, 0, artists);
    window->nodeClick(model.keyOf(second));
    const std::vector<int> secondIds = gridIds();
    window->nodeClick(model.keyOf(first));
    const std::vector<int> firstIds = gridIds();
    ASSERT_NE(firstIds, secondIds);
    window->nodeClick("#H#/");

    tree->setFocus();
    tree->scrollTo(first);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(first).center());
    EXPECT_EQ(sv::globale().libraryNodeKey, model.keyOf(first));
    EXPECT_EQ(gridIds(), firstIds);
    const struct {
        Qt::Key key;
        QModelIndex node;
        const std::vector<int>& ids;
    } steps[] = {{Qt::Key_Down, second, secondIds}, {Qt::Key_Up, first, firstIds}};
    for (const auto& step : steps) {
        QTest::keyClick(tree, step.key);
        EXPECT_EQ(tree->currentIndex(), step.node);
        EXPECT_EQ(sv::globale().libraryNodeKey, model.keyOf(step.node));
        EXPECT_EQ(gridIds(), step.ids);
        EXPECT_TRUE(window->gridView()->isVisibleTo(window.get()));
    }
    // The reload puts the current node back without filling the grid again.
    window->nodeClick("#H#/");
    const std::vector<int> folderIds = gridIds();
    window->CARICA_ALBERO_MP3();
    EXPECT_EQ(tree->currentIndex(), model.indexOfKey(model.keyOf(first)));
    EXPECT_EQ(gridIds(), folderIds);
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

TEST_F(FrmGrigliaTest, RowsCarryTheNotePictureAndTheLyricsMark) {
    window->nodeClick("#H#/");
    auto& grid = window->gridModel();
    ASSERT_GT(grid.rowTotal(), 0);
    for (int r = 1; r <= grid.rowTotal(); ++r) {
        EXPECT_EQ(grid.cellImage(r, 5), 2);
        const QVariant lyrics = grid.cellValue(r, 33);
        EXPECT_EQ(grid.cellImage(r, 33), lyrics.isNull() || lyrics.toString().isEmpty() ? -1 : 22) << r;
    }
}

TEST_F(FrmGrigliaTest, RootCategoryAndUnknownKeysLeaveTheGridHiddenAndEmpty) {
    for (const QString& key : {S + "G" + S, QString("ROOT"), QString("SYST"), QString(""), QString("#"), QString("junk"),
                              QString("#A#no such artist")}) {
        SCOPED_TRACE(key.toStdString());
        window->nodeClick("#H#/");
        ASSERT_GT(window->gridModel().rowTotal(), 0);
        window->nodeClick(key);
        EXPECT_EQ(window->gridModel().rowTotal(), 0);
        EXPECT_FALSE(window->gridView()->isVisibleTo(window.get()));
        EXPECT_FALSE(window->gridPainting());
    }
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

TEST_F(FrmGrigliaTest, PlaylistShowsItsSongsInEntryOrderAndSkipsEntriesWithoutASong) {
    exec("INSERT INTO PlayLists (ID, IDMP3) VALUES (100, NULL); INSERT INTO PlayLists (ID, IDMP3) VALUES (101, 'x');"
         "INSERT INTO PlayLists (ID, IDMP3) VALUES (0, 2)");
    std::vector<int> expected;
    {
        auto& rs = *sv::libraryDatabase().rsPlaylist;
        rs.open("Select * from PlayLists Order By ID");
        std::set<int> ids;
        for (const Song& s : allSongs()) ids.insert(s.id);
        for (; !rs.eof(); rs.moveNext()) {
            bool ok = false;
            const int id = rs.value("IDMP3").toInt(&ok);
            if (ok && ids.count(id)) expected.push_back(id);
        }
        rs.close();
    }
    ASSERT_GE(expected.size(), 2u);
    window->nodeClick("PLAY");
    EXPECT_EQ(gridIds(), expected);
    // Rows of the playlist never carry the lyrics mark.
    for (int r = 1; r <= window->gridModel().rowTotal(); ++r) EXPECT_EQ(window->gridModel().cellImage(r, 33), -1);
    EXPECT_TRUE(window->gridView()->isVisibleTo(window.get()));
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();

    exec("DELETE FROM PlayLists");
    window->nodeClick("PLAY");
    EXPECT_EQ(window->gridModel().rowTotal(), 0);
    EXPECT_TRUE(window->gridView()->isVisibleTo(window.get()));  // an empty playlist is shown
}

TEST_F(FrmGrigliaTest, AClickDuringAFillRunsAgainForTheNodeClickedLast) {
    // The second click arrives while the first fill lets window messages run.
    QTimer::singleShot(0, window.get(), [this] { window->nodeClick("#G#Pop"); });
    window->nodeClick("#G#Classical");
    EXPECT_EQ(sv::globale().libraryNodeKey, "#G#Pop");
    const auto songs = allSongs();
    const size_t pop = std::count_if(songs.begin(), songs.end(), [](const Song& s) { return s.genre == "Pop"; });
    ASSERT_EQ(window->gridModel().rowTotal(), int(pop));
    for (int r = 1; r <= window->gridModel().rowTotal(); ++r) EXPECT_EQ(window->gridModel().cellValue(r, 7).toString(), "Pop");
}

TEST_F(FrmGrigliaTest, HeaderClicksSortAscendingThenDescendingAndRememberEachColumn) {
    window->nodeClick("#H#/");
    auto& grid = window->gridModel();
    auto column = [&](int c) {
        QStringList v;
        for (int r = 1; r <= grid.rowTotal(); ++r) v << grid.cellValue(r, c).toString();
        return v;
    };
    auto sorted = [](QStringList v, bool ascending) {
        std::stable_sort(v.begin(), v.end(), [&](const QString& a, const QString& b) {
            const int r = a.compare(b, Qt::CaseInsensitive);
            return ascending ? r < 0 : r > 0;
        });
        return v;
    };
    window->headerClick(5);  // Title, text
    EXPECT_EQ(column(5), sorted(column(5), true));
    window->headerClick(5);
    EXPECT_EQ(column(5), sorted(column(5), false));
    // Another column in between does not reset the first one's memory.
    window->headerClick(8);  // Year, numbers
    QList<int> years;
    for (const QString& y : column(8)) years << y.toInt();
    EXPECT_TRUE(std::is_sorted(years.begin(), years.end()));
    window->headerClick(5);
    EXPECT_EQ(column(5), sorted(column(5), true));
    EXPECT_EQ(window->gridView()->horizontalHeader()->sortIndicatorSection(), 4);
    EXPECT_EQ(window->gridView()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // ID sorts as text: "10" before "9".
    window->headerClick(1);
    const QStringList ids = column(1);
    EXPECT_LT(ids.indexOf("10"), ids.indexOf("9"));
}

TEST_F(FrmGrigliaTest, ColumnsTakeTheStoredLayoutAndHidingOneSavesZero) {
    QHeaderView* header = window->gridView()->horizontalHeader();
    // Default layout: ID, Title, Artist, Album, Year, Genre, Name, Path first.
    EXPECT_EQ(header->logicalIndex(0), 0);
    EXPECT_EQ(header->logicalIndex(1), 4);
    EXPECT_EQ(header->logicalIndex(2), 3);
    EXPECT_TRUE(header->isSectionHidden(1));  // Name
    EXPECT_EQ(window->gridColumnPixels(4), 144);

    QMenu* menu = window->columnsMenu();
    ASSERT_EQ(menu->actions().size(), 36);
    EXPECT_EQ(menu->actions().at(30)->text(), "PersonalRating");
    EXPECT_EQ(menu->actions().at(25)->data().toString(), "SubGenre");
    EXPECT_TRUE(menu->actions().at(3)->isChecked());
    EXPECT_FALSE(menu->actions().at(1)->isChecked());

    int artist = 3;
    window->TOGGLE_COLUMN_VISIBLE(artist);
    EXPECT_TRUE(header->isSectionHidden(3));
    EXPECT_FALSE(menu->actions().at(3)->isChecked());
    sv::Settings::save();
    QSettings store(sv::Settings::filePath(), QSettings::IniFormat);
    const QStringList visible = store.value("Options/VISIBLEGRIGLIA").toString().split('|');
    EXPECT_EQ(visible.at(3), "0");
    EXPECT_EQ(store.value("Options/WIDTHGRIGLIA").toString().split('|').at(3), "144");  // kept while hidden
    EXPECT_EQ(store.value("Options/LABELGRIGLIA").toString(), sv::Settings::kDefaultOrder);

    // The menu's own click does the same.
    menu->actions().at(3)->trigger();
    EXPECT_FALSE(header->isSectionHidden(3));
}

TEST_F(FrmGrigliaTest, MalformedStoredListsFallBackToTheDefaults) {
    window.reset();
    sv::globale().gridColumnOrder = "1|1|1|";
    sv::globale().gridColumnWidths = "abc|";
    sv::globale().gridColumnVisible = "0|0|";
    window = std::make_unique<FrmGriglia>();
    QHeaderView* header = window->gridView()->horizontalHeader();
    EXPECT_EQ(header->logicalIndex(1), 4);
    EXPECT_EQ(window->gridColumnPixels(2), 98);
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_TRUE(header->isSectionHidden(1));
}

// Click a row, then move with the keyboard: the highlighted row is the song that Edit, Play
// and the card act on, after every kind of move.
TEST_F(FrmGrigliaTest, ARowMadeCurrentByTheKeyboardIsTheSelectedSongAndFillsTheCard) {
    window->resize(1280, 400);  // a few rows a page, so the Page keys move
    window->nodeClick("#H#/");
    QTableView* grid = window->gridView();
    const int rows = window->gridModel().rowTotal();
    ASSERT_GE(rows, 12);
    clickRow(1);
    ASSERT_EQ(sv::globale().selectedSongID, idOfRow(1));
    grid->setFocus();

    // Type-ahead: a value further down in the current column, which the first row's value
    // does not begin with.
    QString typed;
    const auto typeAhead = [&] {
        const int column = grid->currentIndex().column();
        const QString first = grid->model()->index(0, column).data().toString();
        for (int r = rows; r > 1 && typed.isEmpty(); --r) {
            const QString text = grid->model()->index(r - 1, column).data().toString();
            if (text.size() >= 2 && !first.startsWith(text)) typed = text;
        }
        ASSERT_FALSE(typed.isEmpty());
        QTest::keyClicks(grid, typed);
    };
    const struct {
        const char* what;
        std::function<void()> press;
    } moves[] = {
        {"Down", [&] { QTest::keyClick(grid, Qt::Key_Down); }},
        {"Page Down", [&] { QTest::keyClick(grid, Qt::Key_PageDown); }},
        {"End", [&] { QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier); }},
        {"Up", [&] { QTest::keyClick(grid, Qt::Key_Up); }},
        {"Page Up", [&] { QTest::keyClick(grid, Qt::Key_PageUp); }},
        {"Home", [&] { QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier); }},
        {"type-ahead", typeAhead},
    };
    int before = 1;
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        QFile::remove(cardFile());
        move.press();
        const int row = grid->currentIndex().row() + 1;
        EXPECT_NE(row, before);
        if (!typed.isEmpty()) EXPECT_TRUE(grid->currentIndex().data().toString().startsWith(typed));
        EXPECT_EQ(window->selectedGridRow(), row);
        EXPECT_EQ(sv::globale().currentSongID, idOfRow(row));
        EXPECT_EQ(sv::globale().selectedSongID, idOfRow(row));
        EXPECT_EQ(sv::globale().editMode, 2);
        EXPECT_TRUE(QFile::exists(cardFile()));
        EXPECT_TRUE(window->browser()->toPlainText().contains(window->gridModel().cellValue(row, 5).toString()))
            << window->browser()->toPlainText().toStdString();
        before = row;
    }
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

TEST_F(FrmGrigliaTest, ALeftClickFillsTheCardWithThatSongEscaped) {
    exec("UPDATE MP3 SET Comment = '<b>loud</b> & \"clear\"' WHERE ID = 12");
    window->nodeClick("#H#/");
    auto& grid = window->gridModel();
    int row = 0;
    for (int r = 1; r <= grid.rowTotal(); ++r)
        if (grid.cellValue(r, 1).toInt() == 12) row = r;
    ASSERT_GT(row, 0);
    clickRow(row);
    EXPECT_EQ(sv::globale().currentSongID, 12);
    EXPECT_EQ(sv::globale().selectedSongID, 12);
    EXPECT_EQ(sv::globale().editMode, 2);
    EXPECT_EQ(window->selectedGridRow(), row);
    const QString card = readCard();
    EXPECT_TRUE(card.contains("Gravel &amp; Dust"));
    EXPECT_TRUE(card.contains("&lt;b&gt;loud&lt;/b&gt; &amp; &quot;clear&quot;"));
    EXPECT_FALSE(card.contains("<b>loud</b>"));
    EXPECT_TRUE(card.endsWith("\r\n"));
    EXPECT_FALSE(card.contains("_TMP3_"));
    EXPECT_EQ(window->browser()->address(), cardFile());
    EXPECT_TRUE(window->browser()->toPlainText().contains("Gravel & Dust"));

    // A right click selects the song but leaves the card; it asks for the song menu.
    int menus = 0;
    FrmGriglia::hooks().songMenu = [&](const QPoint&) { ++menus; };
    QFile::remove(cardFile());
    clickRow(1, Qt::RightButton);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(sv::globale().selectedSongID, grid.cellValue(1, 1).toInt());
    EXPECT_FALSE(QFile::exists(cardFile()));
}

TEST_F(FrmGrigliaTest, TheCardShowsTheCoverBesideTheSong) {
    const QString cover = folder.app() + "/covers/it's a cover.jpg";
    QDir().mkpath(folder.app() + "/covers");
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(cover, "JPG"));
    QString quoted = cover;
    exec("UPDATE MP3 SET Cover = '" + quoted.replace("'", "''") + "' WHERE ID = 12");
    window->nodeClick("#A#Dale O'Rourke");
    int row = 0;
    for (int r = 1; r <= window->gridModel().rowTotal(); ++r)
        if (window->gridModel().cellValue(r, 1).toInt() == 12) row = r;
    ASSERT_GT(row, 0);
    clickRow(row);
    const QString card = readCard();
    EXPECT_TRUE(card.contains("src=\"" + QString(cover).replace("'", "&#39;") + "\"")) << card.toStdString();
    EXPECT_TRUE(card.contains(folder.app() + "/htmlcards/white.gif"));  // the numbered pictures
    // Big pictures come scaled down; missing ones come as nothing rather than a broken sign.
    const QImage shown = window->browser()->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(cover)).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(160, 120));
    const QImage missing =
        window->browser()->loadResource(QTextDocument::ImageResource, QUrl("_MP3_COVER7_")).value<QImage>();
    EXPECT_EQ(missing.size(), QSize(1, 1));
}

TEST_F(FrmGrigliaTest, ACardForASongThatIsGoneSaysSoAndWritesNothing) {
    window->nodeClick("#H#/");
    exec("DELETE FROM MP3 WHERE ID = " + window->gridModel().cellValue(2, 1).toString());
    clickRow(2);
    EXPECT_EQ(recorder.messages(), QStringList({"Doesn't exist this MP3 in database!"}));
    EXPECT_FALSE(QFile::exists(cardFile()));
}

TEST_F(FrmGrigliaTest, DoubleClickAsksForTheEditWindowAndTheRefreshRewritesTheRow) {
    window->nodeClick("#H#/");
    int edits = 0;
    FrmGriglia::hooks().editSong = [&] { ++edits; };
    clickRow(3);
    const int id = window->gridModel().cellValue(3, 1).toInt();
    window->vbalGrid1_DblClick(3, 2);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(sv::globale().selectedSongID, id);

    exec(QString("UPDATE MP3 SET Artist = 'Edited <Artist>' WHERE ID = %1").arg(id));
    window->LOAD_MP3_AFTER_EDIT();
    EXPECT_EQ(window->gridModel().cellValue(3, 4).toString(), "Edited <Artist>");
    EXPECT_EQ(window->gridModel().cellValue(3, 1).toInt(), id);

    // A remembered row that the new grid does not have is left alone, quietly.
    window->nodeClick("#A#Ilse Varga");
    ASSERT_LT(window->gridModel().rowTotal(), 3 + 100);
    window->nodeClick(S + "A" + S);
    window->LOAD_MP3_AFTER_EDIT();
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// A library written by another program may hold in column ID what names no song: a fraction
// (rounded, 2.5 would be song 3), bytes that spell another song's number, nothing at all. Such
// a row is no song: a click chooses none and shows no card (not the card chosen before), and
// the strip below the card says why until a song's row is chosen; a double click opens nothing
// and says why, naming the row.
TEST_F(FrmGrigliaTest, ARowWhoseIdIsNoWholeNumberNamesNoSong) {
    const struct {
        const char* stored;
        const char* why;
    } cases[] = {
        {"2.5", "holds the song ID \"2.5\", which is not a whole number"},
        {"X'33'", "holds the song ID \"3\" as binary data, not as a whole number"},
        {"NULL", "holds no song ID"},
    };
    int edits = 0;
    FrmGriglia::hooks().editSong = [&] { ++edits; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec(QStringLiteral("UPDATE MP3 SET ID = %1 WHERE Title = 'Salt on the Window'").arg(c.stored));
        window->nodeClick("#H#/");
        int row = 0;
        for (int r = 1; r <= window->gridModel().rowTotal(); ++r)
            if (window->gridModel().cellValue(r, 5).toString() == "Salt on the Window") row = r;
        ASSERT_GT(row, 0);
        const int song = row == 1 ? 2 : 1;
        clickRow(song);  // the card shows that song
        ASSERT_TRUE(QFile::exists(cardFile()));
        QFile::remove(cardFile());
        recorder.calls.clear();
        edits = 0;

        clickRow(row);
        EXPECT_EQ(sv::globale().selectedSongID, 0);
        EXPECT_FALSE(QFile::exists(cardFile()));
        EXPECT_EQ(window->browser()->address(), "about:blank");
        const QString told = QStringLiteral("Row %1 (\"Salt on the Window\") %2: it names no song, so nothing is opened, "
                                            "played or written.")
                                 .arg(row)
                                 .arg(QString::fromLatin1(c.why));
        EXPECT_EQ(window->labelText("Label3"), told);
        EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
        window->vbalGrid1_DblClick(row, 2);
        EXPECT_EQ(edits, 0);
        EXPECT_EQ(sv::globale().selectedSongID, 0);
        EXPECT_EQ(recorder.messages(), QStringList{told});

        clickRow(song);
        EXPECT_EQ(window->labelText("Label3"), sv::globale().databasePath);
        EXPECT_TRUE(QFile::exists(cardFile()));
        exec("UPDATE MP3 SET ID = 2 WHERE Title = 'Salt on the Window'");
    }
}

TEST_F(FrmGrigliaTest, TheRefreshRewritesTheEditedSongsRowWhereverTheSelectionMovedSince) {
    window->nodeClick("#H#/");
    auto& grid = window->gridModel();
    const int edited = grid.cellValue(2, 1).toInt();
    const QString otherTitle = grid.cellValue(5, 5).toString();
    clickRow(2);
    clickRow(5);  // a click while the song was being edited
    exec(QString("UPDATE MP3 SET Title = 'Edited [2]' WHERE ID = %1").arg(edited));
    window->LOAD_MP3_AFTER_EDIT(edited);
    EXPECT_EQ(grid.cellValue(2, 5).toString(), "Edited [2]");
    EXPECT_EQ(grid.cellValue(5, 5).toString(), otherTitle);
    EXPECT_EQ(grid.cellValue(2, 1).toInt(), edited);

    // A song the grid does not show changes no row.
    window->nodeClick("#A#Ilse Varga");
    std::vector<int> before = gridIds();
    window->LOAD_MP3_AFTER_EDIT(edited);
    EXPECT_EQ(gridIds(), before);
    EXPECT_TRUE(recorder.messages().isEmpty());
}

// OK or Apply in the edit window: the card that shows the saved song shows what was saved;
// a card showing another song by then keeps it.
TEST_F(FrmGrigliaTest, TheRefreshAfterAnEditShowsTheSavedSongOnTheCard) {
    window->nodeClick("#H#/");
    auto& grid = window->gridModel();
    const int edited = grid.cellValue(2, 1).toInt();
    clickRow(2);
    ASSERT_FALSE(readCard().contains("Saved Title"));
    exec(QString("UPDATE MP3 SET Title = 'Saved Title' WHERE ID = %1").arg(edited));
    window->LOAD_MP3_AFTER_EDIT(edited);
    EXPECT_TRUE(readCard().contains("Saved Title")) << readCard().toStdString();
    EXPECT_TRUE(window->browser()->toPlainText().contains("Saved Title"));

    clickRow(5);
    const QString other = readCard();
    exec(QString("UPDATE MP3 SET Title = 'Saved Again' WHERE ID = %1").arg(edited));
    window->LOAD_MP3_AFTER_EDIT(edited);
    EXPECT_EQ(grid.cellValue(2, 5).toString(), "Saved Again");
    EXPECT_EQ(readCard(), other);
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

TEST_F(FrmGrigliaTest, PanesFollowTheLayoutAndTheVerticalBarSavesOnRelease) {
    window->show();
    const sv::PaneLayout l = window->currentLayout();
    EXPECT_EQ(l.verticalBar, 5000);
    EXPECT_EQ(l.horizontalBar, 3000);  // 2000 stored, above the drag floor: raised to it
    // 1280 x 800 pixels: the tree pane from 2505 to 5000 twips across, 785 to 11690 down.
    EXPECT_EQ(window->pane("fraLeft")->geometry(), QRect(167, 52, 166, 727));
    EXPECT_EQ(window->pane("fraRight")->x(), window->verticalBar()->x() + 5);

    // Dragging left of the floor holds shadow and bar at 5000 twips; the release lays the
    // panes out there and saves both bars.
    sv::SplitterBar* bar = window->verticalBar();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(bar, QPoint(-200, 10));
    EXPECT_TRUE(window->verticalShadow()->isVisible());
    QTest::mouseMove(bar, QPoint(100, 10));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_FALSE(window->verticalShadow()->isVisible());
    EXPECT_EQ(window->currentLayout().verticalBar, 5000 + 100 * 15);
    QSettings store(sv::Settings::filePath(), QSettings::IniFormat);
    EXPECT_EQ(store.value("Options/BARRAV").toString(), "6500");
    EXPECT_EQ(store.value("Options/BARRAH").toString(), "3000");

    // The horizontal bar stores nothing on release.
    sv::SplitterBar* hbar = window->horizontalBar();
    QTest::mousePress(hbar, Qt::LeftButton, {}, QPoint(10, 2));
    QTest::mouseMove(hbar, QPoint(10, -100));  // above the floor: bar and shadow held at 3000
    QTest::mouseMove(hbar, QPoint(10, 200));
    QTest::mouseRelease(hbar, Qt::LeftButton, {}, QPoint(10, 200));
    EXPECT_EQ(window->currentLayout().horizontalBar, 3000 + 200 * 15);
    QSettings again(sv::Settings::filePath(), QSettings::IniFormat);
    EXPECT_EQ(again.value("Options/BARRAH").toString(), "3000");
}

TEST_F(FrmGrigliaTest, WithoutAUsableStoredPositionTheGridTakesMostOfTheRightHandHeight) {
    const int innerHeight = 800 * 15;
    const int firstStart = sv::PaneLayout::firstStartHorizontal(innerHeight);
    // Nothing stored, garbage read as 0, negative, near the integer limit, below the window.
    constexpr int kMax = std::numeric_limits<int>::max();
    for (auto [h, v] : {std::pair{0, 0}, {-300, -300}, {kMax, kMax}, {innerHeight, 1280 * 15}}) {
        SCOPED_TRACE(h);
        window.reset();
        sv::globale().splitterH = h;
        sv::globale().splitterV = v;
        window = std::make_unique<FrmGriglia>();
        window->resize(1280, 800);
        window->show();
        EXPECT_EQ(window->currentLayout().horizontalBar, firstStart);
        EXPECT_EQ(window->currentLayout().verticalBar, 5000);
        const int grid = window->pane("fraRight")->height();
        const int card = window->pane("fraBottom")->height();
        EXPECT_NEAR(double(grid) / (grid + card + window->horizontalBar()->height()), 0.6, 0.02);
        EXPECT_GT(window->gridView()->height(), 20 * 15);  // fifteen rows and more, not two
        // The bar can be dragged from there, and the place is stored as a number.
        QTest::mousePress(window->horizontalBar(), Qt::LeftButton, {}, QPoint(10, 2));
        QTest::mouseMove(window->horizontalBar(), QPoint(10, -30));
        QTest::mouseRelease(window->horizontalBar(), Qt::LeftButton, {}, QPoint(10, -30));
        EXPECT_EQ(window->currentLayout().horizontalBar, firstStart - 30 * 15);
    }
}

TEST_F(FrmGrigliaTest, AStoredPositionIsPlacedForTheShownWindowNotItsFirstSize) {
    // The window is made at its small design size and shown larger (maximized): a position
    // that only the larger window holds is kept.
    window.reset();
    sv::globale().splitterH = 10000;
    sv::globale().splitterV = 15000;
    window = std::make_unique<FrmGriglia>();
    window->resize(1280, 800);
    window->show();
    EXPECT_EQ(window->currentLayout().horizontalBar, 10000);
    EXPECT_EQ(window->currentLayout().verticalBar, 15000);
}

TEST_F(FrmGrigliaTest, ACategoryClickAfterAFillLeavesNoRowsPaintedInTheGridPane) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto gridPixels = [&] {
        QCoreApplication::processEvents();
        // What the window shows (its backing store), not a fresh rendering.
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        const QRect area(window->pane("fraRight")->mapTo(window.get(), window->gridView()->geometry().topLeft()),
                         window->gridView()->size());
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(shown.pixel(x, y)) < 200) ++dark;
        return dark;
    };
    for (const QString& heading : {S + "A" + S, QString("ROOT"), QString("SYST")}) {
        SCOPED_TRACE(heading.toStdString());
        window->nodeClick("#H#/");
        ASSERT_GT(gridPixels(), 100);  // rows with their text
        window->nodeClick(heading);
        EXPECT_EQ(gridPixels(), 0);
    }
}

TEST_F(FrmGrigliaTest, IconBarHighlightAndScanFolder) {
    sv::IconBar* bar = window->iconBar();
    bar->iconMoved(1);
    EXPECT_EQ(bar->hoveredIcon(), 1);
    EXPECT_FALSE(bar->highlight()->isHidden());
    const QPoint lifted = bar->icon(1)->pos();
    bar->iconMoved(5);  // straight onto another: the first goes back
    EXPECT_EQ(bar->icon(1)->pos(), lifted + QPoint(1, 1));
    bar->backgroundMoved();
    EXPECT_EQ(bar->hoveredIcon(), sv::IconBar::kNone);
    EXPECT_TRUE(bar->highlight()->isHidden());

    QWidget importWindow;
    int opened = 0;
    FrmGriglia::hooks().folderImportWindow = [&] {
        ++opened;
        return &importWindow;
    };
    bar->iconReleased(4);  // Help does nothing
    bar->iconReleased(1);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(importWindow.isVisible());

    // A window the hook could not make (it has said why) leaves nothing open in its place.
    importWindow.hide();
    FrmGriglia::hooks().folderImportWindow = [&]() -> QWidget* {
        ++opened;
        return nullptr;
    };
    bar->iconReleased(1);
    EXPECT_EQ(opened, 2);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName() == "FrmImportMP3");
}

TEST_F(FrmGrigliaTest, WebImportIconOpensTheBatchImportWindow) {
    QWidget webWindow;
    int opened = 0;
    FrmGriglia::hooks().webImportWindow = [&]() -> QWidget* {
        ++opened;
        return &webWindow;
    };
    window->iconBar()->iconReleased(sv::IconBar::kWebImport);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(webWindow.isVisible());
    // A window the hook could not make (it has said why) leaves no stand-in open.
    webWindow.hide();
    FrmGriglia::hooks().webImportWindow = []() -> QWidget* { return nullptr; };
    window->iconBar()->iconReleased(sv::IconBar::kWebImport);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName() == "FrmWebImport");
}

TEST_F(FrmGrigliaTest, ViewSwitchAndClose) {
    std::int16_t view = 2;
    window->SHOW_VIEW(view);
    QWidget* web = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmWebImport") web = w;
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->isVisible());
    window->SHOW_VIEW(view);
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) count += w->objectName() == "FrmWebImport";
    EXPECT_EQ(count, 1);

    int ended = 0, shutdowns = 0;
    FrmGriglia::hooks().endProcess = [&] { ++ended; };
    FrmGriglia::hooks().shutdown = [&] {
        ++shutdowns;
        return true;
    };
    std::int16_t other = 7, end = 21;
    window->SHOW_VIEW(other);
    EXPECT_EQ(ended, 0);
    window->SHOW_VIEW(end);
    EXPECT_EQ(ended, 1);
    window->show();
    window->close();
    EXPECT_EQ(shutdowns, 1);

    // Without a hook the shutdown window takes over: it saves the settings and ends the program.
    FrmGriglia::hooks().shutdown = nullptr;
    int endings = 0;
    sv::FrmExit::setEndAction([&] { ++endings; });
    window->show();
    window->close();
    ASSERT_NE(sv::FrmExit::existing(), nullptr);
    EXPECT_TRUE(sv::FrmExit::existing()->isVisible());
    EXPECT_TRUE(QFile::exists(sv::Settings::filePath()));
    sv::FrmExit::discard();
    sv::FrmExit::setEndAction(nullptr);
}

TEST_F(FrmGrigliaTest, ADamagedLibraryIsReportedOnceByNameAndNotWrittenFurther) {
    // The pages overwritten: those of table MP3 and of its indexes (the file still opens, every
    // query on the songs finds it malformed), or those of the indexes that the value and folder
    // fills read (the count, read from the key's index, goes well; a step of the fill after it
    // finds the damage).
    const struct {
        const char* what;
        const char* pages;  // which objects' first pages
        std::size_t least;  // how many at least
    } cases[] = {
        {"the songs and their indexes", "tbl_name = 'MP3'", 6},
        {"the pages the fills read", "type = 'index' and tbl_name = 'MP3' and name not like 'sqlite%'", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        sv::libraryDatabase().release();
        QFile::remove(folder.database());
        ASSERT_TRUE(QFile::copy(QStringLiteral(SV_APP_DIR "/database/example.mdb"), folder.database()));
        QFile(folder.database()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        std::vector<int> roots;
        int pageSize = 0;
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(folder.database().toUtf8().constData(), &db), SQLITE_OK);
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, (QByteArray("select rootpage from sqlite_master where ") + c.pages).constData(), -1,
                               &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) roots.push_back(sqlite3_column_int(st, 0));
            sqlite3_finalize(st);
            sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) pageSize = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        ASSERT_GE(roots.size(), c.least);
        {
            QFile file(folder.database());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            for (int root : roots) {
                file.seek(qint64(root - 1) * pageSize);
                file.write(QByteArray(pageSize, char(0xA5)));
            }
        }
        const auto bytes = [&] {
            QFile f(folder.database());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray damaged = bytes();

        recorder.calls.clear();
        window = std::make_unique<FrmGriglia>();
        ASSERT_EQ(recorder.messages().size(), 1) << recorder.messages().join("\n").toStdString();
        EXPECT_TRUE(recorder.messages()[0].contains("damaged")) << recorder.messages()[0].toStdString();
        EXPECT_TRUE(recorder.messages()[0].contains(folder.database())) << recorder.messages()[0].toStdString();
        EXPECT_FALSE(sv::libraryDatabase().isOpen());
        // Nothing further is asked of the file, nor written to it.
        window->nodeClick("#A#x");
        window->nodeClick("PLAY");
        window->nodeClick("#H#/");
        auto rs = sv::libraryDatabase().rsSongs;
        EXPECT_THROW(rs->open("Select * from MP3"), sv::Error);
        EXPECT_THROW(sv::libraryDatabase().connImport->beginTrans(), sv::Error);
        EXPECT_EQ(recorder.messages().size(), 1) << recorder.messages().join("\n").toStdString();
        window.reset();
        sv::libraryDatabase().release();
        EXPECT_EQ(bytes(), damaged);
    }
}

TEST_F(FrmGrigliaTest, ANodeOfAVeryLongStoredValueShowsItsSongs) {
    // A title stored before the import capped them: longer than any LIKE pattern may be.
    const QString huge(200000, QChar('t'));
    exec("update MP3 set Title = '" + huge + "' where ID = 1");
    window->LOADING_THE_WHOLE_DB();
    window->nodeClick("#Z#" + huge);
    EXPECT_EQ(gridIds(), std::vector<int>{1});
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").left(300).toStdString();
}

TEST_F(FrmGrigliaTest, ALibraryThatCannotBeOpenedIsReportedOnce) {
    window.reset();
    recorder.calls.clear();
    const QString notALibrary = folder.app() + "/notes.mdb";
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no library");
    file.close();
    sv::globale().databasePath = notALibrary;
    window = std::make_unique<FrmGriglia>();
    EXPECT_EQ(recorder.messages().size(), 1) << recorder.messages().join("\n").toStdString();
    EXPECT_EQ(window->treeModel().childCount("ROOT"), 9);
    window->nodeClick("#A#x");
    window->nodeClick("PLAY");
    EXPECT_EQ(recorder.messages().size(), 1) << recorder.messages().join("\n").toStdString();
}

}  // namespace
