// Feeds arbitrary bytes, as a song file, to the ID3v2 reader, the MPEG header reader and the
// ID3v1 reader through the one-open reader, and checks what every reader promises of its
// result.
#include "core/Error.h"
#include "tags/MP3FileReader.h"
#include "tags/fuzz/FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string path;
    if (!sv::fuzz::writeScratchFile("tags-fuzz", data, size, path))
        return 0;

    try {
        sv::MP3FileData d = sv::MP3FileReader::read(path);
        // The store's invariant: every ID has values numbered 1 to its count.
        const std::int32_t count = d.id3v2.FrameCount();
        for (std::int32_t i = 1; i <= count; ++i) {
            const std::string& id = d.id3v2.Frame(i);
            const std::int32_t n = d.id3v2.TagsInFrame(id);
            if (n < 1)
                std::abort();
            for (std::int32_t k = 1; k <= n; ++k)
                (void)d.id3v2.TagValue(id, k);
        }
        if (d.mpeg.FileSizeText != std::to_string(size) + " bytes")
            std::abort();
        if (d.mpegFound && (d.mpeg.DurationText.empty() || d.mpeg.BitRateText.empty()))
            std::abort();
    } catch (const sv::Error&) {
        std::abort();  // the readers never fail on a file they could open
    }
    return 0;
}
