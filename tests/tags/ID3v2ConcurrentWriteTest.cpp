// Writes of songs at the same time, on threads of their own, each stopped at the steps of the
// write that a test names (the writer's step hook), so that every interleaving a test asks
// for happens for certain: a failing write beside live ones in its folder, two writes of one
// song.
#include "tags/BinaryFile.h"
#include "tags/ReplacementFile.h"
#include "tags/SongLock.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include "core/Error.h"
#include "core/WaitBound.h"
#include "TagTestSupport.h"
#include "WriterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace sv {
namespace {

using namespace test;

// Writers on threads, named; the step hook tells them apart by the thread it is called on.
class Interleaving {
public:
    Interleaving() {
        ReplacementFile::setStepHook([this](const char* step) { return onStep(step); });
    }
    ~Interleaving() {
        {
            std::lock_guard lock(mutex_);
            stops_.clear();
        }
        changed_.notify_all();
        for (auto& [name, w] : writers_)
            if (w.thread.joinable())
                w.thread.join();
        ReplacementFile::setStepHook({});
    }

    // The writer who stops at step until go(who).
    void stopAt(const std::string& who, const std::string& step) {
        std::lock_guard lock(mutex_);
        stops_.insert({who, step});
    }
    // The writer who fails at step with err, as the system call would.
    void failAt(const std::string& who, const std::string& step, int err) {
        std::lock_guard lock(mutex_);
        failures_[{who, step}] = err;
    }
    // Runs action on the writer who's thread when it comes to step.
    void atStep(const std::string& who, const std::string& step, std::function<void()> action) {
        std::lock_guard lock(mutex_);
        actions_[{who, step}] = std::move(action);
    }

    // Starts body as the writer who, on a thread of its own.
    void start(const std::string& who, std::function<void()> body) {
        Writer& w = writers_[who];
        w.thread = std::thread([this, who, body = std::move(body)] {
            const int result = run(who, body);
            std::lock_guard lock(mutex_);
            writers_[who].result = result;
            writers_[who].ended = true;
            changed_.notify_all();
        });
    }
    // Runs body as the writer who on this thread: 0, or the number of the error it raised.
    int run(const std::string& who, const std::function<void()>& body) {
        current() = who;
        int result = 0;
        try {
            body();
        } catch (const Error& e) {
            result = static_cast<int>(e.number());
            std::lock_guard lock(mutex_);
            messages_[who] = e.description();
        }
        current().clear();
        return result;
    }

    // Waits until the writer who has come to one of steps, or has ended: whether it came.
    bool waitFor(const std::string& who, std::set<std::string> steps) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            const Writer& w = writers_[who];
            return w.ended || steps.count(w.at);
        });
        return !writers_[who].ended || steps.count(writers_[who].at);
    }
    void go(const std::string& who) {
        std::lock_guard lock(mutex_);
        for (auto it = stops_.begin(); it != stops_.end();)
            it = it->first == who ? stops_.erase(it) : std::next(it);
        changed_.notify_all();
    }
    // Lets the writer go on to its end: 0, or the number of the error it raised.
    int finish(const std::string& who) {
        go(who);
        Writer& w = writers_[who];
        if (w.thread.joinable())
            w.thread.join();
        return w.result;
    }
    std::string message(const std::string& who) {
        std::lock_guard lock(mutex_);
        return messages_[who];
    }

private:
    struct Writer {
        std::thread thread;
        std::string at;  // the last step it came to
        bool ended = false;
        int result = 0;
    };
    static std::string& current() {
        thread_local std::string who;
        return who;
    }

    int onStep(const char* step) {
        const std::string who = current();
        std::function<void()> action;
        {
            std::unique_lock lock(mutex_);
            writers_[who].at = step;
            changed_.notify_all();
            if (auto it = actions_.find({who, step}); it != actions_.end()) {
                action = std::move(it->second);
                actions_.erase(it);
            }
        }
        if (action)
            action();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !stops_.count({who, step}); });
        const auto failure = failures_.find({who, step});
        return failure == failures_.end() ? 0 : failure->second;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Writer> writers_;
    std::set<std::pair<std::string, std::string>> stops_;
    std::map<std::pair<std::string, std::string>, int> failures_;
    std::map<std::pair<std::string, std::string>, std::function<void()>> actions_;
    std::map<std::string, std::string> messages_;
};

std::string titleOf(const std::string& path) {
    cMP3ID3v2 t;
    t.setMP3File(path);
    return t.Title();
}

TEST(ID3v2ConcurrentWriteTest, AFailedWriteRemovesOnlyItsOwnTemporaryFileWhateverItsNeighboursDo) {
    // A rebuild fails at its rename. At each step of it a neighbour in the same folder starts
    // a rebuild and stops before its flush; once the failed write is over, a third starts and
    // stops before its rename, and the two go on. A failed write that removed its file's name
    // only once its lock was gone would remove the neighbour's file: a neighbour started the
    // moment the lock goes ("unlocked") takes the unlocked file for a killed write's, removes
    // it and makes its own under the name, which the failed write then removes; the third
    // takes the free name, and the neighbour renames the third's song over its own and
    // reports success.
    for (const char* failingStep : {"copy", "fsync", "rename", "drop", "unlocked"}) {
        SCOPED_TRACE(failingStep);
        TempDir dir;
        const std::string songs[3] = {dir.file("failing.mp3"), dir.file("two.mp3"), dir.file("three.mp3")};
        Bytes before[3];
        for (int i = 0; i < 3; ++i) {
            before[i] = tag(3, frame("TIT2", latin1Text("Old " + std::to_string(i))), 100) + audio(3000 + 100 * i);
            writeFile(songs[i], before[i]);
        }
        const auto rebuild = [](const std::string& path, const std::string& title) {
            return [path, title] {
                cMP3ID3v2 t;
                t.setMP3File(path);
                t.setTitle(title);
                t.Update();
            };
        };
        const std::string two(3000, '2'), three(3000, '3');
        Interleaving writes;
        writes.failAt("failing", "rename", EIO);
        writes.stopAt("two", "fsync");
        bool started = false;
        writes.atStep("failing", failingStep, [&] {
            started = true;
            writes.start("two", rebuild(songs[1], two));
            EXPECT_TRUE(writes.waitFor("two", {"fsync"}));
        });
        EXPECT_EQ(writes.run("failing", rebuild(songs[0], std::string(3000, 'f'))), 57);
        EXPECT_TRUE(started) << "the failed write never came to the step";
        writes.stopAt("three", "rename");
        writes.start("three", rebuild(songs[2], three));
        EXPECT_TRUE(writes.waitFor("three", {"rename"}));
        EXPECT_EQ(writes.finish("two"), 0) << writes.message("two");
        EXPECT_EQ(writes.finish("three"), 0) << writes.message("three");

        EXPECT_TRUE(readFile(songs[0]) == before[0]);
        EXPECT_TRUE(titleOf(songs[1]) == two) << "another song's tag";
        EXPECT_TRUE(titleOf(songs[2]) == three);
        std::size_t region = 0;
        (void)framesOf(readFile(songs[1]), &region);
        EXPECT_TRUE(tail(readFile(songs[1]), region) == audio(3100)) << "another song's audio";
        (void)framesOf(readFile(songs[2]), &region);
        EXPECT_TRUE(tail(readFile(songs[2]), region) == audio(3200));
        expectNoTemporaryFiles(dir.path());
    }
}

// How a write of a song goes: in place (a short title over a longer one, in one block) or
// through a rebuild (a title too long for the tag), and the step at which it has looked at
// the song and not yet changed it.
struct WriteKind {
    const char* name;
    std::string title;
    const char* beforeChange;
};
const WriteKind kInPlace{"in place", "T", "write"};
const WriteKind kGrown{"grown", std::string(3000, 'G'), "copy"};

// A song with a title and an artist, read by two writers before either writes.
void readTwice(const std::string& path, cMP3ID3v2& a, cMP3ID3v2& b) {
    writeFile(path, tag(3, frame("TIT2", latin1Text("Old title")) + frame("TPE1", latin1Text("Old artist")), 200) +
                        audio());
    a.setMP3File(path);
    b.setMP3File(path);
}

TEST(ID3v2ConcurrentWriteTest, OfTwoWritesOfOneSongStartedTogetherTheLaterIsRefusedAndNoEditIsLost) {
    // Both read the song before either writes; one changes the title, the other the artist.
    // The first stops once it has looked at the song, before it changes it; the second runs
    // meanwhile. Whichever way each writes, one edit is in the song and the other write is
    // refused as a write of a song changed since its read (error 75), never put over it.
    for (const WriteKind& first : {kInPlace, kGrown})
        for (const WriteKind& second : {kInPlace, kGrown}) {
            SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
            TempDir dir;
            const std::string path = dir.file("song.mp3");
            cMP3ID3v2 a, b;
            readTwice(path, a, b);
            a.setTitle(first.title);
            b.setArtist(second.title);
            Interleaving writes;
            writes.stopAt("first", first.beforeChange);
            writes.start("first", [&] { a.Update(); });
            ASSERT_TRUE(writes.waitFor("first", {first.beforeChange}));
            writes.start("second", [&] { b.Update(); });
            writes.waitFor("second", {"wait"});  // it waits for the first, or it has ended
            EXPECT_EQ(writes.finish("first"), 0) << writes.message("first");
            EXPECT_EQ(writes.finish("second"), cMP3ID3v2::kFileChanged) << writes.message("second");
            cMP3ID3v2 now;
            now.setMP3File(path);
            EXPECT_EQ(now.Title(), first.title);
            EXPECT_EQ(now.Artist(), "Old artist");
            std::size_t region = 0;
            (void)framesOf(readFile(path), &region);
            EXPECT_TRUE(tail(readFile(path), region) == audio());
            expectNoTemporaryFiles(dir.path());
        }
}

TEST(ID3v2ConcurrentWriteTest, TwoWritesOfOneSongAtTheSameMomentNeverBothSucceed) {
    // The same without a step stopped: two threads let go at once, many rounds. Each round one
    // or both edits are in the song, and every write that reported success is in it.
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const WriteKind& kindA = round % 2 ? kGrown : kInPlace;
        const WriteKind& kindB = round % 4 < 2 ? kGrown : kInPlace;
        cMP3ID3v2 a, b;
        readTwice(path, a, b);
        a.setTitle(kindA.title);
        b.setArtist(kindB.title);
        std::mutex m;
        std::condition_variable cv;
        int ready = 0;
        int results[2] = {-1, -1};
        const auto writer = [&](cMP3ID3v2& t, int& result) {
            {
                std::unique_lock lock(m);
                ++ready;
                cv.notify_all();
                cv.wait(lock, [&] { return ready == 2; });
            }
            try {
                t.Update();
                result = 0;
            } catch (const Error& e) {
                result = static_cast<int>(e.number());
            }
        };
        std::thread ta(writer, std::ref(a), std::ref(results[0]));
        std::thread tb(writer, std::ref(b), std::ref(results[1]));
        ta.join();
        tb.join();
        cMP3ID3v2 now;
        now.setMP3File(path);
        for (const int r : results)
            EXPECT_TRUE(r == 0 || r == cMP3ID3v2::kFileChanged) << r;
        EXPECT_NE(results[0] == 0 && results[1] == 0, true) << "both reported success";
        EXPECT_EQ(now.Title() == kindA.title, results[0] == 0);
        EXPECT_EQ(now.Artist() == kindB.title, results[1] == 0);
    }
    expectNoTemporaryFiles(dir.path());
}

TEST(ID3v2ConcurrentWriteTest, ATagChangedInPlaceWithinOneClockTickIsStillFound) {
    // A file system whose clock moves in steps of milliseconds can leave a song changed in
    // place with the identity it had (device, inode, size, times). Here the reader is told
    // the identity as it is after the other write, as if the clock had not moved: the bytes
    // of the tag it read are what tells the change.
    for (const WriteKind& kind : {kInPlace, kGrown}) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        const std::string path = dir.file("song.mp3");
        cMP3ID3v2 a, b;
        readTwice(path, a, b);
        a.setTitle("New");
        a.Update();
        b.expectFile(FileIdentity::atPath(path));
        b.setArtist(kind.title);
        try {
            b.Update();
            ADD_FAILURE() << "written over the other write";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), cMP3ID3v2::kFileChanged);
        }
        cMP3ID3v2 now;
        now.setMP3File(path);
        EXPECT_EQ(now.Title(), "New");
        EXPECT_EQ(now.Artist(), "Old artist");
    }
}

TEST(ID3v2ConcurrentWriteTest, AWriteOfASongAnotherWriteNeverLetsGoOfEndsWithAMessageAndChangesNothing) {
    // Another process's write of the song that stopped halfway keeps the song's lock for good.
    // A write of the song then waits only as long as the lock wait, and ends with a message
    // that says what held it, the song as it was; once the lock is let go the same write goes
    // through. Each kind of write of the song: ID3v2 in place or rebuilt, and the ID3v1 record.
    struct ShortWait {
        ShortWait() { ReplacementFile::setLockWait(200); }
        ~ShortWait() { ReplacementFile::setLockWait(ReplacementFile::kLockWaitMs); }
    } shortWait;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
    };
    const Case cases[] = {
        {"ID3v2 in place", [](const std::string& path) {
             cMP3ID3v2 t;
             t.setMP3File(path);
             t.setTitle(kInPlace.title);
             t.Update();
         }},
        {"ID3v2 rebuilt", [](const std::string& path) {
             cMP3ID3v2 t;
             t.setMP3File(path);
             t.setTitle(kGrown.title);
             t.Update();
         }},
        {"ID3v1", [](const std::string& path) {
             cMP3ID3v1 t;
             t.setMP3File(path);
             t.setTitle("New");
             t.Update();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("song.mp3");
        const Bytes before = tag(3, frame("TIT2", latin1Text("Old title")), 200) + audio();
        writeFile(path, before);
        const int holder = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        try {
            c.write(path);
            ADD_FAILURE() << "written under another write's lock";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 57);
            EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
            EXPECT_NE(e.description().find("another write of it holds it"), std::string::npos) << e.description();
        }
        EXPECT_TRUE(readFile(path) == before);
        expectNoTemporaryFiles(dir.path());
        ::close(holder);
        EXPECT_NO_THROW(c.write(path));
        EXPECT_FALSE(readFile(path) == before);
        expectNoTemporaryFiles(dir.path());
    }
}

void writeV2(const std::string& path, const std::string& title) {
    cMP3ID3v2 t;
    t.setMP3File(path);
    t.setTitle(title);
    t.Update();
}
void writeV1(const std::string& path) {
    cMP3ID3v1 t;
    t.setMP3File(path);
    t.setTitle("New");
    t.Update();
}
// The three writes of a song: an ID3v2 tag in place or rebuilt, and the ID3v1 record.
const std::pair<const char*, std::function<void(const std::string&)>> kSongWrites[] = {
    {"ID3v2 in place", [](const std::string& path) { writeV2(path, kInPlace.title); }},
    {"ID3v2 rebuilt", [](const std::string& path) { writeV2(path, kGrown.title); }},
    {"ID3v1", writeV1},
};

// Counts the writes that found the song's lock held and waited ("wait"), and makes the first
// try of the lock fail with lockError, as flock would.
struct LockSteps {
    explicit LockSteps(int lockError = 0) {
        ReplacementFile::setStepHook([this, lockError](const char* step) {
            if (std::strcmp(step, "wait") == 0)
                ++waits;
            return std::strcmp(step, "lock") == 0 ? lockError : 0;
        });
    }
    ~LockSteps() { ReplacementFile::setStepHook({}); }
    int waits = 0;
};

TEST(ID3v2ConcurrentWriteTest, WhereTheFileSystemKeepsNoLocksEachWriteGoesOnAndAnyOtherLockFailureSaysWhy) {
    // flock fails with ENOLCK, EOPNOTSUPP or ENOSYS where the file system keeps no locks: each
    // write goes on as writes did before there were locks, and still refuses a song changed
    // since its read. Any other failure of the lock ends the write with the system's reason.
    const Bytes before = tag(3, frame("TIT2", latin1Text("Old title")), 200) + audio() +
                         id3v1Record("Old", "", "", "", "", 1, 0);
    for (const auto& [name, write] : kSongWrites)
        for (const int err : {ENOLCK, EOPNOTSUPP, ENOSYS, EIO}) {
            SCOPED_TRACE(std::string(name) + ", " + std::strerror(err));
            TempDir dir;
            const std::string path = dir.file("song.mp3");
            writeFile(path, before);
            LockSteps steps(err);
            if (err == EIO) {
                try {
                    write(path);
                    ADD_FAILURE() << "written without its lock";
                } catch (const Error& e) {
                    EXPECT_EQ(e.number(), 57);
                    EXPECT_NE(e.description().find(path + ": cannot lock it against another write (" +
                                                   std::strerror(EIO) + ")"),
                              std::string::npos)
                        << e.description();
                }
                EXPECT_TRUE(readFile(path) == before);
            } else {
                EXPECT_NO_THROW(write(path));
                EXPECT_FALSE(readFile(path) == before);
            }
            expectNoTemporaryFiles(dir.path());
        }

    // Without locks, a song changed between the read and the write is still refused.
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    LockSteps steps(ENOLCK);
    for (const bool grown : {false, true}) {
        writeFile(path, before);
        cMP3ID3v2 v2;
        v2.setMP3File(path);
        v2.setTitle(grown ? kGrown.title : kInPlace.title);
        cMP3ID3v1 v1;
        v1.setMP3File(path);
        v1.setTitle("New");
        const Bytes changed = tag(3, frame("TIT2", latin1Text("Other one")), 200) + audio() +
                              id3v1Record("Other", "", "", "", "", 1, 0);
        writeFile(path, changed);
        expectError(cMP3ID3v2::kFileChanged, path, [&] { v2.Update(); });
        expectError(cMP3ID3v1::kFileChanged, path, [&] { v1.Update(); });
        EXPECT_TRUE(readFile(path) == changed);
    }
}

TEST(ID3v2ConcurrentWriteTest, WhereTheFileSystemKeepsNoLocksAKilledRebuildsFileStaysAndTheNextRebuildGoesOn) {
    // A rebuild killed part way leaves its temporary file under the folder's first name. Where
    // the file system keeps no locks nothing tells that file from a live write's: it stays, and
    // the next rebuild beside it takes a name of the folder's list, which it uses unlocked too,
    // and puts its song in place; the list goes once it names no file.
    const Bytes before = tag(3, frame("TIT2", latin1Text("Old title")), 200) + audio() +
                         id3v1Record("Old", "", "", "", "", 1, 0);
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    writeFile(path, before);
    ASSERT_EQ(killedAtCopy(path, [](cMP3ID3v2& t) { t.setTitle(kGrown.title); }), 1000 + SIGKILL);
    const std::string leftover = dir.file(ReplacementFile::firstName());
    ASSERT_TRUE(std::filesystem::exists(leftover));
    LockSteps steps(ENOLCK);
    for (const std::string& title : {kGrown.title, std::string(9000, 'H')}) {
        SCOPED_TRACE(title.size());
        EXPECT_NO_THROW(writeV2(path, title));
        cMP3ID3v2 now;
        now.setMP3File(path);
        EXPECT_EQ(now.Title(), title);
    }
    EXPECT_TRUE(std::filesystem::exists(leftover)) << "a file no lock tells from a live write's was removed";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{ReplacementFile::firstName(), "song.mp3"}));
}

TEST(ID3v2ConcurrentWriteTest, ASongLockKeepsTheSongHeldThroughBothTagWritesAndARebuild) {
    // A save holds the song from before its first tag write to after its last: its writers
    // neither wait nor let another write in, also once a rebuild has put a new file in place
    // (the lock of the new file is handed on). Another write, here the same file opened anew,
    // cannot take the lock meanwhile; once the save lets go, it can.
    for (const WriteKind& kind : {kInPlace, kGrown}) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        const std::string path = dir.file("song.mp3");
        writeFile(path, tag(3, frame("TIT2", latin1Text("Old title")), 200) + audio() +
                            id3v1Record("Old", "", "", "", "", 1, 0));
        const auto othersLock = [&] {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const int taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
            ::close(fd);
            return taken;
        };
        LockSteps steps;
        {
            SongLock lock(path);
            ASSERT_EQ(lock.error(), 0);
            EXPECT_EQ(othersLock(), EWOULDBLOCK);
            EXPECT_NO_THROW(writeV2(path, kind.title));
            EXPECT_EQ(othersLock(), EWOULDBLOCK) << "let go of at the rebuild";
            EXPECT_NO_THROW(writeV1(path));
            EXPECT_EQ(othersLock(), EWOULDBLOCK);
            EXPECT_EQ(steps.waits, 0);
        }
        EXPECT_EQ(othersLock(), 0);
        EXPECT_EQ(titleOf(path), kind.title);
        cMP3ID3v1 v1;
        v1.setMP3File(path);
        EXPECT_EQ(v1.Title(), "New");
        expectNoTemporaryFiles(dir.path());
    }
}

// The waits of one action of the user (a save), on a clock the test drives: each pause of a
// wait moves it on by a second and a half, and the first pause runs what another program does
// meanwhile. Counts the waits begun for a song's lock ("wait").
struct DrivenWaits {
    static constexpr std::chrono::milliseconds kPause{1500};
    explicit DrivenWaits(std::function<void()> meanwhile = {}) {
        WaitBound::setClock([this] { return start + moved; });
        ReplacementFile::setStepHook([this](const char* step) {
            if (std::strcmp(step, "wait") == 0)
                ++waits;
            return 0;
        });
        bound.emplace(ReplacementFile::lockWait(), [this, meanwhile = std::move(meanwhile)] {
            if (pauses++ == 0 && meanwhile)
                meanwhile();
            moved += kPause;
        });
    }
    ~DrivenWaits() {
        bound.reset();
        ReplacementFile::setStepHook({});
        WaitBound::setClock({});
    }
    const WaitBound::Clock::time_point start = WaitBound::Clock::now();
    WaitBound::Clock::duration moved{};
    int pauses = 0;
    int waits = 0;
    std::optional<WaitBound> bound;
};

// Puts a new file with the bytes under the song's name, as another write's rebuild does.
void replaceSong(const std::string& path, const Bytes& bytes) {
    const std::string beside = path + ".new";
    writeFile(beside, bytes);
    ASSERT_EQ(::rename(beside.c_str(), path.c_str()), 0);
}

// A save takes the song's lock on the file it loaded. A song that another write replaced since
// (or changed in place) is told as replaced the moment that is seen, before the lock is waited
// for or at the first try after, whatever holds the file under the name now: no wait runs to
// the end of its bound for a file that is no song of the save's. A song held to the end by
// another write is told with the time really waited.
TEST(ID3v2ConcurrentWriteTest, ASongReplacedSinceItsLoadIsToldReplacedAtOnceWhateverWriteHoldsTheNewFile) {
    enum class Other { HeldToTheEnd, ReplacedBefore, ReplacedDuringLetGo, ReplacedDuringHeld, ChangedDuringHeld };
    const struct {
        const char* name;
        Other other;
        bool replaced;
        int pauses;  // of the save's waits
    } cases[] = {
        {"held to the end, not replaced", Other::HeldToTheEnd, false, 4},
        {"replaced before the save, the new file held", Other::ReplacedBefore, true, 0},
        {"replaced during the wait, the old file let go, the new one held", Other::ReplacedDuringLetGo, true, 1},
        {"replaced during the wait, both files held", Other::ReplacedDuringHeld, true, 1},
        {"changed in place during the wait, held", Other::ChangedDuringHeld, true, 1},
    };
    const Bytes loadedBytes = tag(3, frame("TIT2", latin1Text("Loaded")), 200) + audio();
    const Bytes newBytes = tag(3, frame("TIT2", latin1Text("Another write's")), 200) + audio();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("song.mp3");
        writeFile(path, loadedBytes);
        const FileIdentity loaded = FileIdentity::atPath(path);
        std::unique_ptr<LockHolder> oldFile, newFile;
        const auto replaceHeld = [&] {
            replaceSong(path, newBytes);
            newFile = std::make_unique<LockHolder>(path);
            ASSERT_TRUE(newFile->held());
        };
        if (c.other == Other::ReplacedBefore) {
            replaceHeld();
        } else {
            oldFile = std::make_unique<LockHolder>(path);
            ASSERT_TRUE(oldFile->held());
        }
        DrivenWaits waits([&] {
            switch (c.other) {
            case Other::ReplacedDuringLetGo:
                replaceHeld();
                oldFile->letGo();
                break;
            case Other::ReplacedDuringHeld:
                replaceHeld();
                break;
            case Other::ChangedDuringHeld:
                writeFile(path, newBytes);
                break;
            case Other::HeldToTheEnd:
            case Other::ReplacedBefore:
                break;
            }
        });
        {
            SongLock lock(path, loaded);
            EXPECT_EQ(lock.replaced(), c.replaced);
            EXPECT_EQ(waits.pauses, c.pauses) << "waited for a song that was no longer the one loaded";
            EXPECT_EQ(waits.waits, c.other == Other::ReplacedBefore ? 0 : 1);
            if (!c.replaced) {
                EXPECT_EQ(lock.error(), EWOULDBLOCK);
                // Four pauses of a second and a half: six seconds waited by the bound's clock.
                EXPECT_EQ(ReplacementFile::lockFailure(lock.error(), lock.waited()),
                          "another write of it holds it and has not let go of it in 6 seconds; nothing was written");
            }
            EXPECT_FALSE(SongLock::anyHeld());
        }
        EXPECT_TRUE(readFile(path) == (c.other == Other::HeldToTheEnd ? loadedBytes : newBytes));
    }
}

// A write of a tag read from a song that another write replaced since (or changed) is refused
// as a write of a changed song (75) at once: the lock of the file under the name now is not
// waited for, whatever write holds it, alone or beside a save's lock of the song it read. A
// writer that read the new file beside a save's lock of the old one tries the new file's lock
// once, and its message names no wait.
TEST(ID3v2ConcurrentWriteTest, AWriteOfASongReplacedSinceItsReadIsRefusedAtOnceWhateverWriteHoldsTheNewFile) {
    const Bytes before = tag(3, frame("TIT2", latin1Text("Old title")), 200) + audio() +
                         id3v1Record("Old", "", "", "", "", 1, 0);
    const Bytes replacement = tag(3, frame("TIT2", latin1Text("Another write's")), 200) + audio() +
                              id3v1Record("Other", "", "", "", "", 1, 0);
    for (const bool besideASongLock : {false, true})
        for (const bool readAfter : {false, true}) {
            if (readAfter && !besideASongLock)
                continue;  // a write of the file it read: waits for its lock as any write does
            for (const auto& [name, write] : kSongWrites) {
                SCOPED_TRACE(std::string(name) + (besideASongLock ? ", beside a song lock" : ", alone") +
                             (readAfter ? ", read after the replacement" : ""));
                TempDir dir;
                const std::string path = dir.file("song.mp3");
                writeFile(path, before);
                std::unique_ptr<SongLock> lock;
                if (besideASongLock) {
                    lock = std::make_unique<SongLock>(path);
                    ASSERT_EQ(lock->error(), 0);
                }
                // The write reads the song, then another write that ignores locks puts a new file
                // in its place, and a third holds that one.
                cMP3ID3v2 v2;
                cMP3ID3v1 v1;
                const bool isV1 = std::string(name) == "ID3v1";
                const auto read = [&] {
                    if (isV1)
                        v1.setMP3File(path);
                    else
                        v2.setMP3File(path);
                };
                if (!readAfter)
                    read();
                replaceSong(path, replacement);
                LockHolder third(path);
                ASSERT_TRUE(third.held());
                if (readAfter)
                    read();
                DrivenWaits waits;
                try {
                    if (isV1) {
                        v1.setTitle("New");
                        v1.Update();
                    } else {
                        v2.setTitle(std::string(name) == "ID3v2 in place" ? kInPlace.title : kGrown.title);
                        v2.Update();
                    }
                    ADD_FAILURE() << "written";
                } catch (const Error& e) {
                    if (readAfter) {
                        EXPECT_EQ(e.number(), 57);
                        EXPECT_EQ(e.description(),
                                  "Device I/O error: " + path + ": another write of it holds it; nothing was written");
                    } else {
                        EXPECT_EQ(e.number(), cMP3ID3v2::kFileChanged);
                        EXPECT_EQ(e.description(),
                                  "Path/File access error: " + path + " changed after its tag was read; nothing was written");
                    }
                }
                EXPECT_EQ(waits.pauses, 0) << "waited for the lock of a file that is not the one read";
                EXPECT_EQ(waits.waits, 0);
                EXPECT_TRUE(readFile(path) == replacement);
                lock.reset();
                expectNoTemporaryFiles(dir.path());
            }
        }
}

}  // namespace
}  // namespace sv
