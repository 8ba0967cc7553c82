/*
 * Parses the tag of a written file back into frames, makes song bytes to put behind a tag, and
 * runs writes in child processes that are stopped in the middle. The stopping point comes from the
 * step hook of ReplacementFile, set inside the child so that the test's own process is unaffected.
 * WriterAtCopy adds a pipe in each direction: the child reports its copy step and blocks, and the
 * test calls reached() before it chooses finish() or kill().
 */
#include "WriterTestSupport.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace sv::test {

std::vector<WrittenFrame> framesOf(const Bytes& file, std::size_t* region) {
    std::vector<WrittenFrame> out;
    EXPECT_GE(file.size(), 10u);
    // EXPECT_GE records the failure but goes on, so the short file has to be turned away before
    // its bytes are indexed.
    if (file.size() < 10)
        return out;
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "ID3");
    EXPECT_EQ(file[3], 3);
    // Undoes the syncsafe spreading: 00 00 02 2C is (2 << 7) + 44 = 300, and the region with its
    // ten-byte header is 310.
    const std::size_t size = (std::size_t(file[6]) << 21) | (std::size_t(file[7]) << 14) |
                             (std::size_t(file[8]) << 7) | file[9];
    if (region)
        *region = size + 10;
    std::size_t pos = 10;
    // Ends at the first padding zero or when fewer than ten bytes, a frame header, are left in the
    // region.
    while (pos + 10 <= size + 10 && file[pos] != 0) {
        const std::size_t n = (std::size_t(file[pos + 4]) << 24) | (std::size_t(file[pos + 5]) << 16) |
                              (std::size_t(file[pos + 6]) << 8) | file[pos + 7];
        out.push_back({std::string(file.begin() + pos, file.begin() + pos + 4),
                       std::uint16_t((file[pos + 8] << 8) | file[pos + 9]),
                       Bytes(file.begin() + pos + 10, file.begin() + pos + 10 + n)});
        pos += 10 + n;
    }
    return out;
}

Bytes audio(std::size_t size) {
    Bytes a = mpegFrame(418);
    a.reserve(size);
    // The pattern repeats only after 256 bytes and neighbours differ, so a song shifted by a few
    // bytes does not compare equal. A size below 418 still gives the whole 418-byte frame.
    for (std::size_t i = a.size(); i < size; ++i)
        a.push_back(std::uint8_t(i * 31 + 7));
    return a;
}

Bytes tail(const Bytes& file, std::size_t from) { return Bytes(file.begin() + from, file.end()); }

void expectNoTemporaryFiles(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".sv-"), std::string::npos) << e.path();
}

int killedAtCopy(const std::string& path, const std::function<void(cMP3ID3v2&)>& edit) {
    return inChild([&] {
        ReplacementFile::setStepHook([](const char* step) {
            // Without a copy step the child is not killed here and returns 0, which tells the
            // caller that the step never came.
            if (std::string(step) == "copy")
                ::raise(SIGKILL);
            return 0;
        });
        cMP3ID3v2 t;
        t.setMP3File(path);
        edit(t);
        t.Update();
        return 0;
    });
}

WriterAtCopy::WriterAtCopy(const std::string& path, const std::string& title) {
    // down carries the test's go-ahead to the child, up the child's report to the test.
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        // Only its own files: a lock the test holds stays the test's alone.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != down[0] && fd != up[1])
                ::close(fd);
        // The child reports "c" and then blocks until a byte arrives. If the test's end closes
        // instead, the read gives 0 and the child leaves with 97; this works because the child has
        // closed its own copy of down[1]. Status 0 means that Update returned, 99 that something
        // was thrown.
        ReplacementFile::setStepHook([&](const char* step) {
            char go = 0;
            if (std::string(step) == "copy" && ::write(up[1], "c", 1) == 1 && ::read(down[0], &go, 1) != 1)
                ::_exit(97);
            return 0;
        });
        try {
            cMP3ID3v2 t;
            t.setMP3File(path);
            t.setTitle(title);
            t.Update();
            ::_exit(0);
        } catch (...) {
            ::_exit(99);
        }
    }
    ::close(down[0]);
    ::close(up[1]);
    // With the parent's copy of up[1] closed, a child that ends early closes the pipe, and
    // reached() gets end of file instead of blocking.
    toChild_ = down[1];
    fromChild_ = up[0];
}

WriterAtCopy::~WriterAtCopy() {
    if (child_ > 0)
        kill();
    ::close(toChild_);
    ::close(fromChild_);
}

bool WriterAtCopy::reached() {
    // Takes the report out of the pipe, so a second call would wait for another copy step or for
    // the child's end.
    char c = 0;
    return ::read(fromChild_, &c, 1) == 1;
}

int WriterAtCopy::wait() {
    int status = 0;
    ::waitpid(child_, &status, 0);
    // Marks the child as reaped, so the destructor does not signal a process number that may since
    // belong to another process.
    child_ = -1;
    // A child ended by SIGKILL gives 1000 + 9 = 1009, apart from any exit status, which is at most
    // 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

int WriterAtCopy::finish() {
    (void)::write(toChild_, "g", 1);
    return wait();
}

int WriterAtCopy::kill() {
    ::kill(child_, SIGKILL);
    return wait();
}

}  // namespace sv::test
