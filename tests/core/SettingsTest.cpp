// The settings store: defaults, the "1" quirk, column lists, the missing library, and saving.
#include "TestSupport.h"

#include "core/Globale.h"
#include "core/LayoutSource.h"
#include "core/ServiceRecorder.h"
#include "core/Settings.h"

#include <QFileInfo>
#include <QSettings>

#include <stdexcept>

namespace {

// Gives each test its own config folder and its own program folder holding a copy of the example
// library, so stored values never pass from one test to the next.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = svtest::makeTempDir();
        // The settings path is derived from this variable, so it is set before a test touches the
        // store. Setting it anew here also undoes the change that the unwritable-folder test
        // makes.
        qputenv("XDG_CONFIG_HOME", (dir->path() + "/config").toUtf8());
        // The globals live as long as the process, so values left by an earlier test are cleared
        // before the program folder is pointed at the temporary one.
        sv::resetGlobale();
        sv::globale().appFolder = dir->path() + "/app";
        example = svtest::copyLibrary("database/example.mdb", dir->path() + "/app/database");
        sv::Settings::setLayoutSource(nullptr);
    }
    // Tests install the address of a local layout, which is gone by the time TearDown runs.
    // Clearing the pointer keeps later code from calling into a destroyed object.
    void TearDown() override { sv::Settings::setLayoutSource(nullptr); }

    // Writes past the Settings class, as if an earlier run had left the value. The QSettings
    // object writes its pending change to the file when it is destroyed on return.
    void store(const char* name, const QString& value) {
        QSettings s(sv::Settings::filePath(), QSettings::IniFormat);
        s.setValue(QStringLiteral("Options/") + name, value);
    }
    // A missing key also reads as an empty string, so a result of "" does not tell an absent key
    // from an empty one.
    QString stored(const char* name) {
        QSettings s(sv::Settings::filePath(), QSettings::IniFormat);
        return s.value(QStringLiteral("Options/") + name).toString();
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString example;
    sv::ServiceRecorder recorder;
    // Declared after recorder because it refers to it: members are built in this order and
    // destroyed in reverse.
    sv::ScopedServices scoped{recorder};
};

TEST_F(SettingsTest, StoreLivesUnderTheUsersConfigFolder) {
    EXPECT_EQ(sv::Settings::filePath(), dir->path() + "/config/Sonavelle/Sonavelle.ini");
}

TEST_F(SettingsTest, EmptyStoreGivesTheDefaultsAndTheExampleLibraryQuietly) {
    sv::Settings::load();
    const auto& g = sv::globale();
    EXPECT_EQ(g.splitterV, 5000);
    EXPECT_EQ(g.splitterH, 0);  // none stored: the library window places it
    EXPECT_EQ(g.gridColumnOrder, sv::Settings::kDefaultOrder);
    EXPECT_EQ(g.gridColumnWidths, sv::Settings::kDefaultWidths);
    EXPECT_EQ(g.gridColumnVisible, sv::Settings::kDefaultVisible);
    EXPECT_EQ(g.databasePath, example);
    EXPECT_TRUE(recorder.calls.empty());
    // The three lists describe the same columns, so their defaults must hold the same number of
    // bars. Adding a column means extending all three.
    EXPECT_EQ(g.gridColumnOrder.count('|'), 36);
    EXPECT_EQ(g.gridColumnWidths.count('|'), 36);
    EXPECT_EQ(g.gridColumnVisible.count('|'), 36);
}

// The text is trimmed, read as a number and rounded, with a half going to the even neighbour:
// 4815.5 and 4816.5 both give 4816. A value too big for an int, such as 99999999999, ends as 0
// like text that is no number. The globals are not reset between cases, so "abc" after 4816 also
// shows that load does not keep the previous value.
TEST_F(SettingsTest, SplitterValuesAsStored) {
    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {"4815", 4815},
        {"1", 5000},      // a stored "1" counts as absent
        {"0", 0},
        {" 3000 ", 3000},
        {"4815.5", 4816},  // rounded half to even
        {"4816.5", 4816},
        {"abc", 0},       // no number: stays 0, and 0 is no default
        {"", 0},
        {"99999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store("BARRAV", c.stored);
        sv::Settings::load();
        EXPECT_EQ(sv::globale().splitterV, c.expected);
    }
}

TEST_F(SettingsTest, ColumnListsShorterThanTwoCharactersOrOneGiveTheDefault) {
    // Only the length decides: "2|" has two characters and is kept, and so is "garbage". Code that
    // reads these lists therefore has to cope with malformed text.
    const struct {
        const char* stored;
        bool useDefault;
    } cases[] = {
        {"1", true}, {"7", true}, {"", true}, {"2|", false}, {"36|35|", false}, {"garbage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store("LABELGRIGLIA", c.stored);
        store("WIDTHGRIGLIA", c.stored);
        store("VISIBLEGRIGLIA", c.stored);
        sv::Settings::load();
        const auto& g = sv::globale();
        EXPECT_EQ(g.gridColumnOrder, c.useDefault ? sv::Settings::kDefaultOrder : QString(c.stored));
        EXPECT_EQ(g.gridColumnWidths, c.useDefault ? sv::Settings::kDefaultWidths : QString(c.stored));
        EXPECT_EQ(g.gridColumnVisible, c.useDefault ? sv::Settings::kDefaultVisible : QString(c.stored));
    }
}

TEST_F(SettingsTest, DeletedLibraryIsReportedOnceAndTheExampleIsUsed) {
    const QString gone = dir->path() + "/old/library.mdb";
    store("DATABASEFILE", gone);
    sv::Settings::load();
    ASSERT_EQ(recorder.messages().size(), 1);
    // The text carries the missing path, not that of the example library which takes its place.
    EXPECT_EQ(recorder.messages()[0],
              "The database " + gone + "\r\n\r\nDoesn't exist, will be loaded the Example Database");
    EXPECT_EQ(recorder.calls[0].title, "Sonavelle");
    EXPECT_EQ(sv::globale().databasePath, example);
    // The next save stores the example path in its place.
    sv::Settings::save();
    EXPECT_EQ(stored("DATABASEFILE"), example);
}

TEST_F(SettingsTest, MissingExampleLibraryIsReportedWithItsOwnPathAndKept) {
    QFile::remove(example);
    // Both values count as no library chosen, so load turns to the example at once and the one
    // message is about that file.
    for (const char* value : {"1", ""}) {
        SCOPED_TRACE(value);
        // The recorder lives for the whole test, so the calls of the first pass must go before the
        // second pass counts its own.
        recorder.calls.clear();
        store("DATABASEFILE", value);
        sv::Settings::load();
        ASSERT_EQ(recorder.messages().size(), 1);
        EXPECT_NE(recorder.messages()[0].indexOf(example), -1);
        EXPECT_EQ(sv::globale().databasePath, example);
    }
}

TEST_F(SettingsTest, ExistingLibraryIsKept) {
    // Characters that mean something in an INI file stay part of the path.
    const QString mine = svtest::copyLibrary("database/example.mdb", dir->path() + "/mine, ours", "songs; #1=\"a\".mdb");
    store("DATABASEFILE", mine);
    sv::Settings::load();
    EXPECT_EQ(sv::globale().databasePath, mine);
    sv::Settings::save();
    // With the path cleared in memory, the second load can only get it back from the file, which
    // proves that the quoting survives the round trip.
    sv::globale().databasePath.clear();
    sv::Settings::load();
    EXPECT_EQ(sv::globale().databasePath, mine);
    EXPECT_TRUE(recorder.calls.empty());
}

// A grid of three columns and two splitters, as the library window reports them.
class FakeLayout : public sv::LayoutSource {
public:
    double verticalSplitterLeft() const override { return v; }
    double horizontalSplitterTop() const override {
        // Stands for a window that can no longer answer. The vertical splitter still works, so a
        // test can tell one skipped value from a save given up altogether.
        if (failSplitter) throw std::runtime_error("gone");
        return h;
    }
    int gridColumnTotal() const override { return int(places.size()); }
    // Columns count from 1 and the vectors from 0, hence c - 1. A column outside the grid makes
    // at() throw instead of reading past the end.
    int gridColumnPlace(int c) const override { return places.at(std::size_t(c - 1)); }
    int gridColumnPixels(int c) const override {
        // Fails at the second column, when the width of the first has already been read, so a list
        // cut short after "1|" would show up.
        if (failWidths && c == 2) throw std::runtime_error("gone");
        return pixels.at(std::size_t(c - 1));
    }
    bool gridColumnShown(int c) const override { return shown.at(std::size_t(c - 1)); }
    void setGridColumnShown(int c, bool s) override { shown.at(std::size_t(c - 1)) = s; }

    // The half in 2250.5 is there on purpose: it shows that save writes the fraction and that load
    // rounds it.
    double v = 4815, h = 2250.5;
    std::vector<int> places{3, 1, 2}, pixels{1, 98, 97};
    std::vector<bool> shown{false, true, false};
    bool failSplitter = false, failWidths = false;
};

// The order inside save matters here. The first column is hidden when the visibility list is
// taken, giving "0|1|0|", and is switched on afterwards. Shown any earlier, it would be stored as
// visible.
TEST_F(SettingsTest, SaveWritesTheLayoutAndShowsTheFirstColumnAfter) {
    FakeLayout layout;
    sv::Settings::setLayoutSource(&layout);
    sv::globale().databasePath = example;
    sv::Settings::save();
    // Read the file itself: the values are on disk when save returns.
    const QString ini = QString::fromUtf8(svtest::readFile(sv::Settings::filePath()));
    EXPECT_NE(ini.indexOf("[Options]"), -1);
    EXPECT_NE(ini.indexOf("BARRAV=4815\n"), -1);
    EXPECT_NE(ini.indexOf("BARRAH=2250.5\n"), -1);
    EXPECT_NE(ini.indexOf("LABELGRIGLIA=3|1|2|\n"), -1);
    EXPECT_NE(ini.indexOf("WIDTHGRIGLIA=1|98|97|\n"), -1);
    EXPECT_NE(ini.indexOf("VISIBLEGRIGLIA=0|1|0|\n"), -1);  // recorded hidden...
    EXPECT_TRUE(layout.shown[0]);                          // ...but shown in the grid after the save
    EXPECT_EQ(sv::globale().gridColumnOrder, "3|1|2|");
    // The splitters read at start-up keep their values.
    EXPECT_EQ(sv::globale().splitterV, 0);

    sv::Settings::load();
    EXPECT_EQ(sv::globale().splitterV, 4815);
    EXPECT_EQ(sv::globale().splitterH, 2250);  // 2250.5 rounds half to even
    EXPECT_EQ(sv::globale().gridColumnVisible, "0|1|0|");
    EXPECT_EQ(sv::globale().databasePath, example);
}

TEST_F(SettingsTest, ASaveThatChangesNothingLeavesTheFileAsItWas) {
    // The values the layout reports, written by hand (a comment, another section, CR LF line
    // ends): a close that changes none of them leaves the file's bytes as they are.
    FakeLayout layout;
    sv::Settings::setLayoutSource(&layout);
    sv::globale().databasePath = example;
    // The comment line and the CR LF ends would not survive a rewrite by QSettings, so comparing
    // the raw bytes reveals even a write of equal values.
    const QByteArray ini = "; kept by hand\r\n[Other]\r\nx=1\r\n[Options]\r\nBARRAV=4815\r\nBARRAH=2250.5\r\n"
                           "DATABASEFILE=" + example.toUtf8() + "\r\nLABELGRIGLIA=3|1|2|\r\n"
                           "WIDTHGRIGLIA=1|98|97|\r\nVISIBLEGRIGLIA=0|1|0|\r\n";
    // Nothing has been saved yet, so the folder for the settings file may not exist, and writeFile
    // does not create it.
    QDir().mkpath(QFileInfo(sv::Settings::filePath()).path());
    svtest::writeFile(sv::Settings::filePath(), ini);
    sv::Settings::save();
    EXPECT_EQ(svtest::readFile(sv::Settings::filePath()), ini);
    EXPECT_TRUE(layout.shown[0]);  // the first column is still shown after the save

    // A value that did change is written, and the others keep their values.
    layout.v = 5000;
    // The file may now be laid out anew, so from here the test compares values read back by key
    // and not bytes.
    sv::Settings::save();
    EXPECT_EQ(stored("BARRAV"), "5000");
    EXPECT_EQ(stored("BARRAH"), "2250.5");
    EXPECT_EQ(stored("WIDTHGRIGLIA"), "1|98|97|");
}

TEST_F(SettingsTest, FailingStepsAreSkippedAndNothingHalfWrittenIsKept) {
    FakeLayout layout;
    layout.failSplitter = true;
    layout.failWidths = true;
    // This is the list save has to fall back on. The layout would report 1, 98 and 97, and since
    // 98 cannot be read the old "5|6|7|" is written whole.
    sv::globale().gridColumnWidths = "5|6|7|";
    store("BARRAH", "1999");
    sv::Settings::setLayoutSource(&layout);
    sv::Settings::save();
    // The failing splitter leaves its stored value alone, while the vertical one and the column
    // order are still written.
    EXPECT_EQ(stored("BARRAH"), "1999");
    EXPECT_EQ(stored("BARRAV"), "4815");
    EXPECT_EQ(stored("WIDTHGRIGLIA"), "5|6|7|");  // not cut at the failing column
    EXPECT_EQ(stored("LABELGRIGLIA"), "3|1|2|");
}

// Without a layout source the lists that load put in memory are written back unchanged, and no
// splitter key is created.
TEST_F(SettingsTest, SaveWithoutLibraryWindowKeepsTheListsInMemory) {
    sv::Settings::load();
    sv::Settings::save();
    EXPECT_EQ(stored("LABELGRIGLIA"), sv::Settings::kDefaultOrder);
    EXPECT_EQ(stored("DATABASEFILE"), example);
    EXPECT_EQ(stored("BARRAV"), "");  // nothing to report
}

TEST_F(SettingsTest, SaveIntoAnUnwritableFolderReturnsNormally) {
    // Folders cannot be made under /proc, not even by root, so the save fails whatever rights the
    // test runs with.
    qputenv("XDG_CONFIG_HOME", QByteArray("/proc/no-such-folder"));
    EXPECT_NO_THROW(sv::Settings::save());
    // The failed save is also silent: no message box is shown.
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
