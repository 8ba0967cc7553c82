// The window-free parts of the web import: engine options, the song loop, the song listing,
// script headers, the scripts folder, the save and the Quillpad start.

#include "../FolderNodeCases.h"
#include "WebImportFixture.h"

#include "webimport/EngineOptions.h"
#include "webimport/QuillpadLauncher.h"
#include "webimport/ResultFields.h"
#include "webimport/ScriptFolder.h"
#include "webimport/ScriptHeader.h"
#include "webimport/SongListing.h"
#include "webimport/SongLoop.h"
#include "webimport/SongSaver.h"

#include <QFileInfo>

namespace sv {
namespace {

// The options travel as eight digits, one per box. Ticking the first and the sixth box gives
// "10000100". A short string is filled up with zeros, and an unreadable digit becomes 0 unless
// earlier options are passed in to fall back on.
TEST(EngineOptionsTest, DigitStringsRoundTripAndBadDigitsKeepOrZero) {
    EngineOptions o;
    o.setValue(EngineOptions::OpenBrowser, 1);
    o.setValue(EngineOptions::OnlyEmptyFields, 1);
    EXPECT_EQ(o.toString(), "10000100");
    EXPECT_EQ(EngineOptions::parse(o.toString()).toString(), "10000100");
    EXPECT_EQ(EngineOptions::parse("1").toString(), "10000000");
    EXPECT_EQ(EngineOptions::parse("").toString(), "00000000");
    // The 2 is kept as the greyed state, the x becomes 0 and the 1 lands in the third box.
    EXPECT_EQ(EngineOptions::parse("2x1").toString(), "20100000");
    EXPECT_FALSE(EngineOptions::parse("2").ticked(EngineOptions::OpenBrowser));  // greyed is not ticked
    // A digit no box can take keeps the box as it was.
    EXPECT_EQ(EngineOptions::parse("91", EngineOptions::parse("11")).toString(), "11000000");
    // A box takes 0 to 2 and the boxes are numbered 0 to 7, so the value 3 and the box 8 are both
    // refused.
    EXPECT_FALSE(o.setValue(2, 3));
    EXPECT_FALSE(o.setValue(8, 1));
}

// The number is read from behind the ZZZ prefix up to the first character that is not a digit.
// Without any digits the result is 0, which therefore means no song.
TEST(SongNodeTest, IdFromTheKey) {
    EXPECT_EQ(SongNode::idOf("ZZZ42"), 42);
    EXPECT_EQ(SongNode::idOf("ZZZ42abc"), 42);
    EXPECT_EQ(SongNode::idOf("ZZZ"), 0);
    // An ID is 64 bits whole: a larger number is none.
    EXPECT_EQ(SongNode::idOf("ZZZ99999999999"), 99999999999);
    // The largest signed 64-bit number still counts as an id; one more gives 0 instead of wrapping
    // round to a negative id.
    EXPECT_EQ(SongNode::idOf("ZZZ9223372036854775807"), 9223372036854775807);
    EXPECT_EQ(SongNode::idOf("ZZZ9223372036854775808"), 0);
    EXPECT_EQ(SongNode::keyFor(7), "ZZZ7");
}

// Songs count from 1, hence the i - 1 into the vector. The first search finds 2, advance() steps
// past it so that the next one finds 5, and after that 0 says that no ticked song is left.
TEST(SongLoopTest, NextTickedSongPassesOverUntickedOnes) {
    const std::vector<bool> ticks{false, true, false, false, true};  // songs 2 and 5 of 5
    auto ticked = [&](int i) { return ticks[i - 1]; };
    SongLoop loop;
    EXPECT_EQ(loop.nextTicked(5, ticked), 2);
    loop.advance();
    EXPECT_EQ(loop.nextTicked(5, ticked), 5);
    loop.advance();
    EXPECT_EQ(loop.nextTicked(5, ticked), 0);  // past the last
    // Back at the first song with nothing ticked, the search runs through all five and must leave
    // the index on 5, not on 6.
    loop.setCurrentSongIndex(1);
    EXPECT_EQ(loop.nextTicked(5, [](int) { return false; }), 0);
    EXPECT_EQ(loop.currentSongIndex(), 5);  // never moved past the last node
    EXPECT_EQ(loop.nextTicked(0, ticked), 0);
}

// A song that asks for the next one does so while it is still running. goOn has to note the
// request and let the outermost call start it after the song returns; calling it directly would
// nest 100000 songs on the stack.
TEST(SongLoopTest, RequestsFromInsideASongRunAfterItAtOneDepth) {
    SongLoop loop;
    int depth = 0, maxDepth = 0, started = 0;
    std::function<void()> song = [&] {
        maxDepth = std::max(maxDepth, ++depth);
        // The request is made before depth goes down again, so a goOn that ran the song at once
        // would push maxDepth above 1.
        if (++started < 100000) loop.goOn(song);  // an autosave asking for the next song
        --depth;
    };
    loop.goOn(song);
    EXPECT_EQ(started, 100000);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_FALSE(loop.running());

    // A stop ends the requests.
    started = 0;
    std::function<void()> stopping = [&] {
        // The third song stops the loop and then still asks for another. That request must be
        // dropped, so the count stays at 3.
        if (++started == 3) loop.stop();
        loop.goOn(stopping);
    };
    loop.goOn(stopping);
    EXPECT_EQ(started, 3);
}

// Checks the SQL text and the bound values for each kind of key. Apostrophes and square brackets
// in a name turn into % wildcards, and a letter without a column of its own, such as Q, falls back
// to the title.
TEST(SongListingTest, QueriesByKey) {
    struct Case {
        const char* key;
        bool lists;
        const char* sql;
        QStringList parameters;
    };
    // The folder query tests the path twice. LIKE ignores the case of ASCII letters and reads _
    // and % in a folder name as wildcards, so the substr comparison, which is exact, drops what
    // LIKE lets through in excess. The second parameter is bound once and used twice.
    const Case cases[] = {
        {"PLAY", false, "", {}},
        {"ROOT", true, "Select ID, Title, Artist from MP3 Order By Title", {}},
        {"SYST", true, "Select ID, Title, Artist from MP3 Order By Title", {}},
        {"", true, "Select ID, Title, Artist from MP3 Order By Title", {}},
        {"\u00a7G\u00a7", true, "Select ID, Title, Artist from MP3 Order By Genre", {}},
        {"#A#O'Brien [live]", true, "Select ID, Title, Artist from MP3 where Artist like ? Order By Artist",
         {"O%Brien %live%"}},
        {"#H#/music/a/", true,
         "Select ID, Title, Artist from MP3 where Path like ?1 and substr(Path, 1, length(?2)) = ?2 COLLATE BINARY "
         "Order By Path",
         {"/music/a/%", "/music/a/"}},
        {"#Q#x", true, "Select ID, Title, Artist from MP3 where Title like ? Order By Title", {"x"}},
    };
    for (const Case& c : cases) {
        const SongListing::Query q = SongListing::fromKey(QString::fromUtf8(c.key));
        SCOPED_TRACE(c.key);
        EXPECT_EQ(q.lists, c.lists);
        // For a key that lists nothing, the SQL and the parameters are of no interest and stay
        // unchecked.
        if (!c.lists) continue;
        EXPECT_EQ(q.sql, c.sql);
        QStringList parameters;
        for (const QVariant& p : q.parameters) parameters << p.toString();
        EXPECT_EQ(parameters, c.parameters);
    }
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class LibraryLogicTest : public test::WebImportFixture {};

// Ids, titles and insertion order are mixed so that the sort column shows: by path the folder
// itself (song 5) comes before its subfolder (song 2), although Alpha would come before Zed by
// title.
TEST_F(LibraryLogicTest, SongListingLoadsNodesInQueryOrder) {
    addSong(5, "Zed", "B", {{"Path", "/music/a/"}});
    addSong(2, "Alpha", "A", {{"Path", "/music/a/deeper/"}});
    addSong(9, "Mid", QString(), {{"Path", "/other/"}});
    const auto nodes = SongListing::load(*libraryDatabase().connWeb, "#H#/music/a/");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].key, "ZZZ5");
    EXPECT_EQ(nodes[0].text, "Zed / B");
    EXPECT_EQ(nodes[1].key, "ZZZ2");
    const auto all = SongListing::load(*libraryDatabase().connWeb, "ROOT");
    ASSERT_EQ(all.size(), 3u);
    // ROOT sorts by title, Alpha, Mid, Zed, so index 1 is the song saved without an artist.
    EXPECT_EQ(all[1].text, "Mid / ");  // a Null artist shows empty
    EXPECT_TRUE(SongListing::load(*libraryDatabase().connWeb, "PLAY").empty());
}

TEST_F(LibraryLogicTest, AFolderNodeListsExactlyTheSongsWhosePathBeginsWithItsFolder) {
    // The batch writes into every song ticked in this list: a look-alike folder's songs must
    // not be in it.
    for (const auto& song : svtest::folderSongs())
        addSong(song.id, QStringLiteral("Song %1").arg(song.id), "Artist", {{"Path", QString::fromUtf8(song.path)}});
    for (const auto& c : svtest::folderCases()) {
        SCOPED_TRACE(c.key);
        std::vector<int> ids;
        for (const SongNode& node : SongListing::load(*libraryDatabase().connWeb, QString::fromUtf8(c.key)))
            ids.push_back(SongNode::idOf(node.key));
        // Only membership counts here, so the ids are sorted before they are compared.
        EXPECT_EQ(svtest::sortedIds(ids), c.ids);
    }
}

// Takes one recordset through a run of saves, so every call also depends on the one before having
// left it usable.
TEST_F(LibraryLogicTest, SaveWritesTickedValuesIntoTheRowWithThatId) {
    addSong(4, "Old", "Artist", {{"Genre", "Stored"}, {"Album", ""}});
    addSong(5, "Other", "Artist", {{"Genre", "Other genre"}});
    const std::vector<SongValue> values{{"Genre", "New"}, {"Album", "Found"}, {"Year", "2001"},
                                        {"Lyrics", "line; DROP TABLE MP3; --'"}};
    db::Recordset& rs = *libraryDatabase().rsWeb;
    // With the last argument true only empty columns are filled: Genre holds a value and is passed
    // over, while Album, Year and Lyrics are written, which makes three.
    auto r = SongSaver::SALVA_FILM(rs, 4, std::nullopt, values, true);
    EXPECT_EQ(r.outcome, SongSaver::Outcome::Saved);
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(column(4, "Genre"), "Stored");  // only empty fields
    EXPECT_EQ(column(4, "Album"), "Found");
    EXPECT_EQ(column(4, "Lyrics"), "line; DROP TABLE MP3; --'");
    // With it false Genre is overwritten, but the empty Title is skipped, so one value counts as
    // written.
    r = SongSaver::SALVA_FILM(rs, 4, std::nullopt, {{"Genre", "New"}, {"Title", ""}}, false);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(column(4, "Genre"), "New");
    EXPECT_EQ(column(4, "Title"), "Old");  // never blanked
    // Song 5 has to keep its genre, which shows that the save reached only the row with the given
    // id.
    EXPECT_EQ(column(5, "Genre"), "Other genre");
    EXPECT_EQ(SongSaver::SALVA_FILM(rs, 77, std::nullopt, values, false).outcome, SongSaver::Outcome::NoSuchSong);
    // Nothing to write is not an error: the song exists, so the outcome is still Saved.
    EXPECT_EQ(SongSaver::SALVA_FILM(rs, 4, std::nullopt, {}, false).outcome, SongSaver::Outcome::Saved);
    // An unknown column is reported through the outcome and an error text, not by an exception
    // reaching the caller.
    const auto failed = SongSaver::SALVA_FILM(rs, 4, std::nullopt, {{"NoSuchColumn", "x"}}, false);
    EXPECT_EQ(failed.outcome, SongSaver::Outcome::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    // The recordset is shared by the program's web import, so it must be closed again even after a
    // save that failed.
    EXPECT_FALSE(rs.isOpen());
}

// A page can hand a script megabytes for a title: the save keeps single-line columns to the
// folder import's cap and stores lyrics and comments whole.
TEST_F(LibraryLogicTest, SaveCapsSingleLineColumnsAsTheFolderImportDoes) {
    addSong(4, "Old", "Artist");
    const QString longText(5000, QChar('x'));
    // A cut that would fall inside a surrogate pair keeps the pair whole by leaving it out.
    const QString pairAtCap = QString(1023, QChar('y')) + QString::fromUtf8("\xF0\x9F\x8E\xB5") + "tail";
    // Genre gets 1023 letters followed by a character of two UTF-16 units, which would take places
    // 1024 and 1025. The cap of 1024 falls between the two, so the cut moves back to 1023.
    const std::vector<SongValue> values{{"Title", longText}, {"Genre", pairAtCap}, {"Cover", longText},
                                        {"Comment", longText}, {"Lyrics", longText}};
    ASSERT_EQ(SongSaver::SALVA_FILM(*libraryDatabase().rsWeb, 4, std::nullopt, values, false).outcome, SongSaver::Outcome::Saved);
    struct Row {
        const char* column;
        qsizetype length;
    } rows[] = {{"Title", 1024}, {"Genre", 1023}, {"Cover", 1024}, {"Comment", 5000}, {"Lyrics", 5000}};
    for (const Row& r : rows) EXPECT_EQ(column(4, r.column).toString().size(), r.length) << r.column;
}

// Five markers are ticked but three values come out, as a ticked box without text yields nothing
// and the filled album box is not ticked. The artist is read from TxtArtist; the text in
// TxtArtistName must not appear.
TEST(ResultFieldsTest, OnlyTickedNonEmptyFieldsAreSavedArtistFromTheSongBox) {
    QMap<QString, QString> boxes{{"TxtGenre", "Rock"},       {"TxtYear", ""},           {"TxtArtist", "Found Artist"},
                                 {"TxtArtistName", "never"}, {"TxtWebLink", "http://x"}, {"TxtAlbum", "Not ticked"},
                                 {"TxtCover", "a.jpg"}};
    const std::set<int> ticked{1, 2, 4, 6, 13};
    const auto values = ResultFields::toSave([&](const QString& b) { return boxes.value(b); },
                                             [&](int m) { return ticked.count(m) > 0; });
    // The values come in a fixed order, with the artist ahead of the genre and the cover, so the
    // checks can go by index.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].column, "Artist");
    EXPECT_EQ(values[0].text, "Found Artist");
    EXPECT_EQ(values[1].column, "Genre");
    EXPECT_EQ(values[2].column, "Cover");
}

// Quality and generation stand in the header twice with different values, which shows who reads
// which: the tree takes the first ones, 3 and 2, while the details take the last quality, 5, and
// the choice of generation the last, 1. Site and note end at the first comma.
TEST(ScriptHeaderTest, FirstValuesForListsLastForDetailsAndChoice) {
    const QByteArray data = "free line\r\n#SCRIPTQUALITY#=3\r\n#SCRIPTQUALITY#=5\r\n#SCRIPTGENERATION#=2\r\n"
                            "#SCRIPTGENERATION#=1\r\n#WEBSITE#=site.example,more\r\n#NOTE#=first, second\r\n"
                            "#MADEBY#=Me\r\n";
    const auto tree = ScriptHeader::forTree(data);
    EXPECT_EQ(tree.quality, 3);
    EXPECT_EQ(tree.generation, 2);
    EXPECT_EQ(tree.site, "site.example");
    // The image key is a letter for the generation followed by the quality, so generation 2 with
    // quality 3 gives g3.
    EXPECT_EQ(tree.imageKey(), "g3");
    EXPECT_EQ(ScriptHeader::chosenGeneration(data), 1);
    const auto details = ScriptHeader::details(data);
    EXPECT_EQ(details.quality, "5");
    EXPECT_EQ(details.note, "first");
    EXPECT_EQ(details.author, "Me");
    EXPECT_EQ(ScriptHeader::forList(data).imageKey(), "g3");

    // A generation that is not a number counts as 1, and an empty header gives quality 0 with the
    // letter v.
    EXPECT_EQ(ScriptHeader::forTree("#SCRIPTGENERATION#=two").generation, 1);
    EXPECT_EQ(ScriptHeader::forTree("").imageKey(), "v0");
    // Quality decides whether a script is listed: 7 still is, while 8 and the fraction 2.5 are
    // not.
    EXPECT_FALSE(ScriptHeader::forTree("#SCRIPTQUALITY#=8").listed());
    EXPECT_FALSE(ScriptHeader::forTree("#SCRIPTQUALITY#=2.5").listed());
    EXPECT_TRUE(ScriptHeader::forTree("#SCRIPTQUALITY#=7").listed());
}

// The program folder as the build lays it out: the help pages the batch window opens are there,
// and its script tree offers song scripts only: Quillpad's movie sample lies in a folder of its
// own, which the tree does not read.
TEST(ProgramFolderTest, ShipsTheHelpPagesAndOnlySongScriptsForTheTree) {
    const QString app = QStringLiteral(SV_APP_DIR);
    // QFileInfo reports size 0 for a file that does not exist, so this check covers a missing page
    // as well as a nearly empty one.
    for (const char* page : {"scripts.htm", "engineoptions.htm"})
        EXPECT_GT(QFileInfo(app + "/help/" + page).size(), 1000) << page;
    const ScriptFolder scripts(app + "/scripts");
    // Joining the names into one string checks their order and also that no further script has
    // slipped in.
    EXPECT_EQ(scripts.scriptNames().join(" | ").toStdString(),
              "Sonavelle Songs - Direct Page.txt | Sonavelle Songs - Lyrics and Cover.txt | "
              "Sonavelle Songs - Search List.txt");
    for (const ScriptFolder::TreeSite& site : scripts.scriptTree())
        EXPECT_EQ(site.site.toStdString(), "songs.sonavelle.example");
    // The movie sample has to exist, and its absence from the names above shows that subfolders
    // are not searched.
    EXPECT_TRUE(QFileInfo(app + "/scripts/quillpad/Quillpad Movies - Direct Page or List.txt").isFile());
}

// Names the two script folders that the fixture's SetUp creates, the active one and the one for
// obsolete scripts inside it.
class ScriptFolderTest : public test::WebImportFixture {
protected:
    QString scripts() const { return app.path() + "/scripts"; }
    QString obsolete() const { return app.path() + "/scripts/obsolete"; }
};

// Five files give three sites. a.txt and c.txt share the site "one", b.TXT counts despite its
// upper-case ending, d.htm is left out, and e.txt, having no header, comes under a site with an
// empty name.
TEST_F(ScriptFolderTest, TreeGroupsScriptsBySiteInOrderMet) {
    writeScript("a.txt", "#WEBSITE#=one\r\n#SCRIPTQUALITY#=4\r\n#SCRIPTGENERATION#=2\r\n");
    writeScript("b.TXT", "#WEBSITE#=two\r\n#SCRIPTQUALITY#=8\r\n");
    writeScript("c.txt", "#WEBSITE#=one\r\n");
    writeScript("d.htm", "#WEBSITE#=three\r\n");
    writeScript("e.txt", "no header\r\n");
    const auto tree = ScriptFolder(scripts()).scriptTree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].site, "one");
    ASSERT_EQ(tree[0].scripts.size(), 2u);
    EXPECT_EQ(tree[0].scripts[0].file, "a.txt");
    EXPECT_EQ(tree[0].scripts[0].image, "g4");
    // c.txt names neither a quality nor a generation and so gets the image of the lowest rank.
    EXPECT_EQ(tree[0].scripts[1].image, "v0");
    EXPECT_EQ(tree[1].site, "two");
    EXPECT_TRUE(tree[1].scripts.empty());  // quality 8: the site stays, the script does not
    EXPECT_EQ(tree[2].site, "");
}

// A script is addressed by its bare file name. A path, a link leading out of the folder, a missing
// file and another extension all have to yield nothing.
TEST_F(ScriptFolderTest, NamesArePlainFileNamesOfTheFolder) {
    writeScript("ok.txt", "x");
    QFile::copy(scripts() + "/ok.txt", app.path() + "/outside.txt");
    // The link lies inside the folder and ends in .txt, so only the fact that it is a link can
    // keep it out of the names.
    QFile::link(app.path() + "/outside.txt", scripts() + "/link.txt");
    const ScriptFolder folder(scripts());
    EXPECT_EQ(folder.scriptNames(), QStringList{"ok.txt"});
    EXPECT_TRUE(folder.scriptPath("ok.txt").has_value());
    for (const char* name : {"../outside.txt", "/etc/hosts.txt", "link.txt", "missing.txt", "ok.htm", ""})
        EXPECT_FALSE(folder.scriptPath(QString::fromLatin1(name)).has_value()) << name;
    // Reading must apply the same rule as scriptPath, even though the file outside really exists.
    EXPECT_FALSE(folder.read("../outside.txt").has_value());
}

// Both folders start with a keep.txt of different content, so an overwrite in either direction
// would show in the texts read back.
TEST_F(ScriptFolderTest, MovesNeverReplaceAScriptOfTheSameName) {
    writeScript("keep.txt", "active version");
    writeScript("keep.txt", "obsolete version", "scripts/obsolete");
    writeScript("go.txt", "moves");
    const ScriptFolder active(scripts());
    const ScriptFolder old(obsolete());
    EXPECT_EQ(active.moveTo("keep.txt", old), ScriptFolder::MoveResult::TargetExists);
    EXPECT_EQ(*active.read("keep.txt"), "active version");
    EXPECT_EQ(*old.read("keep.txt"), "obsolete version");
    EXPECT_EQ(active.moveTo("go.txt", old), ScriptFolder::MoveResult::Moved);
    // The move puts go.txt next to the keep.txt that was there, and the names come back sorted.
    EXPECT_EQ(old.scriptNames(), (QStringList{"go.txt", "keep.txt"}));
    EXPECT_EQ(old.moveTo("go.txt", active), ScriptFolder::MoveResult::Moved);
    // A name containing a path is turned down as such, whether or not a file exists there.
    EXPECT_EQ(active.moveTo("../x.txt", old), ScriptFolder::MoveResult::NotAScript);
    const auto rows = active.listRows();
    // Since go.txt was moved back, the active folder again holds two scripts; the row text leaves
    // out the extension.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "go");
}

// Runs the same call twice, first without the program and then with an executable file in its
// place. The script itself is never created, as only the starting of the program is tested.
TEST_F(ScriptFolderTest, QuillpadStartsWithAnArgumentListOrSaysItIsMissing) {
    const QString script = scripts() + "/with blank \"quoted\".txt";
    EXPECT_FALSE(QuillpadLauncher::open(app.path(), script));
    // Compares the whole list, so the missing program must lead to exactly one message.
    ASSERT_EQ(services.messages(), QStringList{QuillpadLauncher::kMissing});
    QFile program(QuillpadLauncher::programPath(app.path()));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    // The file needs the execute permission for the second call to take it for the program.
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(QuillpadLauncher::open(app.path(), script));
    // The start goes to the recorder that the fixture put in place, so no process runs and the
    // call can be examined.
    const auto& call = services.calls.back();
    EXPECT_EQ(call.kind, ServiceRecorder::Kind::StartProcess);
    EXPECT_EQ(call.text, app.path() + "/quillpad");
    // The path with its blanks and quotes must arrive as one argument, unchanged, with no quoting
    // or splitting on the way.
    EXPECT_EQ(call.arguments, QStringList{script});
}

}  // namespace
}  // namespace sv
