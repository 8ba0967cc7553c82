// Feeds arbitrary bytes, as a song file, through read-modify-write: the ID3v2 tag is read,
// properties get random values (drawn from a generator seeded by the input) and Update writes
// the file. Whatever happens, the song's bytes after its tag must survive: after a write they
// follow the new tag unchanged, after a failure the file is exactly what it was.
#include "core/Error.h"
#include "tags/cMP3ID3v2.h"
#include "tags/fuzz/FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Where the audio begins: after a valid tag header of version 2 to 4 at the first byte.
std::size_t audioStart(const Bytes& f) {
    if (!sv::cMP3ID3v2::IsTagHeader(f.data(), f.size()) || f[3] < 2 || f[3] > 4)
        return 0;
    const std::size_t region = 10 + sv::cMP3ID3v2::TagSize(f.data()) + (f[3] == 4 && (f[5] & 0x10) ? 10 : 0);
    return std::min(region, f.size());
}

std::string randomText(std::minstd_rand& rng) {
    std::string s(rng() % 64 == 0 ? 3000 : rng() % 40, '\0');
    for (char& c : s) {
        const unsigned r = rng() % 10;
        // Mostly ASCII, some UTF-8 sequences, some arbitrary bytes.
        c = static_cast<char>(r < 6 ? 'a' + rng() % 26 : r < 9 ? 0xC3 + (rng() % 2) * 0x1F : rng());
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string path;
    if (!sv::fuzz::writeScratchFile("tags-write-fuzz", data, size, path))
        return 0;
    const Bytes original(data, data + size);
    const Bytes audio(original.begin() + static_cast<std::ptrdiff_t>(audioStart(original)), original.end());

    std::uint32_t seed = 2166136261u;
    for (std::size_t i = 0; i < size; i += 1 + size / 64)
        seed = (seed ^ data[i]) * 16777619u;
    std::minstd_rand rng(seed ^ static_cast<std::uint32_t>(size));

    sv::cMP3ID3v2 tag;
    try {
        tag.setMP3File(path);
    } catch (const sv::Error&) {
        std::abort();  // a file that could be opened is always read
    }
    bool written = false;
    try {
        const int edits = static_cast<int>(rng() % 6);
        for (int i = 0; i < edits; ++i) {
            const std::string v = randomText(rng);
            switch (rng() % 10) {
            case 0: tag.setTitle(v); break;
            case 1: {
                // The whole comment, or the comment frames as the edit window writes them: one
                // given a new text, one left out, the rest kept, a new one after them.
                const auto comments = tag.CommentFrames();
                if (comments.empty() || rng() % 2) {
                    tag.setComment(v);
                    break;
                }
                std::vector<sv::cMP3ID3v2::CommentFrameWrite> writes;
                const std::size_t changed = rng() % comments.size(), dropped = rng() % comments.size();
                for (std::size_t c = 0; c < comments.size(); ++c) {
                    if (c == dropped && c != changed) continue;
                    sv::cMP3ID3v2::CommentFrameWrite w;
                    w.number = comments[c].number;
                    if (c == changed) w.text = v;
                    writes.push_back(std::move(w));
                }
                if (rng() % 2) {
                    sv::cMP3ID3v2::CommentFrameWrite w;
                    w.language = "deu";
                    w.text = v;
                    writes.push_back(std::move(w));
                }
                tag.SetCommentFrames(writes);
                break;
            }
            case 2: tag.setLyrics(v); break;
            case 3: tag.setGenre(static_cast<std::uint8_t>(rng())); break;
            case 4: tag.setOtherGenreName(v); break;
            case 5: tag.setLinkTo(v); break;
            case 6: tag.setAudioURL(v); break;
            case 7: tag.setPlayCounter(std::to_string(rng())); break;
            case 8: tag.setArtist(v); break;
            default:
                if (tag.FrameCount() > 0)
                    tag.RemoveFrame(tag.Frame(1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(tag.FrameCount()))));
                break;
            }
        }
        tag.Update();
        written = true;
    } catch (const sv::Error&) {
        // Refused (an empty file, a tag too large): the file must be untouched.
    }

    const Bytes after = readAll(path);
    if (!written) {
        if (after != original)
            std::abort();
        return 0;
    }
    const std::size_t start = audioStart(after);
    if (start == 0 || after[3] != 3)
        std::abort();  // a write always leaves a version-2.3 tag at the first byte
    if (!std::equal(after.begin() + static_cast<std::ptrdiff_t>(start), after.end(), audio.begin(), audio.end()))
        std::abort();  // the song's bytes after the tag changed
    try {
        sv::cMP3ID3v2 back;
        back.setMP3File(path);
        if (!back.HasID3v2Tag() || back.ID3v2TagVersion() != 3)
            std::abort();
    } catch (const sv::Error&) {
        std::abort();
    }
    return 0;
}
