// The folder listing of the import: which names are songs, and the listing order: without
// regard to case as Qt compares text that way, then by the exact text. The listing folds ASCII
// letters itself, so the order is checked against Qt's comparison on names that mix them with
// characters folding to ASCII letters, accents, pairs and names equal but for case.

#include "songs/FolderLister.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using sv::FolderLister;

namespace {

TEST(FolderListerTest, SongNamesEndInMp3InAnyCase) {
    const struct {
        const char* name;
        bool song;
    } cases[] = {
        {"a.mp3", true}, {"A.MP3", true}, {"b.Mp3", true}, {"c.mP3", true}, {"xmp3", true},  {"mp3", true},
        {"p3", false},   {"a.mp4", false}, {"a.mp3.bak", false}, {"a.m p3", false}, {"a.\u217Fp3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderLister::isSongName(QString::fromUtf8(c.name)), c.song) << c.name;
}

TEST(FolderListerTest, NamesAreListedInTheCaseBlindOrderThenByTheirExactText) {
    // Letters against the signs between "Z" and "a", accented and full-width letters, a sharp
    // s, the Kelvin sign and the long s (they fold to "k" and "s"), a character outside the
    // basic plane with its lower-case form, names equal but for case.
    const QStringList names = {
        "b.mp3",  "A.MP3",  "a.mp3",  "[x.mp3", "_y.mp3", "Z.mp3",  "z.mp3",  "\u00C4.mp3", "\u00E4.mp3",
        "e.mp3",  "\u00E9.mp3", "E.mp3", "\u00DF.mp3", "ss.mp3", "\U00010400b.mp3", "\U00010428a.mp3",
        "\uFF21.mp3", "\uFF41.mp3", "\u01C4.mp3", "\u01C6.mp3", "10.mp3", "9.mp3", "Song 2.mp3", "song 10.mp3",
        "\u212Ab.mp3", "ka.mp3", "Kc.mp3", "\u017Fb.mp3", "sa.mp3", "Sc.mp3", "ab\u00E9.mp3", "abE.mp3",
    };
    // Folder names that begin others (the shorter one goes first, whatever follows).
    const QStringList prefixes = {"Rock 2", "rock", "Rock"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d ") + name)) << name.toStdString();
    }
    for (const QString& name : prefixes) ASSERT_TRUE(QDir(dir.path()).mkdir(name));

    const auto reference = [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    };
    const sv::FolderListing listing = FolderLister::list(dir.path());
    ASSERT_TRUE(listing.ok);
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), reference);
    EXPECT_EQ(listing.songs, expected);
    QStringList folders = prefixes;
    for (const QString& name : names) folders << QStringLiteral("d ") + name;
    std::sort(folders.begin(), folders.end(), reference);
    EXPECT_EQ(listing.folders, folders);
}

}  // namespace
