#pragma once
// What the writer tests share: the frames of a written version-2.3 tag, song bytes to put
// behind a tag, and a fixture with one song file in a temporary folder.
#include "tags/ReplacementFile.h"
#include "tags/cMP3ID3v2.h"

#include "TagTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sv::test {

struct WrittenFrame {
    std::string id;
    std::uint16_t flags;
    Bytes body;
};

// The frames of the version-2.3 tag at the start of a file, and the tag region's length.
std::vector<WrittenFrame> framesOf(const Bytes& file, std::size_t* region = nullptr);

// An MPEG frame header followed by bytes of a pattern, size bytes in all.
Bytes audio(std::size_t size = 3000);

Bytes tail(const Bytes& file, std::size_t from);

// No file of a replacement is left in the folder.
void expectNoTemporaryFiles(const std::filesystem::path& dir);

// Reads the song in a child process, edits the tag and writes it, killing the child once the
// copy into a replacement file is under way: the child's status as inChild gives it.
int killedAtCopy(const std::string& path, const std::function<void(cMP3ID3v2&)>& edit);

// A write of a song's title in a child process that stops once its copy into a replacement
// file is under way, holding its temporary file, until it is let go on or killed.
class WriterAtCopy {
public:
    WriterAtCopy(const std::string& path, const std::string& title);
    ~WriterAtCopy();
    WriterAtCopy(const WriterAtCopy&) = delete;
    WriterAtCopy& operator=(const WriterAtCopy&) = delete;

    // Whether the child has come to its copy (false when it ended before).
    bool reached();
    // Lets the child go on and waits for its end; kill() kills it where it is. The child's
    // status as inChild gives it.
    int finish();
    int kill();

private:
    int wait();
    int child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

class ID3v2WriterTest : public ::testing::Test {
protected:
    cMP3ID3v2 open(const Bytes& content) {
        writeFile(path, content);
        cMP3ID3v2 t;
        t.setMP3File(path);
        return t;
    }
    cMP3ID3v2 reread() {
        cMP3ID3v2 t;
        t.setMP3File(path);
        return t;
    }
    void TearDown() override { ReplacementFile::setStepHook({}); }

    TempDir dir;
    std::string path = dir.file("song.mp3");
};

}  // namespace sv::test
