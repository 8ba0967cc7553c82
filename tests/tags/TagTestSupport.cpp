/*
 * Builds tag and audio bytes in memory, puts them into files in a throwaway folder, starts outside
 * programs, and alters a song under an object that has already loaded it. The larger byte builders
 * join the results of smaller ones: a tag is a header, its frames and zero padding, and the header
 * size goes through the same syncsafe spreading as a version-4 frame size. The helpers keep no
 * state between calls; what one step leaves for the next is in the files whose paths the test
 * passes in. Bad set-up throws, while a wrong outcome is recorded as a test failure.
 */
#include "TagTestSupport.h"

#include "core/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sv::test {

namespace fs = std::filesystem;

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Bytes is a std::vector, so argument-dependent lookup does not search sv::test: code outside this
// namespace needs a using-directive or using-declaration to reach these operators.
Bytes& operator+=(Bytes& a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes operator+(Bytes a, const Bytes& b) { return a += b; }

TempDir::TempDir() {
    const char* base = std::getenv("SV_TEST_TMP");
    // An empty SV_TEST_TMP counts as unset.
    fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    // mkdtemp replaces the six X's in the buffer it is given, so the pattern has to be a writable
    // string, and path_ is taken from it only after the call.
    std::string pattern = (root / "tags-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder under " + root.string());
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal through ec; the other form would throw out of a
    // destructor and end the test program.
    fs::remove_all(path_, ec);
}

void writeFile(const std::string& path, const Bytes& content) {
    // An existing file is truncated and refilled, so it stays the same file with the same inode.
    // The cases in changesBehindTheReader that rewrite a song depend on this, in contrast to the
    // one that renames.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes readFile(const std::string& path) {
    // A file that cannot be opened gives empty bytes rather than an error.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t syncsafe(std::uint32_t v) {
    // Each group of seven bits moves up past the zero top bit of the bytes below it. 300 is 0x12C:
    // the low seven bits are 0x2C, the next group is 2, and the result 0x22C is written as 00 00
    // 02 2C. Bits above the 28th are dropped.
    return (v & 0x7F) | ((v & 0x3F80) << 1) | ((v & 0x1FC000) << 2) | ((v & 0xFE00000) << 3);
}

Bytes be32(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

Bytes id3Header(std::uint8_t version, std::uint32_t size, std::uint8_t flags) {
    return bytes("ID3") + Bytes{version, 0, flags} + be32(syncsafe(size));
}

Bytes frame(const std::string& id, const Bytes& body, std::uint8_t version,
            std::uint8_t formatFlags) {
    const auto size = static_cast<std::uint32_t>(body.size());
    // The size counts the body alone, without the ten header bytes. Of the two flag bytes the
    // first stays zero and the second carries formatFlags.
    return bytes(id) + be32(version == 4 ? syncsafe(size) : size) + Bytes{0, formatFlags} + body;
}

Bytes frameV22(const std::string& id, const Bytes& body) {
    // Three size bytes hold at most 0xFFFFFF; higher bits of a longer body's size would be lost.
    const auto n = body.size();
    return bytes(id) + Bytes{std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)} + body;
}

Bytes tag(std::uint8_t version, const Bytes& frames, std::uint32_t padding) {
    // The header's size covers frames and padding but not the header itself: 20 bytes of frames
    // with 10 of padding give a size of 30 and 40 bytes in all.
    Bytes out = id3Header(version, static_cast<std::uint32_t>(frames.size() + padding)) + frames;
    out.resize(out.size() + padding, 0);
    return out;
}

Bytes latin1Text(const std::string& text) { return Bytes{0} + bytes(text); }

Bytes mpegFrame(std::size_t size) {
    Bytes out{0xFF, 0xFB, 0x90, 0x44};
    // A size below 4 cuts the header itself short.
    out.resize(size, 0);
    return out;
}

Bytes id3v1Record(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, const std::string& comment, std::uint8_t track,
                  std::uint8_t genre) {
    Bytes rec = bytes("TAG");
    // Appends one fixed-width field, cutting longer text and filling shorter text with NULs. The
    // widths and the last three bytes add up to the record: 3 + 30 + 30 + 30 + 4 + 28 + 3 = 128,
    // which puts the track at offset 126 and the genre at 127.
    auto field = [&](const std::string& s, std::size_t width) {
        Bytes b = bytes(s.substr(0, width));
        b.resize(width, 0);
        rec += b;
    };
    field(title, 30);
    field(artist, 30);
    field(album, 30);
    field(year, 4);
    field(comment, 28);
    rec += Bytes{0, track, genre};
    return rec;
}

bool haveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // With "/usr/bin:/bin" the first round ends at 8 and the next starts at 9, where no colon is
    // left and the rest is the last entry. A start equal to the length, after a trailing colon, is
    // still a valid substr position; it gives an empty entry, which is passed over.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool missingTool(std::initializer_list<const char*> tools, const std::string& checks) {
    for (const char* tool : tools) {
        if (!haveTool(tool)) {
            std::cerr << "*** SKIPPED: the tool \"" << tool << "\" is not installed; " << checks
                      << " did not run ***\n";
            return true;
        }
    }
    return false;
}

// args must start with the program's name. The result is -1 when the pipe or the start fails and
// also when a signal ended the program, so a caller cannot tell these apart.
int run(const std::vector<std::string>& args, std::string* out) {
    int pipefd[2];
    if (::pipe(pipefd) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error share one pipe, so out holds both. Standard input comes
    // from /dev/null, so a tool that asks a question gets end of file instead of waiting.
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which outlive the spawn call.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipefd[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    // The read returns 0 only when no write end is open, which is why the parent closed its own
    // first. The output is drained before waitpid: a child with more to say than the pipe holds
    // would otherwise block, and both would wait for ever.
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(pipefd[0]);
    if (out)
        *out = text;
    if (rc != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeWav(const std::string& path, int sampleRate, int channels, double seconds) {
    const auto frames = static_cast<std::uint32_t>(sampleRate * seconds);
    // Two bytes for each sample of each channel: 44100 Hz, 2 channels and 0.5 seconds give 22050
    // frames and 88200 bytes. The RIFF size adds the 36 header bytes that follow it, 88236 here.
    const std::uint32_t dataSize = frames * static_cast<std::uint32_t>(channels) * 2;
    auto le32 = [](std::uint32_t v) {
        return Bytes{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                     std::uint8_t(v >> 24)};
    };
    auto le16 = [](std::uint16_t v) { return Bytes{std::uint8_t(v), std::uint8_t(v >> 8)}; };
    Bytes wav = bytes("RIFF") + le32(36 + dataSize) + bytes("WAVEfmt ") + le32(16) + le16(1) +
                le16(static_cast<std::uint16_t>(channels)) +
                le32(static_cast<std::uint32_t>(sampleRate)) +
                le32(static_cast<std::uint32_t>(sampleRate * channels * 2)) +
                le16(static_cast<std::uint16_t>(channels * 2)) + le16(16) + bytes("data") +
                le32(dataSize);
    wav.reserve(wav.size() + dataSize);
    // A fixed seed gives the same noise in every run.
    std::mt19937 noise(42);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A tone with a little noise, so that variable-rate encoding really varies.
        const double t = double(i) / sampleRate;
        // The parts add up to at most 9000 + 3000 + 1000 = 13000 in either direction, well inside
        // 16 bits, so the cast cannot overflow.
        const double v = 9000 * std::sin(2 * M_PI * 440 * t) + 3000 * std::sin(2 * M_PI * 1375 * t) +
                         double(int(noise() % 2001) - 1000);
        const auto s = static_cast<std::int16_t>(v);
        for (int c = 0; c < channels; ++c)
            wav += le16(static_cast<std::uint16_t>(s));
    }
    writeFile(path, wav);
}

// An exception that is not an Error passes through to the caller. The failures recorded here do
// not stop the test.
void expectError(std::int64_t number, const std::string& path, const std::function<void()>& act) {
    try {
        act();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), number) << e.description();
        EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
    }
}

namespace {

// Rewrites one byte of the song in its file and gives the file the modification time it had,
// as adjust changes it.
Bytes changedInPlace(const std::string& path, const Bytes& song, const std::function<void(timespec&)>& adjust) {
    // The old time must be read before writeFile moves it.
    struct stat before {};
    EXPECT_EQ(::stat(path.c_str(), &before), 0);
    Bytes touched = song;
    // Flipping all bits makes the byte differ whatever it was. The song must not be empty.
    touched[song.size() / 2] ^= 0xFF;
    writeFile(path, touched);
    // UTIME_OMIT leaves the access time alone.
    timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    // An adjust that does nothing restores the old time exactly. The one that adds a nanosecond
    // wraps within the second: 999999999 becomes 0 and tv_sec stays.
    adjust(times[1]);
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return touched;
}

}  // namespace

// Nothing touches the files until apply is called, so the list may be built before the song
// exists. The lambdas copy path, song and other and stay valid after the arguments are gone. Each
// change alters the file, so the caller writes the song afresh before the next one.
std::vector<FileChange> changesBehindTheReader(const std::string& path, const Bytes& song, const Bytes& other) {
    return {
        {"another file renamed over it",
         [=] {
             writeFile(path + ".other", other);
             std::filesystem::rename(path + ".other", path);
             return other;
         }},
        {"rewritten with other bytes",
         [=] {
             writeFile(path, other);
             return other;
         }},
        {"the same length, changed later",
         [=] {
             Bytes touched = song;
             touched[song.size() / 2] ^= 0xFF;
             writeFile(path, touched);
             // A fixed time far from that of a freshly written file, so the case need not wait for
             // the clock to move on.
             const timespec times[2] = {{0, UTIME_OMIT}, {1234567, 0}};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
             return touched;
         }},
        // Another tagger's "keep file time": only the status change time tells.
        {"the same length, its modification time put back",
         [=] { return changedInPlace(path, song, [](timespec& mtime) {}); }},
        // An identity compared to the second only would take this for the file read.
        {"the same length, the same second, other nanoseconds",
         [=] { return changedInPlace(path, song, [](timespec& mtime) { mtime.tv_nsec = (mtime.tv_nsec + 1) % 1000000000; }); }},
    };
}

}  // namespace sv::test
