// The file a download writes: through symbolic links, never into a file the user may not
// write, keeping the permissions of the file it replaces, and clearing the spool files that
// killed downloads left beside it.

#include "DownloaderFixture.h"
#include "tests/ChildProcess.h"
#include "core/StaleFiles.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sv;
using namespace sv::fetchwell;
using namespace sv::fetchwell::test;

namespace {

// The immutable flag of a file, which refuses every write, root's too; cleared again when the
// object goes so the test folder can be removed.
class Immutable {
public:
    explicit Immutable(const QString& path) : path_(path) { set_ = flag(true); }
    ~Immutable() {
        if (set_) flag(false);
    }
    bool set() const { return set_; }

private:
    bool flag(bool on) {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    QString path_;
    bool set_ = false;
};

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST_F(DownloaderTransfer, ALinkIsWrittenThroughToTheFileItLeadsTo) {
    const QString real = out.file("real/song.bin");
    const struct {
        const char* what;
        QStringList chain;  // links from the target on, each naming the next; the last names the file
    } cases[] = {
        {"a link", {target, real}},
        {"a relative chain of links", {target, out.file("middle.bin"), real}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEvents();
        TestFolder::write(real, "old content");
        for (int i = 0; i + 1 < c.chain.size(); ++i) {
            QFile::remove(c.chain[i]);
            ASSERT_TRUE(QFile::link(QFileInfo(c.chain[i]).dir().relativeFilePath(c.chain[i + 1]), c.chain[i]));
        }
        download(http_->url("/small.txt"));
        EXPECT_EQ(events.errors, QStringList());
        EXPECT_TRUE(QFileInfo(target).isSymLink());
        EXPECT_EQ(TestFolder::read(real), "hello\n");
        EXPECT_EQ(leftovers(out.file("real"), {"song.bin"}), QStringList());
        EXPECT_EQ(leftovers(out.path(), {"target.bin", "middle.bin"}), QStringList());
    }

    // A link that leads nowhere is refused and stays as it was.
    resetEvents();
    QFile::remove(target);
    ASSERT_TRUE(QFile::link("real/missing.bin", target));
    download(http_->url("/small.txt"));
    EXPECT_EQ(events.errors, QStringList({"Not Connected"}));
    EXPECT_EQ(QFileInfo(target).symLinkTarget(), out.file("real/missing.bin"));
    EXPECT_EQ(leftovers(out.file("real"), {"song.bin"}), QStringList());
}

TEST_F(DownloaderTransfer, AnImmutableTargetIsRefusedAndKeptEvenForRoot) {
    const QString real = out.file("real.bin");
    TestFolder::write(real, "old content");
    const Immutable immutable(real);
    if (!immutable.set())
        GTEST_SKIP() << "SKIPPED LOUDLY: the immutable flag cannot be set here (no CAP_LINUX_IMMUTABLE or a file "
                        "system without it), so a target even root may not write is not checked";
    ASSERT_TRUE(QFile::link("real.bin", out.file("link.bin")));
    for (const QString& name : {real, out.file("link.bin")}) {
        SCOPED_TRACE(name.toStdString());
        resetEvents();
        target = name;
        download(http_->url("/small.txt"));
        EXPECT_EQ(events.errors, QStringList({"Not Connected"}));
        EXPECT_EQ(events.completions, 0);
        EXPECT_EQ(TestFolder::read(real), "old content");
        EXPECT_TRUE(QFileInfo(out.file("link.bin")).isSymLink());
        EXPECT_EQ(leftovers(out.path(), {"real.bin", "link.bin"}), QStringList());
    }
}

TEST_F(DownloaderTransfer, AReadOnlyTargetIsRefusedForAUserWhoMayNotWriteIt) {
    // The folder is open to everyone, so that a new file could be put in the target's place:
    // the download must still be refused. As root it runs as another user, since root may
    // write a file of mode 0444.
    TestFolder::write(target, "old content");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(::chmod(QFile::encodeName(out.path()).constData(), 0777), 0);
    const int status = sv::test::inChildAsUser([&] {
        download(http_->url("/small.txt"));
        return !events.ended() ? 2 : events.errors == QStringList({"Not Connected"}) ? 0 : 1;
    });
    if (status == sv::test::kNoOtherUser)
        GTEST_SKIP() << "SKIPPED LOUDLY: running as root and no other user could be taken on; the refusal of a "
                        "file the user may not write did not run";
    EXPECT_EQ(status, 0) << "1: not refused with \"Not Connected\", 2: not ended";
    EXPECT_EQ(TestFolder::read(target), "old content");
    EXPECT_EQ(modeOf(target), 0444u);
    EXPECT_EQ(leftovers(out.path(), {"target.bin"}), QStringList());
}

TEST_F(DownloaderTransfer, AHardLinkedTargetGetsTheNewContentUnderItsOwnNameOnly) {
    // The download replaces the target by rename, whole or not at all: the target's name gets
    // a file of its own and the other names keep the old content.
    TestFolder::write(target, "old content");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(out.file("other.bin")).constData()), 0);
    download(http_->url("/small.txt"));
    EXPECT_EQ(events.errors, QStringList());
    EXPECT_EQ(TestFolder::read(target), "hello\n");
    EXPECT_EQ(TestFolder::read(out.file("other.bin")), "old content");
}

TEST_F(DownloaderTransfer, AReplacedTargetKeepsItsPermissionsAndANewOneGetsTheUmasksMode) {
    const struct {
        const char* what;
        mode_t existing;  // 0: no file before
        mode_t umask;
        mode_t expected;
    } cases[] = {
        {"0644 stays", 0644, 022, 0644},
        {"0600 stays", 0600, 022, 0600},
        {"0755 stays", 0755, 077, 0755},
        {"0664 stays whatever the umask", 0664, 077, 0664},
        {"new, umask 022", 0, 022, 0644},
        {"new, umask 027", 0, 027, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEvents();
        QFile::remove(target);
        if (c.existing) {
            TestFolder::write(target, "old content");
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.existing), 0);
        }
        const mode_t before = ::umask(c.umask);
        download(http_->url("/small.txt"));
        ::umask(before);
        EXPECT_EQ(events.errors, QStringList());
        EXPECT_EQ(TestFolder::read(target), "hello\n");
        EXPECT_EQ(modeOf(target), c.expected) << std::oct << modeOf(target);
    }
}

TEST_F(DownloaderTransfer, SpoolFilesOfKilledDownloadsAreRemovedByTheNextDownloadThere) {
    // What a killed download leaves: spool files that no running read holds.
    const QStringList stale = {".fetchwell-" + QString::fromStdString(sv::stale::randomPart()) + ".part",
                               ".fetchwell-" + QString::fromStdString(sv::stale::randomPart()) + ".part"};
    for (const QString& name : stale) TestFolder::write(out.file(name), QByteArray(4096, 's'));
    // A read still running into the same folder keeps its spool.
    auto slow = placedDownloader(std::make_shared<FakeSecretStore>());
    Events slowEvents;
    slowEvents.watch(*slow);
    slow->setRequestTimeout(30);
    slow->setURL(QString::fromStdString(edge_->url("/drip?2000&30")));
    slow->setTargetFile(out.file("slow.bin"));
    slow->DownloadFile();
    ASSERT_TRUE(waitFor([&] { return !slowEvents.progress.isEmpty(); }));
    const QStringList running = leftovers(out.path(), stale);
    ASSERT_EQ(running.size(), 1);

    download(http_->url("/small.txt"));
    EXPECT_EQ(events.errors, QStringList());
    EXPECT_EQ(TestFolder::read(target), "hello\n");
    EXPECT_EQ(leftovers(out.path(), {"target.bin"}), running);

    slow->CancelAsyncRead("TESTER");
    ASSERT_TRUE(waitFor([&] { return slow->reader()->running() == 0; }));
    EXPECT_EQ(leftovers(out.path(), {"target.bin"}), QStringList());
}
