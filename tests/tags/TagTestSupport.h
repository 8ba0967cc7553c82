#pragma once
// Helpers for the tag tests: a temporary folder, files built byte by byte, and the real
// tagging tools run with an argument list.

#include "tests/ChildProcess.h"

#include <cstdint>
#include <functional>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace sv::test {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& text);
Bytes& operator+=(Bytes& a, const Bytes& b);
Bytes operator+(Bytes a, const Bytes& b);

// A folder under SV_TEST_TMP (or the system's temporary folder), removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void writeFile(const std::string& path, const Bytes& content);
Bytes readFile(const std::string& path);

std::uint32_t syncsafe(std::uint32_t value);  // the value spread over 4 x 7 bits
Bytes be32(std::uint32_t value);

// An ID3v2 header: "ID3", version, revision 0, flags, the given size as syncsafe bytes.
Bytes id3Header(std::uint8_t version, std::uint32_t size, std::uint8_t flags = 0);
// A frame of version 3 (plain size) or 4 (syncsafe size).
Bytes frame(const std::string& id, const Bytes& body, std::uint8_t version = 3,
            std::uint8_t formatFlags = 0);
// A version-2 frame: 3-character ID and 24-bit size.
Bytes frameV22(const std::string& id, const Bytes& body);
// A whole tag around the frames, with padding zero bytes after them.
Bytes tag(std::uint8_t version, const Bytes& frames, std::uint32_t padding = 0);
// A text frame body with encoding 0 (Latin-1).
Bytes latin1Text(const std::string& text);
// An MPEG-1 Layer III frame header FF FB 90 44 followed by zeros up to the given size.
Bytes mpegFrame(std::size_t size = 418);
// A 128-byte ID3v1 record.
Bytes id3v1Record(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, const std::string& comment, std::uint8_t track,
                  std::uint8_t genre);

// Whether a program is on the PATH.
bool haveTool(const std::string& name);
// Whether one of the tools is missing; says so, loudly, naming the checks that do not run.
bool missingTool(std::initializer_list<const char*> tools, const std::string& checks);
// Runs a program with its arguments (no shell); returns its exit status, output in out.
int run(const std::vector<std::string>& args, std::string* out = nullptr);

// act must raise sv::Error with the number, naming the path in its description.
void expectError(std::int64_t number, const std::string& path, const std::function<void()>& act);

// The ways a song is changed behind the back of a reader that means to write it: another file
// renamed over it, rewritten with other bytes, changed at the same length with a later time,
// with the time it had, or with a time of the same second.
// apply makes the change (the song holds song before) and returns the bytes it leaves.
struct FileChange {
    const char* name;
    std::function<Bytes()> apply;
};
std::vector<FileChange> changesBehindTheReader(const std::string& path, const Bytes& song, const Bytes& other);

// A mono or stereo 16-bit WAV file with a sine tone.
void writeWav(const std::string& path, int sampleRate, int channels, double seconds);

}  // namespace sv::test
