// The path helpers, the chunked file copy and the mode of a new file.
#include "TestSupport.h"

#include "core/ServiceRecorder.h"
#include "core/Error.h"
#include "core/Utility.h"

#include <QFileInfo>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The expected mode is 0666 without the bits of the mask: 027 gives 0640, and 0777 gives 0.
TEST(NewFileMode, IsReadAndWriteLessTheUmask) {
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(0), mode_t(0777)}) {
        SCOPED_TRACE(mask);
        const mode_t before = ::umask(mask);
        const unsigned mode = sv::newFileMode();
        // umask() can only be read by setting it. This call puts the old mask back and at the same
        // time returns the one that was in force after newFileMode(), which is checked below.
        const mode_t after = ::umask(before);
        EXPECT_EQ(mode, 0666u & ~unsigned(mask));
        EXPECT_EQ(after, mask);  // left as it was
    }
}

// Asking for the mode never changes the umask, not even for a moment: files another thread
// makes meanwhile all get the umask's mode (asking by setting the umask to 0 and back let some
// of them be made writable for all).
TEST(NewFileMode, FilesMadeMeanwhileByAnotherThreadKeepTheUmask) {
    // One thread asks for the mode without pause while this one makes 3000 files and looks at the
    // mode of each. A umask changed for a moment would show as a file with the wrong bits.
    const auto dir = svtest::makeTempDir();
    const mode_t before = ::umask(022);
    std::atomic<bool> done{false};
    std::thread asker([&done] {
        while (!done) sv::newFileMode();
    });
    int wrong = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray path = QFile::encodeName(dir->filePath(QString::number(i)));
        // O_EXCL makes sure the file is new, because opening an existing file would leave its old
        // mode in place.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        struct stat st {};
        ::fstat(fd, &st);
        ::close(fd);
        ::unlink(path.constData());
        // 0666 less 022 is 0644. A file made while the umask stood at 0 would have 0666 instead.
        if ((st.st_mode & 0777) != 0644) ++wrong;
    }
    // The flag has to be set before join(), or the asking thread would loop forever.
    done = true;
    asker.join();
    ::umask(before);
    EXPECT_EQ(wrong, 0);
}

// The split is at the last slash, which belongs to neither part. "/a.mp3" therefore has the same
// empty folder as the bare "b.mp3", so a caller cannot tell the root from no folder at all.
TEST(PathHelpers, FileNameAndFolderWithSlash) {
    const struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/home/u/Music/a.mp3", "a.mp3", "/home/u/Music"},
        {"/a/b.mp3", "b.mp3", "/a"},
        {"b.mp3", "b.mp3", ""},
        {"/a/", "", "/a"},
        {"/a.mp3", "a.mp3", ""},
        {"/", "", ""},
        {"", "", ""},
        {"rel/dir/x", "x", "rel/dir"},
        {"C:\\Songs\\a.mp3", "C:\\Songs\\a.mp3", ""},  // a backslash is an ordinary character
        {"/m/C:a.mp3", "C:a.mp3", "/m"},              // and so is a colon
        {"//server/share/x.mp3", "x.mp3", "//server/share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(sv::getFileName(c.path), c.name);
        EXPECT_EQ(sv::getFolder(c.path), c.folder);
    }
}

TEST(PathHelpers, FileExistsOnlyForFiles) {
    auto dir = svtest::makeTempDir();
    const QString file = dir->path() + "/song.mp3";
    svtest::writeFile(file, "ID3");
    const QString link = dir->path() + "/link.mp3";
    // QFile::link takes the existing file first and the name of the new link second. The link
    // counts as a file because the check follows it, and the dangling one below fails for the same
    // reason.
    QFile::link(file, link);
    const QString dangling = dir->path() + "/dangling.mp3";
    QFile::link(dir->path() + "/nothing", dangling);
    // The last path holds a NUL character and is built with its length of 8, as it would otherwise
    // end at "bad". Such a name must give false.
    const struct {
        QString path;
        bool exists;
    } cases[] = {
        {file, true}, {link, true}, {dir->path(), false}, {dir->path() + "/", false},
        {"", false}, {dir->path() + "/missing.mp3", false}, {dangling, false},
        {QString::fromUtf8("bad\0name", 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(sv::fileExists(c.path), c.exists);
    }
}

class CopyFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = svtest::makeTempDir(); }
    QString at(const QString& name) const { return dir->path() + '/' + name; }

    std::unique_ptr<QTemporaryDir> dir;
    sv::ServiceRecorder recorder;
    sv::ScopedServices scoped{recorder};
};

// Gives bytes that change from place to place, 7, 38, 69 and so on, so a lost, doubled or shifted
// byte makes the comparison fail.
QByteArray pattern(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char((i * 31 + 7) & 0xFF);
    return b;
}

// The result is the number of pieces, the length divided by the chunk size and rounded up. A
// source of exactly one chunk is one piece, one byte more makes two, and an empty source makes
// none.
TEST_F(CopyFileTest, CopiesInPiecesWithNoEmptyLastPiece) {
    const int chunk = sv::kCopyChunkSize;
    const struct {
        int length;
        std::size_t pieces;
    } cases[] = {
        {0, 0}, {1, 1}, {chunk - 1, 1}, {chunk, 1}, {chunk + 1, 2}, {3 * chunk, 3}, {3 * chunk + 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const QByteArray data = pattern(c.length);
        svtest::writeFile(at("src.bin"), data);
        EXPECT_EQ(sv::copyFile(at("src.bin"), at("dst.bin"), chunk), c.pieces);
        EXPECT_EQ(svtest::readFile(at("dst.bin")), data);
        // An empty source must still produce a target. readFile also returns an empty array for a
        // file it cannot open, so the comparison above does not prove that the file exists.
        EXPECT_TRUE(QFileInfo::exists(at("dst.bin")));
    }
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(CopyFileTest, LongerOldTargetEndsExactlyAsLongAsTheSource) {
    svtest::writeFile(at("dst.bin"), pattern(100000));
    svtest::writeFile(at("src.bin"), "short");
    // With pieces of 4 bytes, "short" is copied as 4 and 1. The size sits in a variable so that
    // the test can check that the call leaves it unchanged.
    int chunk = 4;
    sv::copyFile(at("src.bin"), at("dst.bin"), chunk);
    EXPECT_EQ(svtest::readFile(at("dst.bin")), "short");
    EXPECT_EQ(chunk, 4);
}

// Opening the target for writing would empty the source before it is read. The names differ in
// spelling, by a detour through the parent folder or by a link, so comparing path texts would not
// be enough to notice that they are one file.
TEST_F(CopyFileTest, SameFileIsLeftIntact) {
    const QByteArray data = pattern(70000);
    svtest::writeFile(at("a.mdb"), data);
    QFile::link(at("a.mdb"), at("b.mdb"));
    for (const QString& target : {at("a.mdb"), at("./a.mdb"), dir->path() + "/../" + QFileInfo(dir->path()).fileName() + "/a.mdb", at("b.mdb")}) {
        SCOPED_TRACE(target.toStdString());
        sv::copyFile(at("a.mdb"), target, sv::kCopyChunkSize);
        EXPECT_EQ(svtest::readFile(at("a.mdb")), data);
    }
    EXPECT_TRUE(recorder.calls.empty());
}

// The source is found missing before the target is touched, so the old bytes stay. The failed call
// must not create an empty source either.
TEST_F(CopyFileTest, MissingSourceIsAnErrorAndMakesNoTarget) {
    svtest::writeFile(at("dst.bin"), "old");
    try {
        sv::copyFile(at("missing.bin"), at("dst.bin"), sv::kCopyChunkSize);
        FAIL() << "copied";
    } catch (const sv::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_FALSE(QFileInfo::exists(at("missing.bin")));
    EXPECT_EQ(svtest::readFile(at("dst.bin")), "old");
    EXPECT_THROW(sv::copyFile(dir->path(), at("dst2.bin"), sv::kCopyChunkSize), sv::Error);  // a folder
}

TEST_F(CopyFileTest, PersistentFailureRetriesABoundedNumberOfTimesThenFails) {
    svtest::writeFile(at("src.bin"), "data");
    // The target's folder does not exist: every attempt fails.
    const QString target = at("no/such/folder/dst.bin");
    try {
        sv::copyFile(at("src.bin"), target, sv::kCopyChunkSize);
        FAIL() << "copied";
    } catch (const sv::Error& e) {
        EXPECT_EQ(e.number(), 75);
    }
    const QString expected = QString::fromUtf8("Errore nella copia del file, probabilmente \xc3\xa8 bloccato per aggiornamento");
    // This list holds the same text kCopyAttempts times, so one comparison checks the wording and
    // the number of messages. A failed attempt shows one box and restores the cursor once, and the
    // error with number 75 comes after the last.
    EXPECT_EQ(recorder.messages(), QStringList(sv::kCopyAttempts, expected));
    EXPECT_EQ(recorder.count(sv::ServiceRecorder::Kind::RestoreCursor), std::size_t(sv::kCopyAttempts));
    EXPECT_EQ(recorder.calls[1].title, "Sonavelle");
}

TEST_F(CopyFileTest, FailureLeavesTheOldTargetUntouched) {
    svtest::writeFile(at("src.bin"), "new content");
    // A file cannot take the place of a folder, so the copy has to fail and the folder must still
    // be there afterwards.
    QDir().mkdir(at("dst.bin"));  // a folder where the target file should be
    EXPECT_THROW(sv::copyFile(at("src.bin"), at("dst.bin"), sv::kCopyChunkSize), sv::Error);
    EXPECT_TRUE(QFileInfo(at("dst.bin")).isDir());
}

TEST_F(CopyFileTest, ChunkSizeMustBePositive) {
    svtest::writeFile(at("src.bin"), "data");
    // A size of 0 or less would never move the copy forward. It is refused before the target is
    // created.
    for (int chunk : {0, -1}) EXPECT_THROW(sv::copyFile(at("src.bin"), at("dst.bin"), chunk), sv::Error);
    EXPECT_FALSE(QFileInfo::exists(at("dst.bin")));
}

}  // namespace
