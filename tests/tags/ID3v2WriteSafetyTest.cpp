// What an ID3v2 write must never do to a song, whatever happens around it: write a file that
// is no longer the one read, leave half a tag after a kill, lose the file's attributes, leave
// temporary files for good, hold more than one copy of a large tag, or keep a stale date.
#include "tags/BinaryFile.h"
#include "tags/ReplacementFile.h"
#include "tags/cMP3ID3v2.h"

#include "core/Error.h"
#include "TagTestSupport.h"
#include "WriterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <iostream>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace sv {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::uint64_t inodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ino;
}

TEST_F(ID3v2WriterTest, Version4DatesBecomeVersion3FramesAndAYearEditReplacesThem) {
    const struct {
        const char* name;
        std::uint8_t version;
        Bytes frames;
        const char* year;  // assigned when set
        std::vector<std::pair<std::string, std::string>> expected;  // date frames written
    } cases[] = {
        {"a year only", 4, frame("TDRC", latin1Text("2004"), 4), nullptr, {{"TYER", "2004"}}},
        {"a day", 4, frame("TDRC", latin1Text("2004-05-06"), 4), nullptr, {{"TYER", "2004"}, {"TDAT", "0605"}}},
        {"a day and a time", 4, frame("TDRC", latin1Text("2004-05-06T07:08:09"), 4), nullptr,
         {{"TYER", "2004"}, {"TDAT", "0605"}, {"TIME", "0708"}}},
        {"the original release time", 4, frame("TDOR", latin1Text("1970-01-02"), 4), nullptr, {{"TORY", "1970"}}},
        {"a new year replaces the whole date", 4, frame("TDRC", latin1Text("2004-05-06T07:08"), 4), "2011",
         {{"TYER", "2011"}}},
        {"the same year keeps the day", 4, frame("TDRC", latin1Text("2004-05-06"), 4), "2004",
         {{"TDAT", "0605"}, {"TYER", "2004"}}},
        {"a version-3 date of an old year goes too", 3,
         frame("TYER", latin1Text("1999")) + frame("TDAT", latin1Text("3112")), "2000", {{"TYER", "2000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cMP3ID3v2 t = open(tag(c.version, frame("TIT2", latin1Text("T"), c.version) + c.frames, 200) + audio());
        if (c.year)
            t.setYear(c.year);
        t.Update();
        std::vector<std::pair<std::string, std::string>> dates;
        for (const WrittenFrame& f : framesOf(readFile(path)))
            if (f.id != "TIT2")
                dates.emplace_back(f.id, std::string(f.body.begin() + 1, f.body.end()));
        EXPECT_EQ(dates, c.expected);
        EXPECT_EQ(reread().Year(), c.expected.back().first == "TORY" ? "" : (c.year ? c.year : "2004"));
    }
}

TEST_F(ID3v2WriterTest, AFileTheUserMayNotWriteIsLeftAlone) {
    // The folder is open to everyone, so that a rebuilt file could be put in its place: the
    // write must still be refused, and leave nothing beside it. As root the write runs as
    // another user, since root may write any file.
    const Bytes content = tag(3, frame("TIT2", latin1Text("Old")), 10) + audio();
    writeFile(path, content);
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    cMP3ID3v2 t;
    t.setMP3File(path);
    t.setTitle(std::string(5000, 'z'));  // a grown tag, through a replacement file
    const int status = inChildAsUser([&] {
        try {
            t.Update();
            return 1;
        } catch (const Error& e) {
            return e.number() == 70 ? 0 : 2;
        }
    });
    if (status == kNoOtherUser)
        GTEST_SKIP() << "*** SKIPPED: running as root and no other user could be taken on; the "
                        "check of a file the user may not write did not run ***";
    EXPECT_EQ(status, 0) << "1: written, 2: another error";
    EXPECT_EQ(readFile(path), content);
    expectNoTemporaryFiles(dir.path());
}

TEST_F(ID3v2WriterTest, ARebuiltFileKeepsItsExtendedAttributes) {
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old"))) + audio());
    const std::string value = "rated 5";
    if (::setxattr(path.c_str(), "user.sonavelle.test", value.data(), value.size(), 0) != 0) {
        std::cerr << "*** SKIPPED: the test folder's file system keeps no user attributes ("
                  << std::strerror(errno) << "); the attribute check did not run ***\n";
        GTEST_SKIP();
    }
    cMP3ID3v2 t = reread();
    t.setTitle(std::string(3000, 'x'));
    const auto before = inodeOf(path);
    t.Update();
    EXPECT_NE(inodeOf(path), before) << "not rebuilt";
    char got[64] = {};
    const ssize_t n = ::getxattr(path.c_str(), "user.sonavelle.test", got, sizeof got);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), value);
}

// The temporary files in the test folder.
std::vector<std::string> temporaryFiles(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(".sv-", 0) == 0)
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Holds a lock on a file under the first temporary name of dir, as a live rebuild does.
class FirstNameHeld {
public:
    explicit FirstNameHeld(const TempDir& dir) : path_(dir.file(ReplacementFile::firstName())) {
        writeFile(path_, Bytes(100, 1));
        fd_ = ::open(path_.c_str(), O_RDONLY);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~FirstNameHeld() { release(); }
    // The rebuild is gone; its file stays.
    void release() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Files a user may keep beside the songs, with names near the writer's own.
const std::vector<std::pair<std::string, std::string>> kUsersFiles = {
    {".sv-000000", "six zeros"},    {".sv-0000000", "seven zeros"}, {".sv-backup", "my backup"},
    {".sv-mine", "mine"},           {".sv-next", "my next list"},
    {".sv-0123456789ab", "twelve digits that no check matches"},
};

TEST_F(ID3v2WriterTest, AWriteRemovesStaleTemporaryFilesButNoLiveOneAndNoOtherFile) {
    // A killed rebuild leaves the folder's first name (ReplacementFile::firstName),
    // or, where a live rebuild held that name, a random name that it wrote into the list
    // ".sv-more". Any write removes such files; a live one (it holds a lock on its file)
    // stays, listed, so that the write after looks again. The user's files stay.
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 100) + audio());
    const std::string other = dir.file("other.mp3");
    writeFile(other, tag(3, frame("TIT2", latin1Text("Other")), 100) + audio());
    for (const auto& [name, content] : kUsersFiles)
        writeFile(dir.file(name), bytes(content));
    FirstNameHeld first(dir);
    WriterAtCopy live(other, std::string(3000, 'l'));
    ASSERT_TRUE(live.reached());
    EXPECT_EQ(killedAtCopy(path, [](cMP3ID3v2& k) { k.setTitle(std::string(6000, 'x')); }), 1000 + SIGKILL);
    ASSERT_EQ(temporaryFiles(dir).size(), kUsersFiles.size() + 4) << "the first name, two random ones, the list";
    first.release();
    const std::string liveName = [&] {
        for (const std::string& name : temporaryFiles(dir)) {
            const int fd = ::open(dir.file(name).c_str(), O_RDONLY);
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
            if (held)
                return name;
        }
        return std::string();
    }();
    ASSERT_FALSE(liveName.empty());

    std::vector<std::string> left;
    for (const auto& [name, content] : kUsersFiles)
        left.push_back(name);
    for (const std::string& title : {std::string("In place"), std::string(3000, 'g')}) {
        SCOPED_TRACE(title.size() > 100 ? "grown" : "in place");
        cMP3ID3v2 t = reread();
        t.setTitle(title);
        t.Update();
        std::vector<std::string> expected = left;
        expected.push_back(".sv-more");
        expected.push_back(liveName);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(temporaryFiles(dir), expected);
        EXPECT_EQ(reread().Title(), title);
    }
    // The live one ends: its file and the list go with it.
    EXPECT_EQ(live.finish(), 0);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(temporaryFiles(dir), left);
    for (const auto& [name, content] : kUsersFiles)
        EXPECT_EQ(readFile(dir.file(name)), bytes(content)) << name;
}

TEST_F(ID3v2WriterTest, AUsersFileNamedLikeTheListIsNeitherReadWrittenNorRemoved) {
    // A user's ".sv-more", naming "backup" as the list would, and a user's ".sv-backup". A
    // killed rebuild leaves a file under the first name, and the next writes, in place and
    // grown, clean up after it; a write beside a live one cannot list a name and waits
    // for the first name instead.
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 100) + audio());
    const Bytes usersList = bytes("backup\nmine\n");
    writeFile(dir.file(".sv-more"), usersList);
    for (const auto& [name, content] : kUsersFiles)
        writeFile(dir.file(name), bytes(content));
    const auto expectUsersFilesKept = [&] {
        std::vector<std::string> names = {".sv-more"};
        for (const auto& [name, content] : kUsersFiles) {
            names.push_back(name);
            EXPECT_EQ(readFile(dir.file(name)), bytes(content)) << name;
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(temporaryFiles(dir), names);
        EXPECT_EQ(readFile(dir.file(".sv-more")), usersList);
    };
    for (const std::string& title : {std::string("In place"), std::string(3000, 'g')}) {
        SCOPED_TRACE(title.size() > 100 ? "grown" : "in place");
        EXPECT_EQ(killedAtCopy(path, [](cMP3ID3v2& k) { k.setTitle(std::string(6000, 'x')); }), 1000 + SIGKILL);
        EXPECT_TRUE(fs::exists(dir.file(ReplacementFile::firstName())));
        cMP3ID3v2 t = reread();
        t.setTitle(title);
        t.Update();
        expectUsersFilesKept();
        EXPECT_EQ(reread().Title(), title);
    }
    // The live one ends while this write waits for the first name.
    FirstNameHeld first(dir);
    std::thread ending([&] {
        ::usleep(100'000);
        first.release();
    });
    cMP3ID3v2 t = reread();
    t.setTitle(std::string(6000, 'w'));
    t.Update();
    ending.join();
    expectUsersFilesKept();
    EXPECT_EQ(reread().Title(), std::string(6000, 'w'));
}

TEST_F(ID3v2WriterTest, TwoWritesAtOnceLeaveNothingBehind) {
    // Two rebuilds in one folder, the second beside the first (under a random name, listed),
    // either ending first. Neither is killed: the folder then holds the songs and nothing else.
    const std::string other = dir.file("other.mp3");
    for (const bool randomEndsFirst : {true, false}) {
        SCOPED_TRACE(randomEndsFirst ? "the random name's write ends first" : "the first name's write ends first");
        writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 100) + audio());
        writeFile(other, tag(3, frame("TIT2", latin1Text("Other")), 100) + audio());
        std::unique_ptr<WriterAtCopy> beside;
        ReplacementFile::setStepHook([&](const char* step) {
            if (std::string(step) == "copy" && !beside) {
                beside = std::make_unique<WriterAtCopy>(other, std::string(3000, 'b'));
                EXPECT_TRUE(beside->reached());
                if (randomEndsFirst)
                    EXPECT_EQ(beside->finish(), 0);
            }
            return 0;
        });
        cMP3ID3v2 t = reread();
        t.setTitle(std::string(3000, 'a'));
        t.Update();
        ReplacementFile::setStepHook({});
        ASSERT_TRUE(beside);
        if (!randomEndsFirst)
            EXPECT_EQ(beside->finish(), 0);
        EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>());
        EXPECT_EQ(reread().Title(), std::string(3000, 'a'));
        cMP3ID3v2 o;
        o.setMP3File(other);
        EXPECT_EQ(o.Title(), std::string(3000, 'b'));
    }
}

// The steps at which a rebuild can fail, and the errors they fail with.
const struct {
    const char* step;
    int err;
} kFailingSteps[] = {{"copy", EIO}, {"fsync", ENOSPC}, {"rename", EACCES}};

TEST_F(ID3v2WriterTest, AFailedWriteUnderTheFirstNameStillLetsTheNextOneFindAKilledNeighbour) {
    // A rebuild holding the first name fails while one beside it (under a random name) is
    // killed. The failed one leaves the folder as it was, and the next write, in place,
    // removes what the killed one left.
    for (const auto& f : kFailingSteps) {
        SCOPED_TRACE(f.step);
        writeFile(path, tag(3, frame("TIT2", latin1Text("Old " + std::string(f.step))), 100) + audio());
        const std::string beside = dir.file("beside.mp3");
        writeFile(beside, readFile(path));
        const Bytes before = readFile(path);
        int killed = -1;
        ReplacementFile::setStepHook([&](const char* step) {
            if (std::string(step) == "copy" && killed < 0)
                killed = killedAtCopy(beside, [](cMP3ID3v2& k) { k.setTitle(std::string(6000, 'x')); });
            return std::string(step) == f.step ? f.err : 0;
        });
        cMP3ID3v2 t = reread();
        t.setTitle(std::string(3000, 'f'));
        EXPECT_THROW(t.Update(), Error);
        ReplacementFile::setStepHook({});
        EXPECT_EQ(killed, 1000 + SIGKILL);
        EXPECT_TRUE(readFile(path) == before);
        EXPECT_EQ(temporaryFiles(dir).size(), 2u) << "the killed one's file and the list";
        EXPECT_FALSE(fs::exists(dir.file(ReplacementFile::firstName())));

        cMP3ID3v2 again = reread();
        again.setTitle("New " + std::string(f.step));
        again.Update();
        EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>());
        EXPECT_EQ(reread().Title(), "New " + std::string(f.step));
    }
}

TEST_F(ID3v2WriterTest, AFailedWriteUnderARandomNameTakesItsNameOffTheList) {
    // A rebuild beside a live one lists its random name; when it fails, its file goes and
    // its name with it, and the list that names nothing else goes too. The same when the
    // file under the listed name cannot be made: the name comes off the list at once.
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 100) + audio());
    const Bytes before = readFile(path);
    FirstNameHeld first(dir);
    std::vector<std::pair<const char*, int>> failures = {{"create", EACCES}, {"create", ENOSPC}, {"create", EEXIST}};
    for (const auto& f : kFailingSteps)
        failures.emplace_back(f.step, f.err);
    for (const auto& f : failures) {
        SCOPED_TRACE(std::string(f.first) + ": " + std::strerror(f.second));
        ReplacementFile::setStepHook([&](const char* step) { return std::string(step) == f.first ? f.second : 0; });
        cMP3ID3v2 t = reread();
        t.setTitle(std::string(3000, 'f'));
        EXPECT_THROW(t.Update(), Error);
        ReplacementFile::setStepHook({});
        EXPECT_TRUE(readFile(path) == before);
        EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>{ReplacementFile::firstName()});
    }
}

TEST_F(ID3v2WriterTest, ARebuildUnderTheFreeFirstNameFirstRemovesWhatTheListNames) {
    // A rebuild killed under a random name (a live one held the first name then), and the
    // first name free by now: the next rebuild takes the first name at once and still
    // removes the killed one's file and the list. Nothing else would ever look at them.
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 100) + audio());
    const std::string beside = dir.file("beside.mp3");
    writeFile(beside, readFile(path));
    {
        FirstNameHeld first(dir);
        EXPECT_EQ(killedAtCopy(beside, [](cMP3ID3v2& k) { k.setTitle(std::string(6000, 'x')); }), 1000 + SIGKILL);
    }
    ASSERT_EQ(::unlink(dir.file(ReplacementFile::firstName()).c_str()), 0);
    ASSERT_EQ(temporaryFiles(dir).size(), 2u) << "the killed one's file and the list";
    cMP3ID3v2 t = reread();
    t.setTitle(std::string(3000, 'g'));
    t.Update();
    EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>());
    EXPECT_EQ(reread().Title(), std::string(3000, 'g'));
}

TEST_F(ID3v2WriterTest, AnExtendedAttributeThatCannotBeCopiedFailsTheWrite) {
    // The rebuilt file would be put in place without one of the song's attributes: the write
    // fails with the error of the copy, naming the attribute, and the song keeps its bytes
    // and its attributes.
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 10) + audio());
    const Bytes before = readFile(path);
    const std::string value = "rated 5";
    if (::setxattr(path.c_str(), "user.sonavelle.test", value.data(), value.size(), 0) != 0) {
        std::cerr << "*** SKIPPED: the test folder's file system keeps no user attributes ("
                  << std::strerror(errno) << "); the attribute check did not run ***\n";
        GTEST_SKIP();
    }
    const struct {
        int err;
        std::int64_t number;
    } failures[] = {{EPERM, 70}, {ENOSPC, 61}, {EIO, 57}};
    for (const auto& f : failures) {
        SCOPED_TRACE(std::strerror(f.err));
        ReplacementFile::setStepHook([&](const char* step) { return std::string(step) == "xattr" ? f.err : 0; });
        cMP3ID3v2 t = reread();
        t.setTitle(std::string(3000, 'x'));
        try {
            t.Update();
            ADD_FAILURE() << "written without the attribute";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), f.number);
            EXPECT_NE(e.description().find("user.sonavelle.test"), std::string::npos) << e.description();
        }
        ReplacementFile::setStepHook({});
        EXPECT_TRUE(readFile(path) == before);
        char got[64] = {};
        const ssize_t n = ::getxattr(path.c_str(), "user.sonavelle.test", got, sizeof got);
        EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), value);
        expectNoTemporaryFiles(dir.path());
    }
}

TEST_F(ID3v2WriterTest, AWriteThatIsBlockedSaysWhatBlockedIt) {
    // A rebuild beside a live one (which holds the first name) that cannot list a name keeps
    // its error number and says what stands in its way; so does one that cannot make a file
    // in a folder it may not write, though it may write the song.
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 100) + audio());
    const Bytes before = readFile(path);
    const std::string list = dir.file(".sv-more");
    const auto listHeldByAWrite = [&] {
        writeFile(list, bytes("Sonavelle: temporary files of tag writes in this folder\n"));
        const int fd = ::open(list.c_str(), O_RDONLY);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    };
    const struct Case {
        const char* what;
        std::function<int()> block;  // a descriptor to close afterwards, or -1
        std::int64_t number;
        std::vector<std::string> says;
    } cases[] = {
        {"a folder named as the list", [&] { fs::create_directory(list); return -1; }, 75,
         {list, "is a folder", "another write holds"}},
        {"the list held by another write", listHeldByAWrite, 57, {list, "is held by another write"}},
        {"a user's file named as the list", [&] { writeFile(list, bytes("mine\n")); return -1; }, 57,
         {list, "another program or user"}},
    };
    FirstNameHeld first(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int held = c.block();
        cMP3ID3v2 t = reread();
        t.setTitle(std::string(3000, 'b'));
        try {
            t.Update();
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number);
            for (const std::string& part : c.says)
                EXPECT_NE(e.description().find(part), std::string::npos) << e.description();
        }
        if (held >= 0)
            ::close(held);
        fs::remove_all(list);
        EXPECT_TRUE(readFile(path) == before);
    }
    first.release();
    ::unlink(dir.file(ReplacementFile::firstName()).c_str());

    // The song is anyone's to write; the folder is not.
    fs::permissions(path, fs::perms::all);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    cMP3ID3v2 t = reread();
    t.setTitle(std::string(3000, 'p'));
    std::string said;
    const int status = inChildAsUser([&] {
        try {
            t.Update();
            return 1;
        } catch (const Error& e) {
            const std::string& d = e.description();
            return e.number() == 70 && d.find("cannot make the temporary file " + dir.file(".sv-")) != std::string::npos
                       ? 0
                       : 2;
        }
    });
    fs::permissions(dir.path(), fs::perms::owner_all);
    if (status == kNoOtherUser)
        GTEST_SKIP() << "*** SKIPPED: running as root and no other user could be taken on; the "
                        "check of a folder the user may not write did not run ***";
    EXPECT_EQ(status, 0) << "1: written, 2: another error or a message without the temporary file";
    EXPECT_TRUE(readFile(path) == before);
}

// Where the file system makes no unnamed files (a network or user-space one), the list
// ".sv-more" has its name from its making, before its lock and header: this makes the
// writer's unnamed file fail as such a file system does, and kills the process at killAt.
void withoutUnnamedFiles(const char* killAt = "") {
    ReplacementFile::setStepHook([killAt](const char* step) {
        if (std::strcmp(step, killAt) == 0)
            ::raise(SIGKILL);
        return std::strcmp(step, "tmpfile") == 0 ? EOPNOTSUPP : 0;
    });
}

TEST_F(ID3v2WriterTest, AListLeftEmptyOrCutByAKillBlocksNoLaterWrite) {
    // A rebuild beside a live one (which holds the first name) makes the list, where no
    // unnamed file can be made, under its name; killed at each step from there, it leaves an
    // empty list, a list naming nothing, a name without its file, or a listed file. The next
    // rebuild beside the live one goes on, and leaves only the live one's file.
    const std::string list = dir.file(".sv-more");
    const std::string beside = dir.file("beside.mp3");
    const std::string header = "Sonavelle: temporary files of tag writes in this folder\n";
    const auto rebuildBeside = [&](const std::string& title) {
        withoutUnnamedFiles();
        cMP3ID3v2 t = reread();
        t.setTitle(title);
        EXPECT_NO_THROW(t.Update());
        ReplacementFile::setStepHook({});
        EXPECT_EQ(reread().Title(), title);
    };
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 100) + audio());
    writeFile(beside, readFile(path));
    FirstNameHeld first(dir);
    for (const char* step : {"header", "list", "create", "copy"}) {
        SCOPED_TRACE(std::string("killed at ") + step);
        const int killed = inChild([&] {
            withoutUnnamedFiles(step);
            cMP3ID3v2 k;
            k.setMP3File(beside);
            k.setTitle(std::string(6000, 'x'));
            k.Update();
            return 0;
        });
        EXPECT_EQ(killed, 1000 + SIGKILL);
        EXPECT_TRUE(fs::exists(list));
        rebuildBeside(std::string(3000, step[0]));
        EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>{ReplacementFile::firstName()});
    }

    // A kill can also cut the header: what it left is the header's start.
    for (const std::size_t cut : {std::size_t(1), header.size() / 2, header.size() - 1}) {
        SCOPED_TRACE("the header cut after " + std::to_string(cut) + " bytes");
        writeFile(list, bytes(header.substr(0, cut)));
        rebuildBeside(std::string(3000, 'c'));
        EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>{ReplacementFile::firstName()});
    }

    // A list in the making, its header not yet written, is a live write's while that holds its
    // lock: the rebuild waits for it, and it is untouched meanwhile.
    {
        writeFile(list, Bytes());
        const int maker = ::open(list.c_str(), O_RDWR);
        ASSERT_EQ(::flock(maker, LOCK_EX), 0);
        std::atomic<bool> made{false};
        std::thread making([&] {
            ::usleep(100'000);
            EXPECT_EQ(readFile(list), Bytes()) << "written while its maker holds it";
            EXPECT_EQ(::write(maker, header.data(), header.size()), static_cast<ssize_t>(header.size()));
            made = true;
            ::close(maker);
        });
        bool waited = true;
        ReplacementFile::setStepHook([&](const char* step) {
            if (std::strcmp(step, "list") == 0)
                waited = waited && made;
            return std::strcmp(step, "tmpfile") == 0 ? EOPNOTSUPP : 0;
        });
        cMP3ID3v2 t = reread();
        t.setTitle(std::string(3000, 'm'));
        EXPECT_NO_THROW(t.Update());
        ReplacementFile::setStepHook({});
        making.join();
        EXPECT_TRUE(waited) << "the list taken while its maker held it";
        EXPECT_EQ(reread().Title(), std::string(3000, 'm'));
        EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>{ReplacementFile::firstName()});
    }

    // A user's file under the list's name that is not the start of the header stays as it is:
    // the rebuild waits for the first name instead, which the live one lets go of.
    first.release();
    const std::string users[] = {
        "sonavelle: temporary files of tag writes in this folder\n",
        "Sonavelle: my notes\n",
        header.substr(0, header.size() - 1) + "\r\n",
        header.substr(0, 10) + std::string(1, '\0'),
    };
    for (const std::string& content : users) {
        SCOPED_TRACE(content);
        writeFile(list, bytes(content));
        FirstNameHeld live(dir);
        std::thread ending([&] {
            ::usleep(100'000);
            live.release();
        });
        rebuildBeside(std::string(3000, 'u'));
        ending.join();
        EXPECT_EQ(readFile(list), bytes(content));
        fs::remove(list);
    }
}

TEST_F(ID3v2WriterTest, AListRemovedBeforeItsLockIsTakenIsNotWrittenInto) {
    // A rebuild beside a live one opens the list, and before it has the list's lock, another
    // write removes that list as naming no live file. The rebuild must list its name in a
    // list that the name ".sv-more" leads to: killed then, it leaves a file the next write
    // finds.
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 100) + audio());
    const std::string list = dir.file(".sv-more");
    FirstNameHeld first(dir);
    const int killed = inChild([&] {
        bool removed = false;
        ReplacementFile::setStepHook([&](const char* step) {
            if (std::string(step) == "list" && !removed) {
                removed = true;
                ::unlink(list.c_str());
            }
            if (std::string(step) == "copy")
                ::raise(SIGKILL);
            return 0;
        });
        cMP3ID3v2 t;
        t.setMP3File(path);
        t.setTitle(std::string(6000, 'x'));
        t.Update();
        return 0;
    });
    EXPECT_EQ(killed, 1000 + SIGKILL);
    first.release();
    cMP3ID3v2 t = reread();
    t.setTitle("After");
    t.Update();
    EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>());
    EXPECT_EQ(reread().Title(), "After");
}

TEST_F(ID3v2WriterTest, AStaleTemporaryFileTakenByALiveRebuildMeanwhileStays) {
    // Once this write has locked a stale file under the first name, and before it removes it,
    // another write removes that file and a live rebuild takes the name: the name no longer
    // leads to the locked file, so the live one's file stays and this write takes another.
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old")), 10) + audio());
    const std::string first = dir.file(ReplacementFile::firstName());
    writeFile(first, Bytes(100, 1));
    int live = -1;
    ReplacementFile::setStepHook([&](const char* step) {
        if (std::string(step) == "stale" && live < 0) {
            ::unlink(first.c_str());
            writeFile(first, Bytes(50, 2));
            live = ::open(first.c_str(), O_RDONLY);
            ::flock(live, LOCK_EX);
        }
        return 0;
    });
    cMP3ID3v2 t = reread();
    t.setTitle(std::string(3000, 'g'));  // grown: through a replacement file
    t.Update();
    ReplacementFile::setStepHook({});
    ASSERT_GE(live, 0) << "no stale file was locked";
    EXPECT_TRUE(fs::exists(first) && readFile(first) == Bytes(50, 2)) << "the live rebuild's file was removed";
    EXPECT_EQ(reread().Title(), std::string(3000, 'g'));
    ::close(live);
}

TEST_F(ID3v2WriterTest, ARebuildKilledBesideALiveOneIsFoundByTheNextWrite) {
    // A rebuild of the song holds the first name while one of the song beside it is killed
    // under its random name. The live one either ends before the next write (the killed one's file stays
    // listed) or is found stale under it; either way the next write, even one in place,
    // removes all. The song's title then is long, and the next write changes one
    // letter of it, so that it is written in place.
    const std::string first = dir.file(ReplacementFile::firstName());
    const std::string longTitle = std::string(5000, 'k');
    const std::string next = std::string(4999, 'k') + "n";
    for (const bool liveOneEnds : {true, false}) {
        SCOPED_TRACE(liveOneEnds ? "the live one ends" : "the live one is found stale");
        writeFile(path, tag(3, frame("TIT2", latin1Text(liveOneEnds ? "Old" : longTitle)), 100) + audio());
        const std::string beside = dir.file("beside.mp3");
        writeFile(beside, readFile(path));
        const auto killBeside = [&] {
            return killedAtCopy(beside, [&](cMP3ID3v2& k) { k.setTitle(std::string(6000, 'x')); });
        };
        int killed = -1;
        if (liveOneEnds) {
            // The other is killed while this one copies the song.
            ReplacementFile::setStepHook([&](const char* step) {
                if (std::string(step) == "copy" && killed < 0)
                    killed = killBeside();
                return 0;
            });
            cMP3ID3v2 t = reread();
            t.setTitle(longTitle);
            t.Update();
            ReplacementFile::setStepHook({});
            EXPECT_EQ(temporaryFiles(dir).size(), 2u) << "the killed one's file and the list";
            EXPECT_FALSE(fs::exists(first));
        } else {
            writeFile(first, Bytes(100, 1));
            const int busy = ::open(first.c_str(), O_RDONLY);
            ASSERT_EQ(::flock(busy, LOCK_EX), 0);
            killed = killBeside();
            EXPECT_EQ(temporaryFiles(dir).size(), 3u) << "the live one, the killed one and the list";
            EXPECT_EQ(readFile(first), Bytes(100, 1));
            ::close(busy);
        }
        EXPECT_EQ(killed, 1000 + SIGKILL);
        cMP3ID3v2 again = reread();
        ASSERT_EQ(again.Title(), longTitle);
        again.setTitle(next);
        const auto before = inodeOf(path);
        again.Update();
        EXPECT_EQ(inodeOf(path), before) << "not in place";
        expectNoTemporaryFiles(dir.path());
        EXPECT_EQ(reread().Title(), next);
    }
}

TEST_F(ID3v2WriterTest, WritersKilledAtRandomBesideEachOtherLeaveWholeSongsAndNoTemporaryFile) {
    // Six processes write the tags of four songs of one folder, in place and grown, and are
    // killed at random moments and started again. No song may ever get another write's
    // half-made file, or lose audio; the writes after them leave no temporary file.
    const Bytes sound = audio(150'000);
    std::vector<std::string> songs;
    for (int i = 0; i < 4; ++i) {
        songs.push_back(dir.file("s" + std::to_string(i) + ".mp3"));
        writeFile(songs.back(), tag(3, frame("TIT2", latin1Text("Old")), 100) + sound);
    }
    const auto writer = [&](unsigned seed) {
        std::minstd_rand pick(seed);
        for (;;) {
            try {
                cMP3ID3v2 t;
                t.setMP3File(songs[pick() % songs.size()]);
                t.setTitle(std::string(pick() % 2 ? 10 : 3000 + pick() % 3000, char('a' + pick() % 26)));
                t.Update();
            } catch (const Error&) {
                // another writer replaced the song after this one read it
            }
        }
    };
    const auto start = [&](unsigned seed) {
        const pid_t child = ::fork();
        if (child == 0) {
            writer(seed);
            ::_exit(0);
        }
        return child;
    };
    std::vector<pid_t> writers;
    for (unsigned i = 0; i < 6; ++i)
        writers.push_back(start(i + 1));
    std::minstd_rand pick(99);
    for (unsigned round = 0; round < 150; ++round) {
        ::usleep(2000 + pick() % 8000);
        pid_t& victim = writers[pick() % writers.size()];
        ::kill(victim, SIGKILL);
        ::waitpid(victim, nullptr, 0);
        victim = start(100 + round);
    }
    for (const pid_t w : writers) {
        ::kill(w, SIGKILL);
        ::waitpid(w, nullptr, 0);
    }
    for (const char* title : {"First after", "Second after"})
        for (const std::string& song : songs) {
            cMP3ID3v2 t;
            t.setMP3File(song);
            t.setTitle(title);
            t.Update();
        }
    expectNoTemporaryFiles(dir.path());
    for (const std::string& song : songs) {
        SCOPED_TRACE(song);
        const Bytes written = readFile(song);
        std::size_t region = 0;
        framesOf(written, &region);
        EXPECT_TRUE(tail(written, region) == sound);
        cMP3ID3v2 t;
        t.setMP3File(song);
        EXPECT_EQ(t.Title(), "Second after");
    }
}

TEST_F(ID3v2WriterTest, UpdateWritesOnlyTheFileItRead) {
    const Bytes song = tag(3, frame("TIT2", latin1Text("First")) + frame("TPE1", latin1Text("A")), 100) + audio();
    const Bytes other = tag(3, frame("TIT2", latin1Text("Second")) + frame("TPE1", latin1Text("B")), 100) + audio(5000);
    for (const std::string& title : {std::string("Short"), std::string(3000, 'g')}) {
        for (const FileChange& c : changesBehindTheReader(path, song, other)) {
            SCOPED_TRACE(std::string(c.name) + (title.size() > 100 ? ", grown" : ", in place"));
            cMP3ID3v2 t = open(song);
            t.setTitle(title);
            const Bytes expected = c.apply();
            expectError(cMP3ID3v2::kFileChanged, path, [&] { t.Update(); });
            EXPECT_EQ(readFile(path), expected);
            expectNoTemporaryFiles(dir.path());
        }
    }
    // Its own writes do not count: the same object writes again, in place and grown.
    cMP3ID3v2 t = open(song);
    for (const std::string& title : {std::string("One"), std::string(3000, 'g'), std::string("Three")}) {
        t.setTitle(title);
        t.Update();
        EXPECT_EQ(reread().Title(), title);
    }
}

// A tag of 64 KB whose title stands before a picture: a new title moves every byte after it.
Bytes titleBeforePicture() {
    Bytes picture = Bytes{0} + bytes("image/jpeg") + Bytes{0, 3, 0};
    for (int i = 0; i < 64000; ++i)
        picture.push_back(std::uint8_t(i * 7 + 1));
    return tag(3, frame("TIT2", latin1Text("Old title")) + frame("APIC", picture), 2000);
}

TEST_F(ID3v2WriterTest, AChangeWiderThanOneBlockIsNeverWrittenInPlace) {
    // A kill while a long stretch is written in place would leave half a tag; such a change
    // goes through a replacement file, which a kill leaves whole or absent.
    const Bytes content = titleBeforePicture() + audio(20000);
    writeFile(path, content);
    const int status = killedAtCopy(path, [](cMP3ID3v2& t) { t.setTitle("New title"); });
    EXPECT_EQ(status, 1000 + SIGKILL) << "the change was written in place";
    EXPECT_TRUE(readFile(path) == content);

    cMP3ID3v2 t = reread();
    const auto before = inodeOf(path);
    t.setTitle("New title");
    t.Update();
    const Bytes wide = readFile(path);
    EXPECT_NE(inodeOf(path), before) << "written in place";
    EXPECT_EQ(wide.size(), content.size());  // the region is kept all the same
    EXPECT_EQ(reread().Title(), "New title");
    EXPECT_EQ(reread().TagValue("APIC", 1).size(), 64014u);

    // Now the title is the last frame: a new one of the same length changes one block only.
    t = reread();
    t.setTitle("Our title");
    const auto rebuilt = inodeOf(path);
    t.Update();
    EXPECT_EQ(inodeOf(path), rebuilt) << "not written in place";
    const Bytes narrow = readFile(path);
    std::size_t changed = 0, first = narrow.size(), last = 0;
    for (std::size_t i = 0; i < narrow.size(); ++i)
        if (narrow[i] != wide[i]) {
            ++changed;
            first = std::min(first, i);
            last = i;
        }
    EXPECT_LE(changed, 3u);
    EXPECT_EQ(first / 4096, last / 4096);
    EXPECT_EQ(reread().Title(), "Our title");
}

// The largest resident size of this process so far, and now, in KiB.
std::pair<long, long> residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    long peak = -1, now = -1;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::stol(line.substr(6));
        if (line.rfind("VmRSS:", 0) == 0)
            now = std::stol(line.substr(6));
    }
    return {peak, now};
}

TEST_F(ID3v2WriterTest, AWriteHoldsOneCopyOfALargeTag) {
    constexpr std::size_t kPicture = 32 << 20;
    {
        Bytes picture = Bytes{0} + bytes("image/png") + Bytes{0, 3, 0};
        picture.resize(kPicture, 0x5A);
        writeFile(path, tag(3, frame("APIC", picture) + frame("TIT2", latin1Text("Old"))) + audio());
    }
    if (residentKiB().first < 0)
        GTEST_SKIP() << "*** SKIPPED: no /proc/self/status; the memory check did not run ***";
    // In a child, whose peak starts at what it holds now.
    long grewKiB = -1;
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const int status = inChild([&] {
        const long start = residentKiB().second;
        cMP3ID3v2 t;
        t.setMP3File(path);
        t.setTitle(std::string(5000, 'n'));  // grown: the picture goes into a rebuilt file
        t.Update();
        const long grew = residentKiB().first - start;
        return ::write(pipeFd[1], &grew, sizeof grew) == sizeof grew ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(::read(pipeFd[0], &grewKiB, sizeof grewKiB), static_cast<ssize_t>(sizeof grewKiB));
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    const long tagKiB = kPicture / 1024;
    EXPECT_LT(grewKiB, tagKiB + tagKiB / 4) << "peak " << grewKiB << " KiB for a tag of " << tagKiB << " KiB";
    const cMP3ID3v2 back = reread();
    EXPECT_EQ(back.Title(), std::string(5000, 'n'));
    EXPECT_EQ(back.TagValue("APIC", 1).size(), kPicture);
}

}  // namespace
}  // namespace sv
